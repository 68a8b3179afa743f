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
};

class ScoreRecord {
public:
    enum class Check { Ok, WrongSize, BadSignature, WrongGame, BadText };

    // Checks and reads a record; everything but Ok leaves the record unusable.
    Check parse(const std::string& bytes, uint32_t uploadKey);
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

// Whether bytes are well-formed UTF-8 with no control characters: no overlong forms, nothing beyond
// U+10FFFF, no surrogate but a high one followed by a low one, each written in three bytes (the game's way
// of writing a character outside the Basic Multilingual Plane).
bool isCleanText(const std::string& bytes);
// The same check; on success out holds the text with each such pair joined into its four-byte form.
bool cleanText(const std::string& bytes, std::string& out);
