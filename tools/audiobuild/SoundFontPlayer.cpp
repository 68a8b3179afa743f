/*
 * Renders notes to stereo by driving a FluidSynth synthesiser through a sorted list of key presses
 * and releases. Loading only checks the file and keeps its path and rate, so it must come before
 * rendering; each render then opens the font itself and sets up the channels. Audio is written up
 * to the frame of each event before the event is sent, which is what places it in time.
 */
#include "audiobuild/SoundFontPlayer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// A fresh synthesiser per render, so that nothing rings on from one sound into the next.
struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int fontId = -1;
    // The synthesiser goes before the settings it was created from. The tests cover an openSynth
    // that stopped halfway.
    ~Synth() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

// One half of a note: its press or its release, placed by frame.
struct TimedEvent {
    size_t frame;
    bool on;
    int channel;
    int key;
    int velocity;
};

bool openSynth(Synth& s, const std::string& path, int rate, const RoomSetup& room) {
    // The settings are filled in before new_fluid_synth, which reads them when it creates the
    // synthesiser. On failure the caller's Synth frees what was made.
    s.settings = new_fluid_settings();
    fluid_settings_setnum(s.settings, "synth.sample-rate", rate);
    fluid_settings_setnum(s.settings, "synth.gain", 0.4);
    fluid_settings_setint(s.settings, "synth.polyphony", 512);
    fluid_settings_setint(s.settings, "synth.reverb.active", 1);
    fluid_settings_setnum(s.settings, "synth.reverb.room-size", room.size);
    fluid_settings_setnum(s.settings, "synth.reverb.level", room.level);
    fluid_settings_setnum(s.settings, "synth.reverb.damp", 0.4);
    fluid_settings_setnum(s.settings, "synth.reverb.width", 0.8);
    fluid_settings_setint(s.settings, "synth.chorus.active", 1);
    s.synth = new_fluid_synth(s.settings);
    if (!s.synth) return false;
    s.fontId = fluid_synth_sfload(s.synth, path.c_str(), 1);
    return s.fontId >= 0;
}

std::vector<TimedEvent> timeline(const std::vector<NoteEvent>& notes, int rate) {
    std::vector<TimedEvent> events;
    for (const NoteEvent& n : notes) {
        const size_t on = static_cast<size_t>(std::lround(std::max(0.0, n.start) * rate));
        // A release comes at least one frame after its press. At the same frame it would sort
        // before the press, and the note would never be released.
        const size_t off = std::max(on + 1, static_cast<size_t>(std::lround(std::max(0.0, n.start + n.length) * rate)));
        events.push_back({on, true, n.channel, n.key, n.velocity});
        events.push_back({off, false, n.channel, n.key, 0});
    }
    // At one instant the releases go first, so that a repeated key starts again.
    std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
        // If a key ends and starts again at frame 22050, the release must be sent first, or it
        // would stop the new note.
        return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
    });
    return events;
}

}  // namespace

SoundFontPlayer::SoundFontPlayer() = default;
SoundFontPlayer::~SoundFontPlayer() = default;

bool SoundFontPlayer::load(const std::string& soundFontPath, int rate, std::string& error) {
    if (!std::filesystem::is_regular_file(soundFontPath)) {
        error = "sound font " + soundFontPath + " not found";
        return false;
    }
    // The font itself is opened in render, so a file that exists but is not a sound font is
    // reported there.
    path = soundFontPath;
    sampleRate = rate;
    return true;
}

AudioClip SoundFontPlayer::render(const std::vector<ChannelSetup>& channels, const std::vector<NoteEvent>& notes,
                                  const RoomSetup& room, double seconds, std::string& error) {
    Synth s;
    if (!openSynth(s, path, sampleRate, room)) {
        error = "sound font " + path + " could not be read";
        return {};
    }
    for (const ChannelSetup& c : channels) {
        // Fails when the font lacks this bank and program, which ends the render before any audio
        // is made.
        if (fluid_synth_program_select(s.synth, c.channel, s.fontId, c.bank, c.program) != FLUID_OK) {
            error = "no instrument " + std::to_string(c.bank) + ":" + std::to_string(c.program) + " in the sound font";
            return {};
        }
        // Standard MIDI controllers; 91 and 93 set how much of the channel is sent to the reverb
        // and the chorus.
        fluid_synth_cc(s.synth, c.channel, 7, c.volume);
        fluid_synth_cc(s.synth, c.channel, 10, c.pan);
        fluid_synth_cc(s.synth, c.channel, 91, c.reverb);
        fluid_synth_cc(s.synth, c.channel, 93, c.chorus);
    }
    const size_t total = static_cast<size_t>(std::lround(seconds * sampleRate));
    AudioClip clip(2, sampleRate, total);
    std::vector<float> left(total), right(total);
    size_t done = 0;
    const std::vector<TimedEvent> events = timeline(notes, sampleRate);
    // Writes audio from done up to the frame. Frames past the end are held to total, so later
    // events add no audio, and several events at one frame write nothing between them.
    auto advanceTo = [&](size_t frame) {
        frame = std::min(frame, total);
        while (done < frame) {
            const int chunk = static_cast<int>(std::min<size_t>(frame - done, 4096));
            fluid_synth_write_float(s.synth, chunk, left.data() + done, 0, 1, right.data() + done, 0, 1);
            done += static_cast<size_t>(chunk);
        }
    };
    for (const TimedEvent& e : events) {
        advanceTo(e.frame);
        if (e.on) {
            fluid_synth_noteon(s.synth, e.channel, e.key, e.velocity);
        } else {
            fluid_synth_noteoff(s.synth, e.channel, e.key);
        }
    }
    // After the last event the remaining frames still carry releases and reverb.
    advanceTo(total);
    for (size_t f = 0; f < total; ++f) {
        // The two sides are interleaved: frame 3 goes to samples 6 and 7.
        clip.samples[2 * f] = left[f];
        clip.samples[2 * f + 1] = right[f];
    }
    return clip;
}
