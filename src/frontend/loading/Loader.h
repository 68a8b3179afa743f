#pragma once
// The first screen: loads the shared music, pictures, sounds and fonts in 100 numbered steps behind a
// progress bar, settles the language on the way, and hands over to the first screens of the game. Each
// frame runs steps until a quarter of a second of engine time has passed; a step is never split.
#include <cstdint>
#include <string>

#include "engine/media/Context.h"

class ProgressBar;
class Texture;

class Loader : public Context {
public:
    // The black screen with the bar on "gui-game-progressBar" (which must be registered); nothing is
    // loaded here. With delayed loading the bar is hidden.
    Loader();

    // One loading slice: the bar's tick, then steps until the slice's time is used up, a step asks to end
    // it or a step has pushed a screen.
    void tickContents(double time, double dt) override;
    // countOnly: the number of steps. Otherwise performs the step after currentStep and returns its number;
    // after the last step it returns the last number and does nothing.
    int32_t loadStuff(bool countOnly);

    // Gives the object to the resource root and registers it under the name (fatal when taken).
    static void res(QelBase* object, const std::u16string& name);
    // res, then every sprite frame i of the texture as "<name>:<i>".
    static void textureRes(Texture* texture, const std::u16string& name);
    // Loads one font's pages, extra pages and the code page's code-point table from that code page's
    // archive (the current language's when codePage is empty), falling back to code page "1252" when the
    // font has no first page; a dry run only passes the files through the file manager.
    static void fontRes(bool bDryRun, const std::u16string& resourceName, const std::u16string& pathPrefix,
                        const std::u16string& fontName, std::u16string codePage);

    static constexpr int32_t kStepCount = 100;
    static constexpr double kSliceSeconds = 0.25;

    ProgressBar* pProgressBar = nullptr;  // a child
    int32_t totalSteps = 0;
    bool bEndSlice = true;
    int32_t currentStep = 0;

protected:
    // The work of step n (1 to kStepCount).
    virtual void performStep(int32_t n);

private:
    void stepNothing(int32_t n);
    void stepMusic(int32_t n);
    void stepApplySettings(int32_t n);
    void stepStartMenuMusic(int32_t n);
    void stepTexture(int32_t n);
    void stepLanguageArchive(int32_t n);
    void stepScenePictures(int32_t n);
    void stepSound(int32_t n);
    void stepChooseLanguage(int32_t n);
    void stepSetLanguage(int32_t n);
    void stepFontPages(int32_t n);
    void stepBuildFont(int32_t n);
    void stepFinish(int32_t n);
    static void addBentHand(Texture* hand);
    static void requireLanguageFiles();
};
