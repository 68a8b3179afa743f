#pragma once
// Unbuffered files over plain descriptors. Every function here is async-signal-safe, so the crash
// handler may use them: no allocation, no stdio, only open/write/close.
#include <cstddef>

namespace platform {

// Creates or truncates a file for writing; returns its descriptor, or -1 when it cannot be created.
int createFileForWriting(const char* path);

// Writes every byte (retrying short writes); false when the system refuses.
bool writeAll(int fd, const void* data, size_t size);

// Closes a descriptor returned by createFileForWriting; -1 is ignored.
void closeFile(int fd);

}  // namespace platform
