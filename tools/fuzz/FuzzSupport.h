#pragma once
// Shared by the fuzz harnesses: each defines LLVMFuzzerTestOneInput over one reader. A fatal error is how
// several readers refuse damaged input, so inside a harness it throws Refused, caught by refusing().
// Anything the sanitizers report, leaks included, is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

struct Refused {};

// Runs a reader; a fatal error inside it ends only this input.
template <class F>
void refusing(F&& reader) {
    try {
        reader();
    } catch (const Refused&) {
    }
}

// Reads every byte so a buffer shorter than it claims shows up under the address sanitizer.
void touch(const void* data, size_t size);

// A fresh path in the temporary folder, prefix and a random number then suffix; it is removed with whatever
// lies under it when the program ends normally (libFuzzer's end of a run included). A finding leaves it.
std::string temporaryPath(const std::string& prefix, const std::string& suffix = "");

}  // namespace fuzz
