#pragma once
// A timed state machine mixed into every engine object: the current state, the time spent in it and
// an optional delayed change.
#include <cstdint>

class PropertyContainer;

class StateBase {
public:
    virtual ~StateBase() = default;

    // Counts the time in the state and, when a delayed change is pending, counts it down and makes it.
    virtual void updateState(double time, double dt);
    // Runs after every change made by gotoState or updateState, with `state` already set.
    virtual void onStateChange() {}
    // Declares the serialised members into container (the caller owns it): "state", "timeInState" (half
    // float in packets), "stateLeft" and "stateGoto" (both left out of transfers and containers).
    virtual void addProperties(PropertyContainer* container);

    // Asks for state newState after delay seconds (at once when delay <= 0); ignored when newState
    // is the state last asked for.
    void gotoState(int32_t newState, double delay);

    int32_t state = 0;
    double timeInState = 0.0;
    double stateLeft = 0.0;
    int32_t stateGoto = 0;
};
