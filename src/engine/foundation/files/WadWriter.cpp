/*
 * Collects entries in memory and lays them out as one archive image. addEntry() settles the stored
 * bytes at once, so build() can derive offsets from sizes alone: its first pass fills the
 * directory, its second appends padding and data in the same order. write() passes the finished
 * image to the atomic file replacement. Building leaves the entries unchanged but draws new filler
 * from the shared random generator.
 */
#include "engine/foundation/files/WadWriter.h"

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/WadFormat.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/serialise/Compression.h"
#include "engine/foundation/text/TextUtils.h"
#include "platform/AtomicFile.h"

namespace {

template <typename... Args>
void logLine(std::u16string_view fmt, const Args&... args) {
    if (qel && qel->pLogger) qel->pLogger->log(fmt, args...);
}

}  // namespace

WadWriter::WadWriter(bool compressEntries) : compress(compressEntries) {}

bool WadWriter::nameFits(const std::u16string& name) {
    // A scrambled name is only recognised by the reader when its first byte is ASCII.
    return !name.empty() && name[0] < 0x80 && wstringToUtf8(name).size() < WADDISKENTRY_FILENAME_BYTESIZE;
}

void WadWriter::addEntry(const std::u16string& name, const uint8_t* data, uint32_t size) {
    Entry entry;
    entry.name = name;
    entry.size = size;
    if (compress && size > 0) {
        std::vector<uint8_t> packed = zopfliZlibCompress(data, size);
        // Kept only when strictly below 98 % of the original length.
        if (double(packed.size()) < double(size) * 0.98) entry.data = std::move(packed);
    }
    // Empty data means compression was off or saved too little. A packed entry is always shorter
    // than its original, so differing sizes in the record identify it: 1000 bytes pack to at most
    // 979 or stay raw at 1000.
    if (entry.data.empty()) entry.data.assign(data, data + size);
    entries.push_back(std::move(entry));
}

std::vector<uint8_t> WadWriter::build(const std::u16string& archiveName) const {
    const uint32_t count = uint32_t(entries.size());
    std::vector<uint8_t> image(WAD_HEADER_BYTESIZE + size_t(WADDISKENTRY_BYTESIZE) * count);
    encodeWadHeader(WadHeader{WAD_VERSION, int32_t(count)}, image.data());
    logLine(u"Writing: WAD %s (%d entries).", archiveName, count);

    std::vector<uint32_t> padding(count);
    uint64_t totalOffset = image.size();
    for (uint32_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        uint8_t filler[WADDISKENTRY_FILENAME_BYTESIZE];
        // Filler is drawn for the whole field, including bytes the name then overwrites, so each
        // entry advances the shared generator by exactly 80 draws whatever its name length.
        for (uint8_t& b : filler) b = uint8_t(sharedRandom.next() % 255);
        WadDiskEntry record;
        record.name = wstringToUtf8(e.name);
        if (record.name.size() >= WADDISKENTRY_FILENAME_BYTESIZE)
            ErrorManager::assertionFailed("FileManager::saveSubWad",
                                          u"i->second.filename.length() < WADDISKENTRY_FILENAME_BYTESIZE", __FILE__,
                                          __LINE__);
        padding[i] = wadPadding(totalOffset);
        totalOffset += padding[i];
        // Offsets count from the start of the archive, header and directory included. With one
        // entry the directory ends at 8 + 92 = 100, so 4 padding bytes put its data at 104.
        record.offset = uint32_t(totalOffset);
        record.size = e.size;
        record.storedSize = uint32_t(e.data.size());
        encodeWadRecord(record, filler, image.data() + WAD_HEADER_BYTESIZE + size_t(WADDISKENTRY_BYTESIZE) * i);
        totalOffset += record.storedSize;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        // Order and padding must match the first pass, or the recorded offsets would point at the
        // wrong bytes.
        image.insert(image.end(), padding[i], 0);
        logLine(u"Writing: %s (%d/%d bytes).", e.name, uint32_t(e.data.size()), e.size);
        image.insert(image.end(), e.data.begin(), e.data.end());
    }
    return image;
}

bool WadWriter::write(const std::u16string& path, const std::u16string& archiveName, std::u16string& error) const {
    std::vector<uint8_t> image = build(archiveName);
    std::string reason;
    if (platform::writeFileAtomically(wstringToSystemUtf8(path), image.data(), image.size(), reason)) return true;
    error = systemUtf8ToWString(reason);
    return false;
}
