#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

AtomicWriteFault injectedFault = AtomicWriteFault::None;

std::string describe(const char* step, int error) {
    return std::string(step) + ": " + std::strerror(error);
}

bool writeAll(int fd, const char* bytes, size_t size, std::string& error) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = describe("write", errno);
            return false;
        }
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

bool writeContents(int fd, const char* bytes, size_t size, std::string& error) {
    if (injectedFault == AtomicWriteFault::AfterPartialWrite) {
        writeAll(fd, bytes, size / 2, error);
        error = "write: simulated failure";
        return false;
    }
    if (!writeAll(fd, bytes, size, error)) return false;
    if (::fsync(fd) != 0) {
        error = describe("fsync", errno);
        return false;
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced is not an error.
void syncFolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void setAtomicWriteFault(AtomicWriteFault fault) {
    injectedFault = fault;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string& error) {
    std::vector<char> pattern(path.begin(), path.end());
    const char suffix[] = ".tmp.XXXXXX";
    pattern.insert(pattern.end(), suffix, suffix + sizeof suffix);  // with the terminating zero
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = describe("create temporary file", errno);
        return false;
    }
    bool ok = writeContents(fd, static_cast<const char*>(data), size, error);
    if (::close(fd) != 0 && ok) {
        error = describe("close", errno);
        ok = false;
    }
    if (ok && injectedFault == AtomicWriteFault::BeforeRename) {
        error = "rename: simulated failure";
        ok = false;
    }
    if (ok && ::rename(pattern.data(), path.c_str()) != 0) {
        error = describe("rename", errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(pattern.data());
        return false;
    }
    syncFolderOf(path);
    return true;
}

}  // namespace platform
