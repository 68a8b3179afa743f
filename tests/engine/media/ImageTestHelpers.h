#pragma once
// Shared by the picture tests: sample pixels and a child-process run that catches the fatal error's text.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace imagetest {

// A w x h picture whose pixels all differ, alpha included.
inline std::vector<uint32_t> samplePixels(int32_t w, int32_t h) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint32_t i = uint32_t(y * w + x);
            pixels.push_back((0x10u + i) << 24 | (0x40u + 3 * i) << 16 | (0x80u + 5 * i) << 8 | (0xC0u + 7 * i) % 256);
        }
    }
    return pixels;
}

struct ChildOutcome {
    int status;
    std::string errorText;  // what the child wrote to stderr
};

// Runs fn in a child process without a message box and returns its exit status and stderr text.
inline ChildOutcome runCatchingFatal(const std::function<void()>& fn) {
    testsupport::TempDir dir;
    std::string errorPath = dir.file("stderr.txt");
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    int status = testsupport::runInChild([&] {
        if (!std::freopen(errorPath.c_str(), "w", stderr)) return;
        fn();
    });
    return {status, testsupport::readFileText(errorPath)};
}

}  // namespace imagetest
