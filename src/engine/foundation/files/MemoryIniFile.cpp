/*
 * Keeps an INI file as text values by section and key. The constructors parse the whole text, the
 * getters convert a value anew on each call, and the setters store text in memory only; nothing
 * reaches the disk until save writes the whole store back. Every typed getter goes through
 * getString, so a missing key is fatal for all of them and hasKey has to be asked first when a key
 * is optional.
 */
#include "engine/foundation/files/MemoryIniFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/files/MemoryFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/foundation/text/TextUtils.h"
#include "platform/AtomicFile.h"

namespace {

// Characters the wide scanf conversions skip before a number.
bool isScanBlank(char16_t c) {
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

size_t skipBlanks(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && isScanBlank(text[i])) ++i;
    return i;
}

// The longest prefix of text (from start) made of characters that can belong to a number, as ASCII.
std::string numberPrefix(const std::u16string& text, size_t start) {
    // Takes any visible ASCII characters, not just digits, and leaves it to the parser to stop:
    // "1.5;x" is returned whole and read as 1.5.
    std::string ascii;
    for (size_t i = start; i < text.size() && text[i] < 0x80 && text[i] > u' '; ++i) ascii += char(text[i]);
    return ascii;
}

bool hasLineBreak(const std::u16string& text) {
    return text.find_first_of(u"\r\n") != std::u16string::npos;
}

}  // namespace

MemoryIniFile::MemoryIniFile(const std::u16string& name) : fileName(name) {
    // A missing file leaves the store empty but keeps its name, so a later save can create it. The
    // test is needed because MemoryFile treats a missing file as a fatal error.
    if (!qel || !qel->pFileManager || !qel->pFileManager->fileExists(name)) return;
    MemoryFile file(0, name);
    parse(file.buffer.toText());
}

MemoryIniFile::MemoryIniFile(const ByteBuffer& bytes) {
    parse(bytes.toText());
}

void MemoryIniFile::parse(const std::u16string& text) {
    std::u16string section;
    for (std::u16string line : splitLines(text)) {
        trim(line);
        if (line.empty()) continue;
        // Only the first "=" divides the line, so "a=b=c" gives key "a" and value "b=c". Blanks
        // next to it stay part of key and value, as only the ends of the line are trimmed. Keys
        // before the first header go into the section with the empty name.
        size_t equals = line.find(u'=');
        if (equals == std::u16string::npos) {
            // A header: the line without its first and last character, whatever they are.
            section = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::u16string();
            continue;
        }
        // emplace keeps an existing value: the first occurrence in the file wins.
        sections[section].emplace(line.substr(0, equals), line.substr(equals + 1));
    }
}

// Starts with the UTF-8 byte-order mark and ends each line with "\r\n". The section with the empty
// name is written as "[]", which parse turns back into an empty name.
std::string MemoryIniFile::toFileBytes() const {
    // Names and values are written as they are, whatever their length; an entry holding a line break would
    // read back as other lines, so it is left out.
    std::string out = "\xEF\xBB\xBF";
    for (const auto& [name, keys] : sections) {
        if (hasLineBreak(name)) continue;
        out += wstringToUtf8(u"[" + name + u"]") + "\r\n";
        for (const auto& [key, value] : keys)
            if (!hasLineBreak(key) && !hasLineBreak(value)) out += wstringToUtf8(key + u"=" + value) + "\r\n";
        out += "\r\n";
    }
    return out;
}

void MemoryIniFile::save() {
    if (fileName.empty()) return;  // a store made from bytes has nowhere to go
    std::string bytes = toFileBytes();
    std::string error;
    if (platform::writeFileAtomically(wstringToSystemUtf8(fileName), bytes.data(), bytes.size(), error)) return;
    logMethod("MemoryIniFile::save", format(u"Failed to write '%s': %s", fileName, systemUtf8ToWString(error)));
    // The caller gets no result, so a failed save reaches the player through this note.
    noteUserDataNotKept(fileName, systemUtf8ToWString(error));
}

bool MemoryIniFile::hasKey(const std::u16string& section, const std::u16string& key) {
    // Indexing creates the section when it is absent, so even a question about it adds an empty
    // one to the store.
    return sections[section].count(key) != 0;
}

void MemoryIniFile::removeKey(const std::u16string& section, const std::u16string& key) {
    sections[section].erase(key);
}

std::u16string MemoryIniFile::getString(const std::u16string& section, const std::u16string& key) {
    auto& keys = sections[section];
    auto it = keys.find(key);
    if (it == keys.end())
        QEL_FATAL("MemoryIniFile::getString", format(u"Key '%s' could not be found in section '%s'.", key, section));
    return it->second;
}

int MemoryIniFile::getInt(const std::u16string& section, const std::u16string& key) {
    std::u16string text = getString(section, key);
    size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int64_t value = 0;
    // Stopping at 2147483648, one above INT32_MAX, keeps long digit strings from overflowing and
    // still lets "-2147483648" come out exactly. "3000000000" ends as 2147483647, "12px" as 12,
    // and text without leading digits as 0.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t(INT32_MAX) + 1);  // saturates
    return int(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

double MemoryIniFile::getDouble(const std::u16string& section, const std::u16string& key) {
    std::u16string text = getString(section, key);
    std::string number = numberPrefix(text, skipBlanks(text));
    // std::from_chars accepts a minus sign but no plus sign, so "+1.5" would otherwise fail and
    // give 0.
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    double value = 0.0;
    // Reads a point as the decimal sign whatever the locale. On failure, including a number out of
    // range, value keeps its 0.0.
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

bool MemoryIniFile::getBool(const std::u16string& section, const std::u16string& key) {
    std::u16string value = getString(section, key);
    // Only a capital "Y" at the start counts, which matches the "Yes" of setBool; "yes", "true"
    // and "1" are all false.
    return !value.empty() && value[0] == u'Y';
}

void MemoryIniFile::setString(const std::u16string& section, const std::u16string& key, const std::u16string& value) {
    removeKey(section, key);
    // Replaces any earlier value, unlike parse, where the first one wins.
    sections[section][key] = value;
}

void MemoryIniFile::setInt(const std::u16string& section, const std::u16string& key, int value) {
    setString(section, key, format(u"%d", value));
}

void MemoryIniFile::setDouble(const std::u16string& section, const std::u16string& key, double value) {
    // Eight decimals are kept, so 0.123456789 is stored as "0.12345679" and anything nearer zero
    // than half the last place reads back as 0.
    setString(section, key, format(u"%.8lf", value));
}

void MemoryIniFile::setBool(const std::u16string& section, const std::u16string& key, bool value) {
    setString(section, key, value ? u"Yes" : u"No");
}
