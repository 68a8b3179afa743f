/*
 * The bomb learns its colour when it docks, and activate later matches open slots against that
 * stored kind. Until it docks, the kind is red.
 */
#include "game/bonuses/ColourBombBonus.h"

#include "game/cargo/CargoSlot.h"
#include "game/cargo/CargoTypeStats.h"
#include "game/level/PlayLevel.h"

ColourBombBonus::ColourBombBonus() : Bonus(CargoKind::kColourBombBonus, 3, TextId::BONUSCOLORBOMB, true) {}

void ColourBombBonus::attachToSlot(CargoSlot* slot) {
    Bonus::attachToSlot(slot);
    bombKind = slot->wantedKind;
    // The mask keeps the index inside the table of eight colours.
    color = kindColors[static_cast<size_t>(bombKind & 7)];
}

bool ColourBombBonus::activate() {
    Bonus::activate();
    if (PlayLevel* level = PlayLevel::getCurrent()) {
        // Walked by index: a slot destroyed meanwhile leaves the list, which never grows here.
        const std::vector<CargoStatsSlot*>& open = level->getCargoStats().openSlots;
        for (size_t i = 0; i < open.size(); ++i) {
            auto* slot = dynamic_cast<CargoSlot*>(open[i]);
            // Slots already matched keep their item; each other slot of the kind gets its own new
            // one.
            if (slot && slot->wantedKind == bombKind && !slot->isMatched())
                slot->setItem(Cargo::createByType(bombKind));
        }
    }
    playSound(u"boom");
    return true;
}
