#pragma once
// Reads a music score (the format is described in data/music/README.md) into the notes and channels of one
// loop of the piece.
#include <map>
#include <string>
#include <vector>

#include "audiobuild/SoundFontPlayer.h"
#include "audiobuild/SourceText.h"

struct Score {
    double seconds = 0;  // length of the loop
    double tail = 4;     // rendered past the end and wrapped onto the start
    RoomSetup room;
    std::vector<ChannelSetup> channels;
    std::vector<NoteEvent> notes;
};

class ScoreReader {
public:
    // False with error set ("line N: ...") on anything the format does not allow, or a part longer than the loop.
    bool read(const std::string& text, Score& out, std::string& error);

    // A pitch name ("C4" = 60, "F#3", "Bb5") or a key number ("36"); -1 when it is neither.
    static int keyOf(const std::string& name);

    // The piece's settings and a part's settings, as the score writes them.
    struct Timing {
        double tempo = 120, beats = 4, bars = 0, tail = 4, swing = 0.5, room = 0.4, reverb = 0.6;
    };
    struct PartSettings {
        double program = 0, bank = 0, volume = 100, pan = 64, reverb = 40, chorus = 0, velocity = 90, legato = 0.92,
               transpose = 0, humanize = 1;
    };

private:
    // Expands groups, repeats and defined phrases into plain note words, each with its transposition.
    bool expand(const std::vector<std::string>& words, int transpose, int depth,
                std::vector<std::pair<std::string, int>>& out);
    bool readPart(const Statement& s, int channel);
    bool addNote(const std::string& word, int transpose, const PartSettings& p, int channel, double& beat,
                 uint32_t& seed);
    // Seconds at a beat position, with swung off-beat eighths.
    double secondsAt(double beat) const;

    Timing timing;
    std::map<std::string, std::vector<std::string>> phrases;
    Score* score = nullptr;
    std::string* error = nullptr;
    int line = 0;
};
