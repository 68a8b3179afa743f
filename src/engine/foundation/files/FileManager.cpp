/*
 * Routes each request for a data file to a mounted archive or to the disk by one test, useDisk,
 * which open, fileExists and verifyFile share. The map entries serves both modes: with archives in
 * use, useWad fills it from an archive's directory and openWad looks names up in it; in the
 * authoring mode openDisk records the files it opens, and saveSubWad later writes and erases those
 * records. useWad therefore comes before the files that belong to its archive are opened. The
 * user-file functions are static, leave that map alone and go through CheckedBlob.
 */
#include "engine/foundation/files/FileManager.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/files/DiskFile.h"
#include "engine/foundation/files/MemoryFile.h"
#include "engine/foundation/files/WadEntryStream.h"
#include "engine/foundation/files/WadFile.h"
#include "engine/foundation/files/WadFormat.h"
#include "engine/foundation/files/WadWriter.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/serialise/CheckedBlob.h"
#include "engine/foundation/serialise/Compression.h"
#include "engine/foundation/serialise/MemoryStream.h"
#include "engine/foundation/text/TextUtils.h"
#include "platform/UserFiles.h"

ClassInfo& FileManager::classInfo = engineClass(EngineClass::FileManager);

namespace {

// Drops the line while there is no engine or no logger, so callers need not test for either.
template <typename... Args>
void logLine(std::u16string_view fmt, const Args&... args) {
    if (qel && qel->pLogger) qel->pLogger->log(fmt, args...);
}

// Without an engine the setting counts as 0, so names are used without the override folder or the
// ".hq2x" suffix.
int32_t hq2xSetting() {
    return qel ? qel->hq2x : 0;
}

std::u16string errnoText(int error) {
    return utf8ToWString(std::strerror(error));
}

// Must not return: readDirectory goes straight on to use the bytes it has just tested and has no
// error path of its own.
[[noreturn]] void damagedArchive(const std::u16string& wadName, const char* reason) {
    QEL_FATAL("FileManager::useWad", format(u"WAD file '%s' is damaged: %s.", wadName, utf8CStrToWString(reason)));
}

// The folder and the file name joined by one slash: the user-data folder already ends in one.
std::u16string userFilePath(const std::u16string& folder, const std::u16string& fileName) {
    if (!folder.empty() && folder.back() == u'/') return folder + fileName;
    return folder + u"/" + fileName;
}

}  // namespace

FileManager::FileManager() : openWads(std::make_unique<QelBase>()) {
    logMethod("FileManager::FileManager", u"Starting...");
    // The two modes exclude each other: a record made by openDisk for a new archive has no offset
    // or size yet, so openWad could not read the file through it.
    if (bCreateWad && bUseWad)
        ErrorManager::assertionFailed("FileManager::FileManager", u"!bUseWad", __FILE__, __LINE__);
}

FileManager::~FileManager() {
    logLine(u"%d opened WAD files.", openWads->countChildren());
    if (bCreateWad) saveSubWads();
    openWads.reset();
}

std::unique_ptr<Stream> FileManager::open(const std::u16string& name, uint32_t* size) {
    return useDisk() ? openDisk(name, size) : openWad(name, size);
}

bool FileManager::fileExists(const std::u16string& name) {
    return useDisk() ? fileExistsDisk(name) : fileExistsWad(name);
}

void FileManager::verifyFile(const std::u16string& name) {
    if (useDisk())
        verifyFileDisk(name);
    else
        verifyFileWad(name);
}

std::unique_ptr<Stream> FileManager::openDisk(const std::u16string& name, uint32_t* size) {
    std::u16string path = getOverridePath(name);
    // Cleared so that the number reported below cannot be left over from an earlier call.
    errno = 0;
    auto file = std::make_unique<DiskFile>(path, 1);
    if (!file->bOpen) {
        // Saved at once, because building the message makes further calls that may change errno.
        int error = errno;
        QEL_FATAL("FileManager::openDisk", format(u"Failed to open file '%s' (errno %d:%s, cwd %s)", path, error,
                                                  errnoText(error), getCurrentDirectory()));
    }
    if (size) *size = file->size;
    // Records the requested name, not the override path, under the archive chosen by the last
    // useWad. A file opened twice stays with the archive that recorded it first. With bForceDisk
    // set nothing is recorded, which lets saveSubWad read its files back through here.
    if (bCreateWad && !bForceDisk) {
        if (entries.count(name))
            logLine(u"Skipping already existing file '%s' in wad creation.", name);
        else
            entries.emplace(name, WadEntry(name, currentWad));
    }
    return file;
}

std::unique_ptr<Stream> FileManager::openWad(const std::u16string& name, uint32_t* size) {
    auto found = entries.find(name);
    if (found == entries.end()) QEL_FATAL("FileManager::openWad", format(u"WAD entry %s not found.", name));
    const WadEntry& entry = found->second;
    // Each entry gets its own handle on the archive, so streams open at the same time do not move
    // each other's position.
    std::unique_ptr<Stream> archive = openDisk(entry.wadName);
    if (size) *size = entry.size;
    // Equal lengths mark an entry stored as it is: 1000 bytes stored for a size of 1000 are read
    // in place through a window, while 300 stored for 1000 are inflated below. A writer must
    // therefore never store a compressed entry whose length equals the original.
    if (entry.storedSize == entry.size)
        return std::make_unique<WadEntryStream>(std::move(archive), entry.offset, entry.size);

    archive->seek(int32_t(entry.offset));
    // Filled whole by the read below (a short read is fatal), so it is not cleared first.
    auto compressed = std::make_unique_for_overwrite<uint8_t[]>(entry.storedSize);
    if (archive->read(compressed.get(), int32_t(entry.storedSize)) != int32_t(entry.storedSize))
        QEL_FATAL("FileManager::openWad", format(u"Failed to read WAD entry %s from '%s'.", name, entry.wadName));
    archive.reset();
    auto stream = std::make_unique<MemoryStream>(entry.size);
    uint32_t uncompressedSize = 0;
    if (!zlibUncompress(compressed.get(), entry.storedSize, stream->getBuffer(), entry.size, uncompressedSize))
        ErrorManager::assertionFailed(
            "FileManager::openWad",
            u"uncompress(uncompressedData, &uncompressedSize, compressedData, compressedSize) == Z_OK", __FILE__,
            __LINE__);
    // The buffer has exactly entry.size bytes; a shorter result would leave its tail without file
    // data, so success of the inflate call alone is not enough.
    if (uncompressedSize != entry.size)
        ErrorManager::assertionFailed("FileManager::openWad", u"correctUncompressedSize == uncompressedSize", __FILE__,
                                      __LINE__);
    return stream;
}

bool FileManager::fileExistsDisk(const std::u16string& name) {
    return ::fileExists(getOverridePath(name));
}

bool FileManager::fileExistsWad(const std::u16string& name) {
    return entries.count(name) != 0;
}

void FileManager::verifyFileDisk(const std::u16string& name) {
    errno = 0;
    if (fileExistsDisk(name)) return;
    int error = errno;
    QEL_FATAL("FileManager::verifyFileDisk", format(u"File %s verification failed (errno %d:%s, cwd %s)", name, error,
                                                    errnoText(error), getCurrentDirectory()));
}

void FileManager::verifyFileWad(const std::u16string& name) {
    if (!fileExistsWad(name)) QEL_FATAL("FileManager::verifyFileWad", u"File '" + name + u"' does not exist.");
}

std::u16string FileManager::getOverridePath(const std::u16string& name) {
    // With the setting at 2, "a/b.png" becomes "override.hq2x/a/b.png" if that file can be opened.
    // The path is relative, so the result depends on the current directory. The leading :: selects
    // the free function, which the member of the same name would otherwise hide.
    if (hq2xSetting() == 2) {
        std::u16string path = format(u"override.hq2x/%s", name);
        if (::fileExists(path)) return path;
    }
    return name;
}

void FileManager::useWad(const std::u16string& wad) {
    std::u16string name = hq2xSetting() == 2 ? wad + u".hq2x" : wad;
    // Set before the early return, because the authoring mode mounts nothing but needs the name
    // for the records openDisk makes.
    currentWad = name;
    if (bCreateWad || !bUseWad || entries.count(name)) return;
    // The archive is entered under its own name as the mark that it is mounted; the count test
    // above finds it on a second call and returns.
    entries.emplace(name, WadEntry(name, name));
    openWads->appendChild(new WadFile(openDisk(name)));
    readDirectory(name);
}

// Reads the header and directory through a second handle, checking every count, name and extent against
// the file's length before it is used.
void FileManager::readDirectory(const std::u16string& wadName) {
    uint32_t fileLength = 0;
    std::unique_ptr<Stream> file = openDisk(wadName, &fileLength);
    uint8_t headerBytes[WAD_HEADER_BYTESIZE];
    if (file->read(headerBytes, WAD_HEADER_BYTESIZE) != int32_t(WAD_HEADER_BYTESIZE))
        damagedArchive(wadName, "the header is cut short");
    WadHeader header = decodeWadHeader(headerBytes);
    int32_t wadVersion = header.version;
    if (wadVersion != WAD_VERSION)
        ErrorManager::assertionFailed("FileManager::useWad", u"wadVersion == WAD_VERSION", __FILE__, __LINE__);
    // Comes before the allocation, whose size is taken from the header's count.
    if (const char* why = checkWadDirectorySize(header, fileLength)) damagedArchive(wadName, why);
    std::vector<uint8_t> directory(size_t(header.count) * WADDISKENTRY_BYTESIZE);
    if (file->read(directory.data(), int32_t(directory.size())) != int32_t(directory.size()))
        damagedArchive(wadName, "the directory is cut short");
    for (int32_t i = 0; i < header.count; ++i) {
        WadDiskEntry record;
        if (!decodeWadRecord(directory.data() + size_t(i) * WADDISKENTRY_BYTESIZE, record))
            damagedArchive(wadName, "a name has no end");
        if (const char* why = checkWadEntryBounds(record, fileLength)) damagedArchive(wadName, why);
        // The map is keyed by UTF-16 names, so the record's UTF-8 name is converted once here and
        // lookups compare it exactly, letter case included.
        WadEntry entry(utf8ToWString(record.name), wadName);
        entry.offset = record.offset;
        entry.size = record.size;
        entry.storedSize = record.storedSize;
        entries.emplace(entry.filename, entry);  // the first archive, and record, holding a name wins
        if (qel && !qel->bRelease)
            logLine(u"%s WAD contents: %s @ %d (%d/%d bytes) %s", wadName, entry.filename, entry.offset,
                    entry.storedSize, entry.size, entry.storedSize != entry.size ? u"COMPRESSED" : u"OK");
    }
}

// Ends because each call erases the records of the archive it was given, which include at least
// the first one in the map.
void FileManager::saveSubWads() {
    while (!entries.empty()) saveSubWad(false, entries.begin()->second.wadName);
}

void FileManager::saveSubWad(bool compress, const std::u16string& wadName) {
    // The names are collected first, since erasing from the map while walking it would invalidate
    // the loop's iterator.
    std::vector<std::u16string> names;
    for (const auto& [name, entry] : entries)
        if (entry.wadName == wadName) names.push_back(name);
    std::u16string path = u"./wad/win/" + wadName + (compress ? u".z" : u"");
    bForceDisk = true;
    WadWriter writer(compress);
    for (const std::u16string& name : names) {
        // Flag 0 loads the bytes at once. They are freed at the end of each round, after addEntry
        // has been given them.
        MemoryFile file(0, name);
        writer.addEntry(name, file.buffer.data(), file.buffer.size());
    }
    bForceDisk = true;
    std::u16string error;
    if (!writer.write(path, wadName, error))
        logMethod("FileManager::saveSubWad", format(u"Failed to write '%s': %s", path, error));
    // Records go even when the write failed, or saveSubWads would loop forever. The reference
    // wadName may point into one of the erased records, so it must not be used from here on.
    for (const std::u16string& name : names) entries.erase(name);
}

// A multiplicative string hash that only ties a user file to its name and the salt; it is not security.
int32_t FileManager::hashName(const std::u16string& text) {
    // Unsigned, so overflow wraps modulo 2^32 instead of being undefined. Saving and loading both
    // hash fileName + salt and must arrive at the same key, so a change here affects files that
    // players already have.
    uint32_t h = 0x2F6B1C3Du;
    for (char16_t unit : text) h = h * 0x01000193u + unit;
    return int32_t(h);
}

void FileManager::saveUserFile(const void* data, uint32_t size, const std::u16string& folder,
                               const std::u16string& fileName, const std::u16string& salt) {
    if (size == 0) return;
    CheckedBlob blob;
    // When packing fails nothing is written and the file from the last save stays in place.
    if (!blob.pack(static_cast<const uint8_t*>(data), size, hashName(fileName + salt))) return;
    blob.writeFile(userFilePath(folder, fileName));
}

bool FileManager::loadUserFile(void* destination, uint32_t expectedSize, const std::u16string& folder,
                               const std::u16string& fileName, const std::u16string& salt) {
    if (expectedSize == 0) return true;
    const std::u16string path = userFilePath(folder, fileName);
    if (!platform::pathExists(wstringToSystemUtf8(path))) return false;  // none yet: the caller's defaults
    CheckedBlob blob;
    // The expected size is compared again after a successful read, because the copy below takes
    // exactly that many bytes. In that case the blob may carry no failure text, and the size is
    // given as the reason.
    if (!blob.readFile(hashName(fileName + salt), path, expectedSize) || blob.size != expectedSize) {
        rejectUserFile(path, blob.failure ? blob.failure : u"has the wrong size");
        return false;
    }
    // The only write to destination, after every check, so a caller can fill in defaults first and
    // keep them when the result is false.
    std::memcpy(destination, blob.data.data(), expectedSize);
    return true;
}

bool FileManager::rejectUnreadableUserFile(const std::u16string& path) {
    // False both for a path that does not exist, which is normal before the first save, and for a
    // file that opens; only what lies between is rejected.
    if (!platform::pathExists(wstringToSystemUtf8(path)) || ::fileExists(path)) return false;
    rejectUserFile(path, u"cannot be opened");
    return true;
}

void FileManager::rejectUserFile(const std::u16string& path, const std::u16string& reason) {
    // The next save would overwrite the player's only copy: keep it beside, replacing an older one.
    const std::u16string aside = path + u".damaged";
    // When the move fails the file is still at its old path, and the log line then names no copy.
    const bool moved = platform::moveFileAside(wstringToSystemUtf8(path), wstringToSystemUtf8(aside));
    logMethod("FileManager::loadUserFile",
              moved ? format(u"'%s' %s; kept as '%s', defaults used.", path, reason, aside)
                    : format(u"'%s' %s; defaults used.", path, reason));
}
