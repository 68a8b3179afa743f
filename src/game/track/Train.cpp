/*
 * Moves a chain of cars as one body: tick() takes the first car's front as the body's x,
 * integrates, writes the result back and lays the other cars out behind it. Each car's trackRear
 * becomes the next car's trackFront, so the distances kept in the cars decide where a train is.
 * dropCars() picks the car that leaves, and split() moves the cars behind it to a new train of the
 * same set. Reading a saved game builds its cars through the same addCar() as play.
 */
#include "game/track/Train.h"

#include <cmath>

#include "engine/foundation/serialise/Packet.h"
#include "frontend/players/ProfileData.h"
#include "game/level/LiveChildren.h"
#include "game/level/PlayLevel.h"
#include "game/level/SavedGameChecks.h"
#include "game/track/Car.h"
#include "game/track/CarCompanion.h"
#include "game/track/Track.h"
#include "game/track/TrackSpacingTable.h"
#include "game/track/TrainSet.h"

namespace {

// Every train has the same body; a saved game holding another one was not written by the game.
constexpr float kTrainMass = 1.0f;
constexpr float kTrainDamping = 5.0f;
// Track distances, speeds and pushes lie far inside this in play (a track is a few thousand units long,
// the levels' speed limits a few thousand units a second); it is the body's own speed limit.
constexpr float kLargestMagnitude = 1e6f;

}  // namespace

Train::Train() : cars(new QelBase()) {
    appendChild(cars);
    body.mass = kTrainMass;
    body.damping = kTrainDamping;
}

Car* Train::firstCar() const {
    return LiveChildren<Car>::first(*cars);
}

Car* Train::lastCar() const {
    return LiveChildren<Car>::last(*cars);
}

float Train::frontDistance() const {
    Car* car = firstCar();
    return car ? car->trackFront : 0;
}

float Train::rearDistance() const {
    Car* car = lastCar();
    return car ? car->trackRear : 0;
}

Track* Train::getTrack() const {
    return trainSet ? trainSet->track : nullptr;
}

int32_t Train::countOpenSlots() const {
    int32_t open = 0;
    for (Car* car = firstCar(); car; car = car->carBehind()) open += car->countOpenSlots();
    return open;
}

bool Train::touches(const Train& other) const {
    return rearDistance() < other.frontDistance() && other.rearDistance() < frontDistance();
}

void Train::addCar(Car* car, bool isNew) {
    car->train = this;
    // Cars moved by split() and those read by serialize() pass false for isNew, so their slots are
    // not counted as created again and no second companion is attached.
    if (isNew) {
        car->attachCompanion();
        if (PlayLevel* level = PlayLevel::getCurrent()) level->countCreatedSlots(car->countSlots());
    }
    cars->appendChild(car);
}

void Train::tick(double time, double dt) {
    Car* first = firstCar();
    if (!first) {
        dead = true;
        return;
    }
    // The body's x is read afresh every tick because the first car may have changed: once split()
    // has taken the old first car off, the front of the next one counts.
    body.position.x = first->trackFront;
    if (PlayLevel* level = PlayLevel::getCurrent()) {
        body.maxSpeed = level->getTrainSpeedMax();
        body.minSpeed = level->getTrainSpeedMin();
    }
    if (trainSet) body.force.x += trainSet->entryPush;
    body.tick(time, dt);
    first->trackFront = body.position.x;
    // The cars are placed before their own ticks run, so these see this frame's positions.
    layout();
    QelBase::tick(time, dt);
}

void Train::checkBody(Packet& packet) const {
    savedgame::checkExactly(packet, body.mass, kTrainMass);
    savedgame::checkExactly(packet, body.damping, kTrainDamping);
    savedgame::checkExactly(packet, body.friction, 0.0f);
    for (const Vector3& v : {body.position, body.previousPosition, body.velocity, body.acceleration, body.force})
        savedgame::checkWithin(packet, {v.x, v.y, v.z}, -kLargestMagnitude, kLargestMagnitude);
    savedgame::checkWithin(packet, {body.maxSpeed, body.minSpeed}, -kLargestMagnitude, kLargestMagnitude);
}

void Train::layout() {
    Track* track = getTrack();
    Car* car = firstCar();
    if (!track || !car) return;
    float s = car->trackFront;
    for (; car; car = car->carBehind()) {
        placeCar(*car, s, *track);
        // The rear includes the coupling gap: with a front at 500, a body of 80 and a gap of 10 on
        // a straight, the next car starts at 410.
        s = car->trackRear;
    }
}

void Train::placeCar(Car& car, float s, Track& track) {
    Vector3 p0;
    float depth = 0;
    track.path.pointAtDistance(s, p0, nullptr, &depth);
    car.trackFront = s;
    car.depth = depth;
    if (car.companion) car.companion->depth = depth + 5.0f;

    // Two lookups chain back from the front: s1 is one body length behind s, and s2 further down
    // is one coupling gap behind s1. The car is drawn midway between the points at s and s1 and
    // turned along the line joining them, which keeps both its ends on the track in a curve.
    const float s1 = track.getSpacingTable(car.bodyLength)->lookup(s);
    car.trackBack = s1;
    car.trackDistance = (s + s1) * 0.5f;
    Vector3 p1;
    track.path.pointAtDistance(s1, p1, nullptr, nullptr);
    car.position = Vector3((p0.x + p1.x) / 2, (p0.y + p1.y) / 2, 0);
    car.rotation = Vector3(0, 0, std::atan2(p0.y - p1.y, p0.x - p1.x));
    car.updateVisuals();

    const float s2 = track.getSpacingTable(car.couplingGap)->lookup(s1);
    if (car.companion && Car::highDetail()) {
        Vector3 p2;
        track.path.pointAtDistance(s2, p2, nullptr, nullptr);
        car.companion->coupling.position = Vector3((p1.x + p2.x) / 2, (p1.y + p2.y) / 2, 0);
        car.companion->coupling.rotation = Vector3(0, 0, std::atan2(p1.y - p2.y, p1.x - p2.x));
        car.companion->coupling.updateVisuals();
    }
    car.trackRear = s2;
}

void Train::dropCars() {
    Track* track = getTrack();
    for (Car* car = firstCar(); car; car = car->carBehind()) {
        const bool beyond = track && car->trackRear >= track->destroyLambda;
        const bool shunted = car->isEngine && car != firstCar();
        if (!car->isComplete() && !beyond && !shunted) continue;
        const bool lost = trainSet && trainSet->state == TrainSet::kLost;
        PlayLevel* level = PlayLevel::getCurrent();
        ProfileData* profile = level ? level->getCurrentProfile() : nullptr;
        if (!lost && profile) profile->addScore(100 * car->countSlots());
        split(car);
        // split() has changed the list being walked, so the loop ends here; further cars wait for
        // the next call.
        return;
    }
}

void Train::split(Car* car) {
    // Only a car in the middle leaves two pieces: with A B C D and B taken off, C and D go to the
    // new train and A stays. Taking the first car leaves the others in this train, and behind the
    // last one there is nothing to move.
    if (car->carAhead() && car->carBehind()) {
        auto* rest = new Train();
        // The new piece starts with the same speed and forces; its x is replaced by its own first
        // car's front at its next tick.
        rest->body.position = body.position;
        rest->body.velocity = body.velocity;
        rest->body.acceleration = body.acceleration;
        rest->body.force = body.force;
        while (Car* behind = car->carBehind()) {
            cars->removeChild(behind);
            rest->addCar(behind, false);
        }
        trainSet->insertTrain(rest, this);
    }
    car->onRemoved();
    cars->removeChild(car);
    car->destroy();
}

void Train::serialize(Packet& packet) {
    body.serialize(packet);
    checkBody(packet);
    int32_t count = LiveChildren<Car>::count(*cars);
    packet.doInt(count);
    if (packet.isWriting()) {
        for (Car* car = firstCar(); car; car = car->carBehind()) {
            // The type goes ahead of the car's own data because reading has to create the right
            // kind of car before it can fill it.
            int32_t type = car->type;
            packet.doInt(type);
            car->serialize(packet);
        }
        return;
    }
    // A train always has a car while it lives.
    if (!savedgame::checkRange(packet, count, 1, savedgame::kMaxCarsPerTrain)) return;
    for (int32_t i = 0; i < count && !packet.hasError(); ++i) {
        int32_t type = 0;
        packet.doInt(type);
        if (!savedgame::checkRange(packet, type, 0, Car::kTypeCount - 1)) return;
        Car* car = Car::createByType(type);
        car->attachCompanion();
        car->serialize(packet);
        addCar(car, false);
    }
}
