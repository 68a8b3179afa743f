// wadpack [--compress] ARCHIVE FOLDER
// Packs every regular file below FOLDER into the archive ARCHIVE with the engine's archive writer; each
// entry is named by its path relative to FOLDER with "/" separators. --compress tries Zopfli per entry.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/files/WadWriter.h"
#include "engine/foundation/text/TextUtils.h"

namespace fs = std::filesystem;

namespace {

// Returns 1 so that main can report and leave in one statement; a wrong command line exits with 2
// instead.
int fail(const std::string& message) {
    std::fprintf(stderr, "wadpack: %s\n", message.c_str());
    return 1;
}

// An empty file counts as read and leaves bytes empty, so it still becomes an entry.
bool readWhole(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Every regular file below folder, keyed by its entry name (the engine's entry-map order).
bool collectFiles(const fs::path& folder, std::map<std::u16string, fs::path>& files, std::string& error) {
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, ec), end;
    if (ec) {
        error = "cannot read folder '" + folder.string() + "': " + ec.message();
        return false;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        // Folders are walked but get no entry, so an empty one leaves no trace in the archive. A
        // symbolic link to a file passes this test, while a link to a folder is not descended
        // into.
        if (!it->is_regular_file(ec)) continue;
        std::string relative = fs::relative(it->path(), folder, ec).generic_string();
        files[systemUtf8ToWString(relative)] = it->path();
    }
    // A failed increment also moves the iterator to the end, so the loop stops as it does after
    // the last file; only ec tells the two apart.
    if (ec) error = "cannot read folder '" + folder.string() + "': " + ec.message();
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    bool compress = argc == 4 && std::string(argv[1]) == "--compress";
    if (argc != 3 && !compress) {
        std::fprintf(stderr, "usage: wadpack [--compress] ARCHIVE FOLDER\n");
        return 2;
    }
    // Counting from the end serves both forms: argv[1] and argv[2] without the option, argv[2] and
    // argv[3] with it.
    const std::string archive = argv[argc - 2];
    const fs::path folder = argv[argc - 1];
    std::map<std::u16string, fs::path> files;
    std::string error;
    if (!collectFiles(folder, files, error)) return fail(error);

    WadWriter writer(compress);
    for (const auto& [name, path] : files) {
        if (!WadWriter::nameFits(name))
            return fail("entry name '" + wstringToSystemUtf8(name) +
                        "' must be shorter than 80 bytes and begin with an ASCII character");
        std::vector<uint8_t> bytes;
        if (!readWhole(path, bytes)) return fail("cannot read file '" + path.string() + "'");
        // Keeps the cast below exact: 4294967295 bytes still fit, while 4294967296 would wrap to
        // 0.
        if (bytes.size() > 0xFFFFFFFFu) return fail("file '" + path.string() + "' is 4 GiB or larger");
        writer.addEntry(name, bytes.data(), uint32_t(bytes.size()));
    }
    std::u16string writeError;
    const std::u16string archiveName = systemUtf8ToWString(archive);
    // The writer first learns the archive's path here, after every file was read and added, so a
    // failure in the loop leaves an existing archive untouched.
    if (!writer.write(archiveName, archiveName, writeError))
        return fail("cannot write archive '" + archive + "': " + wstringToSystemUtf8(writeError));
    std::printf("wadpack: wrote %s (%zu entries)\n", archive.c_str(), writer.entryCount());
    return 0;
}
