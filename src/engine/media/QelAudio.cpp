/*
 * Starts the platform audio layer for the engine, steers its output and keeps track of the current
 * music. The constructor reads the settings, opens an output and logs what it offers; when no real
 * output opens, it falls back to the silent device and sets bNoAudio. While the service exists,
 * the fatal error path can reach it through a file-level pointer to shut the layer down. Music
 * streams are borrowed, not owned.
 */
#include "engine/media/QelAudio.h"

#include <iterator>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/SoundStream.h"

ClassInfo& QelAudio::classInfo = engineClass(EngineClass::QelAudio);

namespace {

const char16_t* const kSection = u"QelAudio";
// The oldest audio library the layer relies on (mono panning, output pause): 1.19.
constexpr uint32_t kMinimumLibraryVersion = 0x01130000;

struct ErrorName {
    int32_t code;
    const char16_t* name;
};

// Searched by code, not by position, so the gaps in the numbering do no harm. The -1 row is a real
// entry, not an end mark. A code without a row is fatal when it is looked up.
const ErrorName kErrorNames[] = {
    {0, u"AUDIO_OK"},
    {1, u"AUDIO_ERROR_MEM"},
    {2, u"AUDIO_ERROR_FILEOPEN"},
    {3, u"AUDIO_ERROR_DRIVER"},
    {4, u"AUDIO_ERROR_BUFLOST"},
    {5, u"AUDIO_ERROR_HANDLE"},
    {6, u"AUDIO_ERROR_FORMAT"},
    {7, u"AUDIO_ERROR_POSITION"},
    {8, u"AUDIO_ERROR_INIT"},
    {9, u"AUDIO_ERROR_START"},
    {14, u"AUDIO_ERROR_ALREADY"},
    {18, u"AUDIO_ERROR_NOCHAN"},
    {19, u"AUDIO_ERROR_ILLTYPE"},
    {20, u"AUDIO_ERROR_ILLPARAM"},
    {21, u"AUDIO_ERROR_NO3D"},
    {22, u"AUDIO_ERROR_NOEAX"},
    {23, u"AUDIO_ERROR_DEVICE"},
    {24, u"AUDIO_ERROR_NOPLAY"},
    {25, u"AUDIO_ERROR_FREQ"},
    {27, u"AUDIO_ERROR_NOTFILE"},
    {29, u"AUDIO_ERROR_NOHW"},
    {31, u"AUDIO_ERROR_EMPTY"},
    {32, u"AUDIO_ERROR_NONET"},
    {33, u"AUDIO_ERROR_CREATE"},
    {34, u"AUDIO_ERROR_NOFX"},
    {37, u"AUDIO_ERROR_NOTAVAIL"},
    {38, u"AUDIO_ERROR_DECODE"},
    {39, u"AUDIO_ERROR_DX"},
    {40, u"AUDIO_ERROR_TIMEOUT"},
    {41, u"AUDIO_ERROR_FILEFORM"},
    {42, u"AUDIO_ERROR_SPEAKER"},
    {43, u"AUDIO_ERROR_VERSION"},
    {44, u"AUDIO_ERROR_CODEC"},
    {45, u"AUDIO_ERROR_ENDED"},
    {46, u"AUDIO_ERROR_BUSY"},
    {-1, u"AUDIO_ERROR_UNKNOWN"},
};

struct CapabilityName {
    uint32_t bit;
    const char16_t* name;
};

// Each name starts with a space because logDeviceInfo joins them into one line without adding
// separators.
const CapabilityName kCapabilityNames[] = {
    {platform::AudioCapContinuousRate, u" DSCAPS_CONTINUOUSRATE"},
    {platform::AudioCapSoftwareMixer, u" DSCAPS_EMULDRIVER"},
    {platform::AudioCapCertified, u" DSCAPS_CERTIFIED"},
    {platform::AudioCapMono, u" DSCAPS_SECONDARYMONO"},
    {platform::AudioCapStereo, u" DSCAPS_SECONDARYSTEREO"},
    {platform::AudioCap8Bit, u" DSCAPS_SECONDARY8BIT"},
    {platform::AudioCap16Bit, u" DSCAPS_SECONDARY16BIT"},
};

// The start-up helpers share this prefix, so their lines appear in the log under the constructor's
// name.
void logStartup(const std::u16string& text) {
    logMethod("QelAudio::QelAudio", text);
}

// A line without the function prefix.
template <typename... Args>
void logPlain(std::u16string_view fmt, const Args&... args) {
    if (qel && qel->pLogger) qel->pLogger->log(fmt, args...);
}

// Reads the layer's last error, so it must be called right after the failed call, before another
// one can replace the code.
std::u16string lastErrorName(platform::AudioSystem& audio) {
    return QelAudio::getAudioErrorString(static_cast<int32_t>(audio.lastError()));
}

// The service whose audio layer the fatal path stops before the exit; set while one exists.
QelAudio* stoppedOnFatalError = nullptr;

// Takes no argument, so it finds the service through the file-level pointer and does nothing when
// there is none.
void stopAudioStep() {
    if (stoppedOnFatalError) stoppedOnFatalError->audioSystem().shutdown();
}

}  // namespace

QelAudio::QelAudio() : audio(std::make_unique<platform::AudioSystem>()) {
    // Registered before the rest of start-up, so that a fatal error in the steps below also stops
    // the layer; the audio member already exists by then.
    stoppedOnFatalError = this;
    ErrorManager::threadSteps.stopAudio = stopAudioStep;
    logStartup(u"Starting...");
    // Must precede logDevices, which goes on to open the output with frequency and bNoAudio.
    readSettings();
    uint32_t version = platform::AudioSystem::version();
    logStartup(format(u"Using audio library version %08x", version));
    // The version is packed with the major number in the top byte and the minor in the next, so a
    // plain comparison orders it: 1.18 is 0x0112 in the upper half and fails against 0x0113. It is
    // logged first, so a failed check leaves the number in the log.
    QEL_ASSERT("QelAudio::QelAudio", platform::AudioSystem::version() >= kMinimumLibraryVersion);
    logDevices();
    logDeviceInfo();
    logStartup(u"Started.");
}

QelAudio::~QelAudio() {
    // Unhooks only its own registration; if a later service has taken over the pointer, that one
    // stays hooked.
    if (stoppedOnFatalError == this) {
        stoppedOnFatalError = nullptr;
        ErrorManager::threadSteps.stopAudio = nullptr;
    }
    if (qel && qel->pUserSettings) qel->pUserSettings->setInt(kSection, u"frequency", frequency);
    audio->shutdown();
}

void QelAudio::readSettings() {
    MemoryIniFile* settings = qel ? qel->pUserSettings : nullptr;
    // Set before the settings are looked at, so it holds without a settings file and is also the
    // value written when the key is missing.
    frequency = 22050;
    if (!settings) return;
    // A missing key is written with its default, so the option shows up in the settings for the
    // user to edit.
    if (!settings->hasKey(kSection, u"bNoAudio")) settings->setBool(kSection, u"bNoAudio", false);
    bNoAudio = settings->getBool(kSection, u"bNoAudio");
    if (!settings->hasKey(kSection, u"frequency")) settings->setInt(kSection, u"frequency", frequency);
    frequency = settings->getInt(kSection, u"frequency");
    // Kept in the file only; nothing depends on it.
    if (!settings->hasKey(kSection, u"channels")) settings->setInt(kSection, u"channels", 32);
    settings->getInt(kSection, u"channels");
}

// Lists the devices, then opens the first that works.
void QelAudio::logDevices() {
    std::vector<platform::AudioDeviceEntry> devices = audio->listDevices();
    logStartup(u"Available audio devices: ");
    logStartup(u"-1.  (default device)");
    for (size_t i = 0; i < devices.size(); ++i) {
        const platform::AudioDeviceEntry& d = devices[i];
        std::u16string driver = d.driver.empty() ? u"none" : utf8ToWString(d.driver);
        logStartup(format(u"%d.  %s (driver=%s) flags=%s %s %s", static_cast<int>(i), utf8ToWString(d.name), driver,
                          (d.flags & platform::AudioDeviceEnabled) ? u"ENABLED" : u"",
                          (d.flags & platform::AudioDeviceDefault) ? u"DEFAULT" : u"",
                          (d.flags & platform::AudioDeviceOpen) ? u"INIT" : u""));
    }
    // Only the count is passed on, because the list positions logged above are the device numbers
    // that start takes.
    startOutput(static_cast<int>(devices.size()));
}

void QelAudio::startOutput(int deviceCount) {
    if (bNoAudio) {
        logStartup(u"Sound has been muted.");
    } else {
        logStartup(format(u"Creating audio: %d Hz.", frequency));
        bool opened = false;
        // The default output first, then each listed one; device 0 is the silent one.
        for (int d = platform::AudioSystem::DefaultDevice; d < deviceCount && !opened; ++d) {
            // Skipped so that the silent device cannot pass for a working output. With three
            // listed devices the tries are -1, 1 and 2.
            if (d == platform::AudioSystem::NoSoundDevice) continue;
            logStartup(format(u"Attempting to initialize device %d...", d));
            opened = audio->start(d, static_cast<uint32_t>(frequency));
            logStartup(opened ? std::u16string(u"...success!")
                              : format(u"... failed with '%s'", lastErrorName(*audio)));
        }
        // Set in memory only, not in the settings, so a failure to open a device does not mute the
        // next run.
        if (!opened) bNoAudio = true;
    }
    // Reached both when the setting mutes the sound and when every device failed; either way the
    // layer still needs a started device, so the silent one is opened.
    if (!bNoAudio) return;
    logStartup(u"Attempting to initialize device 0 (mute)...");
    if (!audio->start(platform::AudioSystem::NoSoundDevice, static_cast<uint32_t>(frequency)))
        QEL_FATAL_STATEMENT("QelAudio::QelAudio", lastErrorName(*audio),
                            u"audio->start(platform::AudioSystem::NoSoundDevice, frequency)");
}

std::u16string QelAudio::getAudioErrorString(int32_t code) {
    for (const ErrorName& e : kErrorNames)
        if (e.code == code) return e.name;
    // Nothing is returned after this, so the fatal call must not come back.
    QEL_FATAL("QelAudio::getAudioErrorString", format(u"Unknown audio error: %08x", code));
}

void QelAudio::logDeviceInfo() {
    platform::AudioInfo info;
    audio->getInfo(info);
    std::u16string supported, unsupported;
    // Sorts each capability name into one of two lines by its bit; the second line is logged only
    // when something is lacking.
    for (const CapabilityName& c : kCapabilityNames) ((info.flags & c.bit) ? supported : unsupported) += c.name;
    logPlain(u"\t%s:%s", u"info.flags", supported);
    if (!unsupported.empty()) logPlain(u"\t%s %s", u"(unsupported)", unsupported);
    // Two tables instead of one, because the true or false line for info.eax is logged between
    // them.
    const struct {
        const char16_t* label;
        uint32_t value;
    } before[] = {{u"info.hwsize", info.hardwareMemory}, {u"info.hwfree", info.hardwareFree},
                  {u"info.freesam", info.freeVoices},    {u"info.free3d", info.freePositionalVoices},
                  {u"info.minrate", info.minRate},       {u"info.maxrate", info.maxRate}},
      after[] = {{u"info.minbuf", info.minBufferMs},
                 {u"info.dsver", info.driverVersion},
                 {u"info.latency", info.latencyMs},
                 {u"info.initflags", info.startFlags},
                 {u"info.speakers", info.speakers}};
    for (const auto& line : before) logPlain(u"\t%s: %u", line.label, line.value);
    logPlain(u"\tinfo.eax: %s", info.effects ? u"true" : u"false");
    for (const auto& line : after) logPlain(u"\t%s: %u", line.label, line.value);
}

void QelAudio::onQELmodeChange(int32_t oldMode, int32_t newMode) {
    // Just these two steps act. A change from PAUSED to any mode but MODE_OK leaves the output
    // paused.
    if (oldMode == MODE_OK && newMode == PAUSED) audio->pauseOutput();
    // This is the layer's own startOutput, which resumes the device already open, not the private
    // method that picks one.
    if (oldMode == PAUSED && newMode == MODE_OK) audio->startOutput();
}

void QelAudio::setMusic(SoundStream* stream) {
    // Asking for the current stream again neither restarts nor stops it.
    if (stream == currentMusic) return;
    if (currentMusic) {
        // The former music is stopped through its stream, which is created again when a freeze released it.
        if (!currentMusic->pStream) currentMusic->recreateSoundStream();
        // Tested again because the recreation may have left no stream to stop.
        if (currentMusic->pStream) audio->stop(currentMusic->pStream);
    }
    currentMusic = stream;
    if (currentMusic) currentMusic->play(0.0f);
}

void QelAudio::fadeMusic(float volume, double seconds) {
    if (!currentMusic) return;
    // Must come before the pointer is cleared, as the slide is started through it.
    currentMusic->setVolume(volume, seconds);
    // Once forgotten, the stream is out of setMusic's reach. After fadeMusic(0, 2.0) a new piece
    // starts while the old one is still fading, and passing the old stream again plays it instead
    // of being ignored. A fade to 0.5 keeps it current.
    if (volume == 0.0f) currentMusic = nullptr;
}
