#pragma once
// An engine with a log and a settings store, the media hooks installed, and an input service over stand-in
// devices: a keyboard the test pushes keys into and game pads whose state the test sets. frame() runs one
// input update with a chosen frame step.
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/MediaHooks.h"
#include "engine/media/QelInput.h"
#include "engine/media/TouchPoint.h"

class FakeGamePad : public platform::GamePad {
public:
    bool setAxisRange(Axis axis, int32_t, int32_t) override { return axis == AxisX ? hasX : hasY; }
    void poll() override { ++polls; }
    bool readState(platform::GamePadState& out) override {
        if (!readable) return false;
        out = state;
        return true;
    }
    void acquire() override { ++acquires; }

    platform::GamePadState state;
    bool hasX = true;
    bool hasY = true;
    bool readable = true;
    int polls = 0;
    int acquires = 0;
};

// Pads the test describes; each that opens is created when the input service asks for it.
class FakeInputDevices : public platform::InputDevices {
public:
    struct Pad {
        std::string name;
        bool opens = true;
        bool hasX = true;
        bool hasY = true;
        FakeGamePad* device = nullptr;  // set when opened; owned by the input service
    };

    std::vector<platform::GamePadInfo> listGamePads() override {
        std::vector<platform::GamePadInfo> list;
        for (const Pad& pad : pads) list.push_back({pad.name, pad.name + " product"});
        return list;
    }
    std::unique_ptr<platform::GamePad> openGamePad(int index, std::string& error) override {
        Pad& pad = pads.at(static_cast<size_t>(index));
        if (!pad.opens) {
            error = "device busy";
            return nullptr;
        }
        auto device = std::make_unique<FakeGamePad>();
        device->hasX = pad.hasX;
        device->hasY = pad.hasY;
        pad.device = device.get();
        return device;
    }

    std::vector<Pad> pads;
};

class InputEngine {
public:
    explicit InputEngine(const std::string& settingsText = "") {
        ByteBuffer bytes;
        bytes.append(settingsText.data(), static_cast<uint32_t>(settingsText.size()));
        settings = std::make_unique<MemoryIniFile>(bytes);
        log.engine.pUserSettings = settings.get();
        previousHooks = qelHooks;
        qelHooks = &hooks;
    }
    ~InputEngine() {
        stop();
        qelHooks = previousHooks;
        log.engine.pUserSettings = nullptr;
    }

    // Starts the input service with the pads described so far; the keyboard is the stand-in's own.
    QelInput& start(std::vector<FakeInputDevices::Pad> pads = {}) {
        auto owned = std::make_unique<FakeInputDevices>();
        owned->pads = std::move(pads);
        devices = owned.get();
        input = std::make_unique<QelInput>(std::move(owned));
        log.engine.pQelInput = input.get();
        return *input;
    }
    void stop() {
        log.engine.pQelInput = nullptr;
        input.reset();
        devices = nullptr;
    }

    // One ticking frame's input update after a frame step of dt seconds.
    void frame(double dt = 0.02) {
        log.engine.frameTimer.previousTick = log.engine.frameTimer.currentTick;
        log.engine.frameTimer.currentTick += dt;
        ++log.engine.frameCounter;
        input->update();
    }
    platform::KeyboardDevice& keyboard() { return devices->keyboard(); }
    FakeGamePad& pad(int i) { return *devices->pads.at(static_cast<size_t>(i)).device; }
    bool logHas(const std::string& line) const {
        for (const std::string& l : log.logTexts())
            if (l == line) return true;
        return false;
    }

    LoggedEngine log;
    Qel& engine = log.engine;
    std::unique_ptr<MemoryIniFile> settings;
    MediaHooks hooks;
    QelHooks* previousHooks = nullptr;
    FakeInputDevices* devices = nullptr;
    std::unique_ptr<QelInput> input;
};
