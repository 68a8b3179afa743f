#pragma once
// Shared pieces of the file tests: an engine with a file manager running in a temporary current folder,
// archives written with the engine's writer, and fatal errors caught in a child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/files/WadWriter.h"
#include "engine/foundation/text/TextUtils.h"
#include "support/TestSupport.h"

namespace filetest {

using Files = std::vector<std::pair<std::u16string, std::string>>;

inline std::u16string wide(const std::string& s) {
    return utf8ToWString(s);
}

// Writes an archive of the given entries (in the given order) with the engine's writer.
inline void writeArchive(const std::string& path, const Files& files, bool compress = false) {
    WadWriter writer(compress);
    for (const auto& [name, bytes] : files)
        writer.addEntry(name, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
    std::u16string error;
    ASSERT_TRUE(writer.write(wide(path), wide(path), error)) << wstringToUtf8(error);
}

// Reads a whole stream with one read of size + 1 bytes, as far as it goes.
inline std::string readAll(Stream& stream, uint32_t size) {
    std::string bytes(size + 1, '\0');
    int32_t got = stream.read(reinterpret_cast<uint8_t*>(bytes.data()), int32_t(size + 1));
    bytes.resize(got < 0 ? 0 : size_t(got));
    return bytes;
}

// An engine with a file manager; the current folder is a fresh temporary folder while it lives.
class FileEngine {
public:
    FileEngine() : oldCwd(std::filesystem::current_path()) {
        std::filesystem::current_path(dir.path());
        engine = std::make_unique<Qel>();
        files = std::make_unique<FileManager>();
        qel->pFileManager = files.get();
    }
    ~FileEngine() {
        qel->pFileManager = nullptr;
        files.reset();
        engine.reset();
        std::filesystem::current_path(oldCwd);
    }

    // Reads a data file whole through the file manager's source rule.
    std::string read(const std::u16string& name) {
        uint32_t size = 0;
        std::unique_ptr<Stream> stream = files->open(name, &size);
        return readAll(*stream, size);
    }

    testsupport::TempDir dir;
    std::filesystem::path oldCwd;
    std::unique_ptr<Qel> engine;
    std::unique_ptr<FileManager> files;
};

// Runs fn in a child process without message boxes, with stderr captured into output; returns the
// child's exit status (255 for the engine's fatal exit).
inline int runFatal(const std::function<void()>& fn, std::string& output) {
    testsupport::TempDir scratch;
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    testsupport::ScopedEnv dataHome("XDG_DATA_HOME", scratch.path());
    std::string errPath = scratch.file("stderr.txt");
    int status = testsupport::runInChild([&] {
        if (!std::freopen(errPath.c_str(), "w", stderr)) return;
        fn();
    });
    output = testsupport::readFileText(errPath);
    return status;
}

}  // namespace filetest
