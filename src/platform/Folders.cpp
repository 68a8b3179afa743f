/*
 * Finds per-user and process paths from the environment, the password database and system calls;
 * the lookups report failure as an empty string. dataHomeFolder picks its base, through homeFolder
 * when needed, then has createPrivateFolders make the levels.
 */
#include "platform/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

std::string homeFolder() {
    const char* home = getenv("HOME");
    // A relative or empty HOME is passed over in favour of the password entry.
    if (home && home[0] == '/') return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "";
}

// Creates every missing level of an absolute path, each for the user alone.
void createPrivateFolders(const std::string& path) {
    // Starting at 1 skips the root slash: /a/b creates /a here and /a/b after the loop. Results
    // are ignored because mkdir also fails for levels that already exist.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        createPrivateFolder(path.substr(0, slash));
    createPrivateFolder(path);
}

}  // namespace

std::string dataHomeFolder() {
    std::string folder;
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        folder = xdg;
    } else {
        std::string home = homeFolder();
        if (home.empty()) return "";
        folder = home + "/.local/share";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    createPrivateFolders(folder);
    return folder;
}

bool createPrivateFolder(const std::string& path) {
    return mkdir(path.c_str(), 0700) == 0;
}

std::string executablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return "";
        // readlink cuts silently and adds no terminator, so a result that fills the buffer counts
        // as cut and the length is passed explicitly.
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);  // the link may have been cut: try again larger
    }
}

std::string currentDirectory() {
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        // Only ERANGE means the buffer was too small; doubling ends once a buffer above 1048576
        // bytes has failed.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace platform
