#pragma once
// The small synthesiser of the effects: oscillators and noise under envelopes, with filters, pitch glides,
// vibrato, frequency modulation and repeats (a ratchet, a crowd of claps, an engine's beats).
#include "audiobuild/AudioClip.h"
#include "audiobuild/EffectReader.h"

class EffectSynth {
public:
    // Renders every repeat of the layer into a mono clip at the rate, from time 0.
    static AudioClip render(const SynthLayer& layer, int rate);
};
