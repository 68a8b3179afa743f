// A level on a real window with the game's own pictures: a train runs in on a straight track and a scripted
// player throws one item into a wrong slot, pulls it back with the claw, then throws items into matching
// slots. Frames are read back while an item flies, while the claw carries the wrong item and once items lie
// docked; with RIMO_TEST_PICTURES set to a folder they are also written there as PPM pictures to look at.
#include <cmath>
#include <set>

#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/maths/Random.h"
#include "engine/media/Skin.h"
#include "engine/media/Texture.h"
#include "frontend/loading/LoaderSteps.h"
#include "game/CargoFixture.h"
#include "platform/Window.h"

namespace {

using cargotest::CargoTest;

constexpr int kWidth = 800, kHeight = 480;

class CargoDisplayTest : public CargoTest {
protected:
    void SetUp() override {
        std::string missing;
        auto device = drawingtest::openWindowDevice("cargo display test", window, missing);
        if (!device) RIMO_STAND_IN_MISSING() << missing;
        start(std::move(device));
        started = true;
        fe.qel().bWindowActive = false;  // no pointer sprite in the pictures
        fe.qel().bEnableDelayedLoad = false;
        fe.qel().pQelGraphics->bHighDetail = true;  // shadows and sparkles
        loadGameArt();
        game().gameConfiguration.bInGameMusic = 0;
        game().gameConfiguration.bColorizeMouse = 1;
        GameSound::listener = [](std::u16string_view name, int32_t s) { cargotest::heard.emplace_back(name, s); };
        sharedRandom.setSeed(38);  // the same wagons and items whichever tests ran before
        screen = makeLevel(1, true);
    }
    void TearDown() override {
        if (!started) return;
        if (screen && screen->parent) fe.stack().removeChild(screen);
        delete screen;
        screen = nullptr;
        art.clear();
        LevelTest::TearDown();
        window.reset();
    }

    // The pictures the play field draws, from the game's data archive.
    void loadGameArt() {
        LevelTest::loadGameArt({u"cargo", u"wildcard", u"fireball", u"bonus", u"launcher", u"chain", u"beam",
                                      u"bowstring", u"placementIcons", u"dock", u"car", u"flare", u"heart", u"smoke",
                                      u"ladder"});
    }

    // A straight track across the screen in place of the level design's tracks; the level is played from
    // now on, so the track asks for its trains.
    void playOnStraightTrack() {
        auto* straight = new Track();
        straight->path.points = {{-700, 40, 0}, {0, 40, 0}, {700, 40, 0}};
        straight->path.tangents = {{233, 0, 0}, {233, 0, 0}, {233, 0, 0}};
        straight->createLambda = 150;
        straight->tunnelLambda = 1250;
        straight->helpLambda = 1250;
        straight->init();
        screen->level->trackGroup->destroyChildren();
        screen->level->trackGroup->appendChild(straight);
        fe.stack().push(screen);
        screen->gotoState(GameController::STATE_PLAYING, 0);
    }

    // One frame with a mouse button pressed (-1: none) and the pointer at the world point.
    void frameWith(int button, const Vector3& at) {
        pointAt(at);
        fe.input.mouseButtons = fe.input.mouseButtonsPrev = {};
        if (button >= 0) fe.input.mouseButtons[size_t(button)] = 1;
        frame();
        fe.input.mouseButtons = {};
    }
    // Frames (without a press) until the condition holds; false after the limit.
    template <typename Condition>
    bool waitFor(Condition done, int frames, const Vector3& at) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            frameWith(-1, at);
        }
        return done();
    }
    // Where to aim for the slot: ahead of it by how far its train runs while the item flies there.
    Vector3 leadFor(CargoSlot* slot) const {
        const Vector3 from = screen->launcher->position;
        const float flight = vec3Distance(from, slot->boundsCentre) / Launcher::kThrowSpeed;
        const float speed = slot->pCar && slot->pCar->train ? slot->pCar->train->body.velocity.x : 0;
        return slot->boundsCentre + Vector3(speed * flight, 0, 0);
    }
    // The rightmost open, empty, visible slot on the screen that the kind matches, or that it does not match
    // and whose neighbours would not take it instead.
    CargoSlot* emptySlot(int32_t kind, bool matching) const {
        CargoSlot* best = nullptr;
        for (CargoStatsSlot* open : screen->cargoStats.openSlots) {
            auto* slot = dynamic_cast<CargoSlot*>(open);
            if (!slot || slot->pItem || slot->bHidden || Cargo::typeMatches(kind, slot->wantedKind) != matching)
                continue;
            // A wrong item next to an empty slot of its colour would move over there.
            const auto takes = [&](CargoSlot* n) { return n && !n->pItem && Cargo::typeMatches(kind, n->wantedKind); };
            if (!matching && (takes(slot->previousSlot()) || takes(slot->nextSlot()))) continue;
            if (slot->boundsCentre.x < -360 || slot->boundsCentre.x > 360) continue;
            if (!best || slot->boundsCentre.x > best->boundsCentre.x) best = slot;
        }
        return best;
    }
    // The launcher moves right below the point so that its throw goes straight up and crosses no other slot.
    void standBelow(const Vector3& at) {
        screen->level->launchPoints = {{at.x, -120, 0}};
        screen->launcher->launchPointIndex = -1;
        screen->launcher->nextLaunchPoint();
    }
    // The frame drawn and read back.
    std::vector<uint32_t> picture(const std::string& name) {
        fe.drawing.graphics->clearLetterbox();
        fe.stack().draw();
        return drawingtest::readBackPicture(*fe.drawing.graphics, name);
    }
    // Pixels that are not the black clear colour within r of a world point.
    static int litAround(const std::vector<uint32_t>& pixels, const Vector3& world, int r) {
        const int cx = int(std::lround(world.x)) + kWidth / 2, cy = kHeight / 2 - int(std::lround(world.y - 16));
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && (pixels[size_t(y * kWidth + x)] & 0xFFFFFFu))
                    ++n;
        return n;
    }

    // The slot that holds the item (compared by address only: the item may be gone); null when none does.
    CargoSlot* slotHolding(const Cargo* item) {
        for (Track* t : screen->level->getTracks())
            for (BasicLink* set = t->trainSets->firstChild; set; set = set->next)
                for (BasicLink* piece = static_cast<TrainSet*>(set)->trains->firstChild; piece; piece = piece->next)
                    for (CargoSlot* slot : slotsOf(*static_cast<Train*>(piece)))
                        if (slot->pItem == item) return slot;
        return nullptr;
    }

    std::unique_ptr<platform::Window> window;
    bool started = false;
};

TEST_F(CargoDisplayTest, AScriptedPlayerThrowsMissesClawsBackAndMatches) {
    constexpr int kLeft = 0, kRight = 1;
    const Vector3 up{0, 200, 0};
    playOnStraightTrack();
    Launcher* launcher = screen->launcher;
    ASSERT_TRUE(waitFor([&] { return launcher->state == Launcher::STATE_READY; }, 400, up)) << "the train arrived";
    // Once the train has slowed down from its run-in and a wrong slot for the loaded item is in reach.
    ASSERT_TRUE(waitFor(
        [&] {
            Cargo* loaded = launcher->getLoadedItem();
            CargoSlot* slot = loaded ? emptySlot(loaded->type, false) : nullptr;
            return slot && std::fabs(slot->pCar->train->body.velocity.x) < 60;
        },
        400, up));

    // A throw into a wrong slot: a miss, the item docks there and is marked.
    Cargo* item = launcher->getLoadedItem();
    CargoSlot* wrongSlot = emptySlot(item->type, false);
    standBelow(leadFor(wrongSlot));
    frameWith(kLeft, leadFor(wrongSlot));
    ASSERT_EQ(item->state, Cargo::kFlying);
    frameWith(-1, leadFor(wrongSlot));
    const std::vector<uint32_t> flying = picture("cargo-flying");
    EXPECT_GT(litAround(flying, item->position, 8), 60) << "the flying item shows";
    ASSERT_TRUE(waitFor([&] { return item->state == Cargo::kDocked; }, 40, up));
    EXPECT_EQ(screen->incorrectPlacements, 1);
    ASSERT_NE(item->pSlot, nullptr);
    waitFor([&] { return false; }, 2, up);
    const std::vector<uint32_t> missed = picture("cargo-miss");
    EXPECT_GT(litAround(missed, item->pSlot->boundsCentre, 12), 200) << "the wrong item under its mark";

    // The claw pulls it back out and brings it home as the loaded item.
    frameWith(kRight, item->position);
    ASSERT_EQ(launcher->pChain->state, Chain::STATE_OUT);
    for (int i = 0; i < 60 && launcher->pChain->pItem != item && item->pSlot; ++i) frameWith(-1, item->position);
    ASSERT_EQ(launcher->pChain->pItem, item);
    const std::vector<uint32_t> carried = picture("cargo-claw");
    EXPECT_GT(litAround(carried, launcher->pChain->position, 10), 100) << "the claw head with the item";
    const Vector3 halfway = (launcher->pChain->position + launcher->position) * 0.5f;
    EXPECT_GT(litAround(carried, halfway, 3), 3) << "the chain";
    ASSERT_TRUE(waitFor([&] { return launcher->pChain->state == Chain::STATE_REST; }, 60, up));
    EXPECT_EQ(launcher->getLoadedItem(), item);

    // Then matches until four have docked. The first docked one is read back in the frame it settles, before
    // a finished wagon leaves the train.
    int32_t thrown = 0, shown = 0;
    for (int i = 0; i < 60 && (screen->correctPlacements < 4 || shown == 0); ++i) {
        if (!waitFor([&] { return launcher->state == Launcher::STATE_READY && launcher->getLoadedItem(); }, 40, up))
            break;
        Cargo* next = launcher->getLoadedItem();
        CargoSlot* target = next->type == CargoKind::kFireball ? nullptr : emptySlot(next->type, true);
        if (!target) {
            // Nothing on the screen wants it yet: more wagons come in.
            waitFor([&] { return false; }, 10, up);
            continue;
        }
        standBelow(leadFor(target));
        frameWith(kLeft, leadFor(target));
        ++thrown;
        // The item docks, or misses and leaves the screen (and is gone).
        waitFor([&] { return screen->flightGroup->firstChild == nullptr; }, 30, up);
        CargoSlot* holder = slotHolding(next);
        if (!holder) continue;
        waitFor([&] { return next->state == Cargo::kDocked; }, 10, up);
        if (shown > 0) continue;
        const std::vector<uint32_t> pixels = picture("cargo-docked");
        shown = litAround(pixels, holder->boundsCentre, 6) > 60 ? 1 : -1;
    }
    EXPECT_GE(screen->correctPlacements, 4) << thrown << " thrown";
    EXPECT_EQ(shown, 1) << "a docked item shows in its slot";
}

}  // namespace
