/*
 * Implements one vehicle of a train: its picture, its cargo slots and its optional companion,
 * which carries the shadow and the coupling. createByType builds the car and its slots, and the
 * slot queries then tell whether it is filled. In each tick the car works out whether it has gone
 * into the tunnel, and updateVisuals hands its transform on to the slots and the companion. When a
 * complete car is removed, onRemoved reports it to the level and celebrates. The slots live in a
 * separate group, so the car has to tick, draw, save and delete them itself.
 */
#include "game/track/Car.h"

#include <numbers>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/FontGDI.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Skin.h"
#include "game/cargo/Cargo.h"
#include "game/cargo/CargoSlot.h"
#include "game/cargo/CargoTypeStats.h"
#include "game/effects/FlareEmitter.h"
#include "game/level/GameSound.h"
#include "game/level/LiveChildren.h"
#include "game/level/PlayLevel.h"
#include "game/level/SavedGameChecks.h"
#include "game/track/CarCompanion.h"
#include "game/track/LeadCar.h"
#include "game/track/Track.h"
#include "game/track/Train.h"
#include "game/track/TrainSet.h"

namespace {

// The slots of each wagon type, as x offsets in the car's frame, front first.
struct WagonLayout {
    int32_t count;
    float offsets[3];
};
// Indexed by car type; type 0, the engine, has no slots, and type 3 has them at 31, 0 and -31.
constexpr WagonLayout kWagonSlots[Car::kTypeCount] = {{0, {}}, {1, {-1}}, {2, {14, -19}}, {3, {31, 0, -31}}};

template <typename Fn>
void forEachSlot(const QelBase& slots, Fn fn) {
    // The next slot is looked up after the callback returns, so the callback must not delete the
    // slot it is given.
    for (CargoSlot* slot = LiveChildren<CargoSlot>::first(slots); slot; slot = LiveChildren<CargoSlot>::after(*slot))
        fn(slot);
}

}  // namespace

bool Car::highDetail() {
    return qel && qel->pQelGraphics && qel->pQelGraphics->bHighDetail;
}

Car::Car(int32_t carType) : type(carType) {
    pSkin = qel->pResourceManager->find<Skin>(true, format(u"car:%d", carType));
    updateVisuals();
    // The overlap at the ends is taken off, so the length is shorter than the picture.
    bodyLength = pSkin->width - endOverlap;
}

Car* Car::createByType(int32_t type) {
    if (type == kEngine) return new LeadCar();
    // Keeps the lookup in kWagonSlots below within the table.
    if (type < 1 || type >= kTypeCount) QEL_FATAL("Car::createByType", u"Should not get here");
    Car* car = new Car(type);
    car->addSlots(kWagonSlots[type].offsets, kWagonSlots[type].count);
    return car;
}

void Car::addSlots(const float* offsets, int32_t count) {
    PlayLevel* level = PlayLevel::getCurrent();
    CargoTypeStats* stats = level ? &level->getCargoStats() : nullptr;
    // The first slot's kind carries over to the later ones unless a draw falls below the
    // mixed-wagon chance: with 0.25, a draw of 0.1 picks again and 0.5 keeps the kind.
    int32_t kind = stats ? stats->pickKind() : 0;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0) {
            // The draw is made even when mixed wagons are off, so the generator's course stays the same.
            const float r = static_cast<float>(sharedRandom.next()) / 65536.0f;
            if (level && level->getMixedWagonChance() > r) kind = stats->pickKind();
        }
        auto* slot = new CargoSlot(this, kind);
        slot->position = Vector3(offsets[i], 0, 0);
        slot->updateVisuals();
        slots.appendChild(slot);
    }
}

Car::~Car() {
    delete companion;
    slots.deleteChildren();
}

void Car::attachCompanion() {
    // A repeated call keeps the existing companion, which the car owns and deletes.
    if (companion) return;
    companion = new CarCompanion();
    companion->pSkin = pSkin;
    companion->updateVisuals();
}

bool Car::isComplete() {
    // A car without slots would otherwise count as complete and be celebrated on removal.
    if (!firstSlot()) return false;
    bool complete = true;
    forEachSlot(slots, [&](CargoSlot* slot) { complete = complete && slot->isDocked(); });
    return complete;
}

int32_t Car::countOpenSlots() const {
    int32_t open = 0;
    forEachSlot(slots, [&](CargoSlot* slot) { open += slot->isDocked() ? 0 : 1; });
    return open;
}

int32_t Car::countSlots() const {
    return LiveChildren<CargoSlot>::count(slots);
}

// Empty slots and bonus items do not count as wrong.
bool Car::hasWrongItem() const {
    bool wrong = false;
    forEachSlot(slots, [&](CargoSlot* slot) {
        wrong = wrong || (slot->pItem && !slot->pItem->bBonus && !slot->pItem->matches(slot->wantedKind));
    });
    return wrong;
}

void Car::fillOpenSlots() {
    forEachSlot(slots, [](CargoSlot* slot) {
        // Bonus items give way to proper cargo, but a wrong item that is no bonus stays where it
        // is.
        if (!slot->pItem || slot->pItem->bBonus) slot->fill(true);
    });
}

// Offers the item to the slots in order and stops at the first that takes it, so one item never
// lands in two.
bool Car::hit(Cargo* item) {
    for (CargoSlot* slot = firstSlot(); slot; slot = LiveChildren<CargoSlot>::after(*slot))
        if (slot->hit(item, false)) return true;
    return false;
}

void Car::registerSlots() {
    PlayLevel* level = PlayLevel::getCurrent();
    if (!level) return;
    forEachSlot(slots, [&](CargoSlot* slot) { level->getCargoStats().addSlot(slot); });
}

CargoSlot* Car::firstSlot() const {
    return LiveChildren<CargoSlot>::first(slots);
}

CargoSlot* Car::lastSlot() const {
    return LiveChildren<CargoSlot>::last(slots);
}

Car* Car::carAhead() const {
    // Without a parent the car has no neighbours to look for.
    return parent ? LiveChildren<Car>::before(*this) : nullptr;
}

Car* Car::carBehind() const {
    return parent ? LiveChildren<Car>::after(*this) : nullptr;
}

Track* Car::getTrack() const {
    return train && train->trainSet ? train->trainSet->track : nullptr;
}

void Car::tick(double time, double dt) {
    // The last car has nothing behind it to couple to.
    if (companion) companion->coupling.hidden = carBehind() == nullptr;
    Track* track = getTrack();
    // Hidden only once the rear end is past the tunnel mark; a car without a track stays visible.
    hidden = track && trackRear > track->tunnelLambda;
    if (companion) companion->hidden = hidden;
    DepthSortedRenderable::tick(time, dt);
    slots.tick(time, dt);
}

void Car::updateVisuals() {
    DepthSortedRenderable::updateVisuals();
    // Comes after the base update, which brings xform up to date for the slots.
    forEachSlot(slots, [&](CargoSlot* slot) { slot->setPostXform(xform); });
    if (!highDetail() || !companion) return;
    PlayLevel* level = PlayLevel::getCurrent();
    const Vector3 shadow = level ? level->getShadowDirection() : Vector3();
    companion->position = position + shadow * 8.0f;
    companion->rotation = rotation;
    companion->updateVisuals();
}

void Car::renderDepthSorted() {
    if (hidden) return;
    Renderable::render();
    forEachSlot(slots, [](CargoSlot* slot) { slot->render(); });
    // Only the front car prints, so the labels appear once and not on every car.
    if ((qel->debugLevel & 0x100) && !carAhead()) renderDebugLabels();
}

void Car::renderDebugLabels() {
    if (!qel->pDebugFont || !train) return;
    const int32_t pieces = train->trainSet ? train->trainSet->countTrains() : 1;
    qel->pDebugFont->print(position.x, position.y + 10, 0, 0xFFFFFFFFu, 0, format(u"segs %d", pieces));
    qel->pDebugFont->print(position.x, position.y, 0, 0xFFFFFFFFu, 0,
                           format(u"speed=%d", static_cast<int32_t>(train->body.velocity.x)));
    qel->pDebugFont->print(position.x, position.y - 20, 0, 0xFFFFFFFFu, 0,
                           format(u"maxspeed=%d", static_cast<int32_t>(train->body.maxSpeed)));
}

void Car::onRemoved() {
    // An incomplete car leaves without report, flares or clap.
    if (!isComplete()) return;
    PlayLevel* level = PlayLevel::getCurrent();
    if (level) level->onCarDone(this);
    if (level && highDetail()) {
        forEachSlot(slots, [&](CargoSlot* slot) {
            // Refreshes the bounds, whose centre is read next for the flares.
            slot->updateVisuals();
            const Vector3& c = slot->boundsCentre;
            level->getEffectsGroup()->appendChild(
                new FlareEmitter(c.x, c.y, c.z, 5, 50, 70, 0, 2 * std::numbers::pi_v<float>, 3.0f, 0xFFFFFFFFu));
        });
    }
    Track* track = getTrack();
    float front = 0;
    if (Train* lead = train && train->trainSet ? train->trainSet->firstTrain() : nullptr) front = lead->frontDistance();
    // The clap rises by up to an octave as the leading train nears the tunnel: halfway between the
    // two marks gives 6 semitones.
    const float n = track ? mapRangeClamped(0, 12, track->createLambda, track->tunnelLambda, front) : 0;
    GameSound::playSemitones(u"handClap", static_cast<int32_t>(n));
}

void Car::serialize(Packet& packet) {
    // Reading and writing share this code, so the order of the fields is the saved format.
    for (float* f : {&bodyLength, &endOverlap, &couplingGap, &trackFront, &trackBack, &trackRear}) packet.doRaw32(*f);
    savedgame::checkFinite(packet, {bodyLength, endOverlap, couplingGap, trackFront, trackBack, trackRear});
    uint8_t engine = isEngine ? 1 : 0;
    packet.doBit(engine, 0);
    isEngine = engine != 0;
    // No slot count is stored, so when reading, the car must already have the same slots as the
    // one saved.
    forEachSlot(slots, [&](CargoSlot* slot) { slot->serialize(packet); });
}
