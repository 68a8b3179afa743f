#pragma once
// The player's settings, network configuration and local high-score table: one fixed record of 3120
// bytes, stored byte for byte in the configuration file in the user-data folder. Other code reads and
// writes its fields directly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/foundation/text/FixedString.h"
#include "frontend/highscores/HIGHSCOREENTRY.h"

// Keyboard and game-controller input codes of one control.
struct ControlBinding {
    int32_t key;     // keyboard code, 0 to 255
    int32_t padKey;  // game-controller code, 256 to 455
};

// An IPv4 socket address as the network layer stores it: family in host order, port and address in
// network byte order.
struct IPv4SocketAddress {
    uint16_t family;   // 2 for IPv4
    uint16_t port;     // network byte order
    uint32_t address;  // network byte order
    uint8_t zero[8];
};

// The configuration file's record. The score upload sends its first 2968 bytes (up to the end of
// highScores) as they are.
struct GameConfigurationRecord {
    static constexpr int32_t kHighScoreCount = 10;
    static constexpr int32_t kControlCount = 6;

    FixedString<32> productTag;                  // "Vivadevi"
    FixedString<16> versionText;                 // "1.47"
    FixedString<32> authorizationCode;           // the player's code for the online score service
    uint32_t installationId;                     // random identity of this installation, never 0 after loading
    uint8_t countryCode[4];                      // ISO 3166 two-letter code, UTF-8 without terminator
    HIGHSCOREENTRY highScores[kHighScoreCount];  // entry 0 the best, ordered by falling score
    int32_t detail;                              // 0 low, 1 high
    int32_t maximumFps;                          // frame-rate limit, 25 to 125
    uint8_t bFullScreen;
    uint8_t bLetterbox;
    uint8_t bBilinearFilter;
    uint8_t bVSync;
    uint8_t bShowFps;
    uint8_t reserved1[3];
    int32_t soundQuality;  // 0, 1, 2: 11025, 22050, 44100 Hz
    int32_t soundVolume;   // 0 to 24
    int32_t musicVolume;   // 0 to 24
    uint8_t bInGameMusic;
    uint8_t bMuteAudio;
    uint8_t bAllowCheats;
    uint8_t bTutorial;
    uint8_t bColorBlind;
    uint8_t bSwapMouse;
    uint8_t bColorizeMouse;
    uint8_t bNetworkConfigured;
    IPv4SocketAddress masterServerAddress;  // from the network test's reply
    int32_t countryIndex;                   // entry of the country list, 0 to 240
    float countryVector[3];                 // the country's direction on the globe
    ControlBinding controls[kControlCount];
    uint8_t reserved2[16];  // carried through unchanged
    uint8_t bNeedPlayerName;
    uint8_t reserved3[19];
};

static_assert(sizeof(ControlBinding) == 8);
static_assert(sizeof(IPv4SocketAddress) == 16);
static_assert(sizeof(GameConfigurationRecord) == 3120);
static_assert(std::is_trivially_copyable_v<GameConfigurationRecord> &&
              std::is_standard_layout_v<GameConfigurationRecord>);
static_assert(offsetof(GameConfigurationRecord, versionText) == 32);
static_assert(offsetof(GameConfigurationRecord, authorizationCode) == 48);
static_assert(offsetof(GameConfigurationRecord, installationId) == 80);
static_assert(offsetof(GameConfigurationRecord, countryCode) == 84);
static_assert(offsetof(GameConfigurationRecord, highScores) == 88);
static_assert(offsetof(GameConfigurationRecord, detail) == 2968);
static_assert(offsetof(GameConfigurationRecord, maximumFps) == 2972);
static_assert(offsetof(GameConfigurationRecord, bFullScreen) == 2976);
static_assert(offsetof(GameConfigurationRecord, bShowFps) == 2980);
static_assert(offsetof(GameConfigurationRecord, soundQuality) == 2984);
static_assert(offsetof(GameConfigurationRecord, soundVolume) == 2988);
static_assert(offsetof(GameConfigurationRecord, musicVolume) == 2992);
static_assert(offsetof(GameConfigurationRecord, bInGameMusic) == 2996);
static_assert(offsetof(GameConfigurationRecord, bNetworkConfigured) == 3003);
static_assert(offsetof(GameConfigurationRecord, masterServerAddress) == 3004);
static_assert(offsetof(GameConfigurationRecord, countryIndex) == 3020);
static_assert(offsetof(GameConfigurationRecord, countryVector) == 3024);
static_assert(offsetof(GameConfigurationRecord, controls) == 3036);
static_assert(offsetof(GameConfigurationRecord, reserved2) == 3084);
static_assert(offsetof(GameConfigurationRecord, bNeedPlayerName) == 3100);

class GameConfiguration : public GameConfigurationRecord {
public:
    // Seconds since 1970-01-01 00:00 UTC; the high-score entries take their time from it.
    using Clock = int64_t (*)();
    static int64_t systemTime();

    // Defaults, then the configuration file over them. signingKey is the edition's high-score signing
    // value; clock stamps the high-score entries.
    explicit GameConfiguration(uint32_t signingKey, Clock clock = systemTime);
    // Writes the configuration file.
    ~GameConfiguration();
    GameConfiguration(const GameConfiguration&) = delete;
    GameConfiguration& operator=(const GameConfiguration&) = delete;

    // Sets every field of the record to its default, the high-score table included.
    void setDefaults();
    // Reads the configuration file over the record when it is intact and of the record's size, brings
    // every setting back into its range, then draws installationId when it is 0.
    void load();
    // Writes the record to the configuration file; a failure is logged by the file layer and the old
    // file stays.
    void save();
    // Replaces the ten entries by the default table (unsigned, empty names, 100000 down to 10000).
    void resetHighScores();
    // Inserts an entry before the first one with an equal or lower score, signing it when sign is true;
    // answers its rank 0 to 9, or -1 (nothing changed) when the score does not reach the table.
    int32_t addHighScore(int32_t score, int32_t level, bool sign, const std::u16string& name);

    // "Vivadevi.hst".
    static std::u16string getFileName();

    // Brings a record read from the configuration file into range: every setting outside its range takes its
    // default, every high-score entry is brought into the entry's ranges (logged, the entry then unsigned) and
    // the table is put in order of falling score (load calls it after a successful read).
    void clampToRanges();

private:
    GameConfigurationRecord& record() { return *this; }
    void clampCountry();
    void clampHighScores();

    // Ties the high-score entries to this game so that altered entries can be told apart; it is an
    // integrity tag, not a secret, and it is never logged.
    uint32_t highScoreSigningKey;
    Clock clock;
};
