/*
 * Runs one place on a wagon, from taking an item to scoring it, losing it to the claw or saving
 * it. A flying item enters through hit, which refuses it, passes it to a neighbour or docks it
 * here; setItem and dockItem both end in replaceItem, which retires the previous item. Each tick
 * first derives the track distances and bHidden from the car, because the tunnel check, the claw
 * and later hits depend on them. The slot owns pItem until it is replaced, dies in its own tick or
 * is handed to the claw.
 */
#include "game/cargo/CargoSlot.h"

#include <cmath>
#include <numbers>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Skin.h"
#include "frontend/app/Global.h"
#include "game/cargo/Cargo.h"
#include "game/cargo/CargoTypeStats.h"
#include "game/cargo/Chain.h"
#include "game/cargo/Launcher.h"
#include "game/effects/FlareEmitter.h"
#include "game/level/GameSound.h"
#include "game/level/LiveChildren.h"
#include "game/level/PlayLevel.h"
#include "game/level/SavedGameChecks.h"
#include "game/track/Car.h"
#include "game/track/Track.h"
#include "game/track/Train.h"
#include "game/track/TrainSet.h"
#include "language/Language.h"

namespace {

// Every fifth correct placement in a row is a streak, worth 100 points per placement of it.
constexpr int32_t kStreakLength = 5;
constexpr int32_t kStreakPoints = 100;
// The icon over a wrong item blinks between grey and white.
constexpr uint32_t kIconGrey = 0xFF808080u;
constexpr uint32_t kIconWhite = 0xFFFFFFFFu;
// In radians per second, so one blink lasts 2 * pi / 16, about 0.39 seconds.
constexpr float kIconBlinkRate = 16.0f;

bool colourBlind() {
    Global* global = getGlobal();
    return global && global->gameConfiguration.bColorBlind;
}

Skin* findSkin(const char16_t* name) {
    return qel->pResourceManager->find<Skin>(true, name);
}

}  // namespace

CargoSlot::CargoSlot(Car* car, int32_t kind) : pCar(car) {
    collisionSensitivity = kCollisionSensitivity;
    setKind(kind);
}

CargoSlot::~CargoSlot() {
    // The statistics keep plain pointers to open slots, so the slot has to leave their list before
    // it is gone.
    if (PlayLevel* level = PlayLevel::getCurrent()) level->getCargoStats().removeSlot(this);
    delete pItem;
}

void CargoSlot::setKind(int32_t kind) {
    wantedKind = kind;
    // The mask keeps the index within the eight colours.
    color = Cargo::kindColors[static_cast<size_t>(kind & 7)];
    // Frame 0 is shared by all kinds and tinted by color; with the option on, kind 2 uses
    // "dock:3".
    const std::u16string frame = colourBlind() ? format(u"dock:%d", kind + 1) : std::u16string(u"dock:0");
    pSkin = qel->pResourceManager->find<Skin>(true, frame);
    updateVisuals();
}

bool CargoSlot::isMatched() const {
    return pItem && pItem->matches(wantedKind);
}

bool CargoSlot::isDocked() const {
    return isMatched() && pItem->state == Cargo::kDocked;
}

void CargoSlot::replaceItem(Cargo* item) {
    Cargo* old = pItem;
    pItem = item;
    // pItem already names the new item when the old one is activated. The old item is deleted
    // whether or not it was activated, and a null replacement just empties the slot.
    if (old && item && item->matches(wantedKind)) old->activate();
    delete old;
}

void CargoSlot::setItem(Cargo* item) {
    Cargo* old = pItem;
    // The new item is in pItem while it attaches, so code that looks at the slot from there finds
    // it. The old pointer is then put back for replaceItem to retire.
    pItem = item;
    if (item) item->attachToSlot(this);
    pItem = old;
    replaceItem(item);
}

void CargoSlot::dockItem(Cargo* item) {
    // The item must not be null here, unlike in setItem. It gets its slot before the state change
    // so that docking starts with a target.
    item->pSlot = this;
    item->gotoState(Cargo::kDocking, 0);
    icon.position = boundsCentre;
    replaceItem(item);
}

void CargoSlot::fill(bool bEffects) {
    setItem(Cargo::createByType(wantedKind));
    PlayLevel* level = PlayLevel::getCurrent();
    if (!bEffects || !level || !Car::highDetail()) return;
    // Brings boundsCentre up to date before the burst is placed there.
    updateVisuals();
    level->getEffectsGroup()->appendChild(new FlareEmitter(boundsCentre.x, boundsCentre.y, boundsCentre.z, 5, 50, 70, 0,
                                                           2 * std::numbers::pi_v<float>, 3.0f, color));
}

bool CargoSlot::hit(Cargo* item, bool forced) {
    const bool fireball = item->type == CargoKind::kFireball;
    // A bonus can be pushed out by any item, while an ordinary item, right or wrong, gives way
    // only to a fireball. The hidden test below applies to forced hits too.
    if (pItem && !pItem->bBonus && !fireball) return false;
    if (bHidden) return false;
    if (!forced && !collide(item)) return false;
    if (fireball) return fireballHit();
    if (!item->matches(wantedKind)) {
        CargoSlot* previous = previousSlot();
        CargoSlot* next = nextSlot();
        // The nearer neighbour first, by world centres; the previous one on a tie.
        if (previous && next &&
            vec3Distance(item->boundsCentre, next->boundsCentre) < vec3Distance(item->boundsCentre, previous->boundsCentre))
            std::swap(previous, next);
        // The neighbour wants this very item, so its own hit skips this search and the passing on
        // ends after one step. For example, a red item striking a yellow slot goes to an empty red
        // slot beside it.
        for (CargoSlot* neighbour : {previous, next})
            if (neighbour && !neighbour->pItem && item->matches(neighbour->wantedKind))
                return neighbour->hit(item, true);
    }
    // The item leaves its old parent first, because from here on the slot owns, ticks and renders
    // it.
    if (QelBase* holder = item->parentObject()) holder->removeChild(item);
    dockItem(item);
    scorePlacement();
    return true;
}

bool CargoSlot::fireballHit() {
    // Returning false lets the fireball pass a slot that is already right.
    if (isMatched()) return false;
    if (PlayLevel* screen = Cargo::getLevelScreen()) screen->recordFireballFill();
    // The new item matches by construction, so a wrong item or bonus held here is activated before
    // it is deleted. The fill is reported through recordFireballFill and does not go through
    // scorePlacement.
    setItem(Cargo::createByType(wantedKind));
    GameSound::playAt(u"fireworkBangShort", boundsCentre);
    return true;
}

void CargoSlot::scorePlacement() {
    PlayLevel* screen = Cargo::getLevelScreen();
    const char16_t* sound = u"wrong";
    if (isMatched()) {
        sound = u"tick";
        if (screen) {
            const int32_t streak = screen->recordPlacement(true);
            // A streak of 5 scores 500 points and one of 10 scores 1000; a streak of 7 only ticks.
            if (streak % kStreakLength == 0) {
                const std::u16string caption = qel->pLanguage ? qel->pLanguage->getText(TextId::STREAKX) : u"%d";
                screen->addScore(boundsCentre, streak * kStreakPoints, format(caption.c_str(), streak));
                sound = u"streak";
            }
        }
    } else if (screen) {
        screen->recordPlacement(false);
    }
    GameSound::playAt(sound, boundsCentre);
}

CargoSlot* CargoSlot::previousSlot() const {
    // Siblings are searched only while the slot has a parent. Past the end of the car just the
    // directly coupled one is asked.
    if (CargoSlot* sibling = parent ? LiveChildren<CargoSlot>::before(*this) : nullptr) return sibling;
    Car* ahead = pCar ? pCar->carAhead() : nullptr;
    return ahead ? ahead->lastSlot() : nullptr;
}

CargoSlot* CargoSlot::nextSlot() const {
    if (CargoSlot* sibling = parent ? LiveChildren<CargoSlot>::after(*this) : nullptr) return sibling;
    Car* behind = pCar ? pCar->carBehind() : nullptr;
    return behind ? behind->firstSlot() : nullptr;
}

Track* CargoSlot::getTrack() const {
    if (!pCar || !pCar->train || !pCar->train->trainSet) return nullptr;
    return pCar->train->trainSet->track;
}

const CargoStatsItem* CargoSlot::getHeldItem() const {
    return pItem;
}

float CargoSlot::getHelpMarker() const {
    Track* track = getTrack();
    return track ? track->helpLambda : 0;
}

float CargoSlot::getCarDistance() const {
    return pCar ? pCar->trackDistance : 0;
}

void CargoSlot::tick(double time, double dt) {
    Renderable::tick(time, dt);
    if (colourBlind()) {
        // Cancels the car's rotation so that the symbol stays upright on slopes.
        rotation.z = pCar ? -pCar->rotation.z : 0.0f;
        updateVisuals();
    }
    // With the car at 500, an offset of 20 and a radius of 10, the slot is at 520 and spans 514 to
    // 526 at sensitivity 0.6.
    trackPos = getCarDistance() + position.x;
    frontPos = trackPos + boundsRadius * collisionSensitivity;
    rearPos = trackPos - boundsRadius * collisionSensitivity;
    Track* track = getTrack();
    bHidden = track && track->isHidden(trackPos);
    updateIcon(time);
    checkTunnel();
    tickItem(time, dt);
}

void CargoSlot::updateIcon(double time) {
    if (!pItem || isMatched()) return;
    icon.pSkin = findSkin(pItem->bBonus ? u"placementIcons:1" : u"placementIcons:0");
    if (pItem->bBonus)
        icon.color = color;
    else
        icon.color.lerp(kIconGrey, kIconWhite, 0.5f + 0.5f * std::sin(kIconBlinkRate * static_cast<float>(time)));
    icon.position = boundsCentre;
    icon.updateVisuals();
}

void CargoSlot::checkTunnel() {
    Track* track = getTrack();
    // An empty slot counts as unmatched too. The rear edge is compared, so the loss comes only
    // once the slot's whole span is past the tunnel mark.
    if (isMatched() || !track || rearPos <= track->tunnelLambda) return;
    // The level screen keeps an outcome it already has.
    if (PlayLevel* screen = Cargo::getLevelScreen()) screen->onTrainMissed();
}

void CargoSlot::tickItem(double time, double dt) {
    if (!pItem) return;
    pItem->tick(time, dt);
    // An item can end its life during its own tick, so this test comes before anything else uses
    // it.
    if (pItem->dead) {
        delete pItem;
        pItem = nullptr;
        return;
    }
    if (bHidden || isMatched()) return;
    PlayLevel* screen = Cargo::getLevelScreen();
    Launcher* launcher = screen ? screen->getLauncher() : nullptr;
    Chain* claw = launcher ? launcher->pChain.get() : nullptr;
    if (claw && claw->tryGrab(pItem)) {
        Cargo* item = pItem;
        // The claw has stored the pointer and now owns the item; clearing pItem without deleting
        // keeps a single owner.
        pItem = nullptr;
        item->detachFromSlot();
    }
}

void CargoSlot::render() {
    if (!isMatched()) Renderable::render();
    if (!pItem) return;
    pItem->render();
    if (!isMatched()) icon.render();
}

void CargoSlot::serialize(Packet& packet) {
    // One routine serves both directions: the locals are written out, or overwritten when reading.
    // The members change only after the checks below have passed.
    int32_t kind = wantedKind;
    packet.doInt(kind);
    uint8_t hasItem = pItem ? 1 : 0;
    packet.doBit(hasItem, 0);
    int32_t type = pItem ? pItem->type : 0;
    if (hasItem) packet.doInt(type);
    if (packet.isWriting()) return;
    if (!savedgame::checkRange(packet, kind, 0, CargoKind::kColourKinds - 1)) return;
    if (hasItem && !Cargo::isKnownType(type)) {
        packet.setError();
        return;
    }
    // The kind is set before the item, because setItem compares against wantedKind.
    setKind(kind);
    if (hasItem) setItem(Cargo::createByType(type));
}
