#pragma once
// Every sound the loader reads: its file in the main archive, registered name, kind and the length its use asks
// for; the looping ones must join end to start without a jump.
#include <ostream>

namespace datatest {

enum SoundKind { kEffect, kMusic };

struct SoundRow {
    const char* file;
    const char* name;
    SoundKind kind;
    double minSeconds;
    double maxSeconds;
    bool loops = false;
};

// "About x seconds": from a little over half to a little over one and a half times it.
constexpr SoundRow about(const char* file, const char* name, double seconds) {
    return {file, name, kEffect, 0.6 * seconds, 1.6 * seconds};
}

inline const SoundRow loaderSounds[] = {
    {"sfx/clickXP.ogg", "mouseClick", kEffect, 0.04, 0.08},
    about("sfx/pop.ogg", "pop", 0.12),
    about("sfx/typewriter.ogg", "typewriter", 0.08),
    about("sfx/bow.ogg", "bowSound", 0.25),
    about("sfx/coupling.ogg", "segmentImpact", 0.25),
    about("sfx/trainBell-short.ogg", "trainBell", 0.4),
    about("sfx/tootLong.ogg", "toot", 1.2),
    about("sfx/tootShortx2.ogg", "toot2", 1.0),
    {"sfx/chugcontinuous2.ogg", "engineChug", kEffect, 1.0, 2.0, true},
    about("sfx/stardust.ogg", "stardust", 0.8),
    about("sfx/boom.ogg", "boom", 0.8),
    {"sfx/chainclick.ogg", "chainClick", kEffect, 0.01, 0.06},
    about("sfx/guitar1.ogg", "fireballSound", 1.0),
    about("sfx/clock-tick.ogg", "tick", 0.1),
    about("sfx/vibe.ogg", "vibe", 0.8),
    about("sfx/fireworkbang-short.ogg", "fireworkBangShort", 0.4),
    about("sfx/fireworkbang.ogg", "fireworkBang", 1.0),
    about("sfx/airbrake.ogg", "steam", 0.8),
    about("sfx/railsqueak.ogg", "railSqueak", 1.0),
    about("sfx/depart.ogg", "whistle", 1.2),
    about("sfx/guitar2.ogg", "guitar", 1.0),
    about("sfx/bell.ogg", "bell", 1.5),
    about("sfx/bellsmall.ogg", "bellSmall", 0.5),
    about("sfx/clocktick.slow.ogg", "trainSlow", 1.5),
    about("sfx/jingleX3part.ogg", "streak", 1.0),
    about("sfx/jingle03.ogg", "extraLife", 1.5),
    about("sfx/jinglelose.ogg", "loseRound", 2.0),
    about("sfx/jinglewin.ogg", "winRound", 2.5),
    about("sfx/jingle06.ogg", "wrong", 0.5),
    about("sfx/fireball.ogg", "fireballLaunch", 0.6),
    about("sfx/hclap60.ogg", "handClap", 0.2),
    about("sfx/applause-1.ogg", "applause1", 1.5),
    about("sfx/applause-2.ogg", "applause2", 2.5),
    about("sfx/applause-3.ogg", "applause3", 3.5),
    // "musicGame4" is a second stream of game3.
    {"sfx/music/theme.ogg", "musicMenu", kMusic, 60, 90, true},
    {"sfx/music/game1.ogg", "musicGame1", kMusic, 90, 120, true},
    {"sfx/music/game2.ogg", "musicGame2", kMusic, 90, 120, true},
    {"sfx/music/game3.ogg", "musicGame3", kMusic, 90, 120, true},
    {"sfx/music/hurry.ogg", "musicHurry", kMusic, 30, 45, true},
};

// Test output names a row by its file.
inline void PrintTo(const SoundRow& row, std::ostream* out) {
    *out << row.file;
}

}  // namespace datatest
