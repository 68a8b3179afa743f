#pragma once
// Replacing a file without ever leaving it torn: the bytes go to a temporary file in the same folder,
// which is flushed to the disk and then renamed over the target.
#include <cstddef>
#include <string>

namespace platform {

// Where a write is made to fail on purpose, so tests can check that the old file survives.
enum class AtomicWriteFault {
    None,
    AfterPartialWrite,  // half of the bytes reached the temporary file, then the write fails
    BeforeRename,       // the temporary file is complete and flushed, then the rename fails
};

// Makes every later atomic write fail at the given point (None restores normal writes).
void setAtomicWriteFault(AtomicWriteFault fault);

// Writes size bytes to path (UTF-8) through a temporary file and a rename. On failure the old file,
// if any, is left as it was, the temporary file is removed, and error receives the reason.
bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string& error);

// Removes the temporary files that writes cut short (a killed process) left in folder: regular files named
// like "<name>.tmp.XXXXXX". Call it while no other write can be under way there. Returns how many went.
int removeStaleTemporaryFiles(const std::string& folder);

}  // namespace platform
