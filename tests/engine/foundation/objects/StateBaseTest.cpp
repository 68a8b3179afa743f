#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/objects/StateBase.h"

namespace {

class CountingState : public StateBase {
public:
    void onStateChange() override { changes.push_back(state); }
    std::vector<int32_t> changes;
};

// A step is either gotoState(value, delay) or updateState with dt = value.
struct Step {
    bool isGoto;
    int32_t newState;
    double seconds;
};
Step go(int32_t s, double delay) {
    return {true, s, delay};
}
Step tick(double dt) {
    return {false, 0, dt};
}

struct StateCase {
    const char* name;
    std::vector<Step> steps;
    int32_t state;
    double timeInState;
    double stateLeft;
    std::vector<int32_t> changes;
};

class StateMachine : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateMachine, EndsInTheExpectedState) {
    const StateCase& c = GetParam();
    CountingState machine;
    for (const Step& s : c.steps) {
        if (s.isGoto)
            machine.gotoState(s.newState, s.seconds);
        else
            machine.updateState(0.0, s.seconds);
    }
    EXPECT_EQ(machine.state, c.state);
    EXPECT_NEAR(machine.timeInState, c.timeInState, 1e-12);
    EXPECT_NEAR(machine.stateLeft, c.stateLeft, 1e-12);
    EXPECT_EQ(machine.changes, c.changes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateMachine,
    ::testing::Values(
        StateCase{"gotoInitialStateDoesNothing", {go(0, 0.0), go(0, 1.0)}, 0, 0.0, 0.0, {}},
        StateCase{"immediateChange", {tick(0.3), go(2, 0.0), tick(0.1)}, 2, 0.1, 0.0, {2}},
        StateCase{"sameStateAgainIsIgnored", {go(2, 0.0), tick(0.3), go(2, 0.0)}, 2, 0.3, 0.0, {2}},
        // The state holds until the delay has run out; time in state keeps counting meanwhile.
        StateCase{"delayPending", {go(4, 0.5), tick(0.2), tick(0.2)}, 0, 0.4, 0.1, {}},
        // The overshoot is dropped: the new state starts at zero.
        StateCase{"delayElapsed", {go(4, 0.5), tick(0.2), tick(0.2), tick(0.25)}, 4, 0.0, -0.15, {4}},
        StateCase{"delayThenTicks", {go(4, 0.5), tick(0.5), tick(0.1)}, 4, 0.1, 0.0, {4}},
        StateCase{"negativeDelayActsAtOnce", {go(1, -2.0), tick(0.1)}, 1, 0.1, -2.0, {1}},
        // Asking again for the pending state changes nothing; asking for another restarts the delay.
        StateCase{"pendingStateAskedAgain", {go(3, 0.5), tick(0.3), go(3, 0.5), tick(0.3)}, 3, 0.0, -0.1, {3}},
        StateCase{"pendingStateReplaced", {go(3, 0.5), tick(0.3), go(5, 0.5), tick(0.3)}, 0, 0.6, 0.2, {}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

}  // namespace
