/*
 * Wraps the platform layer's UTF-8 calls for an engine that works with UTF-16 strings, and builds
 * the paths of the folders and files the game writes. The user-data and crash paths all go through
 * getUserDataFolder, which creates the folder chain on every call, so merely asking for such a
 * path touches the disk. If the folder proves unusable, the first finding goes to stderr and into
 * a single note, which takeUserDataNotKept hands out once.
 */
#include "engine/foundation/core/SystemUtils.h"

#include <chrono>
#include <cstdio>

#include "engine/foundation/files/DiskFile.h"
#include "engine/foundation/text/TextUtils.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/UserFiles.h"

std::vector<std::u16string> commandLineArguments;

namespace {

// The extension brings its own dot. The names hold no time or counter, so a later crash gets the
// same paths as an earlier one.
std::u16string crashPath(std::u16string_view extension) {
    return getUserDataDirectory() + u"crash." + std::u16string(kProductTag) + std::u16string(extension);
}

}  // namespace

std::u16string getPlatformName() {
    return std::u16string(kPlatformName);
}

std::u16string getVersionString() {
    return format(u"%s v%s.%s %s %s", kProductTag, kVersionNumber, kPatchLetter, kWordSize, kVersionExtra);
}

std::u16string getCommonAppDataFolder() {
    std::string folder = platform::dataHomeFolder();
    // Without a data folder the current directory serves, and the paths built on it are relative.
    return folder.empty() ? u"." : systemUtf8ToWString(folder);
}

void createFolderWithUsersAccess(const std::u16string& path) {
    platform::createPrivateFolder(wstringToSystemUtf8(path));
}

std::u16string getUserDataFolder() {
    std::u16string folder = getCommonAppDataFolder();
    // Each level is created before the one below it, which needs its parent to exist.
    for (std::u16string_view level : {u"/Vantorel studios", u"/Vivadevi", u"/1.47"}) {
        folder += level;
        createFolderWithUsersAccess(folder);
        // A folder made earlier with wider modes becomes the user's alone as well.
        platform::restrictFolderToUser(wstringToSystemUtf8(folder));
    }
    // Checked without the closing slash, which is added only to the returned path so that callers
    // can append a file name directly.
    reportUnusableUserDataFolder(folder);
    return folder + u"/";
}

void reportUnusableUserDataFolder(const std::u16string& folder) {
    // Without the folder there is no log to say so, and settings and player data are not kept.
    static bool bReported = false;
    const std::string path = wstringToSystemUtf8(folder);
    if (bReported) return;
    const std::string reason = platform::unusableFolderReason(path);
    if (reason.empty()) return;
    // Set only once a failure is found, so a usable folder is tested again on the next call and a
    // later failure is still reported.
    bReported = true;
    std::fprintf(stderr,
                 "The user-data folder '%s' cannot be created or written: the game runs without its log, "
                 "and settings and player data are not kept.\n",
                 path.c_str());
    noteUserDataNotKept(folder + u"/", systemUtf8ToWString(reason));
}

namespace {

// The first reason why user data is not kept; taken marks that it has been handed out.
struct UserDataNote {
    bool noted = false;
    bool taken = false;
    std::u16string folder;
    std::u16string reason;
};

UserDataNote& userDataNote() {
    // Built on first use, so the note also works when called during another file's static
    // initialisation.
    static UserDataNote note;
    return note;
}

}  // namespace

void noteUserDataNotKept(const std::u16string& path, const std::u16string& reason) {
    UserDataNote& note = userDataNote();
    // The first note wins; later ones are dropped, even after the first was taken.
    if (note.noted) return;
    note.noted = true;
    const size_t slash = path.rfind(u'/');
    // Keeps everything up to the last slash: "/a/b/x.ini" gives "/a/b/", and a path that ends in a
    // slash stays whole.
    note.folder = slash == std::u16string::npos ? path : path.substr(0, slash + 1);
    note.reason = reason;
}

bool takeUserDataNotKept(std::u16string& folder, std::u16string& reason) {
    UserDataNote& note = userDataNote();
    // On false both output strings are left untouched.
    if (!note.noted || note.taken) return false;
    note.taken = true;
    folder = note.folder;
    reason = note.reason;
    return true;
}

std::u16string getUserDataDirectory() {
    return getUserDataFolder();
}

std::u16string getCrashMiniDumpPath() {
    return crashPath(u".mdmp");
}
std::u16string getCrashScreenshotPath() {
    return crashPath(u".jpg");
}
std::u16string getCrashLogPath() {
    return crashPath(u".log");
}
std::u16string getCrashNetTrafficPath() {
    return crashPath(u".net");
}

std::u16string getExecutableFolder() {
    std::string path = platform::executablePath();
    if (path.empty()) return u".";
    size_t slash = path.rfind('/');
    return systemUtf8ToWString(slash == std::string::npos ? path : path.substr(0, slash));
}

std::u16string getProgramFolder() {
    return getExecutableFolder() + u"/";
}

std::u16string getCurrentDirectory() {
    std::string folder = platform::currentDirectory();
    return folder.empty() ? u"Unknown" : systemUtf8ToWString(folder);
}

bool fileExists(const std::u16string& path) {
    // Tested by opening for reading, so a file that exists but cannot be read counts as missing.
    return DiskFile(path, DiskFile::kRead).bOpen;
}

void copyFile(const std::u16string& source, const std::u16string& target) {
    platform::copyFileSignalSafe(wstringToSystemUtf8(source).c_str(), wstringToSystemUtf8(target).c_str());
}

void sleepMilliseconds(uint32_t ms) {
    platform::sleepMilliseconds(ms);
}

std::u16string getSystemLanguageIsoCode() {
    return systemUtf8ToWString(platform::systemLanguageCode());
}

bool hasCommandLineParameter(std::u16string_view text) {
    for (const std::u16string& argument : commandLineArguments)
        if (argument == text) return true;
    return false;
}

std::u16string formatUtcDate(int64_t time) {
    using namespace std::chrono;
    const sys_seconds moment{seconds(time)};
    // Rounds down rather than towards zero, so times before 1970 keep a positive clock: -1 gives
    // 1969-12-31 23.59.59, and 90061 gives 1970-01-02 01.01.01.
    const sys_days day = floor<days>(moment);
    const year_month_day date(day);
    const hh_mm_ss clock(moment - day);
    return format(u"%04d-%02u-%02u %02d.%02d.%02d", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), clock.hours().count(), clock.minutes().count(),
                  static_cast<int64_t>(clock.seconds().count()));
}
