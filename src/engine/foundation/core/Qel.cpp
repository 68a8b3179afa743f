#include "engine/foundation/core/Qel.h"

#include <array>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/QelHooks.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/time/TimeKeeper.h"
#include "platform/Clock.h"

Qel* qel = nullptr;

ClassInfo& Qel::classInfo = engineClass(EngineClass::Qel);

namespace {

// The section of the user settings that holds the engine's own keys.
constexpr const char16_t* kSection = u"Qel";
// Unlocks the debug aids when the setting debugCode holds it. Not security: it only keeps players from
// stumbling into debug mode.
constexpr int32_t kDebugAccessCode = 46281;

// The engine's user settings, in reading order, each written with its default when missing.
struct UserKey {
    const char16_t* key;
    const char16_t* defaultValue;
};
constexpr std::array<UserKey, 6> kUserKeys{{
    {u"warning", u"Do NOT modify this file unless you are explicitly instructed to do so!"},
    {u"debugLevel", u"0"},
    {u"debugCode", u"1"},
    {u"defaultLanguage", u"-2"},
    {u"bTickWhilePaused", u"No"},
    {u"bEnableDelayedLoad", u"Yes"},
}};

}  // namespace

Qel::Qel() {
    qel = this;
}

Qel::Qel(platform::Window* window) : hWindowHandle(window) {
    qel = this;
    // Whole seconds since the machine started.
    sharedRandom.setSeed(static_cast<uint32_t>(platform::monotonicMilliseconds() / 1000));
    pLogger = new Logger();
    pLogger->log(u"Version: QelKDX9 build %s %s", utf8ToWString(__TIME__), utf8ToWString(__DATE__));
    dumpSystemInfo();
    pErrorManager = new ErrorManager();
    pTimeKeeper = new TimeKeeper();
    pFileManager = new FileManager();
    readEditionSettings();
    readUserSettings();
    pResourceManager = new ResourceManager();
    // The services of the layers above, in this order; each may use those created before it.
    for (QelService service : {QelService::PointerTracker, QelService::Input, QelService::Graphics,
                               QelService::Audio, QelService::DebugFont, QelService::Console,
                               QelService::Network, QelService::Language})
        qelHooks->createService(*this, service);
    frameTimer.init(0.001);
    logMethod("Qel::Qel", u"Started.");
}

void Qel::readEditionSettings() {
    // The edition file lies beside the program and is read from the disk, never from an archive.
    std::u16string path = getProgramFolder() + std::u16string(kProductTag) + u".cfg.static";
    pFileManager->bForceDisk = true;
    pFileManager->verifyFile(path);
    MemoryIniFile edition(path);
    singleLanguage = edition.getInt(u"Language", u"singleLanguage");
    bHoliday = edition.getBool(u"Edition", u"bHoliday");
    ditherDepth = edition.getInt(u"Graphics", u"ditherDepth");
    hq2x = edition.getInt(u"Graphics", u"hq2x");
    // The high-score signing value ties entries to this edition; an integrity tag, not a secret, and
    // it is kept out of the log.
    highScoreSigningKey = uint32_t(edition.getInt(u"Edition", u"highScoreSigningKey"));
    languageMask = edition.getString(u"Language", u"languageMask");
    onlineServerUrl = edition.getString(u"Online", u"serverUrl");
    websiteUrl = edition.getString(u"Online", u"websiteUrl");
    // Signs score uploads; kept out of the log like the value above.
    scoreUploadKey = uint32_t(edition.getInt(u"Online", u"scoreUploadKey"));
    pFileManager->bForceDisk = false;
    pLogger->log(u"HQ2X: %d", hq2x);
}

void Qel::readUserSettings() {
    pFileManager->bForceDisk = true;
    const std::u16string path = getUserDataDirectory() + std::u16string(kProductTag) + u".cfg";
    FileManager::rejectUnreadableUserFile(path);
    pUserSettings = new MemoryIniFile(path);
    pFileManager->bForceDisk = false;
    for (const UserKey& entry : kUserKeys)
        if (!pUserSettings->hasKey(kSection, entry.key)) pUserSettings->setString(kSection, entry.key, entry.defaultValue);
    pUserSettings->getString(kSection, u"warning");
    debugLevel = pUserSettings->getInt(kSection, u"debugLevel");
    bRelease = pUserSettings->getInt(kSection, u"debugCode") != kDebugAccessCode;
    if (bRelease) debugLevel = 0;
    defaultLanguage = pUserSettings->getInt(kSection, u"defaultLanguage");
    bTickWhilePaused = pUserSettings->getBool(kSection, u"bTickWhilePaused");
    bEnableDelayedLoad = pUserSettings->getBool(kSection, u"bEnableDelayedLoad");
    // Archives being written need every file read at once.
    if (pFileManager->bCreateWad) bEnableDelayedLoad = false;
}

void Qel::saveSettings() {
    if (!pUserSettings) return;
    qelHooks->saveGraphicsSettings();
    pUserSettings->setInt(kSection, u"defaultLanguage", defaultLanguage);
    pUserSettings->save();
}

Qel::~Qel() {
    const char* method = "Qel::~Qel";
    logMethod(method, u"Initiating shutdown...");
    bShuttingDown = true;
    if (frameCounter > 0)
        logMethod(method, format(u"Rendered %I64d frames, avg=%.1lfms.", frameCounter,
                                 totalWorkTime * 1000.0 / frameCounter));
    saveSettings();
    destroyServices();
    if (!bRelease) reportLeaks();
    logMethod(method, u"Done. Clean exit.");
    delete pLogger;
    pLogger = nullptr;
    // Objects still alive keep no pointer into the released list head.
    for (BasicLink* node = objectList.firstChild; node; node = node->next) node->parent = nullptr;
    frameTimer.close();
    if (qel == this) qel = nullptr;
}

void Qel::destroyServices() {
    const char* method = "Qel::~Qel";
    // Steps 1 to 8: the services of the layers above, the language and the network first.
    constexpr std::array<QelService, 8> upper{QelService::Language, QelService::Network, QelService::Console,
                                               QelService::DebugFont, QelService::Audio, QelService::Graphics,
                                               QelService::Input, QelService::PointerTracker};
    int32_t step = 1;
    for (QelService service : upper) {
        logMethod(method, format(u"%d...", step++));
        qelHooks->destroyService(*this, service);
    }
    logMethod(method, u"9...");
    delete pResourceManager;  // its maps only; the resources belong to the object tree
    pResourceManager = nullptr;
    logMethod(method, u"10...");
    delete pUserSettings;
    pUserSettings = nullptr;
    logMethod(method, u"11...");
    delete pFileManager;
    pFileManager = nullptr;
    logMethod(method, u"12...");
    delete pTimeKeeper;
    pTimeKeeper = nullptr;
    logMethod(method, u"13...");
    delete pErrorManager;
    pErrorManager = nullptr;
    logMethod(method, u"14...");
}

void Qel::reportLeaks() {
    const char* method = "Qel::~Qel";
    logMethod(method, format(u"Objects still allocated (memory leaks?): %d", objectList.countChildren()));
    auto indexOf = [this](const QelBase* object) {
        int32_t index = 0;
        for (BasicLink* node = objectList.firstChild; node; node = node->next, ++index)
            if (static_cast<ObjectListLink*>(node)->owner == object) return index;
        return -1;
    };
    int32_t i = 0;
    for (BasicLink* node = objectList.firstChild; node; node = node->next, ++i) {
        QelBase* object = static_cast<ObjectListLink*>(node)->owner;
        QelBase* parent = object->parentObject();
        int32_t parentIndex = parent ? indexOf(parent) : -1;
        std::u16string parentText = !parent            ? std::u16string(u"--")
                                    : parentIndex >= 0 ? format(u"parent=[%d]", parentIndex)
                                                       : std::u16string(u"parent=***FREED***");
        logMethod(method, format(u"%8d. %s\t\t\t(uid=%d %s)", i, object->getClass()->getName(), object->objectUID,
                                 parentText));
    }
}
