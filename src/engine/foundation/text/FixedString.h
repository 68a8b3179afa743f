#pragma once
// A fixed field of N bytes in a record or file header holding zero-terminated UTF-8 text.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/foundation/text/TextUtils.h"

template <size_t N>
class FixedString {
    static_assert(N >= 1);

public:
    // An empty text, every byte zero.
    FixedString() = default;
    // A field holding text as assign stores it.
    explicit FixedString(std::u16string_view text) { assign(text); }

    // Stores text as UTF-8, dropping its last UTF-16 units until it fits in N - 1 bytes, then the
    // terminator; the bytes after the terminator are zeroed so no earlier text survives behind it.
    void assign(std::u16string_view text) {
        size_t units = 0;
        size_t length = 0;
        for (char16_t u : text) {
            size_t unitBytes = u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
            if (length + unitBytes > N - 1) break;
            length += unitBytes;
            ++units;
        }
        const std::string utf8 = wstringToUtf8(text.substr(0, units));
        std::memcpy(bytes, utf8.data(), utf8.size());
        std::memset(bytes + utf8.size(), 0, N - utf8.size());
    }

    // The UTF-8 bytes up to the first zero byte, never beyond the field (a field read from a file may lack one).
    std::string_view getUtf8() const {
        const void* zero = std::memchr(bytes, 0, N);
        return std::string_view(reinterpret_cast<const char*>(bytes),
                                zero ? static_cast<const uint8_t*>(zero) - bytes : N);
    }
    // The field's text.
    std::u16string getText() const { return utf8ToWString(getUtf8()); }

    uint8_t bytes[N] = {};
};

static_assert(sizeof(FixedString<32>) == 32);
