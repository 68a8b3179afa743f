/*
 * Gives thrown items their shared extras: a random spin, a drop shadow and timed bursts of sparks.
 * The shadow's offset is fixed at construction, and its transform is copied from the item on
 * high-detail calls of updateVisuals, which setSkin also triggers. sparkleDue only answers whether
 * a burst is due; emitSparkles makes it.
 */
#include "game/cargo/CargoItem.h"

#include <numbers>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Skin.h"
#include "game/cargo/CargoSlot.h"
#include "game/effects/FlareEmitter.h"
#include "game/level/PlayLevel.h"
#include "game/track/Car.h"

namespace {

constexpr uint32_t kShadowColour = 0x40000000u;
constexpr float kShadowDistance = 4.0f;

}  // namespace

CargoItem::CargoItem() {
    shadow.color = kShadowColour;
    PlayLevel* level = PlayLevel::getCurrent();
    const Vector3 direction = level ? level->getShadowDirection() : Vector3(0.7071f, -0.7071f, 0);
    shadow.position = direction * kShadowDistance;
    // A draw of 32768 gives 0.5 * 12 + 4 = 10; the sign takes a second draw, odd for positive.
    const float speed = static_cast<float>(sharedRandom.next()) / 65536.0f * 12 + 4;
    spinSpeed = sharedRandom.next() % 2 == 1 ? speed : -speed;
}

void CargoItem::updateVisuals() {
    // The base call comes first because the shadow copies the xform it refreshes.
    Cargo::updateVisuals();
    if (!Car::highDetail()) return;
    if (!shadow.pSkin) shadow.pSkin = pSkin;
    shadow.setPostXform(xform);
}

void CargoItem::render() {
    if (hidden) return;
    if (Car::highDetail()) shadow.render();
    Cargo::render();
}

void CargoItem::setSkin(const std::u16string& name) {
    pSkin = qel->pResourceManager->find<Skin>(true, name);
    updateVisuals();
}

bool CargoItem::sparkleDue(double& timer, double interval, double dt) const {
    if (!Car::highDetail()) return false;
    timer += dt;
    if (timer < interval) return false;
    // The overshoot is dropped: with an interval of 0.1 and steps of 0.03 the fourth call fires at
    // 0.12 and counting restarts from 0. A hidden slot loses its burst instead of delaying it.
    timer = 0;
    return !(pSlot && pSlot->bHidden);
}

void CargoItem::emitSparkles(int32_t count, float minSpeed, float maxSpeed, float startScale, uint32_t colour) {
    PlayLevel* level = PlayLevel::getCurrent();
    if (!level) return;
    level->getEffectsGroup()->prependChild(new FlareEmitter(boundsCentre.x, boundsCentre.y, boundsCentre.z, count,
                                                            minSpeed, maxSpeed, 0, 2 * std::numbers::pi_v<float>,
                                                            startScale, colour));
}
