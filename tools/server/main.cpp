// rimo-server: the game's web server (rimo-server --help lists its options). It listens on
// 127.0.0.1:23080 unless told otherwise and reads the score upload key from the edition
// settings ([Online] scoreUploadKey), by default the Vivadevi.cfg.static beside the program or one folder up.

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RimoServer.h"
#include "ServerCommandLine.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"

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

}  // namespace

int main(int argc, char** argv) {
    // Every block of 128 KiB or more (request bodies, the copies of their files) has a mapping of its own
    // that goes back to the system when it is freed, rather than the allocator raising that threshold and
    // keeping freed bodies in its heaps: resident memory then follows what the server charges for bodies.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    ServerOptions options;
    fs::path edition;
    std::string message;
    switch (ServerCommandLine().parse(std::vector<std::string>(argv + 1, argv + argc), options, edition, message)) {
        case ServerCommandLine::Outcome::Help:
            std::fputs(ServerCommandLine::usage().c_str(), stdout);
            return 0;
        case ServerCommandLine::Outcome::Refused:
            std::fprintf(stderr, "rimo-server: %s\n%s", message.c_str(), ServerCommandLine::usage().c_str());
            return 2;
        case ServerCommandLine::Outcome::Run:
            break;
    }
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
