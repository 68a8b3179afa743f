/*
 * Runs the bow: each tick turns the screen's action and pointer into aim, queue, claw, reload and
 * throw. The queue's child order decides which item is loaded and which is next, and placeQueue
 * works out where each is drawn from reloadDirection and reloadProgress. A throw or a take-back
 * sets these two and enters reloading; updateReload then runs the progress to its end and makes
 * the launcher ready. The order inside tick matters: dead items must leave before the refill, and
 * the beam's alpha must be set before the pointer's colour is mixed in.
 */
#include "game/cargo/Launcher.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Skin.h"
#include "engine/media/Texture.h"
#include "frontend/app/Global.h"
#include "game/cargo/Cargo.h"
#include "game/cargo/CargoTypeStats.h"
#include "game/cargo/Chain.h"
#include "game/effects/FlareEmitter.h"
#include "game/level/GameSound.h"
#include "game/level/LevelBase.h"
#include "game/level/LiveChildren.h"
#include "game/level/MousePointer.h"
#include "game/level/PlayLevel.h"
#include "game/track/Car.h"

namespace {

// placeQueue has room for two items behind the loaded place's start; after a throw a third would
// get no place.
constexpr int32_t kQueueLength = 2;
// Queue animation: distance behind the launcher's centre and scale of the places k = 0 (the claw's rest
// point in front), 1 (loaded), 2 (next) and 3 (where a new item appears).
constexpr float kPlaceScales[4] = {0, 1, 0.55f, 0};
constexpr float kPlaceDistances[3] = {0, 34, 25};  // places 1 to 3; place 0 is the claw's rest distance
// Reload rates in progress per second.
constexpr float kTakeBackRate = 8.0f;
// A full reload takes a quarter of a second, and half of that at the speed shot rate below.
constexpr float kReloadRate = 4.0f;
constexpr float kSpeedShotReloadRate = 8.0f;
constexpr float kIdleTension = 0.75f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
constexpr uint32_t kBeamFaded = 0x00FFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF808080u;

Skin* findSkin(const char16_t* name) {
    return qel->pResourceManager->find<Skin>(true, name);
}

bool colourisePointer() {
    Global* global = getGlobal();
    return global && global->gameConfiguration.bColorizeMouse;
}

LevelBase* currentLevel() {
    PlayLevel* screen = Cargo::getLevelScreen();
    return screen ? screen->getLevel() : nullptr;
}

}  // namespace

// The claw is built before beam, bowstring and queue, which are declared after it, so its
// constructor must not touch them through this pointer.
Launcher::Launcher() : pChain(std::make_unique<Chain>(this)) {
    pSkin = findSkin(u"launcher:1");
    beam.pSkin = findSkin(u"beam:0");
    beam.scale = {3, 1, 1};
    beam.hidden = true;
    bowstring.pSkin = findSkin(u"bowstring:0");
    updateVisuals();
    gotoState(STATE_IDLE, 0);
}

Launcher::~Launcher() {
    clearQueue();
}

Cargo* Launcher::getLoadedItem() const {
    return LiveChildren<Cargo>::first(queue);
}

int32_t Launcher::countQueued() const {
    return LiveChildren<Cargo>::count(queue);
}

void Launcher::clearQueue() {
    queue.destroyChildren();
}

void Launcher::onStateChange() {
    if (state == STATE_IDLE) clearQueue();
}

void Launcher::tick(double time, double dt) {
    Renderable::tick(time, dt);
    PlayLevel* screen = Cargo::getLevelScreen();
    const int32_t action = screen ? screen->getInputAction() : PlayLevel::ACTION_NONE;
    // Handled before aim, so that the aim, the queue and the beam of this tick already use the new
    // place.
    if ((state == STATE_RELOADING || state == STATE_READY) && action == PlayLevel::ACTION_NEXT_LAUNCH_POINT &&
        pChain->state == Chain::STATE_REST)
        nextLaunchPoint();
    aim(screen);
    tickQueue(time, dt);
    // The claw may hand over its item here, so it ticks before updateQueue, which trims and places
    // the result.
    pChain->tick(time, dt);
    updateQueue();
    updateBeam(dt);
    updateReload(dt);
    // Tested after updateReload, so a reload that ends in this tick can be followed by a throw at
    // once.
    if (state == STATE_READY && action == PlayLevel::ACTION_THROW) throwLoadedItem(screen);
    if (state != STATE_IDLE && action == PlayLevel::ACTION_CLAW && screen) {
        const Vector3 pointer = screen->getWorldPointer();
        pChain->launch(pointer.x, pointer.y, pointer.z);
    }
    updateBow();
    updatePointerColour(screen);
}

void Launcher::aim(PlayLevel* screen) {
    if (screen) {
        const Vector3 pointer = screen->getWorldPointer();
        // A pointer exactly on the launcher gives angle 0; without a screen the last angle stays.
        aimAngle = std::atan2(pointer.y - position.y, pointer.x - position.x);
    }
    // Of length 1, so distances and speeds can be multiplied onto it directly.
    aimDir = {std::cos(aimAngle), std::sin(aimAngle), 0};
    rotation.z = aimAngle;
    updateVisuals();
}

void Launcher::tickQueue(double time, double dt) {
    queue.tick(time, dt);
    // Items that flagged themselves dead in this tick leave at once, so the refill sees the gap.
    for (BasicLink* node = queue.firstChild; node;) {
        // Read before destroy, which may free the node.
        BasicLink* next = node->next;
        if (node->dead) static_cast<QelBase*>(node)->destroy();
        node = next;
    }
}

void Launcher::updateQueue() {
    PlayLevel* screen = Cargo::getLevelScreen();
    if (state != STATE_IDLE) {
        while (countQueued() < kQueueLength) {
            Cargo* item = Cargo::createByType(nextItemType(screen));
            item->gotoState(Cargo::kQueued, 0);
            queue.appendChild(item);
        }
    }
    // A take-back in front of a full queue makes three items; the last one, not the returned one,
    // is given up.
    while (countQueued() > kQueueLength) {
        auto* last = static_cast<QelBase*>(queue.lastChild);
        queue.removeChild(last);
        last->destroy();
    }
    placeQueue();
}

int32_t Launcher::nextItemType(PlayLevel* screen) {
    if (fireballShots > 0) {
        // The shot is used up when its item enters the queue, not when it is thrown.
        --fireballShots;
        return CargoKind::kFireball;
    }
    if (wildcardShots > 0) {
        --wildcardShots;
        return CargoKind::kWildcard;
    }
    if (!screen) return CargoKind::kRed;
    const float r = static_cast<float>(sharedRandom.next()) / 65536.0f;
    CargoTypeStats& stats = screen->getCargoStats();
    // With an assist of 0.25, draws below 16384 take the most urgent kind and the others a needed
    // one.
    return screen->getDangerAssist() > r ? stats.mostUrgentKind() : stats.pickNeededKind();
}

void Launcher::placeQueue() {
    const float distances[4] = {-pChain->restDistance, kPlaceDistances[0], kPlaceDistances[1], kPlaceDistances[2]};
    // After a take-back the first item slides from the claw's place 0 to 1; otherwise it starts
    // from place 1 and progress counts down to it.
    size_t k = reloadDirection >= 0 ? 1 : 0;
    for (Cargo* item = getLoadedItem(); item && k + 1 < 4; item = LiveChildren<Cargo>::after(*item), ++k) {
        // Halfway through a reload after a throw, the first item is 17 units behind the centre at
        // scale 0.775, the second 29.5 behind at 0.275.
        const float d = distances[k] + (distances[k + 1] - distances[k]) * reloadProgress;
        const float s = kPlaceScales[k] + (kPlaceScales[k + 1] - kPlaceScales[k]) * reloadProgress;
        item->position = position - aimDir * d;
        item->setScale(s);
    }
}

void Launcher::updateBeam(double dt) {
    beam.hidden = speedShotTime <= 0;
    if (beam.hidden) return;
    // Full white until about 1.57 seconds remain, then the alpha follows the sine down to 0; at
    // 0.5 seconds it is about 0.48.
    if (speedShotTime > kHalfPi)
        beam.color = kWhite;
    else
        beam.color.lerp(kBeamFaded, kWhite, std::sin(static_cast<float>(speedShotTime)));
    speedShotTime -= dt;
    beam.position = position;
    beam.rotation.z = rotation.z;
    beam.updateVisuals();
}

void Launcher::updateReload(double dt) {
    if (state != STATE_RELOADING) return;
    const float step = static_cast<float>(dt);
    if (reloadDirection < 0) {
        reloadProgress += kTakeBackRate * step;
        if (reloadProgress < 1) return;
        // Cut off at exactly 1, so that the items do not overshoot their places.
        reloadProgress = 1;
    } else if (reloadDirection > 0) {
        reloadProgress -= (speedShot() ? kSpeedShotReloadRate : kReloadRate) * step;
        if (reloadProgress > 0) return;
        reloadProgress = 0;
    }
    // Direction 0, before the first throw or take-back, comes straight here and is ready without
    // an animation.
    gotoState(STATE_READY, 0);
}

void Launcher::throwLoadedItem(PlayLevel* screen) {
    Cargo* item = getLoadedItem();
    if (!item || !screen) return;
    // Once out of the queue the item is no longer reached by clearQueue, and the flight group
    // takes it over below.
    queue.removeChild(item);
    const LevelBase* level = screen->getLevel();
    const float scale = level ? level->scale : 1.0f;
    item->body.position = item->position;
    // At level scale 0.5 a normal throw flies at 320 units per second.
    item->body.velocity = aimDir * ((speedShot() ? kSpeedShotThrowSpeed : kThrowSpeed) * scale);
    item->gotoState(Cargo::kFlying, 0);
    screen->getFlightGroup()->appendChild(item);
    screen->onShotFired();
    // An item's own sound replaces the bow sound, even during a speed shot.
    if (item->pLaunchSound) {
        GameSound::playAt(item->pLaunchSound, position);
    } else if (speedShot()) {
        GameSound::setPitchRange(u"bowSound", 0.25f, 0.25f);
        GameSound::playAt(u"bowSound", position);
        GameSound::playAt(u"bowSound", position);
    } else {
        GameSound::setPitchRange(u"bowSound", 0.0f, 0.1f);
        GameSound::playAt(u"bowSound", position);
    }
    gotoState(STATE_RELOADING, 0);
    reloadDirection = 1;
    // At progress 1 the former next item is still at place 2, where it stood before the throw, so
    // it slides forward without a jump.
    reloadProgress = 1;
}

void Launcher::takeBack(Cargo* item) {
    if (state != STATE_IDLE) {
        gotoState(STATE_RELOADING, 0);
        reloadDirection = -1;
        reloadProgress = 0;
    }
    queue.prependChild(item);
    item->setScale(0);
}

void Launcher::updateBow() {
    // While reloading the string is slack at both ends and fully drawn in the middle: progress
    // 0.25 gives tension 0.5, and 0.5 gives 1.
    if (state == STATE_IDLE)
        tension = kIdleTension;
    else if (state == STATE_RELOADING)
        tension = 1 - std::fabs(2 * reloadProgress - 1);
    else
        tension = 0;
    auto* sheet = qel->pResourceManager->find<Texture>(true, u"bowstring");
    const auto frames = static_cast<float>(sheet->skins.size());
    // With nine frames, tension 0.5 picks frame 4; an empty sheet fails the check below and the
    // old sprite stays.
    const auto n = static_cast<size_t>(std::lround(std::clamp(tension, 0.0f, 1.0f) * (frames - 1)));
    if (n < sheet->skins.size()) bowstring.pSkin = sheet->skins[n];
    bowstring.position = position;
    bowstring.rotation = rotation;
    bowstring.updateVisuals();
}

void Launcher::updatePointerColour(PlayLevel* screen) {
    UColor colour = kWhite;
    if (colourisePointer()) {
        Cargo* loaded = getLoadedItem();
        // Tested before the colour table is read, since kinds from kColourKinds upwards must not
        // index it.
        colour = !loaded || loaded->type >= CargoKind::kColourKinds
                     ? kGrey
                     : Cargo::kindColors[static_cast<size_t>(loaded->type)];
    }
    if (MousePointer* pointer = screen ? screen->getMousePointer() : nullptr) pointer->color = colour;
    // Only the colour bits change; the alpha set by updateBeam has to survive, or the beam would
    // not fade.
    beam.color = (beam.color.value & 0xFF000000u) | (colour.value & 0x00FFFFFFu);
}

void Launcher::nextLaunchPoint() {
    LevelBase* level = currentLevel();
    if (!level || level->launchPoints.empty()) return;
    const int32_t old = launchPointIndex;
    const Vector3 oldPosition = position;
    // The initial -1 leads to point 0, and so does the last point.
    launchPointIndex = old + 1 < static_cast<int32_t>(level->launchPoints.size()) ? old + 1 : 0;
    position = level->launchPoints[static_cast<size_t>(launchPointIndex)];
    updateVisuals();
    // The first placement, and a level with a single point, stay silent because nothing visibly
    // moves.
    if (old < 0 || level->launchPoints.size() < 2) return;
    GameSound::play(u"pop");
    PlayLevel* screen = Cargo::getLevelScreen();
    if (!Car::highDetail() || !screen) return;
    const float circle = 2 * std::numbers::pi_v<float>;
    screen->getEffectsGroup()->prependChild(
        new FlareEmitter(position.x, position.y, position.z, 20, 40, 100, 0, circle, 3.0f, 0));
    screen->getEffectsGroup()->prependChild(
        new FlareEmitter(oldPosition.x, oldPosition.y, oldPosition.z, 10, 20, 50, 0, circle, 3.0f, kWhite));
}

void Launcher::render() {
    if (hidden) return;
    if (!beam.hidden) beam.render();
    pChain->render();
    Renderable::render();
    bowstring.render();
    // Backwards, so that the loaded item is drawn on top of the next one.
    for (BasicLink* node = queue.lastChild; node; node = node->prev)
        if (!node->dead) static_cast<Cargo*>(node)->render();
}
