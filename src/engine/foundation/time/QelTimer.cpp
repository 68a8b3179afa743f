#include "engine/foundation/time/QelTimer.h"

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/time/TimeKeeper.h"
#include "platform/Clock.h"

namespace {

// The longest single wait; a period set longer than this still ends each wait after it.
constexpr double kMaxWait = 1.0;

class EngineClock : public QelTimer::Clock {
public:
    double now() override {
        if (qel && qel->pTimeKeeper) return qel->pTimeKeeper->getTime();
        return static_cast<double>(platform::monotonicNanoseconds()) / 1e9;
    }
    void sleepUntil(double target) override {
        double remaining = target - now();
        if (remaining <= 0.0) return;
        // One absolute deadline on the monotonic clock: early wake-ups sleep on to the same point in time.
        uint64_t deadline = platform::monotonicNanoseconds() + static_cast<uint64_t>(remaining * 1e9);
        platform::sleepUntilNanoseconds(deadline);
    }
    void sleepMilliseconds(uint32_t ms) override { platform::sleepMilliseconds(ms); }
};

EngineClock engineClock;

}  // namespace

QelTimer::QelTimer() : clock(&engineClock) {}

void QelTimer::setClock(Clock* newClock) {
    clock = newClock ? newClock : &engineClock;
}

void QelTimer::init(double newPeriod) {
    period = newPeriod;
    currentTick = previousTick = clock->now();
}

void QelTimer::wait() {
    double target = currentTick + period;
    double start = clock->now();
    if (target - start > 0.0) {
        if (target - start > kMaxWait) {
            clock->sleepUntil(start + kMaxWait);
            logMethod("QelTimer::wait", u"Warning: WaitForSingleObject timed out!");
        } else {
            clock->sleepUntil(target);
        }
    }
    double t = clock->now();
    lateness = t - target;
    previousTick = currentTick;
    currentTick = t;
}
