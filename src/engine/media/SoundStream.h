#pragma once
// A piece of music: a compressed audio file held whole in memory and decoded while it plays. It starts at a fraction
// of its length, sets or fades its volume, and survives the engine's freeze: on the way into FROZEN an audible stream
// remembers how far it had played and gives up both its stream and the file's bytes; when the engine runs again it
// loads them and continues from there at full volume.
#include <cstdint>
#include <string>

#include "engine/foundation/files/MemoryFile.h"
#include "engine/foundation/objects/QelBase.h"
#include "platform/AudioSystem.h"

// Sum of the file lengths of all music streams that have a stream in the audio layer, in bytes.
extern int32_t residentStreamBytes;

class SoundStream : public QelBase {
public:
    // flags bit 0: loop. Creates the stream at once unless delayed loading is on, when the file is only verified.
    SoundStream(int32_t flags, const std::u16string& fileName);
    // Releases the stream; when it is the audio service's current music, the service forgets it.
    ~SoundStream() override;

    // Loads the bytes when none are held and creates the stream (nothing while audio is muted or a stream exists);
    // bytes the audio layer cannot play are a fatal error.
    void recreateSoundStream();
    // Stops and frees the stream and frees the bytes; the next use loads them again.
    void release();
    // Starts from the beginning at full volume, then moves to startFraction of the length (clamped to 1; 0 or less
    // stays at the start). A stream that is playing is left alone, volume included.
    void play(float startFraction);
    // Sets (seconds 0) or slides the volume, clamped to 0..1. A slide to 0 stops the stream when it ends; setting 0
    // at once leaves it running silently.
    void setVolume(float volume, double seconds);
    // PAUSED to FROZEN: an audible stream remembers its position as a fraction; every stream is released.
    // PAUSED to MODE_OK: a remembered stream plays again from there.
    void onQELmodeChange(int32_t oldMode, int32_t newMode) override;
    // Releases a stream that is not playing.
    void purgeIfUnused() override;

    MemoryFile sourceData;             // the file's bytes
    bool bSilent = false;              // the last volume set was 0
    float resumeFraction = 0.0f;       // where to continue after a freeze; 0 when nothing to resume
    platform::ChannelHandle pStream;   // 0 while no stream exists
    std::u16string fileName;
    int32_t flags = 0;
    bool bSavedForceDisk = false;      // the file manager's force-disk switch at construction

private:
    bool isPlaying();
    int32_t lengthBytes();
};
