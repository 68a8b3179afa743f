#pragma once
// All bytes of one data file, read whole through the file manager, at once or on first use.
#include <cstdint>
#include <string>

#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/serialise/ByteBuffer.h"

// Sum of the lengths of all loaded memory files.
extern int32_t memoryFileBytes;

class MemoryFile : public QelBase {
public:
    // Flag bit 0: the bytes may wait for the first unpurge when delayed loading is on (the file is only
    // verified now). A missing file is a fatal error either way.
    MemoryFile(int32_t flags, const std::u16string& fileName);
    ~MemoryFile() override;

    // Loads the bytes when none are held; a file that cannot be read whole is a fatal error.
    void unpurge();
    // Frees the bytes.
    void purge();

    ByteBuffer buffer;
    std::u16string fileName;
};
