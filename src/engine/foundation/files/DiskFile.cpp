#include "engine/foundation/files/DiskFile.h"

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/text/TextUtils.h"
#include "platform/UserFiles.h"

DiskFile::DiskFile(const std::u16string& path, int mode) {
    const std::string name = wstringToSystemUtf8(path);
    if (mode & kRead) {
        // Only a regular file is read: a folder is no file, and a FIFO or device would block or never end.
        file = platform::openRegularFileForReading(name);
        if (file && std::fseek(file, 0, SEEK_END) == 0) {
            const long end = std::ftell(file);
            std::fseek(file, 0, SEEK_SET);
            if (end > long(UINT32_MAX)) {
                // The size is 32 bits wide: a larger file would be read with a wrapped size.
                logMethod("DiskFile::DiskFile", format(u"'%s' is too large to read (%I64d bytes).", path, int64_t(end)));
                std::fclose(file);
                file = nullptr;
            } else {
                size = end > 0 ? static_cast<uint32_t>(end) : 0;
            }
        }
    } else if (mode & kWrite) {
        file = std::fopen(name.c_str(), "wb");
    }
    bOpen = file != nullptr;
}

DiskFile::~DiskFile() {
    if (file) std::fclose(file);
}

int32_t DiskFile::read(void* destination, int32_t count) {
    if (!bOpen) return -1;
    if (count <= 0) return 0;
    return static_cast<int32_t>(std::fread(destination, 1, static_cast<size_t>(count), file));
}

void DiskFile::seek(int32_t position) {
    if (bOpen) std::fseek(file, position, SEEK_SET);
}

void DiskFile::write(const void* bytes, int32_t count) {
    if (bOpen && count > 0) std::fwrite(bytes, 1, static_cast<size_t>(count), file);
}

void DiskFile::writeLine(std::u16string_view text) {
    if (!bOpen) return;
    std::string line = wstringToUtf8(text);
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), file);
}

bool DiskFile::flush() {
    return bOpen && std::fflush(file) == 0 && !std::ferror(file);
}
