#pragma once
// Sectioned key=value text settings held in memory: read from a data or settings file (or bytes), typed
// getters and setters, written back as UTF-8 with a byte-order mark and CR LF line ends.
#include <map>
#include <string>

class ByteBuffer;

class MemoryIniFile {
public:
    // Reads the file through the file manager when it exists (archives or disk by its source rule);
    // a missing file gives an empty store, silently. save() writes back to this name.
    explicit MemoryIniFile(const std::u16string& fileName);
    // Parses the bytes (UTF-8, UTF-8 with a byte-order mark, or UTF-16LE with one); nothing to save to.
    explicit MemoryIniFile(const ByteBuffer& bytes);
    virtual ~MemoryIniFile() = default;

    // Replaces the file with the store's text (temporary file and rename); a failure is logged only.
    void save();

    // Lookups create the section when it is missing.
    bool hasKey(const std::u16string& section, const std::u16string& key);
    void removeKey(const std::u16string& section, const std::u16string& key);
    // The value; a missing key is a fatal error.
    std::u16string getString(const std::u16string& section, const std::u16string& key);
    // A leading decimal number of the value (after blanks), 0 when there is none.
    int getInt(const std::u16string& section, const std::u16string& key);
    // A leading floating-point number of the value (after blanks), 0.0 when there is none.
    double getDouble(const std::u16string& section, const std::u16string& key);
    // True exactly when the value begins with an upper-case Y.
    bool getBool(const std::u16string& section, const std::u16string& key);
    void setString(const std::u16string& section, const std::u16string& key, const std::u16string& value);
    void setInt(const std::u16string& section, const std::u16string& key, int value);
    // Written with eight decimals ("%.8lf").
    void setDouble(const std::u16string& section, const std::u16string& key, double value);
    // Written as "Yes" or "No".
    void setBool(const std::u16string& section, const std::u16string& key, bool value);

    // The store as file text: byte-order mark, "[section]", "key=value", an empty line after each section.
    std::string toFileBytes() const;

    std::u16string fileName;
    std::map<std::u16string, std::map<std::u16string, std::u16string>> sections;

private:
    void parse(const std::u16string& text);
};
