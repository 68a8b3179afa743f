#pragma once
// One voice of a sound: takes a voice of the sound's sample when created, lets its owner set or slide the voice's
// frequency, volume and pan, and starts it subject to the sound's minimum retrigger interval. A started voice keeps
// playing after the channel object is gone; one that was never started is stopped with it.
#include <cstdint>

#include "engine/foundation/objects/QelBase.h"
#include "platform/AudioSystem.h"

class Sound;

class SoundChannel : public QelBase {
public:
    // Takes a voice of the sound's sample, loading the sample first when it is not loaded. A null sound is a fatal
    // failed assertion. The sound is not owned and must outlive the channel.
    explicit SoundChannel(Sound* sound);
    // Stops the voice unless play() started it.
    ~SoundChannel() override;

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Sets (seconds 0) or slides the frequency: a value up to 100 is a factor of the sample's own rate (negative
    // counts as 0), above 100 a rate in Hz.
    void setFrequency(float value, double seconds);
    // Sets or slides the volume, clamped to 0..1. A slide to 0 stops the voice when it ends; setting 0 at once
    // leaves it running silently.
    void setVolume(float volume, double seconds);
    // Sets or slides the pan, clamped to -1 (left) .. 1 (right).
    void setPan(float pan, double seconds);
    // Starts the voice when the sound's retrigger interval has passed since its last start; otherwise does nothing.
    void play();

    Sound* pSound = nullptr;  // not owned
    bool bStarted = false;    // play() started the voice
    platform::ChannelHandle channel;  // 0 when the audio layer gave no voice
};
