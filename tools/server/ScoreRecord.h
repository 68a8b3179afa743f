#pragma once
// The signed score record the game uploads: 2992 bytes, little-endian, a digest over the upload key and
// the record (digest field zero), the edition's texts, the installation, the country and ten entries.
#include <array>
#include <cstdint>
#include <string>

struct ScoreEntry {
    std::string name;  // UTF-8, checked
    int32_t level = 0;
    int32_t score = 0;
    int64_t time = 0;
    bool nameShown = true;  // false: the name holds characters the table never shows

    // Whether the entry goes on the table: it has a name the table shows and a positive score.
    bool kept() const { return !name.empty() && score > 0 && nameShown; }
    // Whether it would go on the table but for its name's characters.
    bool leftOut() const { return !name.empty() && score > 0 && !nameShown; }
};

class ScoreRecord {
public:
    enum class Check { Ok, WrongSize, BadSignature, WrongGame, BadText, BadVersion, BadCountry, BadLevel };

    // Checks and reads a record; everything but Ok leaves the record unusable. A record passes only with
    // values the game can send (the signing key ships with the game, so a signature proves nothing about
    // them); an entry whose name the table would not show is kept out of the table, not refused.
    Check parse(const std::string& bytes, uint32_t uploadKey);
    // The entries that would go on the table but for their names' characters.
    int32_t leftOut() const;

    // The game's values: a level of the profile's range, the code of a country in the game's country
    // table ("--" for none), a version of digits, a dot and digits ("1.47").
    static bool isGameLevel(int32_t level);
    static bool isGameCountry(const std::string& code);
    static bool isGameVersion(const std::string& version);
    // Whether the table shows a name (clean UTF-8 with any surrogate pairs joined): no control characters,
    // no noncharacters, and none of the embeddings, overrides and isolates that reorder the text after them.
    static bool isShownName(const std::string& name);

    static constexpr int32_t kMaxLevel = 83;
    // The digest the record's first 16 bytes must hold, for records built by tests and seeds.
    static std::array<uint8_t, 16> sign(const std::string& record, uint32_t uploadKey);

    static constexpr size_t kSize = 2992;
    static constexpr size_t kEntries = 10;
    static constexpr size_t kEntryOffset = 104;
    static constexpr size_t kEntrySize = 288;

    std::string gameName;
    std::string version;
    uint32_t installation = 0;
    std::string country;
    std::array<ScoreEntry, kEntries> entries;
    int64_t uploadTime = 0;
};

// Whether bytes are well-formed UTF-8: no overlong forms, nothing beyond U+10FFFF, no surrogate but a high
// one followed by a low one, each written in three bytes (the game's way of writing a character outside the
// Basic Multilingual Plane); on success out holds the text with each such pair joined into its four-byte form.
// Control characters pass: whether a name is shown is isShownName's to say.
bool cleanText(const std::string& bytes, std::string& out);
// The same check, and no C0 control characters: for form fields, file names, versions and countries.
bool isCleanText(const std::string& bytes);
