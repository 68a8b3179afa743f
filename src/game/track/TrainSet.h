#pragma once
// One engine with all the wagons that belong to it, from the moment the engine enters the track until the
// last of its cars has gone. The set may be broken into pieces (trains) where wagons were taken out: it
// drives a new engine in and lets it brake, decides the push on each piece every frame, pulls the front
// piece back onto the pieces behind, joins pieces that touch (with the chain reaction when the colours at
// the joint match), adds wagons at the start marker until its quota is out and sends the finished set into
// the tunnel.
#include <cstdint>

#include "engine/foundation/objects/QelBase.h"

class Car;
class Packet;
class SoundChannel;
class Track;
class Train;

class TrainSet : public QelBase {
public:
    enum : int32_t {
        kRunningIn = 1,  // the run-in push comes on top of the normal push
        kRunning = 2,    // the normal push only
        kComplete = 3,   // every slot created and filled: the set sprints into the tunnel
        kLost = 4,       // the level is lost: the set sprints into the tunnel, removed cars score nothing
    };
    static constexpr float kRunInPush = 6000;

    // With a null packet a new set: one train with an engine, running in. With a packet, the set read from
    // it.
    explicit TrainSet(Packet* packet);
    // Stops the engine sound.
    ~TrainSet() override;

    // The frame of a set: run-in push, speed control, new wagons, cars taken off, the pieces' ticks, joins,
    // hits and the engine sound; a set without pieces marks itself dead.
    void tick(double time, double dt) override;
    // The saved-game form: the state machine, entryPush, the slot counts, combo, then the pieces. Reading
    // flags the packet for a state outside 1 to 4 or a piece count outside 1 to 64.
    virtual void serialize(Packet& packet);

    // Makes the train a piece of this set, right after `after` (at the end when null).
    void insertTrain(Train* train, Train* after);
    // The rear of the last car of the last piece; 0 without one.
    float rearDistance() const;
    // The front of the engine (the first car of the first piece); 0 without one.
    float frontDistance() const;
    // The slots of all cars that are not correctly filled.
    int32_t countOpenSlots() const;
    // Records every slot of every car in the level's open-slot statistics.
    void registerSlots();
    Train* firstTrain() const;
    Train* lastTrain() const;
    int32_t countTrains() const;

    // The push on the pieces: the crowd push on a split set; on one piece the danger ramp, the bonuses and,
    // when finishing, the sprint push; the applause when the piece rolls forward again; the switch to
    // complete.
    void controlSpeed();
    // Adds one wagon at the start marker while the quota is not out and the rear has passed the marker.
    void addCars();
    // Joins pieces that touch, with the chain reaction at a joint of matching colours.
    void joinTrains();
    // Offers the flying items to the cars, piece by piece; one placement per set and frame.
    void hitTest();

    Track* track = nullptr;
    QelBase* trains;  // the set's only child, front piece first
    float entryPush = 0;
    int32_t plannedSlots = 0;
    int32_t createdSlots = 0;
    int32_t comboCount = 0;
    SoundChannel* chugSound = nullptr;  // owned

private:
    void runIn();
    void updateEngineSound();
    void react(Train& ahead, Train& behind);
    void join(Train& ahead, Train& behind);
};
