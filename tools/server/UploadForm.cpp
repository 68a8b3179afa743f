#include "UploadForm.h"

#include <cstdio>

#include "ScoreRecord.h"

namespace {

// The value of `key="..."` in a header line, or nothing; quoted values end at the next quote.
bool quotedParameter(std::string_view header, std::string_view key, std::string& value) {
    const std::string pattern = "; " + std::string(key) + "=\"";
    const size_t at = header.find(pattern);
    if (at == std::string_view::npos) return false;
    const size_t start = at + pattern.size();
    const size_t end = header.find('"', start);
    if (end == std::string_view::npos) return false;
    value = std::string(header.substr(start, end - start));
    return true;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool boundaryOf(std::string_view contentType, std::string& boundary) {
    if (lower(contentType.substr(0, 19)) != "multipart/form-data") return false;
    const size_t at = lower(contentType).find("boundary=");
    if (at == std::string::npos) return false;
    boundary = std::string(contentType.substr(at + 9));
    if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"')
        boundary = boundary.substr(1, boundary.size() - 2);
    if (boundary.empty() || boundary.size() > 70) return false;
    for (char c : boundary)
        if (c <= ' ' || c > '~' || c == ';' || c == '"') return false;
    return true;
}

}  // namespace

bool UploadForm::parse(std::string_view contentType, std::string_view body, std::string& reason) {
    std::string boundary;
    if (!boundaryOf(contentType, boundary)) return reason = "The request is not a form.", false;
    const std::string delimiter = "--" + boundary;
    size_t at = body.find(delimiter);
    if (at == std::string_view::npos) return reason = "The form has no parts.", false;
    for (size_t parts = 0;; ++parts) {
        at += delimiter.size();
        if (body.substr(at, 2) == "--") return true;
        if (body.substr(at, 2) != "\r\n") return reason = "The form is malformed.", false;
        if (parts == kMaxParts) return reason = "The form has too many parts.", false;
        at += 2;
        const size_t headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string_view::npos || headersEnd - at > kMaxHeaderBytes)
            return reason = "A part of the form is malformed.", false;
        const std::string_view headers = body.substr(at, headersEnd - at);
        const size_t contentStart = headersEnd + 4;
        const size_t next = body.find("\r\n" + delimiter, contentStart);
        if (next == std::string_view::npos) return reason = "The form is cut short.", false;
        UploadFile part;
        if (lower(headers.substr(0, 31)) != "content-disposition: form-data;" ||
            !quotedParameter(headers, "name", part.name) || part.name.empty() || part.name.size() > 64)
            return reason = "A part of the form has no name.", false;
        part.content = std::string(body.substr(contentStart, next - contentStart));
        if (quotedParameter(headers, "filename", part.filename))
            files.push_back(std::move(part));
        else
            fields[part.name] = std::move(part.content);
        at = next + 2;
    }
}

bool UploadForm::checkStandardFields(std::string& reason) const {
    for (const char* name : {"platform", "gameName", "gameVersion", "gamePatch"}) {
        const auto found = fields.find(name);
        if (found == fields.end() || found->second.size() > kMaxFieldBytes || !isCleanText(found->second))
            return reason = std::string("The field ") + name + " is missing or damaged.", false;
    }
    if (fields.at("gameName") != "Vivadevi") return reason = "The request is not from this game.", false;
    return true;
}

std::string safeFileName(size_t index, std::string_view clientName) {
    std::string kept;
    for (char c : clientName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (plain && !(kept.empty() && c == '.') && kept.size() < 48) kept += c;
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02zu-", index);
    return prefix + (kept.empty() ? std::string("file") : kept);
}
