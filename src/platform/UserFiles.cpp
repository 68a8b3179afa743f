/*
 * Wraps the file system calls used on the user's files and reports refusals through return values.
 * Where a file or folder is opened, checks and mode changes go through the descriptor, so they
 * concern the very object that was opened even if the path is replaced meanwhile. The instance
 * lock is process-wide state: one descriptor whose closing gives the lock up.
 */
#include "platform/UserFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::FILE* openRegularFileForReading(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    int flags = ::fcntl(fd, F_GETFL);
    // Non-blocking mode was needed only for the open; the stream gets an ordinary descriptor.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    // After a successful fdopen the stream owns the descriptor, and fclose closes it.
    if (!file) ::close(fd);
    return file;
}

bool pathExists(const std::string& path) {
    struct stat info;
    // lstat also succeeds for a link whose target is gone.
    return ::lstat(path.c_str(), &info) == 0;
}

bool moveFileAside(const std::string& path, const std::string& aside) {
    return ::rename(path.c_str(), aside.c_str()) == 0;
}

bool removeUserFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool restrictFolderToUser(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    // The mask includes the set-id and sticky bits, so 01700 is reset too; a folder already at
    // 0700 needs no fchmod.
    bool ok = ::fstat(fd, &info) == 0 && ((info.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ok;
}

std::string unusableFolderReason(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
    // Creating an entry needs both write and search permission on the folder.
    if (::access(path.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return "";
}

bool isWritableFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

namespace {

int heldLock = -1;  // the descriptor of the lock this process holds

}  // namespace

InstanceLock lockForInstance(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return InstanceLock::Unavailable;
    ::fchmod(fd, 0600);
    // LOCK_NB makes a held lock fail at once instead of waiting. The lock belongs to this open of
    // the file, so a second call for a path this process already locked also gives HeldElsewhere.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // An earlier lock is given up only once the new one is taken.
        releaseInstanceLock();
        heldLock = fd;  // stays open while the lock is held
        return InstanceLock::Taken;
    }
    // errno is read before close, which may overwrite it.
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? InstanceLock::HeldElsewhere : InstanceLock::Unavailable;
}

void releaseInstanceLock() {
    if (heldLock < 0) return;
    ::close(heldLock);
    heldLock = -1;
}

}  // namespace platform
