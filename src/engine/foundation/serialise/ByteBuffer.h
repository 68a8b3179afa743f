#pragma once
// A growable owned byte buffer (HTTP replies, the contents of data files).
#include <cstdint>
#include <string>
#include <vector>

class ByteBuffer {
public:
    // Appends count bytes from bytes; never fails.
    void append(const void* bytes, uint32_t count);
    // The bytes as text: UTF-8 after a UTF-8 byte-order mark, UTF-16LE after FF FE (an odd last byte is
    // ignored), else UTF-8.
    std::u16string toText() const;

    const uint8_t* data() const { return bytes.data(); }
    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }

private:
    std::vector<uint8_t> bytes;
};
