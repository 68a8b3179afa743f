#pragma once
// An engine main object whose log lives in a temporary user-data folder, for tests that read the log.
#include <string>
#include <vector>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "support/TestSupport.h"

class LoggedEngine {
public:
    explicit LoggedEngine(Logger::MillisecondClock clock = platform::monotonicMilliseconds) {
        engine.pLogger = new Logger(clock);
    }

    std::string logPath() const { return dir.path() + "/Vantorel studios/Vivadevi/1.47/Vivadevi.log"; }
    std::string crashLogPath() const { return dir.path() + "/Vantorel studios/Vivadevi/1.47/crash.Vivadevi.log"; }

    // The texts of the log's lines, without the byte-order mark, the time prefix and CR LF.
    static std::vector<std::string> texts(const std::string& path) {
        std::string all = testsupport::readFileText(path);
        if (all.rfind("\xEF\xBB\xBF", 0) == 0) all.erase(0, 3);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2) {
            std::string line = all.substr(start, end - start);
            lines.push_back(line.substr(line.find('\t') + 1));
        }
        return lines;
    }
    std::vector<std::string> logTexts() const { return texts(logPath()); }

    testsupport::TempDir dir;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dir.path()};
    Qel engine;
};
