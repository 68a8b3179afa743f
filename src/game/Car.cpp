/*
 * Links the embedded slot group into the car's object tree.
 */
#include "game/Car.h"

Car::Car() {
    appendChild(&slots);
}
