#pragma once
// A group of trains on one track that enters together and carries a quota of cargo slots.
#include <cstdint>
#include <vector>

#include "engine/foundation/QelBase.h"

class Car;
class Packet;
class Track;

class TrainSet : public QelBase {
public:
    enum : int32_t { kRunningIn = 1, kLost = 4 };

    // A new set (null packet): entering at once.
    explicit TrainSet(Packet* packet);
    // The cars of all trains, front first.
    std::vector<Car*> getCars() const;
    // The first car of the first train, or null.
    Car* getFirstCar() const;
    // Records every slot of every car in the level's open-slot statistics.
    void registerSlots();

    Track* track = nullptr;
    int32_t plannedSlots = 0;
    int32_t createdSlots = 0;
    QelBase trains;  // the cars, until trains exist
};
