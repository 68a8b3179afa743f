/*
 * Keeps a data file's bytes in memory, loading them through the file manager and counting them in
 * the global memoryFileBytes. unpurge adds a file's length and purge takes it off again; both do
 * nothing when there is no work, so repeated calls keep the sum right.
 */
#include "engine/foundation/files/MemoryFile.h"

#include <vector>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/text/TextUtils.h"

int32_t memoryFileBytes = 0;

MemoryFile::MemoryFile(int32_t flags, const std::u16string& name) : fileName(name) {
    if (qel && qel->bEnableDelayedLoad && (flags & 1)) {
        qel->pFileManager->verifyFile(fileName);
        return;
    }
    unpurge();
}

MemoryFile::~MemoryFile() {
    purge();
}

void MemoryFile::unpurge() {
    // An empty file also has size 0, so it is opened again on each call, adding nothing.
    if (buffer.size() > 0 || fileName.empty()) return;
    uint32_t size = 0;
    std::unique_ptr<Stream> stream = qel->pFileManager->open(fileName, &size);
    // Read straight into the buffer that keeps the bytes: no cleared copy first, no second copy.
    int32_t got = stream->read(buffer.resizeForOverwrite(size), int32_t(size));
    if (got != int32_t(size)) {
        // Emptied before the error, since these bytes were not yet added to the sum and purge
        // would subtract them.
        buffer = ByteBuffer();
        QEL_FATAL("MemoryFile::unpurge", format(u"Failed to read '%s' (%d of %u bytes).", fileName, got, size));
    }
    memoryFileBytes += int32_t(size);
}

void MemoryFile::purge() {
    if (buffer.size() == 0) return;
    memoryFileBytes -= int32_t(buffer.size());
    buffer = ByteBuffer();
}
