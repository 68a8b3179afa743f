/*
 * Cars are plain children of the trains member, so their child order is the order getCars returns.
 */
#include "game/TrainSet.h"

#include "game/Car.h"
#include "game/CargoSlot.h"
#include "game/PlayLevel.h"
#include "game/CargoTypeStats.h"

TrainSet::TrainSet(Packet*) {
    appendChild(&trains);
    gotoState(kRunningIn, 0);
}

std::vector<Car*> TrainSet::getCars() const {
    std::vector<Car*> cars;
    // The cast is unchecked, so anything appended to trains must be a Car.
    for (BasicLink* node = trains.firstChild; node; node = node->next) cars.push_back(static_cast<Car*>(node));
    return cars;
}

Car* TrainSet::getFirstCar() const {
    return static_cast<Car*>(trains.firstChild);
}

void TrainSet::registerSlots() {
    PlayLevel* level = PlayLevel::getCurrent();
    // Without a level there are no statistics to fill, and the slots stay unregistered.
    if (!level) return;
    for (Car* car : getCars())
        for (BasicLink* slot = car->slots.firstChild; slot; slot = slot->next)
            level->getCargoStats().addSlot(static_cast<CargoSlot*>(slot));
}
