#pragma once
// One sound effect: a short data file loaded whole into a sample of the audio layer and played fire-and-forget on
// fresh voices, with a random pitch, a given frequency, a pitch in semitones or a pan from a screen position. A sound
// starts a voice again only after its minimum retrigger interval. Freed when the engine freezes, loaded again on
// first use.
#include <cstdint>
#include <string>

#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"
#include "platform/AudioSystem.h"

// Sum of the decoded lengths of all loaded samples, in bytes.
extern int32_t residentSoundBytes;

class Sound : public QelBase {
public:
    // flags bit 0: loop. maxPlaybacks: voices that may play at once; a further play replaces the voice that started
    // first. Loads at once unless delayed loading is on, when it only checks that the file exists.
    Sound(int32_t flags, int32_t maxPlaybacks, const std::u16string& fileName);
    // Frees the sample when it is loaded.
    ~Sound() override;

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Loads the sample (nothing while audio is muted); a file the audio layer cannot load is a fatal error.
    void recreateSound();
    // One voice at a random frequency factor between 1 + pitchMin and 1 + pitchMax.
    void play();
    // One voice at a frequency: a factor of the sample's own rate up to 100, a rate in Hz above.
    void playWithFrequency(float frequency);
    // One voice pitched by n semitones (factor 1.0595 per semitone).
    void playSemitones(int32_t n);
    // One voice panned by the position's x across the virtual screen, at a random frequency factor.
    void playAt(const Vector3& position);

    // The frequency factor of n semitones: 1.0595 to the power n, by repeated multiplication.
    static float semitoneFactor(int32_t n);
    // The pan of an x position: -1 at the left edge of the virtual screen (x = -400), 1 at the right, clamped.
    static float panAt(float x);
    // A random frequency factor from 1 + pitchMin up to just below 1 + pitchMax (one draw of the shared generator).
    float randomFrequencyFactor() const;

    // Frees the sample on the step from PAUSED to FROZEN; the next use loads it again.
    void onQELmodeChange(int32_t oldMode, int32_t newMode) override;
    // Frees the sample when none of its voices plays.
    void purgeIfUnused() override;

    double lastPlayTime = 0.0;  // engine time of the last start of a voice
    double minInterval = 0.0;   // minimum retrigger interval, seconds
    float pitchMin = 0.0f;      // random frequency factor range, as offsets from 1
    float pitchMax = 0.0f;
    platform::SampleHandle pSample;  // no sample while not loaded
    platform::SampleInfo info;       // rate and decoded length of the loaded sample
    std::u16string fileName;
    int32_t flags = 0;
    int32_t savedMaxPlaybacks = 0;
    bool bSavedForceDisk = false;

private:
    // What one play sets on its voice before starting it.
    struct VoiceSettings {
        float frequency;  // a factor up to 100, else Hz
        float pan;
    };
    void freeSample();
    // Plays one voice through a short-lived channel: sets it and starts it when the retrigger interval has passed; a
    // voice held back never plays.
    void startVoice(const VoiceSettings& settings);
};
