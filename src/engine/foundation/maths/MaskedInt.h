#pragma once
// A 32-bit counter never held as plain data: a random key and the key XOR the value among random filler
// words, re-keyed on every read and write. The 66 words are also the counter's form in the profile file.
#include <bit>
#include <cstdint>
#include <type_traits>

class MaskedInt {
public:
    static constexpr int kWordCount = 66;
    static constexpr int kKeyWord = 32;
    static constexpr int kMaskedWord = 65;

    // Fills the filler words and the key from the shared generator; the value is 0.
    MaskedInt();

    // Reads the value and stores it again under a fresh key; the only way to read.
    int32_t rekey();
    // Stores v under a fresh key; the filler words stay as they are.
    void set(int32_t v);
    // Word i (0 to 65) as it stands in memory and in files.
    uint32_t word(int i) const { return words[i]; }

private:
    uint32_t words[kWordCount];
};

// Records that embed counters are copied to and from files byte for byte.
static_assert(sizeof(MaskedInt) == 264);
static_assert(std::is_trivially_copyable_v<MaskedInt> && std::is_standard_layout_v<MaskedInt>);
static_assert(std::endian::native == std::endian::little, "the file layout is little-endian");
