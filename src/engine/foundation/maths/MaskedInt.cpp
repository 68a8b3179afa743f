#include "engine/foundation/maths/MaskedInt.h"

#include "engine/foundation/maths/Random.h"

MaskedInt::MaskedInt() {
    // The order of draws is part of the profile format: the filler halves interleaved, one dropped word,
    // then the key.
    for (int i = 0; i < kKeyWord; ++i) {
        words[i] = sharedRandom.nextWord();
        words[kKeyWord + 1 + i] = sharedRandom.nextWord();
    }
    sharedRandom.nextWord();
    words[kKeyWord] = sharedRandom.nextWord();
    words[kMaskedWord] = words[kKeyWord];
}

int32_t MaskedInt::rekey() {
    int32_t value = static_cast<int32_t>(words[kKeyWord] ^ words[kMaskedWord]);
    set(value);
    return value;
}

void MaskedInt::set(int32_t v) {
    words[kKeyWord] = sharedRandom.nextWord();
    words[kMaskedWord] = words[kKeyWord] ^ static_cast<uint32_t>(v);
}
