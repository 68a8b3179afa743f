/*
 * Gives tests temporary directories, environment changes that undo themselves, child processes and
 * small file helpers. The two fresh-process functions build on runInChild: the forked child
 * replaces itself with the same test binary under a filter, and its exit status comes back as the
 * result.
 */
#include "support/TestSupport.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
    char pattern[] = "/tmp/rimo-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, hence the writable array.
    const char* made = mkdtemp(pattern);
    if (!made) throw std::runtime_error("mkdtemp failed");
    dir = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

ScopedEnv::ScopedEnv(const char* n, const std::string& value) : ScopedEnv(n, value.c_str()) {}

// A null value unsets the variable for the scope. The old value is copied first, because setenv
// may invalidate the pointer from getenv.
ScopedEnv::ScopedEnv(const char* n, const char* value) : name(n) {
    const char* old = getenv(n);
    hadValue = old != nullptr;
    if (old) oldValue = old;
    if (value)
        setenv(n, value, 1);
    else
        unsetenv(n);
}

ScopedEnv::~ScopedEnv() {
    if (hadValue)
        setenv(name.c_str(), oldValue.c_str(), 1);
    else
        unsetenv(name.c_str());
}

// Returns the child's exit code, 128 plus the signal that ended it (an abort, signal 6, gives
// 134), or -1 if fork fails. A plain return from fn counts as 0, so fn must exit by itself to
// report failure.
int runInChild(const std::function<void()>& fn) {
    // Text still buffered at the fork would otherwise be printed by both processes.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        fn();
        fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

int runTestInFreshProcess(const std::string& gtestFilter,
                          const std::vector<std::pair<std::string, std::string>>& environment) {
    return runInChild([&] {
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        std::string filter = "--gtest_filter=" + gtestFilter;
        char self[] = "/proc/self/exe";
        char* argv[] = {self, filter.data(), nullptr};
        // Returns only on failure, so 127 means that the binary could not be started.
        execv(self, argv);
        _exit(127);
    });
}

int runTestInFreshProcessAs(const std::string& user, const std::string& gtestFilter) {
    // Looked up before the fork: the child may only make async-signal-safe calls.
    const passwd* entry = getpwnam(user.c_str());
    if (!entry) return -1;
    const uid_t uid = entry->pw_uid;
    const gid_t gid = entry->pw_gid;
    std::string filter = "--gtest_filter=" + gtestFilter;
    return runInChild([&] {
        // The user goes last: once root is given up, the groups can no longer be changed. 126
        // tells a failed switch from a failed start.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, filter.data(), nullptr};
        execv(self, argv);
        _exit(127);
    });
}

// A file that cannot be opened reads as empty.
std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string firstLineOf(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[128];
        // Takes at most 127 characters; a command that prints nothing gives an empty string.
        if (fgets(buffer, sizeof buffer, pipe)) out = buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::string readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool pathExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Without the variable the path is relative to the working directory: "a" becomes "./a".
static std::string envPath(const char* var, const std::string& relative) {
    const char* base = getenv(var);
    return std::string(base ? base : ".") + "/" + relative;
}

std::string buildPath(const std::string& relative) { return envPath("RIMO_BUILD_DIR", relative); }
std::string sourcePath(const std::string& relative) { return envPath("RIMO_SOURCE_DIR", relative); }

}  // namespace testsupport
