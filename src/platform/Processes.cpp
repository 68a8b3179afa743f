#include "platform/Processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace platform {

namespace {

// The whole of a small /proc file; empty when it is gone or cannot be read (a process that just ended).
std::string readWhole(const std::string& path) {
    std::string text;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

// The state, parent id and task name from /proc/PID/stat ("pid (name) state ppid ..."; the name may hold
// blanks and parentheses, so it ends at the last ')').
bool readStat(const std::string& folder, ProcessRecord& record, std::string& taskName) {
    std::string stat = readWhole(folder + "/stat");
    size_t open = stat.find('(');
    size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    taskName = stat.substr(open + 1, close - open - 1);
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    if (!(rest >> state >> record.parentProcessId) || state.empty()) return false;
    record.state = state[0];
    return true;
}

std::string firstArgumentFileName(const std::string& folder) {
    std::string cmdline = readWhole(folder + "/cmdline");
    std::string first = cmdline.substr(0, cmdline.find('\0'));
    size_t slash = first.find_last_of('/');
    return slash == std::string::npos ? first : first.substr(slash + 1);
}

}  // namespace

std::vector<ProcessRecord> listProcesses() {
    std::vector<ProcessRecord> records;
    DIR* proc = opendir("/proc");
    if (!proc) return records;
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        long id = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || id <= 0) continue;
        std::string folder = std::string("/proc/") + entry->d_name;
        ProcessRecord record;
        std::string taskName;
        struct stat owner;
        if (::stat(folder.c_str(), &owner) != 0) continue;              // ended meanwhile
        if (!readStat(folder, record, taskName)) continue;              // ended meanwhile
        record.userId = owner.st_uid;
        record.processId = static_cast<int32_t>(id);
        record.executableName = firstArgumentFileName(folder);
        if (record.executableName.empty()) record.executableName = taskName;
        records.push_back(record);
    }
    closedir(proc);
    return records;
}

int32_t currentProcessId() {
    return static_cast<int32_t>(getpid());
}

uint32_t currentUserId() {
    return static_cast<uint32_t>(getuid());
}

bool startDetached(const std::string& program, const std::vector<std::string>& arguments, std::string* failure) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // The C library reports a program that cannot be found or run here, not in a child that ends at once.
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0 && failure) *failure = std::strerror(error);
    return error == 0;
}

}  // namespace platform
