#include "game/CargoSlot.h"

#include "game/Cargo.h"
#include "game/Game.h"
#include "game/GameController.h"

CargoSlot::CargoSlot(Car* car, int32_t kind) : pCar(car), wantedKind(kind) {}

CargoSlot::~CargoSlot() {
    if (Game* game = getGame(); game && game->gameController) {
        game->gameController->cargoStats.removeSlot(this);
        if (game->gameController->tipTarget == this) game->gameController->tipTarget = nullptr;
    }
}

bool CargoSlot::isMatched() const {
    return pItem && (pItem->type == wantedKind || pItem->type == 9);
}

void CargoSlot::setItem(Cargo* item) {
    if (pItem) pItem->destroy();
    pItem = item;
    appendChild(item);
}

const CargoStatsItem* CargoSlot::getHeldItem() const {
    return pItem;
}
