#pragma once
// The operating system and the memory of the machine, for the system report.
#include <cstdint>
#include <string>

namespace platform {

struct OperatingSystemInfo {
    std::string name;          // PRETTY_NAME of /etc/os-release, else the kernel's name; empty when unknown
    std::string kernelName;    // "Linux"
    std::string kernelRelease; // "6.1.0-18-amd64"
    std::string kernelVersion; // the kernel's build text
    uint32_t major = 0, minor = 0, patch = 0;  // leading numbers of the kernel release
};

// Byte counts from /proc/meminfo; a value the system does not give stays 0.
struct MemoryInfo {
    uint64_t totalPhysical = 0;      // MemTotal
    uint64_t availablePhysical = 0;  // MemAvailable
    uint64_t totalSwap = 0;          // SwapTotal
    uint64_t availableSwap = 0;      // SwapFree
    uint64_t commitLimit = 0;        // CommitLimit: what the system lets processes commit
    uint64_t committed = 0;          // Committed_AS: what is committed now
};

OperatingSystemInfo operatingSystemInfo();
MemoryInfo memoryInfo();

}  // namespace platform
