// The web server's reading of a request's form: the input is a sequence of parts, each a name, a file name
// and content separated by zero bytes, fed as the HTTP library feeds them; then the standard fields, the
// score record in each file part and the stored files' safe names. The whole input is also read as a
// score record, as a multipart body (boundary "b0und") and its first line as a content type.
#include <algorithm>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "ScoreRecord.h"
#include "UploadForm.h"

namespace {

constexpr uint32_t kKey = 1513922071u;  // the shipped edition's value, so signed seeds reach the entries

void readRecord(const std::string& bytes) {
    ScoreRecord record;
    if (record.parse(bytes, kKey) != ScoreRecord::Check::Ok) return;
    for (const ScoreEntry& entry : record.entries) fuzz::touch(entry.name.data(), entry.name.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    readRecord(input);
    UploadForm form;
    std::string reason;
    size_t at = 0;
    auto next = [&]() {
        // A last piece without its zero byte ends the input; the pieces after it are empty.
        if (at >= input.size()) return std::string();
        const size_t end = std::min(input.find('\0', at), input.size());
        std::string piece = input.substr(at, end - at);
        at = end + 1;
        return piece;
    };
    while (at < input.size()) {
        const std::string name = next(), filename = next(), content = next();
        if (!form.beginPart(name, filename, reason)) break;
        const size_t half = content.size() / 2;
        if (!form.appendContent(content.data(), half, reason) ||
            !form.appendContent(content.data() + half, content.size() - half, reason))
            break;
    }
    form.checkStandardFields(reason);
    for (size_t i = 0; i < form.files.size(); ++i) {
        const std::string safe = safeFileName(i, form.files[i].filename);
        fuzz::touch(safe.data(), safe.size());
        readRecord(form.files[i].content);
    }
    fuzz::touch(reason.data(), reason.size());
    UploadForm whole;
    whole.maxFileBytes = 4096;
    whole.read("b0und", input, reason);
    for (const UploadFile& file : whole.files) fuzz::touch(file.content.data(), file.content.size());
    const std::string boundary = UploadForm::boundaryOf(input.substr(0, input.find('\n')));
    fuzz::touch(boundary.data(), boundary.size());
    return 0;
}
