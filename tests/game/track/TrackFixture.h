#pragma once
// Shared pieces of the track tests: the play field's sheets (cars 120 units wide, so a body is 96 long), a
// stand-in level with one colour and wagons of every type, tracks built from points, and the sounds the
// play field asks for, heard instead of played.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/PlayFieldFixture.h"
#include "game/cargo/Cargo.h"
#include "game/cargo/CargoSlot.h"
#include "game/level/GameSound.h"
#include "game/track/Car.h"
#include "game/track/CarCompanion.h"
#include "game/track/Track.h"
#include "game/track/Train.h"
#include "game/track/TrainSet.h"

namespace tracktest {

inline std::vector<std::pair<std::u16string, int32_t>> heard;

inline void listen(std::u16string_view name, int32_t semitones) {
    heard.emplace_back(name, semitones);
}

// The sounds heard so far with that name, as their semitones.
inline std::vector<int32_t> heardOf(const std::u16string& name) {
    std::vector<int32_t> out;
    for (const auto& [n, s] : heard)
        if (n == name) out.push_back(s);
    return out;
}

// The sheets of the items that sit in slots and fly: colour items, wildcard, fireball, bonuses, placement
// icons.
inline void addItemSheets(fieldtest::Sheets& sheets) {
    sheets.add("cargo", 16, 16, {0xFFFF1010u, 0xFFFF8000u, 0xFFFFFF00u, 0xFF00C000u, 0xFF00FFFFu, 0xFF0000FFu,
                                 0xFFFF40FFu, 0xFFFFFFFFu});
    sheets.add("wildcard", 16, 16, {0xFFC0C0C0u});
    sheets.add("fireball", 20, 20, {0xFFFFA000u});
    sheets.add("bonus", 16, 16, std::vector<uint32_t>(8, 0xFFE0E0E0u));
    sheets.add("placementIcons", 20, 20, {0xFFFFFFFFu, 0xFFFFFFFFu});
}

class TrackTest : public fieldtest::PlayFieldTest {
protected:
    void SetUp() override {
        PlayFieldTest::SetUp();
        heard.clear();
        GameSound::listener = listen;
        sheets->add("car", 120, 20, {0xFF802020u, 0xFF208020u, 0xFF202080u, 0xFF808020u, 0xFF404040u});
        sheets->add("dock", 16, 16, std::vector<uint32_t>(9, 0xFFFFFFFFu));
        sheets->add("ladder", 64, 16, {0xFF20C040u});
        sheets->add("flare", 4, 4, {0xFFFFC020u});
        sheets->add("heart", 8, 8, {0xFFFF0000u, 0xFFFF2020u});
        sheets->add("smoke", 8, 8, {0xFF8090A0u});
        addItemSheets(*sheets);
        level = std::make_unique<fieldtest::StandInLevel>();
        level->cargoStats.init();
        level->cargoStats.enabledColours[0] = true;
        level->cargoStats.wagonWeights = {0, 1, 1, 1};
    }
    void TearDown() override {
        tracks.clear();
        level.reset();
        GameSound::listener = nullptr;
        PlayFieldTest::TearDown();
    }

    // A straight track along x through (-200, 0) to (3000, 0) with the markers given and derived.
    Track& straightTrack(float create = 260, float tunnel = 1514) {
        return addTrack({{-200, 0, 0}, {1400, 0, 0}, {3000, 0, 0}}, {{400, 0, 0}, {400, 0, 0}, {400, 0, 0}}, create,
                        tunnel);
    }
    Track& addTrack(const std::vector<Vector3>& points, const std::vector<Vector3>& tangents, float create,
                    float tunnel) {
        auto track = std::make_unique<Track>();
        track->path.points = points;
        track->path.tangents = tangents;
        track->createLambda = create;
        track->tunnelLambda = tunnel;
        track->helpLambda = tunnel;
        track->init();
        tracks.push_back(std::move(track));
        return *tracks.back();
    }
    // A new train set on the track with its engine's front at the distance.
    TrainSet& addSet(Track& track, float front, int32_t planned = 0) {
        auto* set = new TrainSet(nullptr);
        set->plannedSlots = planned;
        track.addTrainSet(set);
        set->firstTrain()->firstCar()->trackFront = front;
        return *set;
    }
    // Appends a wagon of the type, its slots wanting the kind, to the train.
    Car* addWagon(Train& train, int32_t type, int32_t kind = 0) {
        Car* car = Car::createByType(type);
        for (BasicLink* n = car->slots.firstChild; n; n = n->next) static_cast<CargoSlot*>(n)->setKind(kind);
        train.addCar(car, true);
        return car;
    }
    // Fills every slot of the car with a docked item of its colour.
    static void fillCar(Car& car) {
        for (BasicLink* n = car.slots.firstChild; n; n = n->next) static_cast<CargoSlot*>(n)->fill(false);
    }
    static std::vector<Car*> carsOf(const Train& train) {
        std::vector<Car*> cars;
        for (Car* car = train.firstCar(); car; car = car->carBehind()) cars.push_back(car);
        return cars;
    }
    static std::vector<Train*> trainsOf(const TrainSet& set) {
        std::vector<Train*> trains;
        for (BasicLink* n = set.trains->firstChild; n; n = n->next)
            if (!n->dead) trains.push_back(static_cast<Train*>(n));
        return trains;
    }

    std::unique_ptr<fieldtest::StandInLevel> level;
    std::vector<std::unique_ptr<Track>> tracks;
};

}  // namespace tracktest
