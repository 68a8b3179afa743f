/*
 * Copies a file through a small stack buffer and plain descriptors: copyFileSignalSafe opens and
 * checks both files, copyContents reads chunk by chunk, and writeAll drains each chunk before the
 * next read.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

bool writeAll(int fd, const char* data, ssize_t count) {
    while (count > 0) {
        ssize_t n = write(fd, data, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // A short write is continued: if 1000 of 4096 bytes are taken, the next call offers the
        // remaining 3096.
        data += n;
        count -= n;
    }
    return true;
}

bool copyContents(int in, int out) {
    char buffer[4096];
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!writeAll(out, buffer, n)) return false;
    }
}

}  // namespace

bool copyFileSignalSafe(const char* source, const char* target) {
    if (!source || !target) return false;
    int in = open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = open(target, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (out < 0) {
        close(in);
        return false;
    }
    // Emptying the target only after checking it is not the source keeps a copy onto itself harmless.
    struct stat inInfo, outInfo;
    bool ok = fstat(in, &inInfo) == 0 && fstat(out, &outInfo) == 0 &&
              !(inInfo.st_dev == outInfo.st_dev && inInfo.st_ino == outInfo.st_ino) && ftruncate(out, 0) == 0 &&
              copyContents(in, out);
    close(in);
    // close(out) stands first so that it runs even when ok is false; a failing close also fails
    // the copy.
    return close(out) == 0 && ok;
}

}  // namespace platform
