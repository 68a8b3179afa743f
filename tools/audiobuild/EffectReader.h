#pragma once
// Reads a sound effect's description (the format is described in data/sfx/README.md): the effect's length and
// level, the synthesised layers and the sound-font notes.
#include <string>
#include <vector>

#include "audiobuild/SoundFontPlayer.h"
#include "audiobuild/SourceText.h"

// One synthesised layer: an oscillator or filtered noise under an envelope, optionally repeated.
struct SynthLayer {
    enum Wave { Sine, Triangle, Square, Saw, Noise };
    Wave wave = Sine;
    double at = 0;                                 // start, seconds
    double freq = 440, to = 0, sweep = 0;          // pitch, glided exponentially to "to" over "sweep" seconds
    double vibrato = 0, depth = 0;                 // vibrato rate (Hz) and depth (semitones)
    double fm = 0, index = 0;                      // frequency modulator: ratio to the pitch, index at full level
    double attack = 0.001, hold = 0, decay = 0.1;  // linear rise, hold, fall to silence (seconds)
    double gain = 1;
    double lp = 0, lpto = 0, hp = 0, hpto = 0, bp = 0, bpto = 0, q = 0.7;  // filters (0 = off), swept over the layer
    double repeat = 1, every = 0, stretch = 1, jitter = 0, vary = 0, spread = 0, step = 1, swell = 0, fadeout = 0;
    double seed = 1;
};

struct Effect {
    double length = 0;   // seconds of the finished effect
    double fade = 0.01;  // fade-out at its end
    double loop = 0;     // 1: sound past the end wraps onto the start
    double level = 0;    // dB against the common effect loudness
    double font = 1;     // gain of the sound-font notes against the synthesised layers
    double room = 0.3, reverb = 0.4;
    std::vector<SynthLayer> layers;
    std::vector<ChannelSetup> channels;
    std::vector<NoteEvent> notes;
};

class EffectReader {
public:
    // False with error set ("line N: ...") on anything the format does not allow.
    static bool read(const std::string& text, Effect& out, std::string& error);
};
