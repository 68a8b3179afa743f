#pragma once
// The engine's audio service: starts the audio layer on the first output that opens (falling back to the silent
// device), owns the output rate, the muted state and the current music, pauses all output while the engine is not
// running and names the layer's error codes. Samples and streams use the layer through audioSystem().
#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/objects/ClassInfo.h"
#include "platform/AudioSystem.h"

class SoundStream;

class QelAudio {
public:
    // Reads the settings of section "QelAudio" and starts the audio layer; only a failure of the silent device is
    // fatal.
    QelAudio();
    static ClassInfo& classInfo;
    virtual const ClassInfo* getClass() const { return &classInfo; }
    // Saves `frequency` as the setting "frequency", then shuts the audio layer down.
    virtual ~QelAudio();
    QelAudio(const QelAudio&) = delete;
    QelAudio& operator=(const QelAudio&) = delete;

    // Pauses all output on the step from MODE_OK to PAUSED and resumes it on the way back.
    virtual void onQELmodeChange(int32_t oldMode, int32_t newMode);

    // The name of an error code of the audio layer; any code outside the table is a fatal error.
    static std::u16string getAudioErrorString(int32_t code);
    // Logs what the open output offers; called once at the end of start-up.
    void logDeviceInfo();
    // Makes stream the current music: stops the former one and plays stream from its start unless it is already
    // playing. The same stream again changes nothing; null only stops the current music. The stream is not owned.
    void setMusic(SoundStream* stream);
    // Sets (seconds 0) or slides the current music's volume; a volume of exactly 0 also forgets the current music,
    // which then fades out and stops by itself.
    void fadeMusic(float volume, double seconds);

    // The audio layer, started for the life of this object.
    platform::AudioSystem& audioSystem() { return *audio; }

    int32_t frequency = 0;                // output rate in Hz; setting
    bool bNoAudio = false;                // setting; also set when no real output opened; nothing audio loads while set
    SoundStream* currentMusic = nullptr;  // the music setMusic started; not owned, cleared when it is destroyed

private:
    void readSettings();
    void logDevices();
    void startOutput(int deviceCount);

    std::unique_ptr<platform::AudioSystem> audio;
};
