#pragma once
// File operations that must also work where allocation is not allowed.

namespace platform {

// Copies source over target (created for the user alone when missing, emptied when present) with
// open, fstat, ftruncate, read, write and close only, so a fatal-signal handler may call it with paths
// computed earlier. Returns false when a file cannot be opened, target is source, or a read or write fails.
bool copyFileSignalSafe(const char* source, const char* target);

}  // namespace platform
