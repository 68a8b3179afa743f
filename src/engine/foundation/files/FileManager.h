#pragma once
// The engine's one gateway to data files: answers each request from the mounted WAD archives or from the
// disk, mounts archives, applies the hq2x override folder, writes archives in the authoring mode, and
// reads and writes the player's user files through the checked container.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/foundation/objects/ClassInfo.h"
#include "engine/foundation/serialise/Stream.h"

class QelBase;

// One archive entry in memory.
struct WadEntry {
    WadEntry() = default;
    WadEntry(const std::u16string& name, const std::u16string& wad) : filename(name), wadName(wad) {}

    std::u16string filename;  // the entry's name (its key)
    std::u16string wadName;   // the archive file that holds it, as mounted
    uint32_t offset = 0;      // first stored byte in the archive
    uint32_t size = 0;        // length when read
    uint32_t storedSize = 0;  // bytes stored; differs from size for a zlib stream
};

class FileManager {
public:
    static ClassInfo& classInfo;
    // The class record (a root class without a factory).
    virtual const ClassInfo* getClass() const { return &classInfo; }

    // Logs that it starts; archives in use, nothing mounted.
    FileManager();
    // Logs the number of open archives, writes the archives in the authoring mode, closes every archive.
    virtual ~FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    // Opens a data file from the archives, or from the disk when archives are off or bForceDisk is set.
    // The caller owns the stream; size receives the file's length. A missing file is a fatal error.
    std::unique_ptr<Stream> open(const std::u16string& name, uint32_t* size = nullptr);
    // Opens a file on disk (override folder applied); fatal when it does not open.
    std::unique_ptr<Stream> openDisk(const std::u16string& name, uint32_t* size = nullptr);
    // Opens an archive entry: a window of the archive file when stored, inflated memory when compressed.
    std::unique_ptr<Stream> openWad(const std::u16string& name, uint32_t* size = nullptr);
    // Whether a data file exists, by the same source rule as open.
    bool fileExists(const std::u16string& name);
    bool fileExistsWad(const std::u16string& name);
    // Fatal errors when a data file is missing, by the same source rule as open.
    void verifyFile(const std::u16string& name);
    void verifyFileDisk(const std::u16string& name);
    void verifyFileWad(const std::u16string& name);
    // Mounts an archive (".hq2x" appended when hq2x is 2) once; a damaged archive is a fatal error.
    void useWad(const std::u16string& name);
    // Authoring mode: writes every archive that has recorded entries, uncompressed.
    void saveSubWads();
    // Writes the archive's recorded entries to "./wad/win/<name>" (".z" appended when compressing).
    void saveSubWad(bool compress, const std::u16string& wadName);

    // Whether the file exists on disk (override folder applied).
    static bool fileExistsDisk(const std::u16string& name);
    // "override.hq2x/<name>" when hq2x is 2 and that file exists, else the name.
    static std::u16string getOverridePath(const std::u16string& name);
    // Key of a user file; a fixed multiplicative string hash.
    static int32_t hashName(const std::u16string& text);
    // Writes size bytes as the user file folder/fileName in the checked container (nothing for size 0).
    // The old file is replaced atomically; a failure is logged, never reported to the caller.
    static void saveUserFile(const void* data, uint32_t size, const std::u16string& folder,
                             const std::u16string& fileName, const std::u16string& salt);
    // Reads the user file into destination when it is intact and holds exactly expectedSize bytes;
    // otherwise false with destination untouched. An expected size of 0 is true at once. A file that is
    // there but rejected is logged with the reason and renamed with ".damaged" appended.
    static bool loadUserFile(void* destination, uint32_t expectedSize, const std::u16string& folder,
                             const std::u16string& fileName, const std::u16string& salt);
    // Logs a rejected user file and moves it aside before a save can overwrite it.
    static void rejectUserFile(const std::u16string& path, const std::u16string& reason);
    // A user file that is there but cannot be opened for reading (no permission, a folder) is rejected
    // like a damaged one, so that defaults saved later never replace the player's copy; true when it was.
    static bool rejectUnreadableUserFile(const std::u16string& path);

    bool bForceDisk = false;
    bool bCreateWad = false;
    bool bUseWad = true;
    std::map<std::u16string, WadEntry> entries;
    std::u16string currentWad;
    std::unique_ptr<QelBase> openWads;

private:
    bool useDisk() const { return !bUseWad || bForceDisk; }
    void readDirectory(const std::u16string& wadName);
};
