#pragma once
// Screens of the layers above the front end (the online services, the game), of loading stages and of menu
// screens that a build may lack, created by name. The program fills the table at start-up; the front end
// asks it for such a screen without including those layers.
#include <map>
#include <string>

class Context;

class ScreenRegistry {
public:
    // Makes a new screen; the caller pushes it (the screen usually has deleteWhenClosed set).
    using Factory = Context* (*)();

    // Registers the factory under the name, replacing an earlier one.
    static void add(const std::u16string& name, Factory factory);
    // Whether a factory is registered under the name.
    static bool has(const std::u16string& name);
    // A new screen from the factory of the name; an unregistered name is a failed assertion.
    static Context* create(const std::u16string& name);
    // Forgets every factory (tests, and the program before a restart fills the table again).
    static void clear();

private:
    static std::map<std::u16string, Factory>& table();
};

// The names the front end asks for.
inline constexpr char16_t kScreenLoader[] = u"Loader";
inline constexpr char16_t kScreenErrorReport[] = u"ContextErrorReport";
// The main menu's and the high-score screen's destinations; a button whose screen is missing is disabled.
inline constexpr char16_t kScreenOptions[] = u"ContextOptions";
inline constexpr char16_t kScreenCredits[] = u"ContextCredits";
inline constexpr char16_t kScreenHighScoreOptions[] = u"ContextHighScoreOptions";
inline constexpr char16_t kScreenWorldMap[] = u"WorldManager";
inline constexpr char16_t kScreenNetworkWizard[] = u"ContextNetworkWizard1";
// Pushed by the high-score options when the network is configured.
inline constexpr char16_t kScreenUploadScores[] = u"ContextUploadScores";
