#include "UploadForm.h"

#include <cstdio>

#include "ScoreRecord.h"

bool UploadForm::beginPart(const std::string& name, const std::string& filename, std::string& reason) {
    if (++parts > kMaxParts) return reason = "The form has too many parts.", false;
    if (name.empty() || name.size() > kMaxNameBytes || !isCleanText(name))
        return reason = "A part of the form has no usable name.", false;
    currentIsField = filename.empty();
    if (currentIsField) {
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
    current->append(data, size);
    return true;
}

bool UploadForm::checkStandardFields(std::string& reason) const {
    for (const char* name : {"platform", "gameName", "gameVersion", "gamePatch"}) {
        const auto found = fields.find(name);
        if (found == fields.end() || !isCleanText(found->second))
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
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "%02zu-", index);
    return prefix + (kept.empty() ? std::string("file") : kept);
}
