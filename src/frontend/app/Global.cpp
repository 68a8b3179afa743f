#include "frontend/app/Global.h"

#include <cmath>
#include <string>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/ProgramEntry.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/objects/ClassInfo.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/foundation/time/TimeKeeper.h"
#include "engine/media/Console.h"
#include "engine/media/Context.h"
#include "engine/media/QelAudio.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Skin.h"
#include "engine/media/Sound.h"
#include "engine/media/Texture.h"
#include "frontend/app/ScreenRegistry.h"
#include "frontend/highscores/HIGHSCOREENTRY.h"
#include "frontend/intro/ContextIntro.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/loading/ContextSplash.h"
#include "frontend/menus/ContextMenu.h"
#include "frontend/menus/ContextMessageBox.h"
#include "frontend/players/ProfileData.h"
#include "frontend/widgets/GUIthemeMinimal.h"
#include "frontend/widgets/GUIthemeStandard.h"
#include "language/Language.h"
#include "platform/AudioSystem.h"

namespace {

// The angle constants as the 32-bit floats the game's arithmetic uses.
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// An angle into [0, 2 pi): the floating remainder, plus a whole turn when the angle was negative.
float wrapAngle(float angle) {
    float wrapped = std::fmod(angle, kTwoPi);
    return angle < 0.0f ? wrapped + kTwoPi : wrapped;
}

// Output rates by sound quality.
constexpr int32_t kSampleRates[] = {11025, 22050, 44100};

// The texture flag that lets a picture be halved to fit the device.
constexpr int32_t kHalveToFit = 2;

// Sizes of the stored records, which the file formats fix (the network address's included).
constexpr int32_t kNetAddressSize = 16;
constexpr int32_t kSocketAddressSize = 16;

}  // namespace

Global::Global() : gameConfiguration(qel ? qel->highScoreSigningKey : 0) {
    profileManager.pLastHighScoreRank = &lastHighScoreRank;
}

Global::~Global() {
    pLogoLayer.reset();
    pIntroBackdrop.reset();
    pThemeStandard.reset();
    pThemeMinimal.reset();
    pContextManager.reset();
    pFontTiny = pFontSmall = pFontMedium = pFontMediumOutline = pFontLarge = nullptr;
    pRoot.reset();
    pendingUrl.clear();
    profileManager.pLastHighScoreRank = nullptr;
    // The members go next: the profile manager saves the profiles, then the configuration saves itself.
}

void Global::initPreLoader() {
    // Finalising again after a restart changes nothing.
    ContextMenu::installFactory();
    ClassRegistry* m = &ClassRegistry::instance();
    m->finalize();
    if (m->hasBadClasses())
        ErrorManager::assertionFailed("Global::initPreLoader", u"!m->bBadClasses", __FILE__, __LINE__);
    if (qel && !qel->bRelease) printRecordSizes();
    pRoot = std::make_unique<QelBase>();
    if (ScreenRegistry::has(kScreenLoader))
        startLoading();
    else
        startWithoutLoader();
}

void Global::printRecordSizes() {
    Console* console = qel->pConsole;
    if (!console) return;
    console->print(u"sizeof(bool)=%d", int32_t(sizeof(bool)));
    console->print(u"sizeof(NetAddress)=%d", kNetAddressSize);
    console->print(u"sizeof(sockaddr_in)=%d", kSocketAddressSize);
    console->print(u"sizeof(GameConfiguration)=%d", int32_t(sizeof(GameConfigurationRecord)));
    console->print(u"sizeof(HIGHSCOREENTRY)=%d", int32_t(sizeof(HIGHSCOREENTRY)));
    console->print(u"sizeof(ProfileData)=%d", int32_t(sizeof(ProfileData)));
    console->print(u"sizeof(ProfileManager)=%d", int32_t(sizeof(ProfileManagerRecord)));
}

void Global::startLoading() {
    qel->pFileManager->useWad(getDataFilePath());
    // The loading screen shows its bar and the stack its pointer before any loading step has run.
    registerTexture(kHalveToFit, u"gfx/gui/game/progressbar.tga", u"gui-game-progressBar");
    registerTexture(0, u"gfx/gui/game/mousepointer.tga", u"mousePointer");
    pContextManager = std::make_unique<ContextManager>();
    pContextManager->push(ScreenRegistry::create(kScreenLoader));
}

void Global::startWithoutLoader() {
    // No loading stage is installed, so nothing is read from the data archive: the stack starts on an
    // empty screen without a pointer (its sprite is a blank picture), which Escape closes.
    auto* blank = new Texture(1, 1, 0);
    pRoot->appendChild(blank);
    qel->pResourceManager->addResource(blank, u"mousePointer");
    pContextManager = std::make_unique<ContextManager>();
    auto* screen = new Context();
    screen->showPointer = false;
    screen->deleteWhenClosed = true;
    pContextManager->push(screen);
    logMethod("Global::initPreLoader", u"No loading stage installed; starting on an empty screen.");
}

void Global::registerTexture(int32_t flags, const std::u16string& file, const std::u16string& name) {
    auto* texture = new Texture(flags, file);
    pRoot->appendChild(texture);
    ResourceManager* resources = qel->pResourceManager;
    resources->addResource(texture, name);
    for (size_t i = 0; i < texture->skins.size(); ++i)
        resources->addResource(texture->skins[i], format(u"%s:%d", name, int32_t(i)));
}

void Global::initPostLoader() {
    // The themes take their fonts, which the loading steps have made by now.
    pThemeStandard = std::make_unique<GUIthemeStandard>();
    pThemeMinimal = std::make_unique<GUIthemeMinimal>();
    pIntroBackdrop = std::make_unique<IntroBackdrop>();
    pLogoLayer = std::make_unique<Context>();
    createFirstContexts();
    pContextManager->push(new ContextIntro());
    pContextManager->push(new ContextSplash());
    if (FileManager::fileExistsDisk(getCrashLogPath()) || FileManager::fileExistsDisk(getCrashMiniDumpPath()))
        pushRegisteredScreen(kScreenErrorReport);
    const double now = qel && qel->pTimeKeeper ? qel->pTimeKeeper->getTime() : 0.0;
    logMethod("Global::initPostLoader", format(u"Global initialization complete at t=%.3lf sec.", now));
}

void Global::pushRegisteredScreen(const std::u16string& name) {
    // Screens whose layer is not part of this build are left out of the start-up.
    if (ScreenRegistry::has(name)) pContextManager->push(ScreenRegistry::create(name));
}

void Global::applySettings(int32_t width, int32_t height) {
    const GameConfiguration& c = gameConfiguration;
    if (c.maximumFps > 0) qel->frameTimer.init(1.0 / c.maximumFps);
    if (QelAudio* audio = qel->pQelAudio) {
        if (c.soundQuality >= 0 && c.soundQuality < int32_t(std::size(kSampleRates)))
            audio->frequency = kSampleRates[c.soundQuality];
        // Samples, then music, then streams, as the audio layer's global volumes.
        const int32_t sounds = c.bMuteAudio ? 0 : volumeLevel(c.soundVolume);
        const int32_t music = c.bMuteAudio ? 0 : volumeLevel(c.musicVolume);
        platform::AudioSystem& system = audio->audioSystem();
        system.setClassVolume(platform::AudioClass::Samples, float(sounds) / 10000.0f);
        system.setClassVolume(platform::AudioClass::Music, float(music) / 10000.0f);
        system.setClassVolume(platform::AudioClass::Streams, float(music) / 10000.0f);
    }
    if (QelGraphics* graphics = qel->pQelGraphics) {
        graphics->changePresentationParameters(width, height, c.bFullScreen != 0, c.bLetterbox != 0,
                                               c.bBilinearFilter != 0, c.bVSync != 0);
        graphics->bHighDetail = c.detail >= 1;
    }
}

int32_t Global::volumeLevel(int32_t volume) {
    return int32_t(double(float(volume) / 24.0f) * 10000.0);
}

void Global::saveUserData() {
    logMethod("Global::saveUserData", u"Saving.");
    profileManager.save();
    gameConfiguration.save();
    if (qel) qel->saveSettings();
    tellUserDataNotKept();
}

void Global::tellUserDataNotKept() {
    std::u16string folder, reason;
    // The note stays for a later save while there is no screen stack to show it on.
    if (!pContextManager || !takeUserDataNotKept(folder, reason)) return;
    auto* box = new ContextMessageBox();
    box->message = format(getText(TextId::USERDATANOTKEPT), folder, reason);
    box->layout();
    pContextManager->push(box);
}

std::u16string Global::int2text(int32_t value) {
    std::u16string separator;
    if (qel && qel->pLanguage) separator = qel->pLanguage->getText(TextId::THOUSANDSEPARATOR);
    // The digits are grouped without the sign, which then goes in front of them.
    std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
    std::u16string text = value < 0 ? u"-" : u"";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text += static_cast<char16_t>(digits[i]);
    }
    return text;
}

std::u16string Global::getText(TextId id) {
    return qel && qel->pLanguage ? qel->pLanguage->getText(id) : std::u16string();
}

void Global::playSound(const std::u16string& name, float frequency) {
    if (!qel || !qel->pResourceManager) return;
    if (auto* sound = dynamic_cast<Sound*>(qel->pResourceManager->find(false, name)))
        sound->playWithFrequency(frequency);
}

UColor Global::randomColor() {
    uint32_t mix = sharedRandom.next() % 6 + 1;
    // One draw per channel that is not full, in the order red, green, blue.
    auto channel = [mix](uint32_t bit) { return (mix & bit) ? 255u : sharedRandom.next() % 5 * 32; };
    uint32_t red = channel(1);
    uint32_t green = channel(2);
    uint32_t blue = channel(4);
    return UColor(0xFF000000u | red << 16 | green << 8 | blue);
}

float Global::angleDifference(float a, float b) {
    float d = wrapAngle(b) - wrapAngle(a);
    if (d > 0.0f) return d < kPi ? d : d - kTwoPi;
    if (d < 0.0f) return -d < kPi ? d : d + kTwoPi;
    return 0.0f;
}

Vector3 Global::rayToRectEdge(float x, float y, float z, float angle, float left, float top, float right,
                              float bottom) {
    if (!std::isfinite(angle)) return {x, y, z};
    float c = std::cos(angle);
    float s = std::sin(angle);
    // A far-off angle is taken from its own direction first: whole-turn steps in single precision would
    // never bring it into range.
    if (std::fabs(angle) > 4.0f * kTwoPi) angle = std::atan2(s, c);
    while (angle < -kPi) angle += kTwoPi;
    while (angle > kPi) angle -= kTwoPi;
    float topLeft = std::atan2(top - y, left - x);
    float bottomLeft = std::atan2(bottom - y, left - x);
    float bottomRight = std::atan2(bottom - y, right - x);
    float topRight = std::atan2(top - y, right - x);
    float t;
    if (angle >= topRight && angle < topLeft)
        t = std::fabs((top - y) / s);
    else if (angle >= topLeft || angle <= bottomLeft)
        t = std::fabs((left - x) / c);
    else if (angle > bottomRight)
        t = std::fabs((right - x) / c);
    else
        t = std::fabs((bottom - y) / s);
    return {x + t * c, y + t * s, z};
}

std::u16string Global::getGameName() {
    return std::u16string(kProductTag);
}

std::u16string Global::getDataFileName() {
    return getGameName() + u".dat";
}

std::u16string Global::getDataDirectory() {
    return getProgramFolder();
}

std::u16string Global::getDataFilePath() {
    return getDataDirectory() + getDataFileName();
}

Global* getGlobal() {
    return static_cast<Global*>(pGame);
}
