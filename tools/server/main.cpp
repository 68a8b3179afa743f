// rimo-server: the game's web server. Usage:
//   rimo-server [--bind ADDRESS] [--port N] [--data FOLDER] [--edition FILE] [--master-server A.B.C.D:PORT]
//               [--max-body BYTES]
// It listens on 127.0.0.1:23080 unless told otherwise and reads the score upload key from the edition
// settings ([Online] scoreUploadKey), by default the Vivadevi.cfg.static beside the program or one folder up.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RimoServer.h"
#include "engine/foundation/ByteBuffer.h"
#include "engine/foundation/MemoryIniFile.h"

namespace {

namespace fs = std::filesystem;

fs::path programFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

bool readUploadKey(const fs::path& edition, uint32_t& key) {
    std::ifstream in(edition, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ByteBuffer buffer;
    buffer.append(bytes.data(), uint32_t(bytes.size()));
    MemoryIniFile settings(buffer);
    if (!settings.hasKey(u"Online", u"scoreUploadKey")) return false;
    key = uint32_t(settings.getInt(u"Online", u"scoreUploadKey"));
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: rimo-server [--bind ADDRESS] [--port N] [--data FOLDER] [--edition FILE]\n"
                 "                   [--master-server A.B.C.D:PORT] [--max-body BYTES]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ServerOptions options;
    fs::path edition;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--bind")
            options.bindAddress = value;
        else if (arg == "--port")
            options.port = std::atoi(value.c_str());
        else if (arg == "--data")
            options.dataFolder = value;
        else if (arg == "--edition")
            edition = value;
        else if (arg == "--master-server")
            options.masterServer = value;
        else if (arg == "--max-body")
            options.maxBodyBytes = size_t(std::strtoull(value.c_str(), nullptr, 10));
        else
            return usage();
    }
    if (options.port < 0 || options.port > 65535) return usage();
    if (edition.empty()) {
        edition = programFolder() / "Vivadevi.cfg.static";
        if (!fs::exists(edition)) edition = programFolder().parent_path() / "Vivadevi.cfg.static";
    }
    if (!readUploadKey(edition, options.uploadKey)) {
        std::fprintf(stderr, "rimo-server: no [Online] scoreUploadKey in %s\n", edition.c_str());
        return 1;
    }
    RimoServer server(options);
    std::string reason;
    const int port = server.start(reason);
    if (port < 0) {
        std::fprintf(stderr, "rimo-server: %s\n", reason.c_str());
        return 1;
    }
    std::printf("rimo-server: listening on http://%s:%d/rimo/\n", options.bindAddress.c_str(), port);
    std::fflush(stdout);
    server.run();
    return 0;
}
