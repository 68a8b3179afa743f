#pragma once
// Running processes and starting programs, in the engine's own types.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One running process as /proc shows it.
struct ProcessRecord {
    int32_t processId = 0;
    int32_t parentProcessId = 0;
    // The file-name part of the first command-line argument (comm cuts names at 15 bytes); the kernel's
    // name of the task when it has no command line.
    std::string executableName;
    char state = 'R';      // the kernel's state letter; 'Z' for a process that ended but was not reaped
    uint32_t userId = 0;   // the owner
};

// Every process the system lists, in the order of /proc; empty when /proc cannot be read. A process that
// ends during the scan is left out.
std::vector<ProcessRecord> listProcesses();
// The id of this process.
int32_t currentProcessId();
// The user this process runs as.
uint32_t currentUserId();
// Starts `program` (looked up in PATH) with the given arguments, without a shell, and does not wait for
// it; false when it could not be started, with the system's reason in failure when one is given.
bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                   std::string* failure = nullptr);

}  // namespace platform
