#pragma once
// The archive writer: lays out named entries as a WAD archive (header, scrambled directory, entries at
// 8-byte boundaries), compressing each entry with Zopfli when asked and when that saves enough.
#include <cstdint>
#include <string>
#include <vector>

class WadWriter {
public:
    // compress: try Zopfli on every entry and keep the result when it is below 98 % of the original.
    explicit WadWriter(bool compress);

    // Whether the name can be stored: it begins with an ASCII character and its UTF-8 form is shorter
    // than 80 bytes.
    static bool nameFits(const std::u16string& name);

    // Adds an entry (bytes copied, compressed now when the flag is set). Entries keep their order.
    void addEntry(const std::u16string& name, const uint8_t* data, uint32_t size);

    // Builds the whole archive image, logging the archive and each entry under archiveName.
    // A name that does not fit is a failed assertion.
    std::vector<uint8_t> build(const std::u16string& archiveName) const;

    // Builds the image and replaces the file at path with it; false (error filled) when it cannot be written.
    bool write(const std::u16string& path, const std::u16string& archiveName, std::u16string& error) const;

    size_t entryCount() const { return entries.size(); }

private:
    struct Entry {
        std::u16string name;
        std::vector<uint8_t> data;  // the bytes as stored: raw or a zlib stream
        uint32_t size = 0;          // length when read
    };

    bool compress;
    std::vector<Entry> entries;
};
