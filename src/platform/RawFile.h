#pragma once
// Unbuffered files over plain descriptors. Every function here is async-signal-safe, so the crash
// handler may use them: no allocation, no stdio, only open/write/close.
#include <cstddef>

namespace platform {

// Creates or truncates a file for writing, for the user alone (mode 0600), never through a symbolic link;
// returns its descriptor, or -1 when it cannot be created.
int createFileForWriting(const char* path);

// Writes every byte (retrying short writes); false when the system refuses.
bool writeAll(int fd, const void* data, size_t size);

// Closes a descriptor returned by createFileForWriting; -1 is ignored.
void closeFile(int fd);

}  // namespace platform
