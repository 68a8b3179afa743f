#pragma once
// The engine clock: seconds as doubles from the high-resolution counter (checked once against the
// millisecond clock), never running backwards, leaving out the time the engine spends outside normal running.
#include <cstdint>
#include <memory>

#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/time/TimeSource.h"

class TimeKeeper : public QelBase {
public:
    // Requests the timer resolution, takes the clock origins and logs what it found.
    explicit TimeKeeper(std::unique_ptr<TimeSource> timeSource = nullptr);
    // Releases the timer resolution it requested.
    ~TimeKeeper() override;

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Seconds since construction; never smaller than the previous result. The first reading after 5 s
    // corrects the counter's rate against the millisecond clock, once.
    double getPhysicalTime();
    // Engine time: physical time minus the time discarded while paused or frozen.
    double getTime();
    // Opens or closes a discarded stretch; which steps do so depends on the engine's bTickWhilePaused.
    void onQELmodeChange(int32_t oldMode, int32_t newMode) override;

private:
    void measureSleepAccuracy();
    void calibrate(int64_t reading, double counterTime);

    std::unique_ptr<TimeSource> source;
    int64_t counterOrigin = 0;
    int64_t counterFrequency = 0;
    double secondsPerCount = 0.0;
    bool hasPerformanceCounter = false;
    int32_t timerGranularity = 1;
    double discardStart = 0.0;
    double discardedTime = 0.0;
    double lastPhysicalTime = 0.0;
    double absoluteTimeOrigin = 0.0;
    bool calibrated = false;
};
