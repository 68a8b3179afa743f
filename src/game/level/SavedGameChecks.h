#pragma once
// What a saved game may hold. The file lies in the user's folder and could be damaged or planted, so every
// count and number a reader turns into objects or feeds to the play code is checked on reading; a value the
// game never writes marks the packet as damaged (its error flag), and the level starts afresh instead.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/foundation/serialise/Packet.h"

namespace savedgame {

constexpr int32_t kMaxTrainSetsPerTrack = 64;
constexpr int32_t kMaxTrainsPerSet = 64;
constexpr int32_t kMaxCarsPerTrain = 64;

// When reading: marks the packet damaged unless low <= value <= high. True when the value may be used.
inline bool checkRange(Packet& packet, int32_t value, int32_t low, int32_t high) {
    if (packet.isWriting() || packet.hasError()) return !packet.hasError();
    if (value < low || value > high) packet.setError();
    return !packet.hasError();
}

// When reading: marks the packet damaged when a value is infinite or not a number.
inline void checkFinite(Packet& packet, std::initializer_list<float> values) {
    if (packet.isWriting()) return;
    for (float value : values)
        if (!std::isfinite(value)) packet.setError();
}

// When reading: marks the packet damaged unless low <= value <= high (a value that is not a number fails).
inline void checkWithin(Packet& packet, std::initializer_list<float> values, float low, float high) {
    if (packet.isWriting()) return;
    for (float value : values)
        if (!(value >= low && value <= high)) packet.setError();
}

// When reading: marks the packet damaged unless value is exactly the one the game always writes.
inline void checkExactly(Packet& packet, float value, float expected) {
    if (!packet.isWriting() && value != expected) packet.setError();
}

}  // namespace savedgame
