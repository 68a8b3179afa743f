/*
 * Collects raw bytes, by appending or by letting the caller fill them in place, and decodes them
 * to text according to their leading byte-order mark.
 */
#include "engine/foundation/serialise/ByteBuffer.h"

#include <string_view>

#include "engine/foundation/text/TextUtils.h"

void ByteBuffer::append(const void* data, uint32_t count) {
    const uint8_t* from = static_cast<const uint8_t*>(data);
    if (count > 0) bytes.insert(bytes.end(), from, from + count);
}

uint8_t* ByteBuffer::resizeForOverwrite(uint32_t count) {
    bytes.resize(count);
    return bytes.data();
}

std::u16string ByteBuffer::toText() const {
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (all.starts_with("\xEF\xBB\xBF")) return utf8ToWString(all.substr(3));
    if (all.starts_with("\xFF\xFE")) {
        std::u16string text;
        text.reserve((all.size() - 2) / 2);
        // Joins byte pairs, low byte first: FF FE 41 00 42 gives "A", and the unpaired 42 is
        // dropped.
        for (size_t i = 2; i + 1 < all.size(); i += 2) {
            const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
            if (unit == 0) break;  // the text ends at its first zero unit
            text.push_back(unit);
        }
        return text;
    }
    return utf8ToWString(all);
}
