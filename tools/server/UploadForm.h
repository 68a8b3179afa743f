#pragma once
// A form as the game posts it (multipart/form-data), collected part by part, with limits on every count
// and size: the text fields by name and the file parts in order. Nothing here trusts a client's names.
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
    // The boundary of a multipart/form-data content type; empty when the type is not such a form.
    static std::string boundaryOf(const std::string& contentType);
    // Reads a whole multipart body part by part; false (with reason) when it is malformed or a part is
    // refused. The delimiter that closes the body may end it, with or without a line break after it.
    bool read(const std::string& boundary, const std::string& body, std::string& reason);
    // Starts a part: a file part when filename is not empty, else a text field. False (with reason) when
    // the part is refused.
    bool beginPart(const std::string& name, const std::string& filename, std::string& reason);
    // Adds bytes to the current part; false (with reason) when there is none, a text field grows too long or
    // a file beyond maxFileBytes (then oversized is set).
    bool appendContent(const char* data, size_t size, std::string& reason);
    // Checks the four standard fields every request of the game carries.
    bool checkStandardFields(std::string& reason) const;

    static constexpr size_t kMaxParts = 16;
    static constexpr size_t kMaxNameBytes = 64;
    static constexpr size_t kMaxFieldBytes = 255;

    size_t maxFileBytes = 4u << 20;
    bool oversized = false;

    std::map<std::string, std::string> fields;
    std::vector<UploadFile> files;

private:
    std::string* current = nullptr;  // the content of the part being read
    bool currentIsField = false;
    size_t parts = 0;
};

// A file name that is safe in a folder of ours: the index, then the client's name reduced to letters,
// digits, '.', '-' and '_' (no leading dot, at most 48 characters).
std::string safeFileName(size_t index, std::string_view clientName);
