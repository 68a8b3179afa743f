/*
 * Turns atlas text into a frame table and back. The raw text is checked first for its byte-order
 * mark and line ends, then split into sections, and each section's name picks the slot that its
 * keys fill. The first failure ends the parse with a reason, to which the file reader adds the
 * path. Positions and sizes are only read as numbers here; whether they fit a picture is tested by
 * checkGutters and writePreload.
 */
#include "datakit/AtlasIni.h"

#include <charconv>

#include "datakit/PictureFiles.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/foundation/text/TextUtils.h"

namespace datakit {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

// Tests both directions: a line feed needs a carriage return before it, and a carriage return
// needs a line feed after it, so a lone one of either kind fails, even as the last character. Text
// without line ends passes.
bool lineEndsAreCrLf(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
    }
    return true;
}

// A whole decimal number (optional minus sign); the loader reads only a leading number, so anything
// after it would be a typing error in the master.
bool wholeNumber(const std::u16string& value, int32_t& out) {
    const std::string text = wstringToSystemUtf8(value);
    const char* end = text.data() + text.size();
    // from_chars accepts no leading space or plus sign and reports a number beyond int32_t as a
    // fault. Comparing stop with end refuses "12px", although out already holds 12 by then.
    const auto [stop, fault] = std::from_chars(text.data(), end, out);
    return !text.empty() && fault == std::errc() && stop == end;
}

}  // namespace

bool parseAtlasIni(const std::string& text, std::vector<SkinTableEntry>& frames, std::string& error) {
    if (text.compare(0, 3, kBom) != 0) {
        error = "no UTF-8 byte-order mark";
        return false;
    }
    if (!lineEndsAreCrLf(text)) {
        error = "line ends are not CR LF";
        return false;
    }
    ByteBuffer bytes;
    bytes.append(text.data(), uint32_t(text.size()));
    const MemoryIniFile ini(bytes);
    // One slot per section, so the section count also sets the highest number allowed. From here
    // on the caller's old frames are gone, and after a false return the table may be partly
    // filled.
    frames.assign(ini.sections.size(), SkinTableEntry{});
    for (const auto& [section, keys] : ini.sections) {
        int32_t index = -1;
        const std::string name = wstringToSystemUtf8(section);
        // The order of these tests matters: substr(5) needs the prefix to be there, and the range
        // test needs a parsed index. Rebuilding the name refuses other spellings such as "Skin
        // 01". When n distinct names all lie in 0..n-1, no number can be missing.
        if (name.compare(0, 5, "Skin ") != 0 || !wholeNumber(section.substr(5), index) || index < 0 ||
            size_t(index) >= frames.size() || name != "Skin " + std::to_string(index)) {
            error = "section [" + name + "] is not a frame numbered 0.." + std::to_string(frames.size() - 1);
            return false;
        }
        struct Field {
            const char16_t* key;
            int32_t SkinTableEntry::*member;
            bool required;
        };
        static constexpr Field fields[] = {
            {u"left", &SkinTableEntry::left, true},
            {u"top", &SkinTableEntry::top, true},
            {u"width", &SkinTableEntry::width, true},
            {u"height", &SkinTableEntry::height, true},
            {u"origin_adjust_x", &SkinTableEntry::originAdjustX, false},
            {u"origin_adjust_y", &SkinTableEntry::originAdjustY, false},
        };
        for (const Field& field : fields) {
            const auto found = keys.find(field.key);
            if (found == keys.end()) {
                // A missing optional key leaves the slot's initial value from the assign above.
                if (!field.required) continue;
                error = "[" + name + "] has no " + wstringToSystemUtf8(field.key);
                return false;
            }
            if (!wholeNumber(found->second, frames[size_t(index)].*field.member)) {
                error = "[" + name + "] " + wstringToSystemUtf8(field.key) + " is not a whole number";
                return false;
            }
        }
    }
    return true;
}

bool readAtlasIni(const std::string& path, std::vector<SkinTableEntry>& frames, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes)) {
        error = "cannot read '" + path + "'";
        return false;
    }
    if (parseAtlasIni(std::string(bytes.begin(), bytes.end()), frames, error)) return true;
    error = path + ": " + error;
    return false;
}

std::string atlasIniText(const std::vector<SkinTableEntry>& frames) {
    std::string text = kBom;
    for (size_t i = 0; i < frames.size(); ++i) {
        const SkinTableEntry& f = frames[i];
        text += "[Skin " + std::to_string(i) + "]\r\n";
        text += "left=" + std::to_string(f.left) + "\r\ntop=" + std::to_string(f.top) + "\r\n";
        text += "width=" + std::to_string(f.width) + "\r\nheight=" + std::to_string(f.height) + "\r\n";
        if (f.originAdjustX) text += "origin_adjust_x=" + std::to_string(f.originAdjustX) + "\r\n";
        if (f.originAdjustY) text += "origin_adjust_y=" + std::to_string(f.originAdjustY) + "\r\n";
        text += "\r\n";
    }
    return text;
}

}  // namespace datakit
