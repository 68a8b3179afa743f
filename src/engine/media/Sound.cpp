#include "engine/media/Sound.h"

#include <algorithm>

#include "engine/foundation/EngineClasses.h"
#include "engine/foundation/ErrorManager.h"
#include "engine/foundation/FileManager.h"
#include "engine/foundation/MemoryFile.h"
#include "engine/foundation/Qel.h"
#include "engine/foundation/Random.h"
#include "engine/foundation/TimeKeeper.h"
#include "engine/media/QelAudio.h"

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

bool audioMuted() {
    QelAudio* audio = audioService();
    return !audio || audio->bNoAudio;
}

double engineTime() {
    return qel && qel->pTimeKeeper ? qel->pTimeKeeper->getTime() : 0.0;
}

}  // namespace

Sound::Sound(int32_t flagBits, int32_t maxPlaybacks, const std::u16string& name)
    : fileName(name), flags(flagBits), savedMaxPlaybacks(maxPlaybacks) {
    FileManager* files = qel ? qel->pFileManager : nullptr;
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

void Sound::recreateSound() {
    if (audioMuted()) return;
    platform::AudioSystem& audio = audioService()->audioSystem();
    FileManager* files = qel->pFileManager;
    bool forceDisk = files ? files->bForceDisk : false;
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
    residentSoundBytes -= static_cast<int32_t>(info.lengthBytes);
    if (QelAudio* audio = audioService()) audio->audioSystem().freeSample(pSample);
    pSample = platform::SampleHandle{};
}

float Sound::randomFrequencyFactor() const {
    float r = static_cast<float>(sharedRandom.next()) / 65536.0f;
    return 1.0f + pitchMin + (pitchMax - pitchMin) * r;
}

void Sound::startVoice(const VoiceSettings& settings) {
    if (!pSample) recreateSound();
    if (!pSample) return;  // muted: the play has no voice
    platform::AudioSystem& audio = audioService()->audioSystem();
    platform::ChannelHandle voice = audio.newVoice(pSample);
    float frequency = settings.frequency;
    if (frequency <= 100.0f) frequency = static_cast<float>(info.rate) * std::max(frequency, 0.0f);
    audio.setAttribute(voice, platform::ChannelAttribute::Frequency, frequency);
    audio.setAttribute(voice, platform::ChannelAttribute::Pan, std::clamp(settings.pan, -1.0f, 1.0f));
    if (engineTime() >= lastPlayTime + minInterval) {
        audio.play(voice, false);
        lastPlayTime = engineTime();
    } else {
        // Held back by the retrigger interval: the voice never started, so it took no playing voice's place.
        audio.stop(voice);
    }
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
    return n < 0 ? 1.0f / power : power;
}

float Sound::panAt(float x) {
    // The clamped mapping of -W/2 .. W/2 onto -1 .. 1, with W/2 an integer division.
    const int32_t halfWidth = kVirtualWidth / 2;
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
