#pragma once
// An engine with a log, a settings store, a file manager reading from disk, an engine clock the test moves and,
// once startAudio() is called, the audio service; for the audio tests.
#include <cmath>
#include <memory>
#include <string>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/foundation/time/TimeKeeper.h"
#include "engine/media/QelAudio.h"
#include "support/OggFixture.h"

// Clocks that stand still until the test sets `now` (seconds).
class SteppedTimeSource : public TimeSource {
public:
    explicit SteppedTimeSource(double& seconds) : now(seconds) {}
    int64_t counterFrequency() override { return 1000000; }
    int64_t readCounter() override { return std::llround(now * 1e6); }
    uint64_t millisecondClock() override { return static_cast<uint64_t>(now * 1000.0 + 0.5); }
    void sleepMilliseconds(uint32_t ms) override { now += ms / 1000.0; }
    void timerPeriodRange(int32_t& lo, int32_t& hi) override {
        lo = 1;
        hi = 1000;
    }
    void beginTimerPeriod(int32_t) override {}
    void endTimerPeriod(int32_t) override {}

private:
    double& now;
};

class AudioEngine {
public:
    explicit AudioEngine(const std::string& settingsText = "") {
        ByteBuffer bytes;
        bytes.append(settingsText.data(), static_cast<uint32_t>(settingsText.size()));
        settings = std::make_unique<MemoryIniFile>(bytes);
        log.engine.pUserSettings = settings.get();
        files = std::make_unique<FileManager>();
        files->bUseWad = false;
        log.engine.pFileManager = files.get();
        clock = std::make_unique<TimeKeeper>(std::make_unique<SteppedTimeSource>(now));
        log.engine.pTimeKeeper = clock.get();
    }
    ~AudioEngine() {
        stopAudio();
        log.engine.pTimeKeeper = nullptr;
        clock.reset();
        log.engine.pFileManager = nullptr;
        files.reset();
        log.engine.pUserSettings = nullptr;
    }
    void startAudio() {
        audio = std::make_unique<QelAudio>();
        log.engine.pQelAudio = audio.get();
    }
    void stopAudio() {
        log.engine.pQelAudio = nullptr;
        audio.reset();
    }
    // Writes a tone file into the test folder and returns its name for the file manager.
    std::u16string writeTone(const std::string& name, double seconds, double hz = 500) {
        std::string path = log.dir.file(name);
        testsupport::writeFileBytes(path, testsupport::makeOggTone(hz, seconds));
        return utf8ToWString(path);
    }
    bool logHas(const std::string& line) const {
        for (const std::string& l : log.logTexts())
            if (l == line) return true;
        return false;
    }

    double now = 1000.0;
    LoggedEngine log;
    std::unique_ptr<MemoryIniFile> settings;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<TimeKeeper> clock;
    std::unique_ptr<QelAudio> audio;
};
