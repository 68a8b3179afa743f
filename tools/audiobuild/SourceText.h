#pragma once
// The statements of a sound source file: one per line, a word starting with "#" beginning a comment to the
// line's end, and a line that starts with a space or tab continuing the statement above it. A statement is its
// keyword, the settings written "key=value" and the other words in order.
#include <map>
#include <string>
#include <vector>

struct Statement {
    int line = 0;
    std::string keyword;
    std::map<std::string, std::string> settings;
    std::vector<std::string> words;
};

class SourceText {
public:
    // Splits the text into statements; false with error set ("line N: ...") when a continuation comes first.
    static bool split(const std::string& text, std::vector<Statement>& out, std::string& error);
    // Reads a number; false when the text is not one whole number.
    static bool number(const std::string& text, double& value);
    // Sets each known setting through the table (name -> member); false with error set on an unknown name or
    // a value that is not a number.
    template <class T>
    static bool apply(const Statement& s, const std::map<std::string, double T::*>& table, T& target,
                      std::string& error) {
        for (const auto& [key, text] : s.settings) {
            const auto member = table.find(key);
            double value = 0;
            if (member == table.end() || !number(text, value)) {
                error = where(s) + "bad setting " + key + "=" + text;
                return false;
            }
            target.*(member->second) = value;
        }
        return true;
    }
    // "line N: " for messages about a statement.
    static std::string where(const Statement& s) { return "line " + std::to_string(s.line) + ": "; }
};
