/*
 * Checks the helpers for user folders, file copies, language, command line and dates, using real
 * files in temporary folders. The helpers deal in UTF-16, so narrow() turns paths into UTF-8
 * before they are compared or opened. Environment variables and the command-line list belong to
 * the whole process, so tests set them through ScopedEnv or put them back themselves. The warning
 * about an unusable folder appears once per process, so its test starts this program again to
 * catch it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/text/TextUtils.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;
using testsupport::TempDir;

std::string narrow(const std::u16string& s) {
    return wstringToSystemUtf8(s);
}

fs::perms permsOf(const std::string& path) {
    // The mask keeps the nine read, write and execute bits, so a set-group bit inherited from a
    // parent folder cannot upset the comparison.
    return fs::status(path).permissions() & fs::perms::all;
}

TEST(SystemUtils, VersionIdentity) {
    EXPECT_EQ(getPlatformName(), u"WIN");
    // The space at the end is part of the string.
    EXPECT_EQ(getVersionString(), u"Vivadevi v1.47.o 32bit ");
}

TEST(SystemUtils, UserDataFolderIsPrivateUnderXdgDataHome) {
    TempDir tmp;
    const std::string dataHome = tmp.file("data");  // missing: created as well
    ScopedEnv xdg("XDG_DATA_HOME", dataHome);
    const std::u16string folder = getUserDataFolder();
    EXPECT_EQ(narrow(folder), dataHome + "/Vantorel studios/Vivadevi/1.47/");
    // The empty level is the data home itself, which did not exist and must be made private like
    // the three folders below it.
    for (const char* level : {"", "/Vantorel studios", "/Vantorel studios/Vivadevi", "/Vantorel studios/Vivadevi/1.47"})
        EXPECT_EQ(permsOf(dataHome + level), fs::perms::owner_all) << level;
    EXPECT_EQ(getUserDataDirectory(), folder);
    EXPECT_EQ(narrow(getCrashLogPath()), dataHome + "/Vantorel studios/Vivadevi/1.47/crash.Vivadevi.log");
    EXPECT_EQ(narrow(getCrashScreenshotPath()), dataHome + "/Vantorel studios/Vivadevi/1.47/crash.Vivadevi.jpg");
    EXPECT_EQ(narrow(getCrashMiniDumpPath()), dataHome + "/Vantorel studios/Vivadevi/1.47/crash.Vivadevi.mdmp");
}

TEST(SystemUtils, UserDataFolderDefaultsToHomeAndIsMadePrivate) {
    TempDir tmp;
    ScopedEnv home("HOME", tmp.path());
    // The XDG rules accept absolute paths only, so this value is passed over and .local/share
    // under HOME is used.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
    const std::string studio = tmp.path() + "/.local/share/Vantorel studios";
    fs::create_directories(studio);
    // Sets mode 750 outright, whatever the umask left, so that the 700 expected below is a real
    // change.
    fs::permissions(studio, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(narrow(getUserDataFolder()), tmp.path() + "/.local/share/Vantorel studios/Vivadevi/1.47/");
    EXPECT_EQ(permsOf(studio), fs::perms::owner_all);  // made earlier with wider rights: the user's alone now
    EXPECT_EQ(permsOf(studio + "/Vivadevi/1.47"), fs::perms::owner_all);
}

// Said once per process: the test runs the two calls in a fresh copy of this program.
TEST(SystemUtils, AnUnusableUserDataFolderIsReportedOnceOnStandardError) {
    // With this variable set, the test is running as the child: it sends standard error to the
    // given file, makes the two calls and returns without checks. The parent takes the path below,
    // starts the child and reads that file.
    if (const char* errorsFile = std::getenv("RIMO_TEST_STDERR")) {
        if (!std::freopen(errorsFile, "w", stderr)) return;
        getUserDataFolder();
        getUserDataFolder();
        return;
    }
    TempDir tmp;
    // A plain file in place of a folder makes creation fail even for a user whom permission bits
    // do not stop.
    testsupport::writeFileBytes(tmp.file("not-a-folder"), {1});
    const std::string errors = tmp.file("stderr.txt");
    const int status =
        testsupport::runTestInFreshProcess("SystemUtils.AnUnusableUserDataFolderIsReportedOnceOnStandardError",
                                           {{"XDG_DATA_HOME", tmp.file("not-a-folder")}, {"RIMO_TEST_STDERR", errors}});
    EXPECT_EQ(status, 0);
    const std::string text = testsupport::readFileText(errors);
    const std::string folder = tmp.file("not-a-folder") + "/Vantorel studios/Vivadevi/1.47";
    EXPECT_NE(text.find("The user-data folder '" + folder + "' cannot be created or written"), std::string::npos)
        << text;
    // The first and last match being at the same place means one occurrence; the check before it
    // rules out that both are npos.
    EXPECT_EQ(text.find("cannot be created"), text.rfind("cannot be created")) << "said more than once: " << text;
}

TEST(SystemUtils, ProgramAndCurrentFolders) {
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    // The same folder comes back in two forms: without a closing slash here, with one from
    // getProgramFolder().
    EXPECT_EQ(narrow(getExecutableFolder()), fs::path(exe).parent_path().string());
    EXPECT_EQ(narrow(getProgramFolder()), fs::path(exe).parent_path().string() + "/");
    EXPECT_EQ(narrow(getCurrentDirectory()), fs::current_path().string());
}

TEST(SystemUtils, FileExistsAndCopyFile) {
    TempDir tmp;
    // The name holds an accented letter, two bytes in UTF-8, so the path conversion is exercised
    // along with the file calls.
    const std::u16string source = systemUtf8ToWString(tmp.file("s\xC3\xA9.txt"));
    const std::u16string target = systemUtf8ToWString(tmp.file("target.txt"));
    EXPECT_FALSE(fileExists(source));
    testsupport::writeFileBytes(narrow(source), {'n', 'e', 'w'});
    // The old content is longer than the new, so a copy that did not shorten the target would
    // leave "new long".
    testsupport::writeFileBytes(narrow(target), {'o', 'l', 'd', ' ', 'l', 'o', 'n', 'g'});
    EXPECT_TRUE(fileExists(source));
    copyFile(source, target);
    EXPECT_EQ(testsupport::readFileText(narrow(target)), "new");
    // Opening the target for writing would empty the source before it was read if the two were not
    // recognised as one file.
    copyFile(source, source);  // onto itself: nothing is lost
    EXPECT_EQ(testsupport::readFileText(narrow(source)), "new");
    copyFile(systemUtf8ToWString(tmp.file("missing")), target);  // failure is ignored
    EXPECT_EQ(testsupport::readFileText(narrow(target)), "new");
}

TEST(SystemUtils, LanguageFromLocaleVariables) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::u16string want;
    };
    // LC_ALL goes before LC_MESSAGES and that before LANG, with an empty value counting as unset;
    // the part before the underscore is returned. "C" and "POSIX" give an empty code, and "C" in
    // LC_ALL still wins, so the fifth row does not fall through to "de".
    const Case cases[] = {
        {"", "", "de_DE.UTF-8", u"de"},
        {"fr_FR", "", "de_DE.UTF-8", u"fr"},
        {"", "it_IT@euro", "de_DE", u"it"},
        {"", "", "es", u"es"},
        {"C", "", "de_DE", u""},
        {"", "", "POSIX", u""},
        {"", "", "C.UTF-8", u""},
        {"", "", "", u""},
    };
    for (const Case& c : cases) {
        ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
        EXPECT_EQ(getSystemLanguageIsoCode(), c.want) << c.lcAll << "|" << c.lcMessages << "|" << c.lang;
    }
}

TEST(SystemUtils, CommandLineMatchesWholeArgumentsExactly) {
    // The list is global, so it is saved here and put back at the end for the tests that follow.
    const std::vector<std::u16string> saved = commandLineArguments;
    commandLineArguments.clear();
    EXPECT_FALSE(hasCommandLineParameter(u"-safe"));
    commandLineArguments = {u"-x", u"-safe"};
    EXPECT_TRUE(hasCommandLineParameter(u"-safe"));
    // Different case, a shortened name and a missing dash each prevent a match.
    EXPECT_FALSE(hasCommandLineParameter(u"-SAFE"));
    EXPECT_FALSE(hasCommandLineParameter(u"-saf"));
    EXPECT_FALSE(hasCommandLineParameter(u"safe"));
    commandLineArguments = saved;
}

TEST(SystemUtils, FormatUtcDate) {
    EXPECT_EQ(formatUtcDate(0), u"1970-01-01 00.00.00");
    EXPECT_EQ(formatUtcDate(1797289152), u"2026-12-14 22.59.12");
    // A century year has a 29 February only if it divides by 400, as 2000 does.
    EXPECT_EQ(formatUtcDate(951782400), u"2000-02-29 00.00.00");
    // One second before the epoch belongs to the previous day; a division that cuts towards zero
    // would stay on day 0.
    EXPECT_EQ(formatUtcDate(-1), u"1969-12-31 23.59.59");
}

}  // namespace
