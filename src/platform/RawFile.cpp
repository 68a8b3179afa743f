#include "platform/RawFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int createFileForWriting(const char* path) {
    int fd;
    do {
        // A link in the file's place is refused rather than followed to a file elsewhere.
        fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    // A file made earlier with wider modes becomes the user's alone.
    if (fd >= 0) fchmod(fd, 0600);
    return fd;
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void closeFile(int fd) {
    if (fd >= 0) close(fd);
}

}  // namespace platform
