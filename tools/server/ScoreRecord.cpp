/*
 * Reads a fixed-size binary score upload into a ScoreRecord and refuses values the game does not
 * use. parse checks the size, then the digest, and after that takes each field from its fixed
 * offset. Texts go through decode, first in cleanText, which joins surrogate pairs and writes the
 * result with encode, then in isShownName, which judges the joined name. The level, country and
 * name tests are static because ScoreStore applies them again to rows it reads back.
 */
#include "ScoreRecord.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/serialise/MD5.h"
#include "language/CountryTable.h"

namespace {

// Goes from the highest byte down, so 78 56 34 12 gives 0x12345678. The uint8_t cast stops a
// negative char from filling the upper bits. Nothing checks the offset; parse's size test has to
// come first.
uint32_t readU32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

int64_t readI64(const std::string& b, size_t at) {
    // Gathered unsigned, since shifting bits into the sign of an int64_t is not portable; eight FF
    // bytes become -1 in the final cast.
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
    return int64_t(v);
}

// A zero-terminated text in a fixed field; the field's whole width when it has no zero.
std::string fixedText(const std::string& b, size_t at, size_t width) {
    const std::string field = b.substr(at, width);
    return field.substr(0, field.find('\0'));
}

}  // namespace

namespace {

// Decodes the character at bytes[at]; its length, or 0 when it is malformed, overlong or beyond U+10FFFF.
size_t decode(const std::string& bytes, size_t at, uint32_t& code) {
    struct Form {
        uint8_t mask, lead;
        size_t length;
        // The smallest code that needs this length. C0 80 decodes to 0, below 0x80, and is refused
        // as overlong.
        uint32_t least;
    };
    static constexpr Form kForms[] = {{0x80, 0x00, 1, 0}, {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800},
                                      {0xF8, 0xF0, 4, 0x10000}};
    const uint8_t lead = uint8_t(bytes[at]);
    for (const Form& form : kForms) {
        if ((lead & form.mask) != form.lead) continue;
        if (at + form.length > bytes.size()) return 0;
        // Keeps the lead byte's payload bits; each further byte adds six. E2 82 AC goes 0x2, 0x82,
        // 0x20AC.
        code = lead & uint8_t(~form.mask);
        for (size_t k = 1; k < form.length; ++k) {
            const uint8_t next = uint8_t(bytes[at + k]);
            if ((next & 0xC0) != 0x80) return 0;
            code = code << 6 | (next & 0x3F);
        }
        return code >= form.least && code <= 0x10FFFF ? form.length : 0;
    }
    // Reached by a lead byte that fits no form: a stray continuation byte (0x80 to 0xBF) or 0xF8
    // and above.
    return 0;
}

void encode(uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | code >> 18);
        out += char(0x80 | (code >> 12 & 0x3F));
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

bool isHighSurrogate(uint32_t code) {
    return code >= 0xD800 && code <= 0xDBFF;
}

bool isLowSurrogate(uint32_t code) {
    return code >= 0xDC00 && code <= 0xDFFF;
}

}  // namespace

bool cleanText(const std::string& bytes, std::string& out) {
    out.clear();
    for (size_t i = 0; i < bytes.size();) {
        uint32_t code = 0;
        const size_t length = decode(bytes, i, code);
        // decode lets surrogates through as three-byte codes, so pairing is judged here: a low one
        // with no high one before it is refused.
        if (length == 0 || isLowSurrogate(code)) return false;
        i += length;
        if (isHighSurrogate(code)) {
            uint32_t low = 0;
            if (i >= bytes.size() || decode(bytes, i, low) != 3 || !isLowSurrogate(low)) return false;
            i += 3;
            // ED A0 BD ED B8 80 holds D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
            // largest pair gives 0x10FFFF, so encode needs no range check.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        encode(code, out);
    }
    return true;
}

bool isCleanText(const std::string& bytes) {
    std::string out;
    // Testing single bytes is enough, as the bytes of a multi-byte character are all 0x80 or
    // above. An empty text passes.
    return cleanText(bytes, out) && std::none_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) < 0x20; });
}

std::array<uint8_t, 16> ScoreRecord::sign(const std::string& record, uint32_t uploadKey) {
    std::string unsigned_ = record;
    // The digest cannot cover itself, so its field counts as zeros, in a copy that leaves the
    // caller's record alone. The min keeps a record shorter than 16 bytes within bounds.
    std::memset(unsigned_.data(), 0, std::min<size_t>(16, unsigned_.size()));
    const MD5Digest digest = MD5Digest::computeKeyed(uploadKey, unsigned_.data(), uint32_t(unsigned_.size()));
    std::array<uint8_t, 16> out{};
    std::memcpy(out.data(), digest.bytes, 16);
    return out;
}

ScoreRecord::Check ScoreRecord::parse(const std::string& bytes, uint32_t uploadKey) {
    // The fixed offsets below rely on this exact size. Bytes 64 to 95 are covered by the digest
    // but not read.
    if (bytes.size() != kSize) return Check::WrongSize;
    const std::array<uint8_t, 16> digest = sign(bytes, uploadKey);
    if (std::memcmp(digest.data(), bytes.data(), 16) != 0) return Check::BadSignature;
    gameName = fixedText(bytes, 16, 32);
    version = fixedText(bytes, 48, 16);
    if (gameName != "Vivadevi") return Check::WrongGame;
    installation = readU32(bytes, 96);
    country = fixedText(bytes, 100, 4);
    if (!isCleanText(version) || !isCleanText(country)) return Check::BadText;
    if (!isGameVersion(version)) return Check::BadVersion;
    if (!isGameCountry(country)) return Check::BadCountry;
    for (size_t k = 0; k < kEntries; ++k) {
        // Entry 0 starts at 104 and entry 9 at 2696, ending at 2984, where the upload time fills
        // the last eight bytes.
        const size_t at = kEntryOffset + kEntrySize * k;
        ScoreEntry& entry = entries[k];
        if (!cleanText(fixedText(bytes, at + 16, 256), entry.name)) return Check::BadText;
        entry.nameShown = isShownName(entry.name);
        entry.level = int32_t(readU32(bytes, at + 272));
        entry.score = int32_t(readU32(bytes, at + 276));
        entry.time = readI64(bytes, at + 280);
        // Applies to unnamed entries too: an empty slot with level 84 refuses the whole record. A
        // level with its top bit set has become negative and fails as well.
        if (!isGameLevel(entry.level)) return Check::BadLevel;
    }
    uploadTime = readI64(bytes, 2984);
    return Check::Ok;
}

int32_t ScoreRecord::leftOut() const {
    return int32_t(std::count_if(entries.begin(), entries.end(), [](const ScoreEntry& e) { return e.leftOut(); }));
}

bool ScoreRecord::isGameLevel(int32_t level) {
    return level >= 0 && level <= kMaxLevel;
}

bool ScoreRecord::isGameCountry(const std::string& code) {
    // Makes the two indexes below valid and refuses an empty country.
    if (code.size() != 2) return false;
    for (int32_t i = 0; i < CountryTable::kCount; ++i) {
        const char16_t* known = CountryTable::get(i).code;
        if (known[0] == char16_t(uint8_t(code[0])) && known[1] == char16_t(uint8_t(code[1]))) return true;
    }
    return false;
}

bool ScoreRecord::isGameVersion(const std::string& version) {
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Splits at the first dot, so the second dot of "1.4.7" falls into the right part and fails as
    // a non-digit; "1." fails on its empty part.
    const size_t dot = version.find('.');
    return dot != std::string::npos && digits(std::string_view(version).substr(0, dot)) &&
           digits(std::string_view(version).substr(dot + 1));
}

bool ScoreRecord::isShownName(const std::string& name) {
    struct Range {
        uint32_t first, last;
    };
    static constexpr Range kHidden[] = {
        {0x0000, 0x001F}, {0x007F, 0x009F},  // control characters: C0, delete and C1
        {0xFDD0, 0xFDEF},                    // noncharacters (and the last two of every plane, below)
        {0x202A, 0x202E}, {0x2066, 0x2069},  // embeddings, overrides and isolates
    };
    for (size_t i = 0; i < name.size();) {
        uint32_t code = 0;
        const size_t length = decode(name, i, code);
        // The mask drops the lowest bit and the plane number, so 0xFFFE, 0xFFFF and 0x1FFFF all
        // match. An empty name passes here; ScoreEntry::kept tests for that itself.
        if (length == 0 || (code & 0xFFFE) == 0xFFFE || isHighSurrogate(code) || isLowSurrogate(code)) return false;
        for (const Range& range : kHidden)
            if (code >= range.first && code <= range.last) return false;
        i += length;
    }
    return true;
}
