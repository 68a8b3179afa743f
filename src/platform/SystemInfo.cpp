/*
 * Gathers the system report's facts from uname, the os-release files and /proc/meminfo. Both
 * public functions start from a default record and fill in what they can read, so a failed source
 * leaves defaults instead of raising an error. They share no state and may be called in any order.
 */
#include "platform/SystemInfo.h"

#include <sys/utsname.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// The value of PRETTY_NAME in an os-release file, quotes removed; empty when missing.
std::string prettyName(const char* path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME=".
        std::string value = line.substr(12);
        // The size test keeps size() - 2 from wrapping below zero; a quoted "Debian" has 8
        // characters and keeps the middle 6.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace

OperatingSystemInfo operatingSystemInfo() {
    OperatingSystemInfo info;
    utsname names{};
    if (uname(&names) == 0) {
        info.kernelName = names.sysname;
        info.kernelRelease = names.release;
        info.kernelVersion = names.version;
        // Scanning stops at the first mismatch, leaving later numbers at 0: "6.1.0-18-amd64" gives
        // 6, 1, 0, and "6.1-rc2" gives 6, 1 and patch 0.
        std::sscanf(names.release, "%u.%u.%u", &info.major, &info.minor, &info.patch);
    }
    info.name = prettyName("/etc/os-release");
    if (info.name.empty()) info.name = prettyName("/usr/lib/os-release");
    if (info.name.empty()) info.name = info.kernelName;
    return info;
}

MemoryInfo memoryInfo() {
    MemoryInfo info;
    struct Field {
        const char* key;
        uint64_t MemoryInfo::*member;
    };
    // The keys include the colon because the stream splits words at blanks only.
    static const Field fields[] = {
        {"MemTotal:", &MemoryInfo::totalPhysical},  {"MemAvailable:", &MemoryInfo::availablePhysical},
        {"SwapTotal:", &MemoryInfo::totalSwap},     {"SwapFree:", &MemoryInfo::availableSwap},
        {"CommitLimit:", &MemoryInfo::commitLimit}, {"Committed_AS:", &MemoryInfo::committed},
    };
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        uint64_t kilobytes = 0;
        // Skips lines without a number after the key.
        if (!(words >> key >> kilobytes)) continue;
        for (const Field& field : fields)
            if (key == field.key) info.*field.member = kilobytes * 1024;
    }
    return info;
}

}  // namespace platform
