/*
 * Keeps a state number that changes at once or after a delay. gotoState either switches
 * immediately or arms stateLeft, which updateState counts down before making the switch. Both
 * paths set state and zero timeInState before calling onStateChange.
 */
#include "engine/foundation/objects/StateBase.h"

#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/objects/PropertyDouble.h"
#include "engine/foundation/objects/PropertyInt.h"

void StateBase::updateState(double, double dt) {
    timeInState += dt;
    // Above zero means a change is pending: 0.5 with steps of 0.2 switches on the third call.
    if (stateLeft > 0.0) {
        stateLeft -= dt;
        if (stateLeft <= 0.0) {
            // The overshoot past the delay is dropped: the new state starts at zero.
            timeInState = 0.0;
            state = stateGoto;
            onStateChange();
        }
    }
}

void StateBase::gotoState(int32_t newState, double delay) {
    // Compares with the last request, not the current state, so repeating a pending request does
    // not restart its countdown.
    if (newState == stateGoto) return;
    stateGoto = newState;
    // Overwrites any countdown still running, so a newer request replaces the older one.
    stateLeft = delay;
    if (delay <= 0.0) {
        timeInState = 0.0;
        state = newState;
        onStateChange();
    }
}

void StateBase::addProperties(PropertyContainer* container) {
    container->appendChild(new PropertyInt(u"state", 0, &state));
    container->appendChild(new PropertyDouble(u"timeInState", Property::HALF_FLOAT, &timeInState));
    container->appendChild(new PropertyDouble(u"stateLeft", Property::SKIP_TRANSFER, &stateLeft));
    container->appendChild(new PropertyInt(u"stateGoto", Property::SKIP_TRANSFER, &stateGoto));
}
