/*
 * Loads a sound file into a sample and plays it on one new voice per call. The play methods differ
 * only in the frequency and pan they pass to startVoice, which loads the sample if needed and
 * hands both to a temporary SoundChannel. The channel checks the retrigger interval and updates
 * lastPlayTime on this object. Freeing the sample leaves the object usable, because the next play
 * loads it again from fileName.
 */
#include "engine/media/Sound.h"

#include <algorithm>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/files/MemoryFile.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/media/QelAudio.h"
#include "engine/media/SoundChannel.h"

int32_t residentSoundBytes = 0;

ClassInfo& Sound::classInfo = engineClass(EngineClass::Sound);

namespace {

// Width of the virtual screen every position is measured in; the graphics device fixes it at 800 units.
constexpr int32_t kVirtualWidth = 800;
// Factor of one semitone, as the game has always used it (not the exact twelfth root of 2).
constexpr float kSemitone = 1.0595f;

QelAudio* audioService() {
    return qel ? qel->pQelAudio : nullptr;
}

// A missing audio service counts as muted, so code past this check may use audioService() without
// a null test.
bool audioMuted() {
    QelAudio* audio = audioService();
    return !audio || audio->bNoAudio;
}

}  // namespace

Sound::Sound(int32_t flagBits, int32_t maxPlaybacks, const std::u16string& name)
    : fileName(name), flags(flagBits), savedMaxPlaybacks(maxPlaybacks) {
    FileManager* files = qel ? qel->pFileManager : nullptr;
    // Saved before any loading, because recreateSound() reads it, now or at a much later reload.
    bSavedForceDisk = files && files->bForceDisk;
    if (qel && qel->bEnableDelayedLoad) {
        if (files) files->verifyFile(fileName);
    } else {
        recreateSound();
    }
}

Sound::~Sound() {
    freeSample();
}

// Does not test pSample itself: callers call it only while no sample is loaded, otherwise the old
// handle would be overwritten and its bytes counted twice.
void Sound::recreateSound() {
    if (audioMuted()) return;
    platform::AudioSystem& audio = audioService()->audioSystem();
    FileManager* files = qel->pFileManager;
    bool forceDisk = files ? files->bForceDisk : false;
    // The file is read under the switch value from construction, so a reload behaves like the
    // first load; the current value is put back straight after for other files.
    if (files) files->bForceDisk = bSavedForceDisk;
    MemoryFile file(0, fileName);
    if (files) files->bForceDisk = forceDisk;

    uint32_t loadFlags = (flags & 1) ? platform::AudioLoop : 0;
    pSample = audio.loadSample(file.buffer.data(), file.buffer.size(), savedMaxPlaybacks, loadFlags);
    if (!pSample)
        QEL_FATAL_STATEMENT("Sound::recreateSound",
                            QelAudio::getAudioErrorString(static_cast<int32_t>(audio.lastError())),
                            u"pSample = audio.loadSample(file.buffer.data(), file.buffer.size(), savedMaxPlaybacks, "
                            u"loadFlags)");
    info = platform::SampleInfo{};
    if (!audio.getSampleInfo(pSample, info))
        QEL_FATAL_STATEMENT("Sound::recreateSound",
                            QelAudio::getAudioErrorString(static_cast<int32_t>(audio.lastError())),
                            u"audio.getSampleInfo(pSample, info)");
    residentSoundBytes += static_cast<int32_t>(info.lengthBytes);
}

void Sound::freeSample() {
    if (!pSample) return;
    // Takes off exactly what recreateSound() added, so info must stay unchanged while the sample
    // is loaded.
    residentSoundBytes -= static_cast<int32_t>(info.lengthBytes);
    if (QelAudio* audio = audioService()) audio->audioSystem().freeSample(pSample);
    pSample = platform::SampleHandle{};
}

float Sound::randomFrequencyFactor() const {
    float r = static_cast<float>(sharedRandom.next()) / 65536.0f;
    // With pitchMin -0.1, pitchMax 0.1 and a draw of 32768, r is 0.5 and the factor is 1.0.
    return 1.0f + pitchMin + (pitchMax - pitchMin) * r;
}

void Sound::startVoice(const VoiceSettings& settings) {
    if (!pSample) recreateSound();
    // A short-lived channel: a voice it started keeps playing when it goes, one held back is stopped with it.
    SoundChannel channel(this);
    if (settings.pan != 0.0f) channel.setPan(settings.pan, 0.0);
    channel.setFrequency(settings.frequency, 0.0);
    // Comes last so the voice starts with its pan and frequency already set.
    channel.play();
}

void Sound::play() {
    startVoice({randomFrequencyFactor(), 0.0f});
}

void Sound::playWithFrequency(float frequency) {
    startVoice({frequency, 0.0f});
}

float Sound::semitoneFactor(int32_t n) {
    float power = 1.0f;
    for (int32_t i = 0; i < (n < 0 ? -n : n); ++i) power *= kSemitone;
    // Negative n takes the reciprocal: -2 gives 1 / (1.0595 * 1.0595), about 0.891.
    return n < 0 ? 1.0f / power : power;
}

float Sound::panAt(float x) {
    // The clamped mapping of -W/2 .. W/2 onto -1 .. 1, with W/2 an integer division.
    const int32_t halfWidth = kVirtualWidth / 2;
    // For x = 200 this is 600 / 800 = 0.75, which becomes pan 0.5; x = 500 is clamped to 1 and
    // gives pan 1.
    float g = std::clamp((x + static_cast<float>(halfWidth)) / static_cast<float>(2 * halfWidth), 0.0f, 1.0f);
    return -1.0f + 2.0f * g;
}

void Sound::playSemitones(int32_t n) {
    playWithFrequency(semitoneFactor(n));
}

void Sound::playAt(const Vector3& position) {
    startVoice({randomFrequencyFactor(), panAt(position.x)});
}

void Sound::onQELmodeChange(int32_t oldMode, int32_t newMode) {
    if (oldMode == PAUSED && newMode == FROZEN) freeSample();
}

void Sound::purgeIfUnused() {
    if (pSample && audioService() && audioService()->audioSystem().countActiveVoices(pSample) == 0) freeSample();
}
