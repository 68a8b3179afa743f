#pragma once

#include <cstddef>
#include <iterator>

// Text identifiers 0 to 825. Each enumerator is the identifier's key; the one key taken by a standard
// macro ("NULL") is spelled with a trailing underscore here and keeps its key text.
enum class TextId : int {
#define TEXTID(number, name) name = number,
#include "language/TextIds.def"
};

// Number of text slots per language: every number from 0 to the last identifier.
inline constexpr int kTextSlotCount = 826;

// One identifier and its key, the name under which it is registered and looked up.
struct TextIdKey {
    TextId id;
    const char16_t* key;
};

// Every identifier with its key, in increasing number order.
inline constexpr TextIdKey kTextIdKeys[] = {
#define TEXTID(number, name) {TextId::name, u"" #name},
#define TEXTID_KEYED(number, name, key) {TextId::name, u"" key},
#include "language/TextIds.def"
};

inline constexpr std::size_t kTextIdCount = std::size(kTextIdKeys);

// The identifier `offset` places after `first`, for runs read by index (WORLD0 + world, BRONZEAWARD + kind).
// Callers keep the offset inside the run.
constexpr TextId textIdAt(TextId first, int offset) {
    return static_cast<TextId>(static_cast<int>(first) + offset);
}

// The key of an identifier number, or null for a number that is no identifier.
constexpr const char16_t* textIdKey(int number) {
    std::size_t low = 0;
    std::size_t high = kTextIdCount;
    while (low < high) {
        std::size_t mid = (low + high) / 2;
        int found = static_cast<int>(kTextIdKeys[mid].id);
        if (found == number) return kTextIdKeys[mid].key;
        if (found < number)
            low = mid + 1;
        else
            high = mid;
    }
    return nullptr;
}
