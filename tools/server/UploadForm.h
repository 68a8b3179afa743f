#pragma once
// A multipart form as the game posts it, parsed from the raw request body with limits on every count and
// size: the text fields by name and the file parts in order. Nothing here trusts a client's names.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct UploadFile {
    std::string name;      // the part's name
    std::string filename;  // as the client sent it: never used for a path
    std::string content;
};

class UploadForm {
public:
    // Parses body by the boundary named in contentType; false (with reason) when the form is malformed
    // or over a limit.
    bool parse(std::string_view contentType, std::string_view body, std::string& reason);
    // Checks the four standard fields every request of the game carries.
    bool checkStandardFields(std::string& reason) const;

    static constexpr size_t kMaxParts = 16;
    static constexpr size_t kMaxHeaderBytes = 1024;
    static constexpr size_t kMaxFieldBytes = 255;

    std::map<std::string, std::string> fields;
    std::vector<UploadFile> files;
};

// A file name that is safe in a folder of ours: the index, then the client's name reduced to letters,
// digits, '.', '-' and '_' (no leading dot, at most 48 characters).
std::string safeFileName(size_t index, std::string_view clientName);
