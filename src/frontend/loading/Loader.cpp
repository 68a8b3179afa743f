/*
 * Runs start-up loading as numbered steps spread over many frames. Each tick performs steps until
 * the time slice is used up, a step asks for a frame or another screen covers this one.
 * performStep finds the member function for a number in a range table, and most of those take
 * their data from the matching row in loadersteps. Results pass through res, which hands them to
 * Global's root and registers their names. The order matters: later steps look up what earlier
 * ones registered, and the language must be set before the font pages load.
 */
#include "frontend/loading/Loader.h"

#include <memory>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/files/MemoryFile.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/foundation/time/TimeKeeper.h"
#include "engine/media/ArcQuad.h"
#include "engine/media/FontQuad.h"
#include "engine/media/QelAudio.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Sound.h"
#include "engine/media/SoundStream.h"
#include "engine/media/Texture.h"
#include "frontend/app/Global.h"
#include "frontend/loading/ContextLanguageSelect.h"
#include "frontend/loading/LoaderSteps.h"
#include "frontend/widgets/ProgressBar.h"
#include "language/Language.h"

namespace {

constexpr int32_t kLanguages = 5;
constexpr int32_t kLoopingStream = 1;
// Has to be the step whose row loads bearHand, because addBentHand looks up that picture's first
// frame.
constexpr int32_t kBearHandStep = 47;
constexpr int32_t kBendSegments = 16;
constexpr int32_t kLeftEdge = 4;
constexpr int32_t kFontPageFlags = 0xE;
constexpr int32_t kFontExtraPageFlags = 0xA;
constexpr int32_t kTinyFontFirstCode = 33;
constexpr char16_t kFallbackCodePage[] = u"1252";

ResourceManager& resources() {
    return *qel->pResourceManager;
}

FileManager& files() {
    return *qel->pFileManager;
}

// Reads the given language's own table, so it works before setLanguage has run and for languages
// that are not the current one.
std::u16string languageText(int32_t language, TextId id) {
    return qel->pLanguage->texts[language][static_cast<int32_t>(id)];
}

// One numbered series of font page files: "<file format>" with (prefix, code page, font, n) and the
// resource "<name format>" with (resource base, n), from n = 1 up to the first missing file.
void loadFontPages(bool bDryRun, const char16_t* fileFormat, const char16_t* nameFormat, int32_t flags,
                   const std::u16string& resourceName, const std::u16string& pathPrefix,
                   const std::u16string& fontName, const std::u16string& codePage) {
    // The numbering must have no gaps: if page 3 is missing, page 4 is not loaded either.
    for (int32_t n = 1;; ++n) {
        const std::u16string file = format(fileFormat, pathPrefix, codePage, fontName, n);
        if (!files().fileExists(file)) return;
        // In a dry run the texture is made and dropped at once; its file only has to pass through
        // the file manager.
        if (bDryRun)
            std::make_unique<Texture>(0, file).reset();
        else
            Loader::res(new Texture(flags, file), format(nameFormat, resourceName, n));
    }
}

}  // namespace

Loader::Loader() {
    logMethod("Loader::Loader", u"Loading resources...");
    deleteWhenClosed = true;
    escapeCloses = false;
    showPointer = false;
    hideFps = true;
    clearColor = UColor{0xFF000000u};
    // The bar's picture must be registered before this screen is created, since the lookup demands
    // it and the steps have not begun.
    auto* texture = resources().find<Texture>(true, u"gui-game-progressBar");
    auto* bar = new ProgressBar(texture, 0, 1);
    // Loading on first use makes the steps too short to watch: the screen stays black.
    if (qel->bEnableDelayedLoad) bar->hidden = true;
    appendChild(bar);
    pProgressBar = bar;
    totalSteps = loadStuff(true);
}

void Loader::tickContents(double time, double dt) {
    Context::tickContents(time, dt);
    TimeKeeper& clock = *qel->pTimeKeeper;
    const double deadline = clock.getTime() + kSliceSeconds;
    // The time is looked at only between steps, so a long step finishes and the slice ends after it.
    while (clock.getTime() < deadline) {
        const int32_t n = loadStuff(false);
        // With 100 steps, step 25 puts the bar at 0.25. The bar moves after the step's work is
        // done.
        pProgressBar->setProgress(float(n) / float(totalSteps));
        if (bEndSlice) {
            // Cleared here, so a step's request ends only the current slice.
            bEndSlice = false;
            return;
        }
        Global* global = getGlobal();
        if (global && global->pContextManager && global->pContextManager->getTop() != this) {
            // Left set on purpose of the next slice: that one performs a single step, finds the
            // flag and ends, so a frame is shown before loading goes on at full pace.
            bEndSlice = true;
            return;
        }
        // Nothing is left to do for the rest of the slice.
        if (n >= totalSteps) return;
    }
}

// The counter moves on before the work starts, so a step is not begun twice. Once all steps are
// done, calls only return the total, and stepFinish does not run again.
int32_t Loader::loadStuff(bool countOnly) {
    if (countOnly) return kStepCount;
    if (currentStep >= kStepCount) return kStepCount;
    const int32_t n = currentStep + 1;
    currentStep = n;
    performStep(n);
    return n;
}

void Loader::performStep(int32_t n) {
    struct StepRange {
        int32_t first;
        int32_t last;
        void (Loader::*work)(int32_t);
    };
    // The first matching range wins, and a number outside all ranges does nothing. Step 60 lies in
    // 54 to 87 and so becomes stepSound(60). Inserting a step shifts all later ranges, and the
    // numbers in loadersteps and kBearHandStep have to move with them.
    static constexpr StepRange kSteps[] = {
        {1, 1, &Loader::stepNothing},          {2, 2, &Loader::stepMusic},
        {3, 3, &Loader::stepApplySettings},    {4, 4, &Loader::stepStartMenuMusic},
        {5, 9, &Loader::stepMusic},            {10, 10, &Loader::stepTexture},
        {11, 11, &Loader::stepLanguageArchive}, {12, 52, &Loader::stepTexture},
        {53, 53, &Loader::stepScenePictures},  {54, 87, &Loader::stepSound},
        {88, 88, &Loader::stepChooseLanguage}, {89, 89, &Loader::stepSetLanguage},
        {90, 94, &Loader::stepFontPages},      {95, 99, &Loader::stepBuildFont},
        {100, 100, &Loader::stepFinish},
    };
    for (const StepRange& range : kSteps)
        if (n >= range.first && n <= range.last) return (this->*range.work)(n);
}

void Loader::stepNothing(int32_t) {}

void Loader::stepMusic(int32_t n) {
    // The row is used without a null test, so the range table and loadersteps must agree on which
    // numbers are music.
    const LoaderMusic* music = loadersteps::musicOf(n);
    res(new SoundStream(kLoopingStream, music->file), music->name);
}

void Loader::stepApplySettings(int32_t) {
    Global* global = getGlobal();
    // Takes over the window's actual mode first, so that the settings applied next agree with the
    // screen as it is.
    if (qel->pQelGraphics) global->gameConfiguration.bFullScreen = qel->pQelGraphics->bFullScreen ? 1 : 0;
    global->applySettings(-1, -1);
    // A new presentation may have been set up: let a frame show it before the next step.
    bEndSlice = true;
}

void Loader::stepStartMenuMusic(int32_t) {
    // The menu music has to be registered by step 2, the only music step before this one.
    auto* music = resources().find<SoundStream>(true, u"musicMenu");
    if (qel->pQelAudio) qel->pQelAudio->setMusic(music);
}

void Loader::stepTexture(int32_t n) {
    const LoaderTexture* row = loadersteps::textureOf(n);
    auto* texture = new Texture(row->flags, row->file);
    textureRes(texture, row->name);
    // A negative anchorFrame leaves the frames' anchors as they were loaded.
    if (row->anchorFrame >= 0) {
        // A picture whose atlas lacks the frame is damaged data, not a reason to read past its frames.
        if (size_t(row->anchorFrame) >= texture->skins.size())
            QEL_FATAL("Loader::loadStuff", format(u"The picture '%s' has no frame %d.", std::u16string(row->file),
                                                  row->anchorFrame));
        texture->skins[size_t(row->anchorFrame)]->setAnchor(row->anchor);
    }
    // Must follow textureRes, which registers the frame that the bent copy is made from.
    if (n == kBearHandStep) addBentHand(texture);
}

void Loader::addBentHand(Texture* hand) {
    auto* bend = new ArcQuad();
    bend->vertical = true;
    bend->setFromQuad(resources().find<Quad>(true, u"bearHand:0"));
    // The segment count is set before setupSegments builds from it.
    bend->segments = kBendSegments;
    bend->setupSegments();
    bend->setAnchor(kLeftEdge);
    // The texture owns its frames, the bent one included.
    hand->skins.push_back(bend);
    // textureRes has already named the numbered frames, so this later one needs its own
    // registration.
    resources().addResource(bend, u"bearHand:bend");
}

void Loader::stepLanguageArchive(int32_t) {
    // The flags lie in an archive of their own. The main archive has to be selected again
    // afterwards, or the following steps would look for their files in this one.
    files().useWad(Global::getDataFilePath() + u".language.v2");
    textureRes(new Texture(0, u"gfx/system/languageflags.tga"), u"languageFlags");
    files().useWad(Global::getDataFilePath());
}

void Loader::stepScenePictures(int32_t) {
    // Only the archive-building mode passes the level pictures through here, to record them.
    if (!files().bCreateWad) return;
    for (const char16_t* file : loadersteps::scenePictures()) std::make_unique<Texture>(0, file).reset();
}

void Loader::stepSound(int32_t n) {
    const LoaderSound* row = loadersteps::soundOf(n);
    auto* sound = new Sound(row->flags, row->playbacks, row->file);
    res(sound, row->name);
    sound->minInterval = row->minInterval;
    sound->pitchMin = row->pitchMin;
    sound->pitchMax = row->pitchMax;
}

// A single-language setting overrides everything. Otherwise a default of 0 or more is kept, -2
// means detect from the system, and any other negative value opens the choice screen.
void Loader::stepChooseLanguage(int32_t) {
    const char* method = "Loader::loadStuff";
    if (qel->singleLanguage >= 0) {
        qel->defaultLanguage = qel->singleLanguage;
        logMethod(method, format(u"Single language mode (%d).", qel->singleLanguage));
        return;
    }
    logMethod(method, format(u"Multilanguage mode (%d).", qel->defaultLanguage));
    if (files().bUseWad) requireLanguageFiles();
    if (qel->defaultLanguage == -2) {
        qel->defaultLanguage = ContextLanguageSelect::autodetectLanguage();
    } else if (qel->defaultLanguage < 0) {
        // The slice ends because this screen is no longer on top; the choice stores the language.
        getGlobal()->pContextManager->push(new ContextLanguageSelect());
    }
}

// Checks every enabled language before one is chosen, so a missing archive or flag shows up at
// start and not only for the player who picks that language. The archive's name is the data path,
// a dot and the code page, with .hq2x added when hq2x is 2.
void Loader::requireLanguageFiles() {
    auto* pFlags = resources().find<Texture>(true, u"languageFlags");
    const std::u16string suffix = qel->hq2x == 2 ? u".hq2x" : u"";
    for (int32_t i = 0; i < kLanguages; ++i) {
        if (!qel->pLanguage->isLanguageEnabled(i)) continue;
        files().verifyFileDisk(Global::getDataFilePath() + u"." + languageText(i, TextId::LANGUAGECODEPAGE) + suffix);
        const int32_t flag = ContextLanguageSelect::isoCode2skinIndex(languageText(i, TextId::LANGUAGEISOCODE));
        if (!(int32_t(pFlags->skins.size()) > flag))
            ErrorManager::assertionFailed("Loader::loadStuff",
                                          u"pFlags->skins.size() > ContextLanguageSelect::isoCode2skinIndex(isoCode)",
                                          __FILE__, __LINE__);
    }
}

// A step of its own because the choice screen may come in between; by now defaultLanguage holds
// the single, kept, detected or picked language.
void Loader::stepSetLanguage(int32_t) {
    qel->pLanguage->setLanguage(qel->defaultLanguage);
}

void Loader::stepFontPages(int32_t n) {
    const LoaderFont* font = loadersteps::fontPagesOf(n);
    // The empty last argument makes fontRes use the current language's code page, which is why the
    // language is set first.
    fontRes(false, font->pageBase, u"", font->folder, u"");
}

void Loader::stepBuildFont(int32_t n) {
    const LoaderFont* row = loadersteps::fontBuildOf(n);
    auto* font = new FontQuad();
    // The row holds a pointer to a member of Global, so the table decides which font pointer is
    // filled.
    getGlobal()->*(row->member) = font;
    // The spacing goes into each glyph as it is added, so the metrics come first.
    font->bWhiteCacheBackground = row->bCacheClearToWhite;
    font->blankWidth = row->spaceWidth;
    font->spacing = row->symbolSpacing;
    font->fontUppercaseLineRaw = row->capitalTop;
    font->fontLowercaseLineRaw = row->lowercaseTop;
    font->bUseFontCache = row->bUseCache;
    if (row->bFirstPageOnly) {
        // The number 1 matches the page names made by loadFontPages, which counts from 1.
        const std::u16string page = std::u16string(row->pageBase) + u"1";
        font->addSourceTexture(resources().find<Texture>(true, page), kTinyFontFirstCode);
    } else {
        font->addSourceTextures(row->pageBase);
    }
    if (row->bComposite) font->setCompositeChars();
    // Comes last, when the glyphs and the composite characters are in place.
    font->createFontCache();
    res(font, row->name);
}

void Loader::stepFinish(int32_t) {
    getGlobal()->initPostLoader();
    // The loader only asks to be closed; what it loaded hangs on Global's root and stays.
    closeRequested = true;
}

// The root takes the object as a child, so it outlives this screen, which is deleted when closed.
// The resource manager gets the name for later lookups.
void Loader::res(QelBase* object, const std::u16string& name) {
    getGlobal()->pRoot->appendChild(object);
    resources().addResource(object, name);
}

// Each frame gets the texture's name and its index, so the first frame of bearHand is found as
// bearHand:0.
void Loader::textureRes(Texture* texture, const std::u16string& name) {
    res(texture, name);
    for (size_t i = 0; i < texture->skins.size(); ++i)
        resources().addResource(texture->skins[i], format(u"%s:%d", name, int32_t(i)));
}

// Loads a font's normal pages, its extra pages and the code page's table from that code page's
// archive. An empty code page means the current language's. It calls itself in two cases: as a dry
// run for each language while archives are built, and once more with the fallback code page when
// the font has no first page.
void Loader::fontRes(bool bDryRun, const std::u16string& resourceName, const std::u16string& pathPrefix,
                     const std::u16string& fontName, std::u16string codePage) {
    if (codePage.empty()) {
        // Building the archives: every language's pages pass through the file manager to be recorded.
        if (files().bCreateWad)
            for (int32_t i = 0; i < kLanguages; ++i)
                fontRes(true, resourceName, pathPrefix, fontName, languageText(i, TextId::LANGUAGECODEPAGE));
        codePage = qel->pLanguage->getText(TextId::LANGUAGECODEPAGE);
    }
    // Everything up to the switch back to the main archive is read from the code page's own
    // archive.
    files().useWad(Global::getDataFilePath() + u"." + codePage);
    loadFontPages(bDryRun, u"%sgfx/font/%s/%s-%d.tga", u"%s%d", kFontPageFlags, resourceName, pathPrefix, fontName,
                  codePage);
    loadFontPages(bDryRun, u"%sgfx/font/%s/extra-%s-%d.tga", u"%sExtra%d", kFontExtraPageFlags, resourceName,
                  pathPrefix, fontName, codePage);
    // One table per code page, shared by all its fonts.
    const std::u16string tableName = format(u"%s.codepointLUT", codePage);
    const std::u16string tableFile = format(u"%sgfx/font/%s/%s.codepointLUT.bin", pathPrefix, codePage, codePage);
    // The table may already be there from another font with the same code page; then it is not
    // loaded again.
    if (!resources().find(false, tableName) && files().fileExists(tableFile)) {
        if (bDryRun)
            std::make_unique<MemoryFile>(0, tableFile).reset();
        else
            res(new MemoryFile(0, tableFile), tableName);
    }
    files().useWad(Global::getDataFilePath());
    // Page 1 being registered is the sign of success. Extra pages alone do not count, because
    // their names contain Extra.
    if (bDryRun || resources().find(false, resourceName + u"1")) return;
    // Stops the recursion: when even the fallback has no first page there is nothing left to try.
    if (codePage == kFallbackCodePage)
        QEL_FATAL("Loader::fontRes", format(u"Could not find any 8-bit glyphs for font '%s'", fontName));
    // The glyph codes still go through the current language's code page when the font is built.
    fontRes(false, resourceName, pathPrefix, fontName, kFallbackCodePage);
}
