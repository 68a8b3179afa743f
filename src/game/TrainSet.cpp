#include "game/TrainSet.h"

#include "game/Car.h"

TrainSet::TrainSet(Packet*) {
    appendChild(&trains);
    gotoState(STATE_ENTERING, 0);
}

std::vector<Car*> TrainSet::getCars() const {
    std::vector<Car*> cars;
    for (BasicLink* node = trains.firstChild; node; node = node->next) cars.push_back(static_cast<Car*>(node));
    return cars;
}

Car* TrainSet::getFirstCar() const {
    return static_cast<Car*>(trains.firstChild);
}
