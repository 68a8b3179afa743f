// audiobuild --effect SOURCE.txt --soundfont FONT.sf2 --out EFFECT.ogg
// audiobuild --music SCORE.txt --soundfont FONT.sf2 --out MUSIC.ogg
// Renders one sound of the data set from its text source and writes it as Ogg Vorbis. An effect is mono: its
// synthesised layers and sound-font notes mixed, started at its first sound, cut to its length (or wrapped into
// a seamless loop) and brought to the common effect loudness without clipping. A music piece is stereo: its
// score played through the sound font for one loop, the tail that rings past the end wrapped onto the start,
// and brought to the music loudness, a little under the effects.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "audiobuild/AudioClip.h"
#include "audiobuild/EffectReader.h"
#include "audiobuild/EffectSynth.h"
#include "audiobuild/ScoreReader.h"
#include "audiobuild/SoundFontPlayer.h"
#include "audiobuild/VorbisWriter.h"

namespace {

constexpr int kRate = 44100;
constexpr float kCeiling = 0.89f;          // -1 dBFS: room for the encoder's overshoot
constexpr double kEffectLoudness = -14.0;  // loudest 50 ms, dBFS
constexpr double kMusicLoudness = -19.0;   // whole piece, dBFS
constexpr float kEffectQuality = 0.5f;
constexpr float kMusicQuality = 0.4f;

struct Options {
    std::string effect, music, soundFont, out;
};

int fail(const std::string& source, const std::string& message) {
    std::fprintf(stderr, "audiobuild: %s: %s\n", source.c_str(), message.c_str());
    return 1;
}

bool parseOptions(int argc, char** argv, Options& o) {
    const std::map<std::string, std::string*> texts{
        {"--effect", &o.effect}, {"--music", &o.music}, {"--soundfont", &o.soundFont}, {"--out", &o.out}};
    for (int i = 1; i + 1 < argc; i += 2) {
        const auto t = texts.find(argv[i]);
        if (t == texts.end()) return false;
        *t->second = argv[i + 1];
    }
    return argc % 2 == 1 && o.effect.empty() != o.music.empty() && !o.soundFont.empty() && !o.out.empty();
}

bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return bool(in);
}

// Scales the clip to the loudness, limiting its peaks, and scales again for what the limiter took away. The
// limiter recovers quicker in a short sound, so that a click's first peak does not hold the whole click down.
void bringTo(AudioClip& clip, double loudness, bool windowed, bool looping) {
    const double release = std::clamp(double(clip.frames()) / clip.rate / 8, 0.005, 0.05);
    for (int pass = 0; pass < 4; ++pass) {
        const double now = windowed ? clip.windowLoudness() : clip.overallLoudness();
        clip.scale(float(std::pow(10.0, (loudness - now) / 20)));
        clip.limit(kCeiling, looping, release);
    }
    if (clip.peak() > kCeiling) clip.scale(kCeiling / clip.peak());
}

double notesEnd(const std::vector<NoteEvent>& notes) {
    double end = 0;
    for (const NoteEvent& n : notes) end = std::max(end, n.start + n.length);
    return end;
}

int buildEffect(const Options& o, SoundFontPlayer& font, const std::string& text) {
    Effect e;
    std::string error;
    if (!EffectReader::read(text, e, error)) return fail(o.effect, error);
    AudioClip clip(1, kRate, 0);
    for (const SynthLayer& layer : e.layers) clip.mixIn(EffectSynth::render(layer, kRate), 0);
    if (!e.notes.empty()) {
        // Long enough for the last note's release and the room to die away.
        const double seconds = std::max(e.length, notesEnd(e.notes)) + 2.5;
        const AudioClip notes = font.render(e.channels, e.notes, RoomSetup{e.room, e.reverb}, seconds, error);
        if (!error.empty()) return fail(o.effect, error);
        clip.mixIn(notes.toMono(), 0, float(e.font));
    }
    const size_t length = static_cast<size_t>(std::lround(e.length * kRate));
    if (e.loop > 0) {
        clip.samples.resize(std::max(clip.samples.size(), length), 0.0f);
        clip.wrapLoop(length);
    } else {
        clip.trimLeadingSilence(0.02f * clip.peak());
        clip.cutTo(length, e.fade);
    }
    bringTo(clip, kEffectLoudness + e.level, true, e.loop > 0);
    if (!VorbisWriter::write(clip, kEffectQuality, o.out, error)) return fail(o.effect, error);
    return 0;
}

int buildMusic(const Options& o, SoundFontPlayer& font, const std::string& text) {
    Score score;
    ScoreReader reader;
    std::string error;
    if (!reader.read(text, score, error)) return fail(o.music, error);
    AudioClip clip = font.render(score.channels, score.notes, score.room, score.seconds + score.tail, error);
    if (!error.empty()) return fail(o.music, error);
    clip.wrapLoop(static_cast<size_t>(std::lround(score.seconds * kRate)));
    bringTo(clip, kMusicLoudness, false, true);
    if (!VorbisWriter::write(clip, kMusicQuality, o.out, error)) return fail(o.music, error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) {
        std::fprintf(stderr, "usage: audiobuild --effect|--music SOURCE.txt --soundfont FONT.sf2 --out FILE.ogg\n");
        return 2;
    }
    const std::string& source = o.effect.empty() ? o.music : o.effect;
    std::string text, error;
    if (!readText(source, text)) return fail(source, "cannot read it");
    SoundFontPlayer font;
    if (!font.load(o.soundFont, kRate, error)) return fail(source, error);
    return o.effect.empty() ? buildMusic(o, font, text) : buildEffect(o, font, text);
}
