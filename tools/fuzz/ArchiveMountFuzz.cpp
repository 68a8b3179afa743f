// The data archive as the game mounts it, through the file manager itself: the bytes written to a file,
// mounted (header, version check, directory, every entry's bounds; a damaged archive is the fatal error
// that refuses it), then every entry opened and read whole, inflated when stored compressed.
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/serialise/Stream.h"
#include "engine/foundation/text/TextUtils.h"

namespace {

const std::string& archivePath() {
    static const std::string path = fuzz::temporaryPath("rimo-fuzz-mount-", ".wad");
    return path;
}

void readEveryEntry(FileManager& files) {
    for (const auto& [name, entry] : files.entries) {
        if (name == entry.wadName) continue;  // the archive's own record
        uint32_t size = 0;
        std::unique_ptr<Stream> stream = files.openWad(name, &size);
        std::vector<uint8_t> bytes(size);
        if (stream->read(bytes.data(), int32_t(size)) != int32_t(size)) std::abort();
        fuzz::touch(bytes.data(), bytes.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    FILE* file = std::fopen(archivePath().c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    FileManager files;
    fuzz::refusing([&] {
        files.useWad(systemUtf8ToWString(archivePath()));
        readEveryEntry(files);
    });
    return 0;
}
