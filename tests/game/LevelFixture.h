#pragma once
// The level screen's tests: the game's application object over the front end's fixture services, the
// pictures and music streams the level looks up, sounds recorded by name instead of played, and a frame
// step of 0.05 s on every screen clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/ArcQuad.h"
#include "engine/media/Context.h"
#include "engine/media/DrawingFixture.h"
#include "engine/media/QelInput.h"
#include "engine/media/Skin.h"
#include "engine/media/Sound.h"
#include "engine/media/SoundStream.h"
#include "engine/media/Texture.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/loading/LoaderSteps.h"
#include "game/app/Game.h"
#include "game/level/GameController.h"
#include "game/level/GameSound.h"
#include "platform/Window.h"
#include "support/TestSupport.h"

namespace leveltest {

using GameFrontEnd = frontendtest::BasicFrontEnd<Game>;

inline std::vector<std::u16string>& playedSounds() {
    static std::vector<std::u16string> sounds;
    return sounds;
}

// The screens' sounds (GameSound) heard since listenToScreenSounds.
inline std::vector<std::u16string>& heardSounds() {
    static std::vector<std::u16string> sounds;
    return sounds;
}

inline Vector3& pointerInVirtualUnits() {
    static Vector3 pointer;
    return pointer;
}

class LevelTest : public ::testing::Test {
protected:
    static constexpr double kStep = 0.05;

    void SetUp() override { start(std::make_unique<drawingtest::CapturingGpuDevice>()); }
    void TearDown() override { stop(); }

    void start(std::unique_ptr<platform::GpuDevice> device) {
        fe.start(std::move(device));
        for (const auto& [name, colours] : pictures()) fe.addTexture(name, colours);
        addBendableHand();
        // Menu buttons play "mouseClick"; without an audio service the sound never loads.
        auto* click = new Sound(0, 4, u"sfx/mouseclick.ogg");
        game().pRoot->appendChild(click);
        fe.resources.addResource(click, u"mouseClick");
        // Streams over empty files, which only check that their file exists while loading is delayed.
        files.bUseWad = false;
        fe.qel().pFileManager = &files;
        fe.qel().bEnableDelayedLoad = true;
        for (const char16_t* name : {u"musicGame1", u"musicGame2", u"musicGame3", u"musicGame4", u"musicHurry"}) {
            const std::string path = musicDir.file(wstringToUtf8(name) + ".ogg");
            testsupport::writeFileBytes(path, {});
            auto* stream = new SoundStream(0, utf8ToWString(path));
            game().pRoot->appendChild(stream);
            fe.resources.addResource(stream, name);
        }
        fe.qel().frameTimer.previousTick = 0;
        fe.qel().frameTimer.currentTick = kStep;
        playedSounds().clear();
        GameController::playSound = [](const std::u16string& name) { playedSounds().push_back(name); };
        GameSound::listener = [](std::u16string_view, int32_t) {};  // the trains' sounds are theirs to test
        pointerInVirtualUnits() = {400, 240, 0};
        Context::pointerSource = [] { return pointerInVirtualUnits(); };
        fe.input.inputMode = QelInput::MOUSE;
        profile().resetGame();
    }
    void stop() {
        GameController::playSound = savedPlayer;
        GameSound::listener = nullptr;
        Context::pointerSource = savedPointer;
        fe.stop();
        fe.qel().pFileManager = nullptr;
    }

    Game& game() { return *fe.global; }
    ProfileData& profile() { return game().profileManager.profiles[game().profileManager.currentProfile]; }

    // A level screen for the level, registered with the game; set up at once when asked.
    GameController* makeLevel(int32_t levelNumber, bool setUp) {
        profile().level.set(levelNumber);
        auto* level = new GameController();
        game().gameController = level;
        if (setUp) level->setupLevel();
        return level;
    }
    // The bear's hand as the loader makes it: a bendable copy of its picture.
    void addBendableHand() {
        auto* hand = fe.resources.find<Texture>(true, u"bearHand");
        auto* bend = new ArcQuad();
        bend->vertical = true;
        bend->setFromQuad(fe.resources.find<Quad>(true, u"bearHand:0"));
        bend->segments = 8;
        bend->setupSegments();
        hand->skins.push_back(bend);
        fe.resources.addResource(bend, u"bearHand:bend");
    }
    // Records the screens' sounds by name in heardSounds instead of ignoring them.
    void listenToScreenSounds() {
        heardSounds().clear();
        GameSound::listener = [](std::u16string_view name, int32_t) { heardSounds().emplace_back(name); };
    }
    int heardCount(const char16_t* name) { return int(std::count(heardSounds().begin(), heardSounds().end(), name)); }
    // The named pictures read from the game's data archive through the loader's own table and registered
    // over the fixture's plain ones; the textures live in `art`.
    void loadGameArt(const std::set<std::u16string>& wanted) {
        FileManager archive;
        archive.bUseWad = true;
        archive.useWad(utf8ToWString(testsupport::buildPath("Vivadevi.dat")));
        FileManager* saved = fe.qel().pFileManager;
        fe.qel().pFileManager = &archive;
        for (const LoaderTexture& row : loadersteps::textures()) {
            if (!wanted.count(row.name)) continue;
            auto texture = std::make_unique<Texture>(row.flags, row.file);
            if (row.anchorFrame >= 0) texture->skins[size_t(row.anchorFrame)]->setAnchor(row.anchor);
            fe.resources.resources[row.name] = texture.get();
            for (size_t i = 0; i < texture->skins.size(); ++i)
                fe.resources.resources[format(u"%s:%d", std::u16string(row.name), int32_t(i))] = texture->skins[i];
            art.push_back(std::move(texture));
        }
        fe.qel().pFileManager = saved;
    }
    // One frame of the screen stack.
    void frame() { fe.stack().update(0, 0); }

    // User data saved by the world map goes to a folder of the test's own.
    testsupport::TempDir dataDir;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dataDir.path()};
    testsupport::TempDir musicDir;
    std::vector<std::unique_ptr<Texture>> art;  // loadGameArt's pictures
    FileManager files;
    GameFrontEnd fe;
    GameController::SoundPlayer savedPlayer = GameController::playSound;
    Context::PointerSource savedPointer = Context::pointerSource;

    // The pictures the level looks up, one colour per frame.
    static constexpr uint32_t kBarColour = 0xFF203080u;
    static constexpr uint32_t kPlateColour = 0xFF3060C0u;
    static constexpr uint32_t kLivesColour = 0xFFE02020u;
    static constexpr uint32_t kStarsColour = 0xFF20E020u;
    static constexpr uint32_t kProgressColour = 0xFF101010u;
    static constexpr uint32_t kFillColour = 0xFFE0E020u;
    static constexpr uint32_t kBearColour = 0xFF806040u;
    static constexpr uint32_t kBubbleColour = 0xFFFAFAFAu;
    static constexpr uint32_t kMapColour = 0xFF3A7A3Au;
    static constexpr uint32_t kTrainColour = 0xFFC02020u;
    static constexpr uint32_t kStationColour = 0xFF2020C0u;
    static std::vector<std::pair<std::u16string, std::vector<uint32_t>>> pictures() {
        const uint32_t grey = 0xFF808080u;
        return {{u"HUDbar", {kBarColour, kPlateColour}},
                {u"HUDicons", {kLivesColour, kStarsColour}},
                {u"HUDprogress", {kProgressColour, kFillColour}},
                {u"howToPlay", {grey, grey, grey}},
                {u"bonus", std::vector<uint32_t>(8, grey)},
                {u"cargo", {0xFFFF1010u, 0xFFFF8000u, 0xFFFFFF00u, 0xFF00C000u, 0xFF00FFFFu, 0xFF0000FFu, 0xFFFF40FFu,
                            0xFFFFFFFFu}},
                {u"wildcard", {0xFFC0C0C0u}},
                {u"fireball", {0xFFFFA000u}},
                {u"placementIcons", {grey, grey}},
                {u"chain", {grey}},
                {u"beam", {grey}},
                {u"bowstring", {grey, grey, grey, grey, grey}},
                {u"car", std::vector<uint32_t>(5, grey)},
                {u"dock", std::vector<uint32_t>(9, grey)},
                {u"ladder", {grey}},
                {u"flare", {grey}},
                {u"heart", {grey, grey}},
                {u"smoke", {grey}},
                {u"launcher", {grey, grey, grey}},
                {u"speechArrow", {0xFFFFFFFFu, 0xFFFFFFFFu}},
                {u"bear", {kBearColour, 0xFF000000u, 0xFF000000u}},
                {u"bearHand", {kBearColour}},
                {u"speechBubble", {kBubbleColour}},
                {u"gui-game-button-speech", {kBubbleColour, 0xFFF0F0F0u}},
                {u"worldMap", {kMapColour}},
                {u"worldMapMarkers", {kTrainColour, kStationColour}},
                {u"awardRibbon", {0xFF2040A0u}},
                {u"awardStar", {0xFFFFFFFFu}}};
    }
};

// The same on a real window (skipped without one), with the pointer sprite off.
class LevelWindowTest : public LevelTest {
protected:
    void SetUp() override {
        std::string missing;
        auto device = drawingtest::openWindowDevice("level display test", window, missing);
        if (!device) RIMO_STAND_IN_MISSING() << missing;
        start(std::move(device));
        fe.qel().bWindowActive = false;  // no pointer sprite in the picture
        started = true;
    }
    void TearDown() override {
        if (started) stop();
        window.reset();
    }
    // One frame of the stack, read back (and kept under the name when RIMO_TEST_PICTURES names a folder).
    std::vector<uint32_t> picture(const std::string& name) {
        frame();
        fe.drawing.graphics->clearLetterbox();
        fe.stack().draw();
        return drawingtest::readBackPicture(*fe.drawing.graphics, name);
    }
    // How many pixels of the colour lie in the box (screen units, origin in the centre, y up; clipped).
    static int count(const std::vector<uint32_t>& pixels, uint32_t colour, int left, int bottom, int right, int top) {
        int n = 0;
        for (int y = std::max(bottom, -239); y < std::min(top, 240); ++y)
            for (int x = std::max(left, -400); x < std::min(right, 400); ++x)
                n += pixels[size_t(239 - y) * 800 + size_t(400 + x)] == (colour & 0xFFFFFFu);
        return n;
    }

    std::unique_ptr<platform::Window> window;
    bool started = false;
};

}  // namespace leveltest
