#include "engine/foundation/StateBase.h"

void StateBase::updateState(double, double dt) {
    timeInState += dt;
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
    if (newState == stateGoto) return;
    stateGoto = newState;
    stateLeft = delay;
    if (delay <= 0.0) {
        timeInState = 0.0;
        state = newState;
        onStateChange();
    }
}
