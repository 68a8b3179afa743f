#pragma once
// The cargo tests: a level screen set up off the stack (not playing), a straight test track of its own with
// trains of wagons whose slot colours the test chooses, every play-field sound heard by name, and helpers to
// fly, dock and hand items around.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LevelFixture.h"
#include "engine/media/Camera.h"
#include "game/cargo/Cargo.h"
#include "game/cargo/CargoSlot.h"
#include "game/cargo/Chain.h"
#include "game/cargo/Launcher.h"
#include "game/effects/FloatingScoreText.h"
#include "game/level/LevelBase.h"
#include "game/track/Car.h"
#include "game/track/Track.h"
#include "game/track/Train.h"
#include "game/track/TrainSet.h"

namespace cargotest {

inline std::vector<std::pair<std::u16string, int32_t>> heard;

// The sounds heard so far with that name, as their semitones.
inline std::vector<int32_t> heardOf(const std::u16string& name) {
    std::vector<int32_t> out;
    for (const auto& [n, s] : heard)
        if (n == name) out.push_back(s);
    return out;
}

class CargoTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        heard.clear();
        GameSound::listener = [](std::u16string_view name, int32_t semitones) { heard.emplace_back(name, semitones); };
        screen = makeLevel(1, true);
        screen->level->launchPoints = {{0, -120, 0}};
        screen->launcher->launchPointIndex = -1;
        screen->launcher->nextLaunchPoint();
    }
    void TearDown() override {
        // The slots leave the level's statistics while the level screen still exists.
        track.reset();
        delete screen;
        LevelTest::TearDown();
    }

    // A straight track along y = 0 from x = -600 to 1400 (distance s lies near x = s - 600), created at 100,
    // its tunnel at 1500.
    Track& straightTrack() {
        track = std::make_unique<Track>();
        track->path.points = {{-600, 0, 0}, {400, 0, 0}, {1400, 0, 0}};
        track->path.tangents = {{333, 0, 0}, {333, 0, 0}, {333, 0, 0}};
        track->createLambda = 100;
        track->tunnelLambda = 1500;
        track->helpLambda = 1500;
        track->init();
        return *track;
    }
    // A train set on the test track, its engine's front at the distance, followed by wagons whose slots want
    // the kinds given per wagon (one to three slots each); laid out, its slots ticked once.
    Train& train(float front, const std::vector<std::vector<int32_t>>& wagons) {
        if (!track) straightTrack();
        auto* set = new TrainSet(nullptr);
        track->addTrainSet(set);
        Train& t = *set->firstTrain();
        t.firstCar()->trackFront = front;
        for (const std::vector<int32_t>& kinds : wagons) {
            Car* car = Car::createByType(static_cast<int32_t>(kinds.size()));
            size_t i = 0;
            for (BasicLink* n = car->slots.firstChild; n; n = n->next) static_cast<CargoSlot*>(n)->setKind(kinds[i++]);
            t.addCar(car, true);
        }
        settle(t);
        return t;
    }
    // Lays the train out and ticks its slots without time passing.
    void settle(Train& t) {
        t.layout();
        for (Car* car = t.firstCar(); car; car = car->carBehind()) {
            car->updateVisuals();
            for (BasicLink* n = car->slots.firstChild; n; n = n->next) static_cast<CargoSlot*>(n)->tick(clock, 0);
        }
    }
    // The level's statistics of this frame, as the level screen gathers them.
    void registerSlots(Train& t) {
        screen->cargoStats.reset();
        for (Car* car = t.firstCar(); car; car = car->carBehind()) car->registerSlots();
    }
    // The slots of the train's wagons, front first.
    static std::vector<CargoSlot*> slotsOf(Train& t) {
        std::vector<CargoSlot*> slots;
        for (Car* car = t.firstCar(); car; car = car->carBehind())
            for (BasicLink* n = car->slots.firstChild; n; n = n->next)
                if (!n->dead) slots.push_back(static_cast<CargoSlot*>(n));
        return slots;
    }
    // A new item of the type flying at the point: in the flight group, flying, placed.
    Cargo* flyingAt(int32_t type, const Vector3& at) {
        Cargo* item = Cargo::createByType(type);
        item->body.position = at;
        item->gotoState(Cargo::kFlying, 0);
        screen->flightGroup->appendChild(item);
        item->position = at;
        item->updateVisuals();
        return item;
    }
    // The pointer at a world point (the world layer's camera looks at (0, 16) from half the screen's width).
    void pointAt(const Vector3& world) {
        leveltest::pointerInVirtualUnits() = {world.x + 400, world.y - 16 + 240, 0};
        screen->worldLayer->updatePointer();
    }
    // One launcher frame with the action.
    void launcherFrame(int32_t action, double dt = kStep) {
        screen->inputAction = action;
        clock += dt;
        screen->launcher->tick(clock, dt);
        screen->inputAction = GameController::ACTION_NONE;
    }
    // The floating texts shown so far.
    std::vector<std::u16string> captions() const {
        std::vector<std::u16string> texts;
        for (BasicLink* node = screen->effectsGroup->firstChild; node; node = node->next)
            if (auto* text = dynamic_cast<FloatingScoreText*>(static_cast<QelBase*>(node))) texts.push_back(text->text);
        return texts;
    }
    static int32_t countChildren(const QelBase& group) {
        int32_t n = 0;
        for (BasicLink* node = group.firstChild; node; node = node->next) n += node->dead ? 0 : 1;
        return n;
    }

    GameController* screen = nullptr;
    std::unique_ptr<Track> track;
    double clock = 0;
};

}  // namespace cargotest
