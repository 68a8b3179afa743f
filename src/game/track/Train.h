#pragma once
// One rigid piece of a train set: cars that move as one body along the track. Its body's x is the track
// distance of the first car's front; every frame it integrates the body and lays the cars out backwards
// from there, each car a fixed chord long and a fixed chord behind the one before. It also takes finished
// cars and cars beyond the track's end off, splitting itself where a car leaves from the middle.
#include <cstdint>

#include "engine/foundation/objects/QelBase.h"
#include "game/physics/SavedPhysicsBody.h"

class Car;
class Packet;
class Track;
class TrainSet;

class Train : public QelBase {
public:
    // An empty train: mass 1, damping 5.
    Train();
    ~Train() override = default;

    // Without cars the train marks itself dead; otherwise the body's step from the first car's front with
    // the level's speed limits and the set's run-in push, the layout, then the cars' ticks.
    void tick(double time, double dt) override;
    // The saved-game form: the body, the number of cars, then each car's type and form. Reading flags the
    // packet for a car count outside 1 to 64 or a car type outside 0 to 3.
    virtual void serialize(Packet& packet);

    // Makes the car one of this train's; a new car gets its companion and counts its slots as created.
    void addCar(Car* car, bool isNew);
    // Takes the car out: the cars behind it become a new train right behind this one, the car's removal
    // show runs, and the car is destroyed.
    void split(Car* car);
    // Takes off the first car that is finished, has passed the track's destroy marker or is an engine
    // behind other cars; a wagon scores 100 points per slot unless the level is lost. At most one per call.
    void dropCars();
    // With this train ahead and the other right behind: the two overlap (strictly).
    bool touches(const Train& other) const;
    // Places every car along the track from the first car's front.
    void layout();
    // The front of the first car and the rear of the last one; 0 without cars.
    float frontDistance() const;
    float rearDistance() const;
    // The slots of all cars that are not correctly filled.
    int32_t countOpenSlots() const;
    Car* firstCar() const;
    Car* lastCar() const;
    // The track of the train set; null while on none.
    Track* getTrack() const;

    SavedPhysicsBody body;
    QelBase* cars;  // the train's only child, front first
    TrainSet* trainSet = nullptr;

private:
    void placeCar(Car& car, float s, Track& track);
    // When reading a saved game: marks the packet damaged unless the body is one the game can have written.
    void checkBody(Packet& packet) const;
};
