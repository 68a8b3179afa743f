#pragma once
// The play field's sound effects, found by name in the resource manager (a missing one is fatal) and
// played once. Tests listen in instead of playing.
#include <cstdint>
#include <string_view>

#include "engine/foundation/maths/VectorMath.h"

class SoundChannel;

class GameSound {
public:
    // Plays the sound at its random pitch.
    static void play(const char16_t* name);
    // Plays the sound pitched up by n semitones.
    static void playSemitones(const char16_t* name, int32_t n);
    // Plays the sound panned by the position's x.
    static void playAt(const char16_t* name, const Vector3& position);
    // Plays the sound at a frequency factor of its own rate.
    static void playWithFrequency(const char16_t* name, float frequency);
    // Sets the random pitch range of the sound's later plays, as offsets from 1 (nothing while a listener is
    // set).
    static void setPitchRange(const char16_t* name, float pitchMin, float pitchMax);

    // A voice of the sound for its owner to set and start; null while a listener is set.
    static SoundChannel* openChannel(const char16_t* name);

    // When set, every play is reported here (the name and the semitones, 0 for the other two forms) and no
    // sound is looked up or played.
    using Listener = void (*)(std::u16string_view name, int32_t semitones);
    static inline Listener listener = nullptr;
};
