/*
 * Animates the heart from one progress value, which drives both its swing and its size. Each tick
 * raises the origin, derives the swaying position from it and then copies position and scale to
 * the glow, so the glow comes last. The picture runs on a separate phase that wraps once a second.
 */
#include "game/effects/HeartFlare.h"

#include <cmath>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Skin.h"
#include "engine/media/Texture.h"

namespace {

constexpr double kLifeRate = 0.5;  // progress per second: two seconds of life
constexpr float kRiseSpeed = 100.0f;
constexpr float kSwing = 24.0f;
constexpr float kSwingRate = 16.0f;
constexpr float kStartScale = 1.5f;
constexpr float kGlowScale = 3.0f;
constexpr float kGlowSpin = 2.0f;  // radians per second

}  // namespace

HeartFlare::HeartFlare(float x, float y, float z) : origin(x, y, z) {
    glow.pSkin = qel->pResourceManager->find<Skin>(true, u"flare:0");
    glow.updateVisuals();
}

void HeartFlare::tick(double, double dt) {
    progress += kLifeRate * dt;
    if (progress > 1) {
        dead = true;
        return;
    }
    const float step = static_cast<float>(dt);
    showFrame(step);
    origin.y += kRiseSpeed * step;
    const float p = static_cast<float>(progress);
    // At progress 0.5 the swing is down to 12 units and cos(8) is about -0.15, so the heart is
    // about 1.7 left of its origin.
    position = {origin.x + (kSwing - kSwing * p) * std::cos(kSwingRate * p), origin.y, origin.z};
    // Shrinks slowly at first: 1.5 at the start, 1.125 at half life, 0 at the end.
    const float size = kStartScale * (1 - p * p);
    scale.x = scale.y = size;
    updateVisuals();
    glow.position = position;
    glow.scale = scale * kGlowScale;
    glow.rotation.z += kGlowSpin * step;
    glow.updateVisuals();
}

void HeartFlare::showFrame(float dt) {
    Texture* sheet = qel->pResourceManager->find<Texture>(true, u"heart");
    const float phase = animationPhase + dt;
    animationPhase = phase - std::floor(phase);
    // A tiny negative phase rounds up to 1 when its floor is taken away.
    if (animationPhase >= 1) animationPhase = 0;
    const int32_t frames = static_cast<int32_t>(sheet->skins.size());
    const int32_t k = static_cast<int32_t>(animationPhase * static_cast<float>(frames - 1));
    // An empty sheet fails the range check, so the sprite stays as it was.
    if (k >= 0 && k < frames && pSkin != sheet->skins[k]) pSkin = sheet->skins[k];
}

void HeartFlare::render() {
    glow.render();
    Renderable::render();
}
