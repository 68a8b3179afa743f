/*
 * Turns raw clock readings into engine seconds in two layers. Physical time is the distance from
 * an origin taken in the constructor, scaled to seconds and held at its last value if a reading
 * falls behind. Engine time subtracts the total of closed discarded stretches, which mode changes
 * measure in physical time. Both layers change state as they are read: a reading updates the held
 * value and may trigger the single calibration.
 */
#include "engine/foundation/time/TimeKeeper.h"

#include <array>
#include <cmath>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/time/SystemTimeSource.h"

// Registered as a family of its own.
ClassInfo& TimeKeeper::classInfo = engineClass(EngineClass::TimeKeeper);

namespace {

// Mode steps that open or close a discarded stretch. While paused time is discarded, the stretch runs
// from MODE_OK to PAUSED and back; when the game ticks while paused, only frozen time is left out.
struct DiscardStep {
    bool tickWhilePaused;
    int32_t oldMode;
    int32_t newMode;
    // True stores the stretch's start; false adds its length to the discarded total.
    bool opens;
};
constexpr std::array<DiscardStep, 4> discardSteps{{
    {false, MODE_OK, PAUSED, true},
    {false, PAUSED, MODE_OK, false},
    {true, PAUSED, FROZEN, true},
    {true, FROZEN, PAUSED, false},
}};

}  // namespace

TimeKeeper::TimeKeeper(std::unique_ptr<TimeSource> timeSource)
    : source(timeSource ? std::move(timeSource) : std::make_unique<SystemTimeSource>()) {
    const char* method = "TimeKeeper::TimeKeeper";
    logMethod(method, u"Starting...");
    int32_t periodMin = 0, periodMax = 0;
    source->timerPeriodRange(periodMin, periodMax);
    logMethod(method, format(u"Multimedia timer granularity: wPeriodMin=%d", periodMin));
    logMethod(method, format(u"Multimedia timer granularity: wPeriodMax=%d", periodMax));
    timerGranularity = 1;
    // Starts from 1 ms and moves only if the range excludes it: 1 to 1000000 keeps 1, while 5 to
    // 1000 gives 5.
    if (periodMin > timerGranularity) timerGranularity = periodMin;
    if (periodMax < timerGranularity) timerGranularity = periodMax;
    source->beginTimerPeriod(timerGranularity);
    logMethod(method, format(u"Using a timer granularity of %d ms.", timerGranularity));

    counterFrequency = source->counterFrequency();
    // Without a counter hasPerformanceCounter stays false, so getPhysicalTime runs on the
    // millisecond clock and never calibrates.
    if (counterFrequency == 0) {
        logMethod(method, u"QueryPerformanceFrequency failed (no high-performance counter available).");
    } else {
        logMethod(method, format(u"Created high performance counter, %I64d Hz.", counterFrequency));
        secondsPerCount = 1.0 / static_cast<double>(counterFrequency);
        hasPerformanceCounter = true;
        counterOrigin = source->readCounter();
    }
    // Taken right after the counter's origin, so that calibrate compares two spans with nearly the
    // same start. Both origins must be set before measureSleepAccuracy, which already calls
    // getTime.
    absoluteTimeOrigin = static_cast<double>(source->millisecondClock()) / 1000.0;
    measureSleepAccuracy();
    logMethod(method, format(u"absoluteTimeOrigin: %.6lf.", absoluteTimeOrigin));
    logMethod(method, u"Started.");
}

TimeKeeper::~TimeKeeper() {
    // Passes the same value as beginTimerPeriod, so the request and its release match.
    source->endTimerPeriod(timerGranularity);
}

void TimeKeeper::measureSleepAccuracy() {
    // The overshoot of one 1 ms sleep; only logged.
    source->sleepMilliseconds(1);
    // The time at which the next sleep should end: if it really takes 1.4 ms, 0.400 is logged. The
    // sleep before this reading lets the measurement begin just after a wake-up.
    double t1 = getTime() + 0.001;
    source->sleepMilliseconds(1);
    double t2 = getTime();
    logMethod("TimeKeeper::TimeKeeper", format(u"sleep() accuracy: %.3lf ms.", (t2 - t1) * 1000.0));
}

double TimeKeeper::getPhysicalTime() {
    double value;
    if (!hasPerformanceCounter) {
        value = static_cast<double>(source->millisecondClock()) / 1000.0 - absoluteTimeOrigin;
    } else {
        int64_t reading = source->readCounter();
        value = static_cast<double>(reading - counterOrigin) * secondsPerCount;
        // Waiting 5 s keeps the millisecond clock's coarse steps small against the span compared.
        // The value computed above stays valid, because calibration leaves the time at this
        // reading unchanged.
        if (value > 5.0 && !calibrated) calibrate(reading, value);
    }
    if (lastPhysicalTime > value) value = lastPhysicalTime;
    lastPhysicalTime = value;
    return value;
}

double TimeKeeper::getTime() {
    return getPhysicalTime() - discardedTime;
}

void TimeKeeper::calibrate(int64_t reading, double counterTime) {
    const char* method = "TimeKeeper::getPhysicalTime";
    logMethod(method, u"Calibrating timerPeriod...");
    double absoluteDelta = static_cast<double>(source->millisecondClock()) / 1000.0 - absoluteTimeOrigin;
    logMethod(method, format(u"getAbsoluteTime() delta: %.9lf", absoluteDelta));
    logMethod(method, format(u"QueryPerformanceCounter() delta: %.9lf", counterTime));
    // A millisecond clock that stood still gives no rate to correct against.
    double drift = absoluteDelta > 0.0 ? (counterTime - absoluteDelta) / absoluteDelta : 0.0;
    logMethod(method, format(u"QueryPerformanceCounter() drift: %.9lf%%", drift * 100.0));
    // Up to 2% either way is accepted as it is. Beyond that, take a counter at 6.0 s against 5.0
    // s: drift is 0.2 and scale 5/6. The origin moves back by 1.2 s of counts, and (6.0 + 1.2) *
    // 5/6 is again 6.0, so only the later rate changes.
    if (std::fabs(drift) > 0.02) {
        logMethod(method, u"WARNING: Skew is too great. Calibrating...");
        // Moving the origin by the drift and scaling the rate keep the clock continuous at this moment
        // and make it advance at the millisecond clock's rate from now on.
        auto counterDrift = static_cast<int64_t>(static_cast<double>(counterFrequency) * counterTime * drift);
        logMethod(method, format(u"HPCdrift: %I64d", counterDrift));
        double scale = absoluteDelta / counterTime;
        logMethod(method, format(u"Period scaling factor: %.6lf", scale));
        counterOrigin -= counterDrift;
        secondsPerCount *= scale;
        logMethod(method, format(u"QueryPerformanceCounter() delta (after adjustment): %.9lf",
                                 static_cast<double>(reading - counterOrigin) * secondsPerCount));
    }
    calibrated = true;
}

// A change without a matching row does nothing, so a stretch opened by pausing stays open through
// PAUSED to FROZEN and back. Both ends must see the same bTickWhilePaused to match their rows;
// without an engine it counts as false.
void TimeKeeper::onQELmodeChange(int32_t oldMode, int32_t newMode) {
    bool tickWhilePaused = qel && qel->bTickWhilePaused;
    for (const DiscardStep& step : discardSteps) {
        if (step.tickWhilePaused != tickWhilePaused || step.oldMode != oldMode || step.newMode != newMode) continue;
        const char* method = "TimeKeeper::onQELmodeChange";
        if (step.opens) {
            discardStart = getPhysicalTime();
            logMethod(method, format(u"Starting to discard time at %.3lf.", discardStart));
        } else {
            // Engine time includes an open stretch until this point: opened at 10.0 and closed at
            // 14.0, it adds 4.0, and getTime then continues from 10.0 if nothing was discarded
            // before.
            discardedTime += getPhysicalTime() - discardStart;
            logMethod(method, format(u"Discarded time is now %.3lf.", discardedTime));
        }
        return;
    }
}
