#pragma once
// The application object: everything of the game that is not the engine. It keeps the user data (the
// configuration with the local high scores, the player profiles), the bitmap fonts, the screen stack, the
// shared logo layer, the root object of the loaded resources, the link to open after exit and the rank of
// the last high-score entry. It runs the two-phase start-up, applies the player's settings to the engine,
// writes all user data at once and offers a few program-wide helpers. The game's own subclass creates the
// first screens.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/core/QelApplication.h"
#include "engine/foundation/maths/UColor.h"
#include "engine/foundation/maths/VectorMath.h"
#include "frontend/app/ContextManager.h"
#include "frontend/app/GameConfiguration.h"
#include "frontend/players/ProfileManager.h"
#include "language/TextId.h"

class Context;
class FontQuad;
class GUIthemeMinimal;
class GUIthemeStandard;
class IntroBackdrop;

class Global : public QelApplication {
public:
    // Reads the configuration file, then the profile file; no fonts, screens or resources yet.
    Global();
    // Destroys the logo layer, the GUI themes, the screen stack and the resources, then saves the profiles
    // and, last, the configuration.
    ~Global() override;

    // Before the first frame: finalises the class registry (fatal when two classes share a name), creates
    // the resource root, mounts the data archive with the two textures needed before loading, creates the
    // screen stack and pushes the loading screen.
    void initPreLoader() override;
    // Called by the last loading step: the two GUI themes, the intro backdrop and the logo layer, the game's
    // first screens, the intro and splash and, after a crash, the error report.
    void initPostLoader();
    // Pushes the game's first screen (its main menu); called once by initPostLoader.
    virtual void createFirstContexts() = 0;
    QelBase* getRootContext() override { return pContextManager.get(); }
    bool isQuitRequested() override { return pContextManager && pContextManager->bQuit; }
    std::u16string getPendingUrl() override { return pendingUrl; }

    // Copies the configuration into the engine: frame period, sample rate, volumes, the presentation
    // (a negative width or height keeps the video mode) and the detail flag.
    void applySettings(int32_t width, int32_t height);
    // Logs "Saving." and writes the profiles, the configuration and the engine settings, in that order;
    // then, the first time in a run that user data could not be written, tells the player in a message box.
    void saveUserData();

    // The value in decimal with the current language's thousands separator between groups of three digits
    // ("-" before the grouped digits of a negative value); no separator while no language is set.
    static std::u16string int2text(int32_t value);
    // An opaque colour with one or two full channels, the others 0 to 128 in steps of 32; it draws from
    // the shared random generator once for the mix and once for every channel that is not full.
    static UColor randomColor();
    // The signed turn from angle a to angle b (radians), both first wrapped into [0, 2 pi): in (-pi, pi],
    // exactly half a turn giving -pi when b is ahead and +pi when a is ahead.
    static float angleDifference(float a, float b);
    // Where the ray from (x, y) at angle leaves the rectangle (y up: top > bottom), for an origin inside
    // it; z passes through. A non-finite angle gives the origin itself.
    static Vector3 rayToRectEdge(float x, float y, float z, float angle, float left, float top, float right,
                                 float bottom);
    // The current language's text of the identifier; empty while the engine has no language service.
    static std::u16string getText(TextId id);
    // Plays the loaded sound of that name once at the frequency factor; nothing when it is not loaded.
    static void playSound(const std::u16string& name, float frequency = 1.0f);
    // A configuration volume 0 to 24 as the audio layer's 0 to 10000.
    static int32_t volumeLevel(int32_t volume);

    // The product tag, which names the settings, log, user and crash files.
    static std::u16string getGameName();
    // The main data archive's file name: the product tag and ".dat".
    static std::u16string getDataFileName();
    // The program's folder followed by "/": the data archives and the edition settings lie there.
    static std::u16string getDataDirectory();
    // The path of the main data archive.
    static std::u16string getDataFilePath();

    GameConfiguration gameConfiguration;
    ProfileManager profileManager;
    FontQuad* pFontTiny = nullptr;  // the fonts are children of pRoot
    FontQuad* pFontSmall = nullptr;
    FontQuad* pFontMedium = nullptr;
    FontQuad* pFontMediumOutline = nullptr;
    FontQuad* pFontLarge = nullptr;
    std::unique_ptr<ContextManager> pContextManager;
    std::unique_ptr<Context> pLogoLayer;  // foreground of the intro and the main menu; takes the game logo
    std::unique_ptr<IntroBackdrop> pIntroBackdrop;  // background of the intro and most menu screens
    std::unique_ptr<GUIthemeStandard> pThemeStandard;  // made when loading has finished
    std::unique_ptr<GUIthemeMinimal> pThemeMinimal;
    std::unique_ptr<QelBase> pRoot;       // parent of every loaded resource
    std::u16string pendingUrl;            // set by a link button before it ends the game
    int32_t lastHighScoreRank = -1;       // rank 0 to 9 of the entry added last, or -1

private:
    // Pushes the message box that says the player's data is not kept, once per run (see saveUserData).
    void tellUserDataNotKept();
    void printRecordSizes();
    void startLoading();
    void startWithoutLoader();
    void pushRegisteredScreen(const std::u16string& name);
    void registerTexture(int32_t flags, const std::u16string& file, const std::u16string& name);
};

// The application object as the front end sees it; null whenever no engine exists.
Global* getGlobal();
