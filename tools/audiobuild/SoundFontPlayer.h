#pragma once
// Plays notes through a General MIDI sound font into a stereo clip, with the font's own reverb.
#include <memory>
#include <string>
#include <vector>

#include "audiobuild/AudioClip.h"

// One note: when it starts and how long it is held (seconds), on which channel, which key, how hard.
struct NoteEvent {
    double start = 0;
    double length = 0;
    int channel = 0;
    int key = 60;
    int velocity = 90;
};

// What a channel plays with: the instrument (bank 128 = percussion kits) and its mixer settings (0..127).
struct ChannelSetup {
    int channel = 0;
    int bank = 0;
    int program = 0;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int chorus = 0;
};

// The font's reverb room for a whole render.
struct RoomSetup {
    double size = 0.4;
    double level = 0.6;
};

class SoundFontPlayer {
public:
    SoundFontPlayer();
    ~SoundFontPlayer();
    SoundFontPlayer(const SoundFontPlayer&) = delete;
    SoundFontPlayer& operator=(const SoundFontPlayer&) = delete;

    // Reads the sound font once for every later render; false (with error set) when it cannot be read.
    bool load(const std::string& soundFontPath, int rate, std::string& error);
    // Renders the notes from time 0 for the given length (notes still sounding are cut there); an empty clip
    // and error set when a channel's instrument is missing from the font.
    AudioClip render(const std::vector<ChannelSetup>& channels, const std::vector<NoteEvent>& notes,
                     const RoomSetup& room, double seconds, std::string& error);

private:
    std::string path;
    int sampleRate = 44100;
};
