#pragma once
// The engine's plain-text log: one file per engine start in the user-data folder, UTF-8 with a byte-order
// mark, CR LF line ends, every line written and handed to the system at once.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/foundation/objects/ClassInfo.h"
#include "engine/foundation/text/TextUtils.h"
#include "platform/Clock.h"

class Logger {
public:
    // A monotonic millisecond clock; the default is the system's, tests pass their own.
    using MillisecondClock = uint64_t (*)();

    // Creates (truncates) the log file and writes its header. When the file cannot be created the engine
    // runs without a log, silently.
    explicit Logger(MillisecondClock clock = platform::monotonicMilliseconds);
    // Closes the file when it is open.
    virtual ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    static ClassInfo& classInfo;
    virtual const ClassInfo* getClass() const { return &classInfo; }

    // Formats and writes one line, prefixed with "+<ms>\t" when a previous line exists and at least one
    // millisecond has passed since it, else with "\t". Does nothing when no file is open.
    template <typename... Args>
    void log(std::u16string_view fmt, const Args&... args) {
        if (fd < 0) return;
        writeLine(format(fmt, args...));
    }

    // Closes the log and copies it to the crash log path; nothing is copied when no file is open, and
    // nothing is logged afterwards. Safe in a signal handler: no allocation, only close/open/read/write.
    void copyLogForCrash();

    // Whether lines are being written.
    bool isOpen() const { return fd >= 0; }
    // The log file's full path.
    const std::u16string& getPath() const { return path; }

private:
    void writeHeader();
    void writeLine(const std::u16string& text);

    std::u16string path;
    int fd = -1;
    MillisecondClock clock;
    bool hasPreviousLine = false;
    uint64_t previousLineTime = 0;  // milliseconds
    // File-system forms of both paths, computed up front for the crash path.
    std::string pathBytes;
    std::string crashPathBytes;
};

// The product tag followed by ".log".
std::u16string getLogFileName();
// The user-data folder followed by the log file name.
std::u16string getLogFilePath();

// Logs "method(): text" through the engine's logger; does nothing while no engine or logger exists.
void logMethod(const char* method, const std::u16string& text);
