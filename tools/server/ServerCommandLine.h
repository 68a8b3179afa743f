#pragma once
// rimo-server's command line: every option with its value, each value checked whole (a port that is not
// a number, a size with letters after it or out of range refuses the start with a message).
#include <filesystem>
#include <string>
#include <vector>

#include "RimoServer.h"

class ServerCommandLine {
public:
    enum class Outcome { Run, Help, Refused };

    // Reads the arguments after the program's name into options and edition; on Refused, message says why.
    Outcome parse(const std::vector<std::string>& arguments, ServerOptions& options, std::filesystem::path& edition,
                  std::string& message) const;

    static std::string usage();
};
