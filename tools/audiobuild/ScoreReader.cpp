/*
 * Turns score text into notes timed in seconds. The text is split into statements and walked from
 * top to bottom: one sets the timing, one stores a phrase, and a part has its groups and phrases
 * unrolled into plain note words, which then become notes one after another along a running beat.
 * Timing, phrases, the current line and the pointers to the caller's score and message are shared
 * by these steps, so the length must be set before the first part, and a phrase before the part
 * that uses it.
 */
#include "audiobuild/ScoreReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The names allowed in a "piece" statement. SourceText::apply turns down a name that is not in the
// table, so a new setting needs an entry here as well as a member.
const std::map<std::string, double ScoreReader::Timing::*>& timingTable() {
    static const std::map<std::string, double ScoreReader::Timing::*> table{
        {"tempo", &ScoreReader::Timing::tempo},  {"beats", &ScoreReader::Timing::beats},
        {"bars", &ScoreReader::Timing::bars},    {"tail", &ScoreReader::Timing::tail},
        {"swing", &ScoreReader::Timing::swing},  {"room", &ScoreReader::Timing::room},
        {"reverb", &ScoreReader::Timing::reverb}};
    return table;
}

const std::map<std::string, double ScoreReader::PartSettings::*>& partTable() {
    using P = ScoreReader::PartSettings;
    static const std::map<std::string, double P::*> table{
        {"program", &P::program},     {"bank", &P::bank},        {"volume", &P::volume},     {"pan", &P::pan},
        {"reverb", &P::reverb},       {"chorus", &P::chorus},    {"velocity", &P::velocity}, {"legato", &P::legato},
        {"transpose", &P::transpose}, {"humanize", &P::humanize}};
    return table;
}

// A small generator of our own, so that a score renders the same everywhere.
double nextRandom(uint32_t& seed) {
    // The product wraps modulo 2^32, which is part of the generator. The low 8 bits are dropped
    // because they repeat soonest, and the remaining 24 give a value from 0 up to but not
    // including 1.
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
}

// A duration in beats: "1", "0.5", "3/2".
bool beatsOf(const std::string& text, double& value) {
    const size_t slash = text.find('/');
    if (slash == std::string::npos) return SourceText::number(text, value) && value > 0;
    // "3/2" gives 1.5. A divisor of zero or less is refused before the division, and a negative
    // numerator by the last test.
    double a = 0, b = 0;
    if (!SourceText::number(text.substr(0, slash), a) || !SourceText::number(text.substr(slash + 1), b) || b <= 0)
        return false;
    value = a / b;
    return value > 0;
}

}  // namespace

int ScoreReader::keyOf(const std::string& name) {
    static const std::map<char, int> steps{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    // A plain number is tried first: "36" is key 36, while "36.5" and "128" give -1.
    double number = 0;
    if (SourceText::number(name, number))
        return number >= 0 && number <= 127 && number == std::floor(number) ? int(number) : -1;
    if (name.empty() || !steps.count(name[0])) return -1;
    int key = steps.at(name[0]);
    size_t i = 1;
    // Accidentals add up, so "C##4" is two semitones above C4.
    for (; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i) key += name[i] == '#' ? 1 : -1;
    double octave = 0;
    if (!SourceText::number(name.substr(i), octave) || octave != std::floor(octave)) return -1;
    // Octave -1 starts at key 0. "C4" is 0 + 12 * 5 = 60, and "Bb5" is 11 - 1 + 12 * 6 = 82.
    key += 12 * (int(octave) + 1);
    return key >= 0 && key <= 127 ? key : -1;
}

bool ScoreReader::read(const std::string& text, Score& out, std::string& message) {
    // The helper methods write notes and messages through these two pointers, so they are set
    // before any statement is handled.
    score = &out;
    error = &message;
    std::vector<Statement> statements;
    if (!SourceText::split(text, statements, message)) return false;
    int channel = 0;
    for (const Statement& s : statements) {
        // Kept for the messages of expand and addNote, which are not given the statement.
        line = s.line;
        if (s.keyword == "piece") {
            if (!SourceText::apply(s, timingTable(), timing, message)) return false;
            // 8 bars of 4 beats at tempo 120 last 8 * 4 * 60 / 120 = 16 seconds. Bars start at 0,
            // so a piece that leaves them out has no length and its first part is refused below.
            out.seconds = timing.bars * timing.beats * 60.0 / timing.tempo;
            out.tail = timing.tail;
            out.room = RoomSetup{timing.room, timing.reverb};
        } else if (s.keyword == "define" && !s.words.empty()) {
            // The words are stored unexpanded. Phrases named inside are looked up when a part uses
            // this one, and a second definition replaces the first for the parts after it.
            phrases[s.words[0]].assign(s.words.begin() + 1, s.words.end());
        } else if (s.keyword == "part") {
            if (out.seconds <= 0) {
                message = SourceText::where(s) + "a part before the piece's length";
                return false;
            }
            // Channel 9 is left to the percussion kits, as General MIDI players expect.
            const bool drums = s.settings.count("bank") && s.settings.at("bank") == "128";
            // Percussion parts share channel 9 and leave the counter alone. Tuned parts take 0 to
            // 8, and the next one steps over 9 to 10.
            if (!readPart(s, drums ? 9 : (channel == 9 ? ++channel : channel))) return false;
            if (!drums) ++channel;
            if (channel > 15) {
                message = SourceText::where(s) + "more than 15 tuned parts";
                return false;
            }
        } else {
            message = SourceText::where(s) + "unknown statement " + s.keyword;
            return false;
        }
    }
    if (out.notes.empty()) message = "the score has no notes";
    return !out.notes.empty();
}

bool ScoreReader::expand(const std::vector<std::string>& words, int transpose, int depth,
                         std::vector<std::pair<std::string, int>>& out) {
    // Each group or phrase adds one level. The limit also ends a phrase that refers to itself,
    // which would otherwise recurse without end.
    if (depth > 8) {
        *error = "line " + std::to_string(line) + ": phrases nested too deep";
        return false;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "(") {
            // The group runs to its matching ")xN".
            size_t end = i + 1;
            // Counts open groups so that an inner ")" does not end the outer one. Without a match,
            // end stays at words.size(), which is tested first below, before words[end] is read.
            for (int open = 1; end < words.size(); ++end) {
                if (words[end] == "(") ++open;
                if (words[end][0] == ')' && --open == 0) break;
            }
            // A bare ")" leaves this at 1, so the group is played once.
            double times = 1;
            if (end == words.size() ||
                (words[end] != ")" && !(words[end][1] == 'x' && SourceText::number(words[end].substr(2), times)))) {
                *error = "line " + std::to_string(line) + ": a group without its closing \")xN\"";
                return false;
            }
            const std::vector<std::string> inner(words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                 words.begin() + static_cast<std::ptrdiff_t>(end));
            // The count is cut to a whole number: ")x2.7" plays twice, and zero or less adds
            // nothing.
            for (int k = 0; k < int(times); ++k) {
                if (!expand(inner, transpose, depth + 1, out)) return false;
            }
            i = end;
        } else if (w[0] == '@') {
            // "@name", "@name+5", "@name-12": a defined phrase, transposed by semitones.
            const size_t sign = w.find_first_of("+-", 1);
            double shift = 0;
            // The length is sign - 1 because the "@" is skipped: "@riff-12" gives the name "riff"
            // and a shift of -12.
            const std::string name = w.substr(1, sign == std::string::npos ? std::string::npos : sign - 1);
            if (!phrases.count(name) || (sign != std::string::npos && !SourceText::number(w.substr(sign), shift))) {
                *error = "line " + std::to_string(line) + ": unknown phrase " + w;
                return false;
            }
            // Transpositions add up through the levels: "@a+5" inside a phrase used as "@b-12"
            // ends at -7.
            if (!expand(phrases[name], transpose + int(shift), depth + 1, out)) return false;
        } else {
            out.emplace_back(w, transpose);
        }
    }
    return true;
}

bool ScoreReader::readPart(const Statement& s, int channel) {
    PartSettings p;
    if (!SourceText::apply(s, partTable(), p, *error)) return false;
    score->channels.push_back(
        ChannelSetup{channel, int(p.bank), int(p.program), int(p.volume), int(p.pan), int(p.reverb), int(p.chorus)});
    // The first word names the part; the notes follow.
    std::vector<std::pair<std::string, int>> notes;
    if (s.words.empty()) {
        *error = SourceText::where(s) + "a part without a name";
        return false;
    }
    const std::vector<std::string> words(s.words.begin() + 1, s.words.end());
    if (!expand(words, int(p.transpose), 0, notes)) return false;
    double beat = 0;
    // The seed depends on the part's line, so the same text gives the same result and parts on
    // different lines vary differently. Moving a part to another line changes its small
    // variations.
    uint32_t seed = uint32_t(s.line) * 2654435761u;
    for (const auto& [word, transpose] : notes) {
        if (!addNote(word, transpose, p, channel, beat, seed)) return false;
    }
    // The small allowance absorbs rounding from summing lengths such as 1/3. A shorter part is
    // accepted.
    if (beat > timing.bars * timing.beats + 1e-6) {
        *error = SourceText::where(s) + "the part runs " + std::to_string(beat) + " beats, longer than the piece";
        return false;
    }
    return true;
}

bool ScoreReader::addNote(const std::string& word, int transpose, const PartSettings& p, int channel, double& beat,
                          uint32_t& seed) {
    // "C4:1", "C4+E4+G4:2", "r:1/2", "36:0.5", with "!" (accent) or "?" (soft) at the end.
    std::string w = word;
    int accent = 0;
    if (!w.empty() && (w.back() == '!' || w.back() == '?')) {
        accent = w.back() == '!' ? 18 : -25;
        w.pop_back();
    }
    const size_t colon = w.find(':');
    double length = 0;
    if (colon == std::string::npos || !beatsOf(w.substr(colon + 1), length)) {
        *error = "line " + std::to_string(line) + ": bad note " + word;
        return false;
    }
    const std::string pitches = w.substr(0, colon);
    // At humanize 1 the start moves by up to 4 ms either way; at 0 it is exact. The shift is not
    // carried into beat, so it does not build up.
    const double start = secondsAt(beat) + (nextRandom(seed) - 0.5) * 0.008 * p.humanize;
    // Legato shortens only the sounding part: at 0.92 a one-beat note is held for 0.92 beats,
    // while the next still starts a full beat later.
    const double end = secondsAt(beat + length * p.legato);
    beat += length;
    if (pitches == "r") return true;
    // At humanize 1 the variation is -6 to 5. One value is drawn per word, so the notes of a chord
    // are equally loud.
    const int velocity = int(p.velocity) + accent + int((nextRandom(seed) - 0.5) * 12 * p.humanize);
    for (size_t from = 0; from < pitches.size();) {
        const size_t plus = std::min(pitches.find('+', from), pitches.size());
        const int key = keyOf(pitches.substr(from, plus - from));
        if (key < 0 || key + transpose < 0 || key + transpose > 127) {
            *error = "line " + std::to_string(line) + ": bad pitch in " + word;
            return false;
        }
        // A negative shift at beat 0 would start before the loop, so the start is held at 0 and
        // the length is measured from there, which keeps the end in place.
        score->notes.push_back(NoteEvent{std::max(0.0, start), end - std::max(0.0, start), channel, key + transpose,
                                         std::clamp(velocity, 1, 127)});
        from = plus + 1;
    }
    return true;
}

double ScoreReader::secondsAt(double beat) const {
    // Within each beat the first eighth takes swing of it, the second the rest.
    const double whole = std::floor(beat);
    // With swing 0.6 the positions 0.25, 0.5 and 0.75 become 0.3, 0.6 and 0.8, and whole beats
    // stay put. Beat 2.5 at tempo 120 is then 2.6 * 0.5 = 1.3 seconds. Swing 0.5 changes nothing.
    const double x = beat - whole;
    const double s = timing.swing;
    const double swung = x < 0.5 ? x * 2 * s : s + (x - 0.5) * 2 * (1 - s);
    return (whole + swung) * 60.0 / timing.tempo;
}
