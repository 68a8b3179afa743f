#pragma once
// Shared pieces of the play-field tests: sprite sheets written as fixture pictures and registered as the
// loader registers them, a stand-in level screen with a depth manager, and an engine with a graphics service
// on a recording device (headless) and the resource manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/Skin.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureFixture.h"
#include "frontend/players/ProfileData.h"
#include "game/cargo/CargoTypeStats.h"
#include "game/level/DepthManager.h"
#include "game/level/PlayLevel.h"
#include "game/track/Car.h"
#include "support/TestSupport.h"

namespace fieldtest {

// Sprite sheets in the current folder: "<name>.tga" with its frames side by side, each one colour, and the
// atlas "<name>.tga.ini"; the sheet is registered under its name and frame i under "<name>:i".
class Sheets {
public:
    Texture* add(const std::string& name, int32_t frameWidth, int32_t frameHeight,
                 const std::vector<uint32_t>& frameColours) {
        return add(name, frameWidth, frameHeight, static_cast<int32_t>(frameColours.size()),
                   [&](int32_t frame, int32_t, int32_t) { return frameColours[static_cast<size_t>(frame)]; });
    }
    // The same with each pixel's colour given by frame and position within the frame.
    Texture* add(const std::string& name, int32_t frameWidth, int32_t frameHeight, int32_t frames,
                 const std::function<uint32_t(int32_t frame, int32_t x, int32_t y)>& colourAt) {
        const int32_t width = frameWidth * frames;
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * frameHeight);
        std::string atlas;
        for (int32_t f = 0; f < frames; ++f) {
            for (int32_t y = 0; y < frameHeight; ++y)
                for (int32_t x = 0; x < frameWidth; ++x)
                    pixels[static_cast<size_t>(y) * width + f * frameWidth + x] = colourAt(f, x, y);
            atlas += "[Skin " + std::to_string(f) + "]\nleft=" + std::to_string(f * frameWidth) +
                     "\ntop=0\nwidth=" + std::to_string(frameWidth) + "\nheight=" + std::to_string(frameHeight) + "\n";
        }
        texturetest::writeBytes(name + ".tga", texturetest::tgaBytes(width, frameHeight, pixels));
        texturetest::writeBytes(name + ".tga.ini", atlas);
        auto texture = std::make_unique<Texture>(0, utf8ToWString(name + ".tga"));
        const std::u16string wideName = utf8ToWString(name);
        qel->pResourceManager->addResource(texture.get(), wideName);
        for (size_t i = 0; i < texture->skins.size(); ++i)
            qel->pResourceManager->addResource(texture->skins[i], format(u"%s:%d", wideName, int32_t(i)));
        textures.push_back(std::move(texture));
        return textures.back().get();
    }

    std::vector<std::unique_ptr<Texture>> textures;
};

// Sheets read from the disk in a temporary current folder, found by name through a resource manager, for an
// engine with a graphics service; the folder, the file manager and the resource manager are given back when
// it goes.
class DiskSheets {
public:
    DiskSheets() : oldCwd(std::filesystem::current_path()) {
        std::filesystem::current_path(dir.path());
        files.bUseWad = false;
        qel->pFileManager = &files;
        qel->pResourceManager = &resources;
        qel->hq2x = 1;
    }
    ~DiskSheets() {
        sheets.textures.clear();
        qel->pResourceManager = nullptr;
        qel->pFileManager = nullptr;
        std::filesystem::current_path(oldCwd);
    }

    testsupport::TempDir dir;
    std::filesystem::path oldCwd;
    FileManager files;
    ResourceManager resources;
    Sheets sheets;
};

// The level screen in play, as the play-field objects see it: a depth manager, decoration depths, the
// level's fields the trains read and write, and a record of the services they call.
class StandInLevel : public PlayLevel {
public:
    StandInLevel() { PlayLevel::setCurrent(this); }
    ~StandInLevel() override {
        effects.destroyChildren();
        flight.destroyChildren();
        PlayLevel::setCurrent(nullptr);
    }

    DepthManager* getDepthManager() override { return manager.get(); }
    int32_t countDecorationsBelow(float depth) override {
        int32_t n = 0;
        for (float d : decorationDepths) n += d < depth ? 1 : 0;
        return n;
    }
    float getSprintFraction() override { return sprintFraction; }
    float getRefillFraction() override { return refillFraction; }
    float getTrainSpeedMax() override { return trainSpeedMax; }
    float getTrainSpeedMin() override { return trainSpeedMin; }
    float getPushFar() override { return pushFar; }
    float getPushNear() override { return pushNear; }
    float getSprintPush() override { return sprintPush; }
    float getCrowdPush() override { return crowdPush; }
    float getMixedWagonChance() override { return mixedWagonChance; }
    double getClock() override { return clock; }
    double getSlowUntil() override { return slowUntil; }
    double getStopUntil() override { return stopUntil; }
    double getReverseUntil() override { return reverseUntil; }
    Vector3 getShadowDirection() override { return shadowDirection; }
    CargoTypeStats& getCargoStats() override { return cargoStats; }
    QelBase* getEffectsGroup() override { return &effects; }
    QelBase* getFlightGroup() override { return &flight; }
    ProfileData* getCurrentProfile() override { return &profile; }
    void countCreatedSlots(int32_t count) override { slotsCreated = std::min(slotsCreated + count, slotBudget); }
    void spawnTrain(Track* track) override {
        ++spawnRequests;
        if (onSpawn) onSpawn(track);
    }
    void addScore(const Vector3& position, int32_t points, const std::u16string& text) override {
        scores.push_back({position, points, text});
        profile.addScore(points);
    }
    void onCarDone(Car* car) override {
        ++carsDone;
        slotsDone += car->countSlots();
    }
    void onTrainArrived() override { ++trainsArrived; }

    struct Score {
        Vector3 position;
        int32_t points;
        std::u16string text;
    };

    std::unique_ptr<DepthManager> manager = std::make_unique<DepthManager>();
    std::vector<float> decorationDepths;
    float sprintFraction = 0.5f, refillFraction = 0.75f;
    float trainSpeedMax = 1000, trainSpeedMin = -2000;
    float pushFar = 100, pushNear = 40, sprintPush = 2500, crowdPush = -1500;
    float mixedWagonChance = 0;
    double clock = 0, slowUntil = 0, stopUntil = 0, reverseUntil = 0;
    Vector3 shadowDirection{0.7071f, -0.7071f, 0};
    CargoTypeStats cargoStats;
    QelBase effects;
    QelBase flight;
    ProfileData profile;
    int32_t slotBudget = 1000, slotsCreated = 0;
    int32_t spawnRequests = 0, carsDone = 0, slotsDone = 0, trainsArrived = 0;
    std::function<void(Track*)> onSpawn;
    std::vector<Score> scores;
};

// Headless: files in a temporary current folder, a graphics service on a recording device that keeps the
// texture pixels, and the resource manager.
class PlayFieldTest : public texturetest::TextureEngine {
protected:
    void SetUp() override {
        TextureEngine::SetUp();
        fe.files->bUseWad = false;  // the sheets are read from the disk
        qel->pResourceManager = &resources;
    }
    void TearDown() override {
        sheets.reset();
        qel->pResourceManager = nullptr;
        TextureEngine::TearDown();
    }

    ResourceManager resources;
    std::unique_ptr<Sheets> sheets = std::make_unique<Sheets>();
};

}  // namespace fieldtest
