/*
 * Breaks source text into statements and reads their numbers strictly. Words are added to the
 * latest statement, so a continuation line needs one before it.
 */
#include "audiobuild/SourceText.h"

#include <cstdlib>
#include <sstream>

bool SourceText::split(const std::string& text, std::vector<Statement>& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // A comment starts at a "#" that begins a word ("F#4" is a pitch).
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.erase(i);
                break;
            }
        }
        const bool continues = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        std::istringstream words(line);
        std::string word;
        // Blank and comment-only lines are skipped here, so they do not break a statement
        // continued below them.
        if (!(words >> word)) continue;
        if (!continues) {
            out.push_back(Statement{number, word, {}, {}});
        } else if (out.empty()) {
            error = "line " + std::to_string(number) + ": continues nothing";
            return false;
        } else {
            // The first word of a continuation is content, not a keyword, so it is read again.
            words.seekg(0);
        }
        while (words >> word) {
            // Only the first "=" divides: "a=b=c" sets a to "b=c". A repeated key keeps its last
            // value.
            const size_t equals = word.find('=');
            if (equals == std::string::npos) {
                out.back().words.push_back(word);
            } else {
                out.back().settings[word.substr(0, equals)] = word.substr(equals + 1);
            }
        }
    }
    return true;
}

bool SourceText::number(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so "12x" fails.
    return end == text.c_str() + text.size();
}
