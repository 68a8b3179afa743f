/*
 * Keeps one slot's item, look and place on the track. Both ways in, setItem for docking at once
 * and dockItem for an item still moving in, end in replaceItem, which settles what happens to the
 * previous item. The tick derives the slot's track position from its car, then ticks the held item
 * and removes it once dead.
 */
#include "game/CargoSlot.h"

#include <numbers>

#include "engine/foundation/Packet.h"
#include "engine/foundation/Qel.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/TextUtils.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Skin.h"
#include "frontend/Global.h"
#include "game/Car.h"
#include "game/Cargo.h"
#include "game/CargoTypeStats.h"
#include "game/FlareEmitter.h"
#include "game/PlayLevel.h"
#include "game/Track.h"
#include "game/Train.h"
#include "game/TrainSet.h"

namespace {

bool colourBlind() {
    Global* global = getGlobal();
    return global && global->gameConfiguration.bColorBlind;
}

}  // namespace

CargoSlot::CargoSlot(Car* car, int32_t kind) : pCar(car) {
    collisionSensitivity = kCollisionSensitivity;
    setKind(kind);
}

CargoSlot::~CargoSlot() {
    if (PlayLevel* level = PlayLevel::getCurrent()) level->getCargoStats().removeSlot(this);
    delete pItem;
}

void CargoSlot::setKind(int32_t kind) {
    wantedKind = kind;
    // The mask keeps the index within the eight colours; kind 8 would take entry 0.
    color = Cargo::kindColors[static_cast<size_t>(kind & 7)];
    // In colour-blind mode kind 2 takes frame dock:3, so kinds also differ by picture.
    const std::u16string frame = colourBlind() ? format(u"dock:%d", kind + 1) : std::u16string(u"dock:0");
    pSkin = static_cast<Skin*>(qel->pResourceManager->find(true, frame));
    updateVisuals();
}

bool CargoSlot::isMatched() const {
    return pItem && pItem->matches(wantedKind);
}

bool CargoSlot::isDocked() const {
    return isMatched() && pItem->state == Cargo::kDocked;
}

// Stores the new item before activating the old one, so the effect already finds the new content
// in pItem. With null or a wrong item the old one is deleted without being activated. The item
// passed must not be the one already held, since that one is deleted.
void CargoSlot::replaceItem(Cargo* item) {
    Cargo* old = pItem;
    pItem = item;
    if (old && item && item->matches(wantedKind)) old->activate();
    delete old;
}

void CargoSlot::setItem(Cargo* item) {
    Cargo* old = pItem;
    pItem = item;
    if (item) item->attachToSlot(this);
    // The old pointer is put back because replaceItem reads pItem to find the item to activate and
    // delete.
    pItem = old;
    replaceItem(item);
}

// Leaves the item's position alone, unlike setItem; it counts as docked only once its state
// reaches kDocked.
void CargoSlot::dockItem(Cargo* item) {
    item->pSlot = this;
    item->gotoState(Cargo::kDocking, 0);
    icon.position = boundsCentre;
    replaceItem(item);
}

void CargoSlot::fill(bool bEffects) {
    setItem(Cargo::createByType(wantedKind));
    PlayLevel* level = PlayLevel::getCurrent();
    if (!bEffects || !level || !Car::highDetail()) return;
    updateVisuals();
    level->getEffectsGroup()->appendChild(new FlareEmitter(boundsCentre.x, boundsCentre.y, boundsCentre.z, 5, 50, 70, 0,
                                                           2 * std::numbers::pi_v<float>, 3.0f, color));
}

bool CargoSlot::hit(Cargo*, bool) {
    return false;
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
    trackPos = getCarDistance() + position.x;
    // At trackPos 500 with radius 20 and sensitivity 0.5, the slot spans 490 to 510.
    frontPos = trackPos + boundsRadius * collisionSensitivity;
    rearPos = trackPos - boundsRadius * collisionSensitivity;
    Track* track = getTrack();
    bHidden = track && track->isHidden(trackPos);
    if (!pItem) return;
    pItem->tick(time, dt);
    if (pItem->dead) {
        delete pItem;
        pItem = nullptr;
    }
}

void CargoSlot::render() {
    // A wrong item is drawn over the slot's own picture; a matching one replaces it.
    if (!isMatched()) Renderable::render();
    if (pItem) pItem->render();
}

void CargoSlot::serialize(Packet& packet) {
    int32_t kind = wantedKind;
    packet.doInt(kind);
    uint8_t hasItem = pItem ? 1 : 0;
    packet.doBit(hasItem, 0);
    int32_t type = pItem ? pItem->type : 0;
    if (hasItem) packet.doInt(type);
    if (packet.isWriting()) return;
    // The kind goes first, because setItem compares the item with wantedKind when it replaces an
    // old one.
    setKind(kind);
    if (hasItem) setItem(Cargo::createByType(type));
}
