#pragma once
// Helpers shared by the test programs: temporary folders, child processes, file bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A fresh folder under /tmp, removed with its contents when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

// Sets an environment variable for the lifetime of the object, then restores the old value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    // The same; a null value unsets the variable.
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name;
    std::string oldValue;
    bool hadValue;
};

// Runs fn in a forked child process; returns the child's exit status (0-255),
// or 128 + signal number when it was killed by a signal. fn returning ends the child with 0.
int runInChild(const std::function<void()>& fn);

// Runs one test of the current test program (a gtest filter) in a fresh process with extra environment variables;
// for libraries that read their configuration once per process. Returns the exit status as runInChild does.
int runTestInFreshProcess(const std::string& gtestFilter,
                          const std::vector<std::pair<std::string, std::string>>& environment);

// Runs one test of the current test program (a gtest filter) in a fresh process as the named user and that
// user's group, for a test run as root that needs file permissions to hold; call as root. Returns the exit
// status as runInChild does, or -1 when there is no such user.
int runTestInFreshProcessAs(const std::string& user, const std::string& gtestFilter);

// The first line a shell command prints, without its line end; empty when it prints nothing or fails.
std::string firstLineOf(const std::string& command);

std::vector<uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::string readFileText(const std::string& path);
bool pathExists(const std::string& path);
// Path of a file or folder in the build tree (RIMO_BUILD_DIR) or the source tree (RIMO_SOURCE_DIR).
std::string buildPath(const std::string& relative);
std::string sourcePath(const std::string& relative);

}  // namespace testsupport
