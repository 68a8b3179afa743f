/*
 * An item is a small state machine: onStateChange prepares the fields of a new state and tick runs
 * that state's step, with docking moving on to docked by itself. The roll is kept in two parts,
 * the item's own angle and its holder's roll, and is split anew when the holder changes so that
 * the sprite does not jump. Steps that end an item only set dead; they delete nothing. New items
 * come from createByType, which finishes the setup a constructor cannot do.
 */
#include "game/cargo/Cargo.h"

#include <algorithm>
#include <numbers>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/maths/Random.h"
#include "engine/media/Camera.h"
#include "engine/media/Context.h"
#include "engine/media/Skin.h"
#include "game/app/Game.h"
#include "game/bonuses/ColourBombBonus.h"
#include "game/bonuses/ExtraLifeBonus.h"
#include "game/bonuses/FireballBonus.h"
#include "game/bonuses/ReverseBonus.h"
#include "game/bonuses/SlowBonus.h"
#include "game/bonuses/SpeedShotBonus.h"
#include "game/bonuses/StopBonus.h"
#include "game/bonuses/WildcardBonus.h"
#include "game/cargo/CargoSlot.h"
#include "game/cargo/CargoTypeStats.h"
#include "game/cargo/ColourCargo.h"
#include "game/cargo/FireballCargo.h"
#include "game/cargo/Launcher.h"
#include "game/cargo/WildcardCargo.h"
#include "game/level/PlayLevel.h"
#include "game/track/Car.h"

namespace {

// The collision radius of every item at scale 1.
constexpr float kCollisionRadius = 16.0f;
// Docking progress per second: the move takes a quarter of a second.
constexpr float kDockRate = 4.0f;

float launcherAim() {
    PlayLevel* screen = Cargo::getLevelScreen();
    Launcher* launcher = screen ? screen->getLauncher() : nullptr;
    return launcher ? launcher->aimAngle : 0.0f;
}

}  // namespace

Cargo::Cargo() {
    collisionSensitivity = 0.75f;
    // Scaled to a fraction of a full turn: 16384 gives a quarter turn.
    angle = static_cast<float>(sharedRandom.next()) / 65536.0f * 2 * std::numbers::pi_v<float>;
    shownRoll = angle;
    rotation.z = angle;
    updateVisuals();
}

PlayLevel* Cargo::getLevelScreen() {
    Game* game = getGame();
    return game ? game->getLevelScreen() : nullptr;
}

Cargo* Cargo::createByType(int32_t type) {
    Cargo* item = nullptr;
    // Colour kinds are built by range here and fall through to the default below, which leaves the
    // item as it is.
    if (type >= 0 && type < CargoKind::kColourKinds) item = new ColourCargo(type);
    switch (type) {
        case CargoKind::kWildcard: item = new WildcardCargo(); break;
        case CargoKind::kWildcardBonus: item = new WildcardBonus(); break;
        case CargoKind::kStopBonus: item = new StopBonus(); break;
        case CargoKind::kReverseBonus: item = new ReverseBonus(); break;
        case CargoKind::kColourBombBonus: item = new ColourBombBonus(); break;
        case CargoKind::kFireball: item = new FireballCargo(); break;
        case CargoKind::kFireballBonus: item = new FireballBonus(); break;
        case CargoKind::kSpeedShotBonus: item = new SpeedShotBonus(); break;
        case CargoKind::kExtraLifeBonus: item = new ExtraLifeBonus(); break;
        case CargoKind::kSlowBonus: item = new SlowBonus(); break;
        default: break;
    }
    if (!item) QEL_FATAL("Cargo::createByType", u"Unknown type.");
    // Runs after construction because it is virtual and needs the sprite that the derived
    // constructor chose.
    item->initCollision();
    return item;
}

bool Cargo::isKnownType(int32_t type) {
    return type >= 0 && type <= CargoKind::kSlowBonus && type != CargoKind::kColourKinds;
}

void Cargo::initCollision() {
    const float corner = pSkin ? vec3Length(pSkin->getCorner()) : 0.0f;
    // A sprite whose corner lies 32 units out gets 0.5, so its radius comes to 16. Without a
    // sprite the constructor's 0.75 stays.
    if (corner > 0) collisionSensitivity = kCollisionRadius / corner;
}

void Cargo::attachToSlot(CargoSlot* slot) {
    pSlot = slot;
    // Refreshed first so that the centre read next is the slot's present place.
    slot->updateVisuals();
    position = slot->boundsCentre;
    // Taking over the car's roll makes the own angle come out as 0 in onStateChange, so the item
    // sits square in its car.
    shownRoll = slot->pCar ? slot->pCar->rotation.z : 0.0f;
    updateVisuals();
    gotoState(kDocked, 0);
}

void Cargo::detachFromSlot() {
    pSlot = nullptr;
    gotoState(kCarried, 0);
}

void Cargo::applyRoll(float offset) {
    // A fixed roll stays as it is, whatever the holder does.
    if (bRollFixed) return;
    shownRoll = angle + offset;
    rotation.z = shownRoll;
    updateVisuals();
}

// The roll the item inherits: the launcher's aim while queued or grabbed, the car's while docked,
// otherwise 0.
float Cargo::holderRoll() const {
    if (state == kQueued || state == kGrabbed) return launcherAim();
    if (state == kDocked && pSlot && pSlot->pCar) return pSlot->pCar->rotation.z;
    return 0.0f;
}

void Cargo::onStateChange() {
    switch (state) {
        case kQueued:
        // Takes the holder's part out of the shown roll: shown 1.0 with aim 0.3 leaves 0.7, and
        // the next applyRoll adds the 0.3 back.
        case kGrabbed: angle = shownRoll - holderRoll(); break;
        case kFlying:
            angle = shownRoll;
            // Without this, an item hidden until now would be removed by its first flyStep.
            visible = true;  // thrown from the launcher, in view
            break;
        case kDocking:
            // The start is frozen here, while dockStep reads the slot's centre afresh each tick,
            // so the item lands on a moving car.
            dockStart = position;
            dockProgress = 0;
            break;
        case kDocked: angle = shownRoll - holderRoll(); break;
        default: break;
    }
}

void Cargo::tick(double time, double dt) {
    Renderable::tick(time, dt);
    const float step = static_cast<float>(dt);
    switch (state) {
        case kQueued:
        case kGrabbed:
            if (bSpinAlways) angle += spinSpeed * step;
            applyRoll(holderRoll());
            break;
        case kFlying: flyStep(dt); break;
        case kDocking: dockStep(dt); break;
        case kDocked: dockedStep(dt); break;
        default: break;
    }
    // Runs after the state's step and in each state, so queued and flying items go too once their
    // colour is no longer wanted.
    checkAutoRemove();
}

void Cargo::flyStep(double dt) {
    body.tick(0, dt);
    angle += spinSpeed * static_cast<float>(dt);
    applyRoll(0);
    // Tests the visibility found earlier, so an item that leaves the view dies on the following
    // tick.
    if (!visible) {
        // It has left the screen: the streak ends, no miss is counted.
        if (PlayLevel* screen = getLevelScreen()) screen->breakStreak();
        dead = true;
        return;
    }
    position = body.position;
    updateVisuals();
    // The culling pass of the frame, run here too so that play without drawing removes items as well.
    visible = isInView();
}

void Cargo::dockStep(double dt) {
    angle += spinSpeed * static_cast<float>(dt);
    applyRoll(0);
    // Capped at 1 so a long tick cannot overshoot the slot. Ticks of 0.1 seconds give 0.4, 0.8,
    // then 1.
    dockProgress = std::min(dockProgress + kDockRate * static_cast<float>(dt), 1.0f);
    const Vector3 target = pSlot ? pSlot->boundsCentre : position;
    position = dockStart + (target - dockStart) * dockProgress;
    updateVisuals();
    if (dockProgress >= 1) gotoState(kDocked, 0);
}

void Cargo::dockedStep(double dt) {
    if (bSpinAlways) angle += spinSpeed * static_cast<float>(dt);
    if (pSlot) position = pSlot->boundsCentre;
    updateVisuals();
    applyRoll(holderRoll());
    // A life of 0 means no limit, so the countdown must not start from it.
    if (lifeLeft > 0) {
        lifeLeft -= dt;
        if (lifeLeft <= 0) dead = true;
    }
}

void Cargo::checkAutoRemove() {
    PlayLevel* level = PlayLevel::getCurrent();
    // Bonuses, wildcards and fireballs are not tied to one colour, so they stay; what passes has a
    // type below 8.
    if (!level || bBonus || type >= CargoKind::kColourKinds) return;
    const CargoTypeStats& stats = level->getCargoStats();
    // With no open slots each colour would count as unwanted, and all colour items would vanish at
    // once.
    if (stats.openSlots.empty()) return;
    // An item that fills its slot must stay, even when no other slot wants its colour.
    if (pSlot && pSlot->isMatched()) return;
    // No open slot wants this colour any more.
    if (stats.openCount[static_cast<size_t>(type)] == 0) dead = true;
}

bool Cargo::isInView() {
    Context* screen = nullptr;
    // Climbs the parents to the nearest screen, since only a screen has a camera.
    for (QelBase* o = parentObject(); o && !screen; o = o->parentObject()) screen = dynamic_cast<Context*>(o);
    if (!screen || !screen->camera) return true;
    const ViewRect view = screen->camera->getViewRect(boundsCentre.z);
    const float r = boundsRadius, cx = boundsCentre.x, cy = boundsCentre.y;
    // Tests the square around the bounding circle, and touching the edge still counts as in view:
    // with the right edge at 400 and radius 16, x of 416 is in and 417 is out.
    return !(view.left > cx + r || cx - r > view.right || cy - r > view.top || view.bottom > cy + r);
}
