/*
 * Lets a test drive the engine's frame with no real device and no real waiting. Constructing a
 * RecordingHooks installs it in the global qelHooks, and the calls it then receives are appended
 * by name to one vector, so a test can check their order as well as their presence. A ModeListener
 * writes to whatever vector it is given; handing it the hooks' own one interleaves both in a
 * single sequence. Time is a plain number of seconds that the sleeps advance, and updateRoot too
 * once workClock is set.
 */
#pragma once
// Stand-ins for what the engine's frame reaches outside the foundation: upper services that record every
// call, a graphics device whose state the test sets, and a clock that only moves when told.
#include <string>
#include <vector>

#include "engine/foundation/core/QelHooks.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/foundation/time/QelTimer.h"

class FakeClock : public QelTimer::Clock {
public:
    double now() override { return t; }
    // With t at 100, a target of 100.02 and an oversleep of 0.005, this records 0.02 and leaves t
    // at 100.025. A target already past records a negative length and does not turn t back, yet
    // oversleep is still added.
    void sleepUntil(double target) override {
        sleeps.push_back(target - t);
        if (target > t) t = target;
        t += oversleep;
    }
    void sleepMilliseconds(uint32_t ms) override {
        plainSleeps.push_back(ms);
        // Dividing by 1000.0 keeps the fraction, so 5 ms adds 0.005; oversleep plays no part here.
        t += ms / 1000.0;
    }

    double t = 100.0;
    double oversleep = 0.0;
    std::vector<double> sleeps;         // lengths asked of sleepUntil
    std::vector<uint32_t> plainSleeps;  // milliseconds asked of sleepMilliseconds
};

class RecordingHooks : public QelHooks {
public:
    // Instances may nest, but must be destroyed in reverse order for the right previous hooks to
    // come back.
    RecordingHooks() : previous(qelHooks) { qelHooks = this; }
    ~RecordingHooks() override { qelHooks = previous; }

    void onQELmodeChange(QelService service, int32_t oldMode, int32_t newMode) override {
        // Indexed by the service's numeric value without a range check, so the order must follow
        // QelService.
        static const char* const names[] = {"pointer", "input",   "graphics", "audio",
                                            "font",    "console", "network",  "language"};
        calls.push_back(std::string(names[static_cast<int>(service)]) + " " + std::to_string(oldMode) + ">" +
                        std::to_string(newMode));
    }
    // Leaves no entry in calls, and neither does isKeyHeld.
    int32_t testCooperativeLevel() override { return deviceLevel; }
    bool restorePresentation() override {
        // Recorded before the result is known, so failed attempts show up too.
        calls.push_back("restorePresentation");
        return restoreSucceeds;
    }
    void updateInput() override { calls.push_back("updateInput"); }
    void updateAudio() override { calls.push_back("updateAudio"); }
    void updateRoot(QelBase*) override {
        calls.push_back("updateRoot");
        if (workClock) workClock->t += workPerFrame;  // the screens' work takes clock time
    }
    void updatePointerTracker(QelBase*) override { calls.push_back("updatePointerTracker"); }
    void updateConsole() override { calls.push_back("updateConsole"); }
    void beginScene() override { calls.push_back("beginScene"); }
    void clearLetterbox() override { calls.push_back("clearLetterbox"); }
    void drawRoot(QelBase*) override { calls.push_back("drawRoot"); }
    void takeScreenshot(QelBase*) override { calls.push_back("takeScreenshot"); }
    void drawConsole() override { calls.push_back("drawConsole"); }
    void drawDebugOverlay() override { calls.push_back("drawDebugOverlay"); }
    void endScene() override { calls.push_back("endScene"); }
    void flip() override { calls.push_back("flip"); }
    void clearTypedChar() override { calls.push_back("clearTypedChar"); }
    bool isKeyHeld(int32_t scanCode) override {
        for (int32_t key : heldKeys)
            if (key == scanCode) return true;
        return false;
    }

    FakeClock* workClock = nullptr;
    double workPerFrame = 0.0;
    int32_t deviceLevel = kDeviceOk;
    bool restoreSucceeds = true;
    std::vector<int32_t> heldKeys;
    std::vector<std::string> calls;

private:
    QelHooks* previous;
};

// An engine object that writes every mode step it is told about into the shared call record.
class ModeListener : public QelBase {
public:
    // The record is kept by reference and must outlive the listener.
    ModeListener(std::vector<std::string>& record, std::string listenerName)
        : calls(record), name(std::move(listenerName)) {}
    void onQELmodeChange(int32_t oldMode, int32_t newMode) override {
        calls.push_back(name + " " + std::to_string(oldMode) + ">" + std::to_string(newMode));
    }

private:
    std::vector<std::string>& calls;
    std::string name;
};
