#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

AtomicWriteFault injectedFault = AtomicWriteFault::None;

// What mkostemp puts after the target's name.
constexpr char kTemporaryInfix[] = ".tmp.";
constexpr size_t kTemporaryRandomLength = 6;

bool isTemporaryName(const std::string& name) {
    const size_t infix = sizeof kTemporaryInfix - 1;
    if (name.size() <= infix + kTemporaryRandomLength) return false;
    const size_t at = name.size() - kTemporaryRandomLength - infix;
    if (name.compare(at, infix, kTemporaryInfix) != 0) return false;
    for (size_t i = at + infix; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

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
    const std::string suffix = std::string(kTemporaryInfix) + std::string(kTemporaryRandomLength, 'X');
    pattern.insert(pattern.end(), suffix.c_str(), suffix.c_str() + suffix.size() + 1);  // with the terminating zero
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

int removeStaleTemporaryFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isTemporaryName(name)) continue;
        struct stat info;
        if (::fstatat(::dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::unlinkat(::dirfd(dir), name.c_str(), 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace platform
