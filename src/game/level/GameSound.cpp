/*
 * Turns a sound's name into a call on the Sound found under it. Each method tests the listener
 * before it looks anything up, so with one set qel is not touched and may be null.
 */
#include "game/level/GameSound.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Sound.h"
#include "engine/media/SoundChannel.h"

namespace {

Sound* findSound(const char16_t* name) {
    return qel->pResourceManager->find<Sound>(true, name);
}

}  // namespace

void GameSound::play(const char16_t* name) {
    if (listener) return listener(name, 0);
    findSound(name)->play();
}

void GameSound::playSemitones(const char16_t* name, int32_t n) {
    if (listener) return listener(name, n);
    findSound(name)->playSemitones(n);
}

void GameSound::playAt(const char16_t* name, const Vector3& position) {
    if (listener) return listener(name, 0);
    findSound(name)->playAt(position);
}

void GameSound::playWithFrequency(const char16_t* name, float frequency) {
    if (listener) return listener(name, 0);
    findSound(name)->playWithFrequency(frequency);
}

void GameSound::setPitchRange(const char16_t* name, float pitchMin, float pitchMax) {
    // A range given under a listener is dropped, not kept for later.
    if (listener) return;
    Sound* sound = findSound(name);
    sound->pitchMin = pitchMin;
    sound->pitchMax = pitchMax;
}

SoundChannel* GameSound::openChannel(const char16_t* name) {
    if (listener) return nullptr;
    // Nothing here keeps a pointer to the new channel; it is the caller's from here on.
    return new SoundChannel(findSound(name));
}
