#pragma once
// Tests that need a stand-in for real hardware (Xvfb and its OpenGL, the audio library's silent or wave
// output, xdotool) skip themselves on a developer's machine that lacks it; in CI (CI=true, exported by
// .ci/run) a missing stand-in fails the test instead, so it can never pass by not running.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "support/StandIn.h"

namespace testsupport {

inline bool standInsRequired() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace testsupport

// Used as RIMO_STAND_IN_MISSING() is, with the reason streamed after it; returns from the test or its SetUp.
#define RIMO_STAND_IN_MISSING()                                                                                   \
    return ::testing::internal::AssertHelper(testsupport::standInsRequired() ? ::testing::TestPartResult::kFatalFailure \
                                                                             : ::testing::TestPartResult::kSkip,      \
                                             __FILE__, __LINE__, "a stand-in this test needs is missing: ") =        \
               ::testing::Message()
