#pragma once
// Questions about the machine, the installation and the run: version identity, folders, files,
// language, command line and dates. Paths are wide strings joined with "/".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Version identity.
inline constexpr std::u16string_view kPlatformName = u"WIN";
inline constexpr std::u16string_view kProductTag = u"Vivadevi";
inline constexpr std::u16string_view kVersionNumber = u"1.47";
inline constexpr std::u16string_view kPatchLetter = u"o";
inline constexpr std::u16string_view kWordSize = u"32bit";
inline constexpr std::u16string_view kVersionExtra = u"";

// Every command-line argument after the program name, in order; filled once by the entry point.
extern std::vector<std::u16string> commandLineArguments;

// The platform field of web requests, "WIN".
std::u16string getPlatformName();
// The application line "Vivadevi v1.47.o 32bit " (its last field is empty, so it ends with a blank).
std::u16string getVersionString();

// The per-user data home ($XDG_DATA_HOME, default ~/.local/share), no trailing separator; "." when unknown.
std::u16string getCommonAppDataFolder();
// Creates the folder for the user alone (mode 0700); an existing folder is left untouched.
void createFolderWithUsersAccess(const std::u16string& path);
// The user-data folder ".../Vantorel studios/Vivadevi/1.47/", ending in "/"; creates missing levels on every
// call and keeps each level for the user alone (mode 0700).
std::u16string getUserDataFolder();
// Says once on standard error, naming the folder, when the user-data folder cannot be created or written,
// and notes it for the player (noteUserDataNotKept).
void reportUnusableUserDataFolder(const std::u16string& folder);
// Notes that the player's data cannot be kept in this run: the file (or folder, ending in "/") that could
// not be written and the system's reason. Only the first note of a run counts.
void noteUserDataNotKept(const std::u16string& path, const std::u16string& reason);
// The noted folder and reason, handed out once per run so the player is told once; false when there is no
// note or it was handed out already.
bool takeUserDataNotKept(std::u16string& folder, std::u16string& reason);
// The same folder as getUserDataFolder; the settings file, log and crash files lie in it.
std::u16string getUserDataDirectory();
// Crash files in the user-data folder: "crash.Vivadevi" with ".mdmp", ".jpg", ".log" or ".net" (network
// traffic, which nothing writes but the error report sends and deletes when present).
std::u16string getCrashMiniDumpPath();
std::u16string getCrashScreenshotPath();
std::u16string getCrashLogPath();
std::u16string getCrashNetTrafficPath();

// The folder of the running executable, no trailing separator ("." when it cannot be found).
std::u16string getExecutableFolder();
// getExecutableFolder followed by "/": the folder of the data archives and the edition settings.
std::u16string getProgramFolder();
// The process's current directory; "Unknown" when it cannot be read.
std::u16string getCurrentDirectory();

// True when the file can be opened for reading.
bool fileExists(const std::u16string& path);
// Copies source over target (an existing target is overwritten); failure is ignored.
void copyFile(const std::u16string& source, const std::u16string& target);
// Suspends the calling thread for the given milliseconds.
void sleepMilliseconds(uint32_t ms);

// The ISO 639 code of the user's language ("en", "de"); empty when the system names none.
std::u16string getSystemLanguageIsoCode();
// True when one command-line argument equals text exactly (letter case counts).
bool hasCommandLineParameter(std::u16string_view text);
// The UTC date and time of seconds since 1970-01-01 as "YYYY-MM-DD HH.MM.SS".
std::u16string formatUtcDate(int64_t time);
