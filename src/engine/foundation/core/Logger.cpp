/*
 * Writes the engine's log through a raw file descriptor, where a negative fd means that no log is
 * open. The constructor creates the file and writes the header; later text comes through log or
 * logMethod and ends in writeLine, which stamps it with the time since the previous line.
 * copyLogForCrash ends logging for good, so it has to come last.
 */
#include "engine/foundation/core/Logger.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Machine.h"
#include "platform/RawFile.h"

ClassInfo& Logger::classInfo = engineClass(EngineClass::Logger);

namespace {

std::u16string orUnknown(const std::string& systemText) {
    return systemText.empty() ? std::u16string(u"Unknown") : systemUtf8ToWString(systemText);
}

}  // namespace

// pathBytes is converted from path, so path must stay declared before it in the class.
Logger::Logger(MillisecondClock millisecondClock)
    : path(getLogFilePath()),
      clock(millisecondClock),
      pathBytes(wstringToSystemUtf8(path)),
      crashPathBytes(wstringToSystemUtf8(getCrashLogPath())) {
    fd = platform::createFileForWriting(pathBytes.c_str());
    if (fd < 0) return;
    static const unsigned char byteOrderMark[3] = {0xEF, 0xBB, 0xBF};
    platform::writeAll(fd, byteOrderMark, sizeof byteOrderMark);
    writeHeader();
}

Logger::~Logger() {
    platform::closeFile(fd);
    fd = -1;
}

// Calls log directly because qel->pLogger is not yet assigned during construction, and logMethod
// would drop these lines.
void Logger::writeHeader() {
    log(u"Application: %s", getVersionString());
    log(u"Executing %s->%s->%s", orUnknown(platform::computerName()), orUnknown(platform::userName()),
        orUnknown(platform::executablePath()));
    log(u"Current directory: %s", getCurrentDirectory());
    for (const std::u16string& argument : commandLineArguments) log(u"Command-line parameter: [%s]", argument);
    log(u"Log file: %s", path);
    log(u"Log date: %s UTC", formatUtcDate(platform::wallClockSeconds()));
}

void Logger::writeLine(const std::u16string& text) {
    uint64_t now = clock();
    uint64_t elapsed = now - previousLineTime;
    // Lines at 1000 ms and 1016 ms give the second one "+16" and a tab.
    std::u16string line = hasPreviousLine && elapsed != 0 ? format(u"+%lu\t%s", elapsed, text) : u"\t" + text;
    std::string bytes = wstringToUtf8(line);
    bytes += "\r\n";
    platform::writeAll(fd, bytes.data(), bytes.size());
    hasPreviousLine = true;
    previousLineTime = now;
}

void Logger::copyLogForCrash() {
    if (fd < 0) return;
    platform::closeFile(fd);
    // Makes later log calls and a second crash copy return at once.
    fd = -1;
    platform::copyFileSignalSafe(pathBytes.c_str(), crashPathBytes.c_str());
}

std::u16string getLogFileName() {
    return std::u16string(kProductTag) + u".log";
}

std::u16string getLogFilePath() {
    return getUserDataDirectory() + getLogFileName();
}

void logMethod(const char* method, const std::u16string& text) {
    if (qel && qel->pLogger) qel->pLogger->log(u"%s(): %s", utf8ToWString(method), text);
}
