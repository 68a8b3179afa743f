#include "frontend/app/GameConfiguration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/serialise/MD5.h"
#include "engine/foundation/text/TextUtils.h"
#include "language/TextId.h"

namespace {

using Record = GameConfigurationRecord;

constexpr std::u16string_view kVersionText = u"1.47";

// A numeric setting: its default and the range a loaded value must lie in.
struct IntSetting {
    int32_t Record::*field;
    int32_t fallback;
    int32_t low;
    int32_t high;
};

constexpr IntSetting kIntSettings[] = {
    {&Record::detail, 1, 0, 1},        {&Record::maximumFps, 100, 25, 125}, {&Record::soundQuality, 1, 0, 2},
    {&Record::soundVolume, 24, 0, 24}, {&Record::musicVolume, 15, 0, 24},   {&Record::countryIndex, 0, 0, 240},
};

// A one-byte truth value (0 or 1) and its default.
struct FlagSetting {
    uint8_t Record::*field;
    uint8_t fallback;
};

constexpr FlagSetting kFlagSettings[] = {
    {&Record::bFullScreen, 1},        {&Record::bLetterbox, 1},
    {&Record::bBilinearFilter, 1},    {&Record::bVSync, 0},
    {&Record::bShowFps, 0},           {&Record::bInGameMusic, 1},
    {&Record::bMuteAudio, 0},         {&Record::bAllowCheats, 0},
    {&Record::bTutorial, 1},          {&Record::bColorBlind, 0},
    {&Record::bSwapMouse, 0},         {&Record::bColorizeMouse, 1},
    {&Record::bNetworkConfigured, 0}, {&Record::bNeedPlayerName, 1},
};

// Arrows, space and return on the keyboard; the first controller's directions and buttons 0 and 1.
constexpr ControlBinding kDefaultControls[Record::kControlCount] = {
    {203, 258}, {205, 259}, {200, 256}, {208, 257}, {57, 272}, {28, 273},
};

constexpr int32_t kLastKeyCode = 255;
constexpr int32_t kLastInputCode = 455;
constexpr uint16_t kAddressFamilyIPv4 = 2;

bool inRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

// The country list's codes in its display order: "--" first, then the codes of the country identifiers
// (COUNTRYAF: "AF") sorted.
const std::vector<std::string>& countryCodesInDisplayOrder() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> sorted;
        constexpr std::u16string_view kPrefix = u"COUNTRY";
        for (int32_t record = 1;; ++record) {
            const char16_t* key = textIdKey(static_cast<int>(TextId::COUNTRYNONE) + record);
            const std::u16string_view name = key ? key : u"";
            if (name.size() != kPrefix.size() + 2 || name.substr(0, kPrefix.size()) != kPrefix) break;
            sorted.push_back({char(name[kPrefix.size()]), char(name[kPrefix.size() + 1])});
        }
        std::sort(sorted.begin(), sorted.end());
        sorted.insert(sorted.begin(), "--");
        return sorted;
    }();
    return codes;
}

bool isFiniteDirection(const float v[3]) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

}  // namespace

int64_t GameConfiguration::systemTime() {
    return int64_t(std::time(nullptr));
}

GameConfiguration::GameConfiguration(uint32_t signingKey, Clock clock)
    : GameConfigurationRecord{}, highScoreSigningKey(signingKey), clock(clock) {
    setDefaults();
    load();
}

GameConfiguration::~GameConfiguration() {
    save();
}

void GameConfiguration::setDefaults() {
    std::memset(static_cast<void*>(&record()), 0, sizeof(GameConfigurationRecord));
    productTag.assign(kProductTag);
    versionText.assign(kVersionText);
    countryCode[0] = '-';
    countryCode[1] = '-';
    authorizationCode.assign(u"");
    installationId = 0;
    resetHighScores();
    for (const IntSetting& setting : kIntSettings) this->*setting.field = setting.fallback;
    for (const FlagSetting& setting : kFlagSettings) this->*setting.field = setting.fallback;
    // Port 0 and address 0.0.0.0 read the same in either byte order.
    masterServerAddress.family = kAddressFamilyIPv4;
    countryVector[0] = 0.0f;
    countryVector[1] = 0.0f;
    countryVector[2] = -1.0f;
    std::memcpy(controls, kDefaultControls, sizeof(controls));
}

void GameConfiguration::load() {
    if (FileManager::loadUserFile(&record(), sizeof(GameConfigurationRecord), getUserDataDirectory(), getFileName(),
                                  std::u16string(kVersionText)))
        clampToRanges();
    if (installationId == 0) installationId = sharedRandom.nextWord();
}

void GameConfiguration::save() {
    FileManager::saveUserFile(&record(), sizeof(GameConfigurationRecord), getUserDataDirectory(), getFileName(),
                              std::u16string(kVersionText));
}

// A file that passes the container's check may still have been written elsewhere: every setting that
// lies outside its range takes its default, so no reader meets a value it cannot handle.
void GameConfiguration::clampToRanges() {
    for (const IntSetting& setting : kIntSettings)
        if (!inRange(this->*setting.field, setting.low, setting.high)) this->*setting.field = setting.fallback;
    for (const FlagSetting& setting : kFlagSettings)
        if (this->*setting.field > 1) this->*setting.field = setting.fallback;
    for (int32_t i = 0; i < kControlCount; ++i) {
        if (!inRange(controls[i].key, 0, kLastKeyCode)) controls[i].key = kDefaultControls[i].key;
        if (!inRange(controls[i].padKey, 0, kLastInputCode)) controls[i].padKey = kDefaultControls[i].padKey;
    }
    clampCountry();
    clampHighScores();
}

// An entry outside the ranges the game gives would be drawn across the table's columns; each is brought into
// them (and marked unsigned), each change logged. The table is then put back in order of falling score, on
// which the insertion of a new entry relies; entries of equal score keep their order.
void GameConfiguration::clampHighScores() {
    for (int32_t i = 0; i < kHighScoreCount; ++i)
        for (const std::u16string& change : highScores[i].clampToRanges())
            logMethod("GameConfiguration::load", format(u"High score %d: %s.", i, change));
    const auto fallingScore = [](const HIGHSCOREENTRY& a, const HIGHSCOREENTRY& b) { return a.score > b.score; };
    if (std::is_sorted(highScores, highScores + kHighScoreCount, fallingScore)) return;
    std::stable_sort(highScores, highScores + kHighScoreCount, fallingScore);
    logMethod("GameConfiguration::load", u"High scores put back in order of falling score.");
}

// The country is stored three times (list position, code, direction); unless the code is the list's code at
// that position and the direction is made of numbers, all three take their defaults.
void GameConfiguration::clampCountry() {
    const std::vector<std::string>& codes = countryCodesInDisplayOrder();
    const bool known = inRange(countryIndex, 0, int32_t(codes.size()) - 1);
    const std::string& code = known ? codes[size_t(countryIndex)] : codes[0];
    const bool agrees = known && countryCode[0] == uint8_t(code[0]) && countryCode[1] == uint8_t(code[1]) &&
                        countryCode[2] == 0 && countryCode[3] == 0;
    if (agrees && isFiniteDirection(countryVector)) return;
    countryIndex = 0;
    std::memset(countryCode, 0, sizeof(countryCode));
    countryCode[0] = '-';
    countryCode[1] = '-';
    countryVector[0] = 0.0f;
    countryVector[1] = 0.0f;
    countryVector[2] = -1.0f;
}

void GameConfiguration::resetHighScores() {
    for (int32_t i = 0; i < kHighScoreCount; ++i) {
        HIGHSCOREENTRY& entry = highScores[i];
        std::memset(entry.digest, 0, sizeof(entry.digest));
        entry.name.assign(u"");
        entry.level = 0;
        entry.score = 100000 - 10000 * i;
        entry.time = clock();
    }
}

int32_t GameConfiguration::addHighScore(int32_t score, int32_t level, bool sign, const std::u16string& name) {
    int32_t rank = 0;
    while (rank < kHighScoreCount && highScores[rank].score > score) ++rank;
    if (rank == kHighScoreCount) return -1;
    for (int32_t i = kHighScoreCount - 1; i > rank; --i) highScores[i] = highScores[i - 1];
    HIGHSCOREENTRY& entry = highScores[rank];
    std::memset(entry.digest, 0, sizeof(entry.digest));
    entry.name.assign(name);
    entry.score = score;
    entry.level = level;
    entry.time = clock();
    if (!sign) {
        entry.markUnsigned();
        return rank;
    }
    MD5Digest digest = MD5Digest::computeKeyed(highScoreSigningKey, &entry, sizeof(HIGHSCOREENTRY));
    std::memcpy(entry.digest, digest.bytes, sizeof(entry.digest));
    return rank;
}

std::u16string GameConfiguration::getFileName() {
    return std::u16string(kProductTag) + u".hst";
}
