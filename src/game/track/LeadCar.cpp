/*
 * Adds the engine's own effects to the plain car: bell, smoke and explosions on removal. A tick
 * runs the car's tick first, then reads the train set's state, which decides whether the bell may
 * ring and how strong the smoke is. Smoke and explosions become children of the level's effects
 * group.
 */
#include "game/track/LeadCar.h"

#include <numbers>

#include "engine/media/Skin.h"
#include "game/effects/SmokeEmitter.h"
#include "game/level/GameSound.h"
#include "game/level/PlayLevel.h"
#include "game/track/Track.h"
#include "game/track/Train.h"
#include "game/track/TrainSet.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

LeadCar::LeadCar() : Car(kEngine) {
    isEngine = true;
}

void LeadCar::tick(double time, double dt) {
    Car::tick(time, dt);
    ringBell();
    smoke(dt);
}

void LeadCar::ringBell() {
    Track* track = getTrack();
    // The track is reached through the train and its set, so a non-null track lets both be used
    // unchecked.
    if (!track || train->trainSet->state != TrainSet::kComplete) return;
    if (trackDistance >= track->tunnelLambda || nextBellDistance >= trackDistance) return;
    // Zero means not armed yet, so the first pass scores nothing: at 500 it only sets 600, and the
    // first ring comes just past 600.
    if (nextBellDistance > 0) {
        const Vector3 at = position;
        if (PlayLevel* level = PlayLevel::getCurrent()) level->addScore(at, 100, u"");
        GameSound::playAt(u"trainBell", at);
    }
    nextBellDistance = trackDistance + 100;
}

void LeadCar::smoke(double dt) {
    Track* track = getTrack();
    PlayLevel* level = PlayLevel::getCurrent();
    if (!track || !level || !highDetail() || track->isHidden(trackDistance + chimneyOffset)) return;
    smokeTimer += dt;
    if (smokeTimer < smokeInterval) return;
    // The excess is dropped, so a tick makes one puff at most, however long dt is.
    smokeTimer = 0;
    const Vector3 chimney = local2world(Vector3(chimneyOffset, 0, 0));
    const int32_t setState = train->trainSet->state;
    const bool finishing = setState == TrainSet::kComplete || setState == TrainSet::kLost;
    level->getEffectsGroup()->prependChild(finishing ? new SmokeEmitter(chimney.x, chimney.y, chimney.z, 2, 5.0f, 5.0f,
                                                                        rotation.z + kPi, kPi / 2, 3.0f, 0xFFFFFFFFu)
                                                     : new SmokeEmitter(chimney.x, chimney.y, chimney.z, 1, 1.0f, 1.0f,
                                                                        rotation.z + kPi, kPi / 2, 1.0f, 0xFFFFFFFFu));
}

void LeadCar::onRemoved() {
    PlayLevel* level = PlayLevel::getCurrent();
    if (!carAhead() || !highDetail() || !level) return;
    const float w = pSkin->width;
    // The fractions are 0.25, 0.495 and 0.74: a sprite 100 wide explodes at local x -25, -0.5 and
    // 24.
    for (float fraction = 0.25f; fraction <= 0.75f; fraction += 0.245f) {
        const Vector3 at = local2world(Vector3(-w / 2 + w * fraction, 0, 0));
        level->getEffectsGroup()->prependChild(
            new SmokeEmitter(at.x, at.y, at.z, 5, 1.0f, 20.0f, rotation.z + kPi, kPi / 2, 6.0f, 0xFFFFFFFFu));
        GameSound::playAt(u"boom", at);
    }
}
