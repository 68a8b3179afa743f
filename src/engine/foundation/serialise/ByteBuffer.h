#pragma once
// A growable owned byte buffer (HTTP replies, the contents of data files).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ByteBuffer {
public:
    // Appends count bytes from bytes; never fails.
    void append(const void* bytes, uint32_t count);
    // Makes the buffer count bytes long without clearing the bytes it gains, and returns its first byte
    // for the caller to fill (a file read straight into the buffer that keeps it).
    uint8_t* resizeForOverwrite(uint32_t count);
    // The bytes as text: UTF-8 after a UTF-8 byte-order mark, UTF-16LE after FF FE (an odd last byte is
    // ignored), else UTF-8.
    std::u16string toText() const;

    const uint8_t* data() const { return bytes.data(); }
    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }

private:
    // Lets the vector grow without zeroing what it gains: resize leaves new bytes unset, insert copies.
    template <class T>
    struct UnsetAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UnsetAllocator<U>;
        };
        UnsetAllocator() = default;
        template <class U>
        UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
        template <class U>
        void construct(U* at) noexcept {
            ::new (static_cast<void*>(at)) U;
        }
        template <class U, class... Args>
        void construct(U* at, Args&&... args) {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };

    std::vector<uint8_t, UnsetAllocator<uint8_t>> bytes;
};
