#pragma once
// Folders and files of the host system, as UTF-8 paths in the engine's own types.
#include <string>

namespace platform {

// The per-user data folder: $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share (HOME
// from the password database when unset); missing levels are created for the user alone (mode 0700).
// Empty when no home folder is known.
std::string dataHomeFolder();
// Creates one folder for the user alone (mode 0700); true only when it was created now.
// An existing folder is left as it is.
bool createPrivateFolder(const std::string& path);
// Full path of the running executable (from /proc/self/exe); empty when it cannot be read.
std::string executablePath();
// The process's current directory; empty when it cannot be read.
std::string currentDirectory();

}  // namespace platform
