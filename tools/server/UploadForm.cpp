/*
 * Splits a multipart/form-data body, held whole in memory, into text fields and files. boundaryOf
 * takes the boundary from the Content-Type header, and read cuts the body at it. For each part
 * read calls beginPart, which picks the field or file to fill, then appendContent, which adds the
 * bytes within the size limits; the two share current and currentIsField. checkStandardFields
 * looks at the fields read has gathered. safeFileName stands apart and builds a plain file name
 * from the client's.
 */
#include "UploadForm.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "ScoreRecord.h"

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which bytes above 0x7F can be as plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The value of a parameter (name=value or name="value") in a header value such as
// 'form-data; name="HSTfile"; filename="Vivadevi.hst"'; found tells whether it is there.
std::string parameter(std::string_view header, std::string_view name, bool& found) {
    found = false;
    // Starting at the first semicolon skips the header's main value, such as form-data.
    size_t at = header.find(';');
    while (at != std::string_view::npos) {
        ++at;
        while (at < header.size() && (header[at] == ' ' || header[at] == '\t')) ++at;
        const size_t equals = header.find('=', at);
        if (equals == std::string_view::npos) return "";
        const bool match = lowered(header.substr(at, equals - at)) == lowered(name);
        size_t end;
        std::string value;
        if (equals + 1 < header.size() && header[equals + 1] == '"') {
            // A quoted value runs to the next quote, so it may hold semicolons; a backslash does
            // not escape a quote.
            end = header.find('"', equals + 2);
            if (end == std::string_view::npos) return "";
            value = header.substr(equals + 2, end - equals - 2);
            ++end;
        } else {
            end = std::min(header.find(';', equals), header.size());
            value = header.substr(equals + 1, end - equals - 1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        }
        if (match) return found = true, value;
        // Searches on from the end of the value: in name="a;b" the semicolon inside the quotes
        // does not start a new parameter.
        at = header.find(';', end);
    }
    return "";
}

}  // namespace

std::string UploadForm::boundaryOf(const std::string& contentType) {
    const std::string type = lowered(contentType.substr(0, contentType.find(';')));
    // A blank type must be caught first, as substr would throw when given npos.
    if (type.find_first_not_of(" \t") == std::string::npos ||
        type.substr(type.find_first_not_of(" \t")).rfind("multipart/form-data", 0) != 0)
        return "";
    bool found = false;
    const std::string boundary = parameter(contentType, "boundary", found);
    // The multipart standard allows at most 70 characters. A longer boundary gives the same empty
    // result as a missing one.
    return boundary.size() <= 70 ? boundary : "";
}

bool UploadForm::read(const std::string& boundary, const std::string& body, std::string& reason) {
    // The line break belongs to the delimiter, so it is not counted as the end of a part's
    // content.
    const std::string delimiter = "\r\n--" + boundary;
    // The first delimiter may open the body without a line break before it.
    size_t at = body.rfind(delimiter.substr(2), 0) == 0 ? delimiter.size() - 2 : body.find(delimiter);
    if (at == std::string::npos) return reason = "The form is malformed.", false;
    if (at != delimiter.size() - 2) at += delimiter.size();
    for (;;) {
        if (body.compare(at, 2, "--") == 0) return true;  // the closing delimiter; the rest is ignored
        while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;
        // at never exceeds the body's size, so compare does not throw; a body that ends here
        // compares unequal and is refused.
        if (body.compare(at, 2, "\r\n") != 0) return reason = "The form is malformed.", false;
        at += 2;
        const size_t headersEnd = body.find("\r\n\r\n", at);
        const size_t contentEnd = headersEnd == std::string::npos ? headersEnd : body.find(delimiter, headersEnd + 4);
        if (contentEnd == std::string::npos) return reason = "The form is cut short.", false;
        std::string name, filename;
        bool named = false;
        // The last header line ends at headersEnd, which moves line to headersEnd + 2 and stops
        // the loop, so the search for a line break always finds one.
        for (size_t line = at; line < headersEnd + 2;) {
            const size_t end = body.find("\r\n", line);
            const std::string_view header(body.data() + line, end - line);
            const size_t colon = header.find(':');
            if (colon != std::string_view::npos && lowered(header.substr(0, colon)) == "content-disposition") {
                bool hasFile = false;
                name = parameter(header, "name", named);
                filename = parameter(header, "filename", hasFile);
            }
            line = end + 2;
        }
        if (!named) return reason = "A part of the form has no usable name.", false;
        if (!beginPart(name, filename, reason) ||
            !appendContent(body.data() + headersEnd + 4, contentEnd - headersEnd - 4, reason))
            return false;
        at = contentEnd + delimiter.size();
    }
}

bool UploadForm::beginPart(const std::string& name, const std::string& filename, std::string& reason) {
    if (++parts > kMaxParts) return reason = "The form has too many parts.", false;
    if (name.empty() || name.size() > kMaxNameBytes || !isCleanText(name))
        return reason = "A part of the form has no usable name.", false;
    // An empty filename counts as none, so a file input left blank in a browser arrives as a
    // field.
    currentIsField = filename.empty();
    if (currentIsField) {
        // Fields must be unique, while several files may share one name.
        if (fields.count(name)) return reason = "A field of the form is repeated.", false;
        current = &fields[name];
    } else {
        files.push_back({name, filename, {}});
        current = &files.back().content;
    }
    return true;
}

bool UploadForm::appendContent(const char* data, size_t size, std::string& reason) {
    if (!current) return reason = "The form is malformed.", false;
    if (currentIsField && current->size() + size > kMaxFieldBytes)
        return reason = "A field of the form is too long.", false;
    // Content of exactly maxFileBytes passes. oversized lets the caller tell this failure from a
    // malformed form.
    if (!currentIsField && current->size() + size > maxFileBytes)
        return oversized = true, reason = "A file of the form is too large.", false;
    current->append(data, size);
    return true;
}

bool UploadForm::checkStandardFields(std::string& reason) const {
    for (const char* name : {"platform", "gameName", "gameVersion", "gamePatch"}) {
        const auto found = fields.find(name);
        if (found == fields.end() || !isCleanText(found->second))
            return reason = std::string("The field ") + name + " is missing or damaged.", false;
    }
    // The loop has shown that the field exists, so at cannot throw.
    if (fields.at("gameName") != "Vivadevi") return reason = "The request is not from this game.", false;
    return true;
}

std::string safeFileName(size_t index, std::string_view clientName) {
    std::string kept;
    for (char c : clientName) {
        // Path separators, spaces and non-ASCII bytes are dropped, as are leading dots: "../a
        // b.hst" with index 3 becomes "03-ab.hst".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (plain && !(kept.empty() && c == '.') && kept.size() < 48) kept += c;
    }
    char prefix[24];
    // The index keeps equal names apart. Two digits are a minimum, so 100 gives "100-"; the 24
    // bytes hold even a 20-digit index with its dash and terminator.
    std::snprintf(prefix, sizeof prefix, "%02zu-", index);
    return prefix + (kept.empty() ? std::string("file") : kept);
}
