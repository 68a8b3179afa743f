// The configuration and high-score record as the game loads it: the stored bytes over the record, the
// range checks, then what the screens read of it (settings, high-score rows) and a new entry as the end
// of a game adds it. A setting or high-score entry outside its range after the checks, or a table out of
// order, is a finding.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/foundation/text/TextUtils.h"
#include "frontend/app/GameConfiguration.h"
#include "frontend/app/Global.h"
#include "frontend/highscores/ContextHighScores.h"

namespace {

void expectWithin(int32_t value, int32_t low, int32_t high) {
    if (value < low || value > high) std::abort();
}

// One configuration for the whole run, in a data folder of its own (it reads and writes its file there).
GameConfiguration& configuration() {
    static GameConfiguration* config = [] {
        const std::string home = fuzz::temporaryPath("rimo-fuzz-configuration-");
        std::filesystem::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        return new GameConfiguration(1513922071u, [] { return int64_t(1700000000); });
    }();
    return *config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameConfiguration& config = configuration();
    GameConfigurationRecord& record = config;
    config.setDefaults();
    std::memcpy(static_cast<void*>(&record), data, std::min(size, sizeof record));
    config.clampToRanges();
    expectWithin(config.detail, 0, 1);
    expectWithin(config.maximumFps, 25, 125);
    expectWithin(config.soundQuality, 0, 2);
    expectWithin(config.soundVolume, 0, 24);
    expectWithin(config.musicVolume, 0, 24);
    expectWithin(config.countryIndex, 0, 240);
    for (const ControlBinding& binding : config.controls) {
        expectWithin(binding.key, 0, 255);
        expectWithin(binding.padKey, 0, 455);
    }
    for (int32_t i = 0; i < GameConfigurationRecord::kHighScoreCount; ++i) {
        const HIGHSCOREENTRY& entry = config.highScores[i];
        expectWithin(int32_t(entry.name.getText().size()), 0, int32_t(HIGHSCOREENTRY::kLongestName));
        expectWithin(entry.level, 0, HIGHSCOREENTRY::kLastLevel);
        expectWithin(entry.score, i + 1 < GameConfigurationRecord::kHighScoreCount ? config.highScores[i + 1].score : 0,
                     i > 0 ? config.highScores[i - 1].score : INT32_MAX);
        const std::u16string row = ContextHighScores::nameText(entry) + ContextHighScores::levelText(entry.level) +
                                   Global::int2text(entry.score);
        fuzz::touch(row.data(), row.size() * 2);
    }
    int32_t score = 0;
    std::memcpy(&score, data, std::min(size, sizeof score));
    config.addHighScore(score, score & 0xFF, (score & 1) != 0, u"Fuzz");
    return 0;
}
