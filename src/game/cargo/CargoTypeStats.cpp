/*
 * Answers what the level needs next and where an item could go, from the open slots of the current
 * frame. reset clears the frame's records and addSlot fills them again, so the pick and find
 * methods reflect the slots registered since then. The weighted picks scale a random fraction by
 * the sum of the weights and walk the running sum, while the find methods scan openSlots in
 * registration order and look at each slot's item afresh.
 */
#include "game/cargo/CargoTypeStats.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/maths/Random.h"
#include "game/cargo/CargoStatsItem.h"
#include "game/cargo/CargoStatsSlot.h"

namespace {

// A draw of the shared generator as a fraction in [0, 1).
float randomFraction() {
    return static_cast<float>(sharedRandom.next()) / 65536.0f;
}

// The first kind at which the running sum of the weights exceeds v; 0 when none does.
template <size_t N>
int32_t walkWeights(const std::array<float, N>& weights, float v) {
    float sum = 0;
    for (size_t kind = 0; kind < N; ++kind) {
        sum += weights[kind];
        // With weights 1, 0, 3 and v = 1 the sums are 1, 1, 4, so index 2 is returned. The strict
        // comparison means an entry of weight 0 is not chosen for a v of 0 or more.
        if (sum > v) return static_cast<int32_t>(kind);
    }
    return 0;
}

template <size_t N>
float weightSum(const std::array<float, N>& weights) {
    float sum = 0;
    for (float w : weights) sum += w;
    return sum;
}

// Whether the item fills the slot: its own colour, or the wildcard.
bool matches(const CargoStatsItem& item, int32_t wanted) {
    const int32_t kind = item.getCargoKind();
    // Colours must be equal, the wildcard fits everywhere, and the fireball and bonuses fit
    // nowhere.
    return (kind < CargoKind::kColourKinds && kind == wanted) || kind == CargoKind::kWildcard;
}

}  // namespace

void CargoTypeStats::init() {
    reset();
    enabledColours.fill(false);
    bonusWeights.fill(0);
    forcedBonusType = CargoKind::kNone;
    forcedBonusCount = 0;
    wagonWeights.fill(0);
}

void CargoTypeStats::reset() {
    openSlots.clear();
    openCount.fill(0);
    nearestDistance.fill(kFarAway);
}

void CargoTypeStats::addSlot(CargoStatsSlot* slot) {
    const int32_t wanted = slot->getWantedKind();
    const CargoStatsItem* item = slot->getHeldItem();
    if (item && matches(*item, wanted)) return;
    // The wanted kind indexes the arrays below, so it must be a colour.
    QEL_ASSERT("CargoTypeStats::addSlot", wanted >= 0 && wanted < CargoKind::kColourKinds);
    openSlots.push_back(slot);
    ++openCount[wanted];
    // The distance is absolute, so slots on either side of the marker count alike: a marker at 300
    // with the car at 250 and an offset of 20 gives 30.
    const float d = std::fabs(slot->getHelpMarker() - (slot->getCarDistance() + slot->getOffsetAlongCar()));
    nearestDistance[wanted] = std::min(nearestDistance[wanted], d);
}

void CargoTypeStats::removeSlot(CargoStatsSlot* slot) {
    // A slot that was not open is simply not found, so any slot may be passed.
    std::erase(openSlots, slot);
}

int32_t CargoTypeStats::pickNeededKind() {
    if (openSlots.empty()) return CargoKind::kRed;
    int32_t total = 0;
    for (int32_t count : openCount) total += std::max(count, 0);
    const int32_t r = static_cast<int32_t>(sharedRandom.next());
    if (total <= 0) return CargoKind::kRed;
    // With counts 2, 0, 1 the total is 3: remainders 0 and 1 give kind 0 and remainder 2 gives
    // kind 2.
    const int32_t i = r % total;
    int32_t sum = 0;
    for (int32_t colour = CargoKind::kRed; colour < CargoKind::kColourKinds; ++colour) {
        sum += std::max(openCount[colour], 0);
        if (sum > i) return colour;
    }
    return CargoKind::kRed;
}

int32_t CargoTypeStats::mostUrgentKind() const {
    // The running minimum is kept as a whole number: a later colour wins only below its integer part.
    int32_t best = CargoKind::kRed;
    int32_t m = 1000000;
    for (int32_t colour = CargoKind::kRed; colour < CargoKind::kColourKinds; ++colour) {
        // Starting from the far-away value with a strict comparison keeps colours without an open
        // slot from winning. After a distance of 10.8 the minimum is 10, so a later 10.2 loses and
        // 9.9 wins.
        if (static_cast<float>(m) > nearestDistance[colour]) {
            best = colour;
            m = static_cast<int32_t>(nearestDistance[colour]);
        }
    }
    return best;
}

int32_t CargoTypeStats::pickKind() {
    const int32_t n = static_cast<int32_t>(std::count(enabledColours.begin(), enabledColours.end(), true));
    // The remainder below divides by this count, so it must not be zero.
    QEL_ASSERT("CargoTypeStats::pickKind", n > 0);
    const int32_t i = static_cast<int32_t>(sharedRandom.next()) % n;
    int32_t seen = 0;
    for (int32_t colour = CargoKind::kRed; colour < CargoKind::kColourKinds; ++colour) {
        // seen advances only on enabled colours: with 0, 2 and 5 enabled, i = 1 returns 2.
        if (enabledColours[colour] && ++seen > i) return colour;
    }
    return CargoKind::kRed;
}

bool CargoTypeStats::hasBonusWeights() const {
    return weightSum(bonusWeights) > 0;
}

int32_t CargoTypeStats::pickBonusType() {
    // A forced bonus uses no random draw, so it leaves the shared sequence where it was.
    if (forcedBonusCount > 0 && forcedBonusType != CargoKind::kNone) {
        --forcedBonusCount;
        return forcedBonusType;
    }
    // When all weights are 0 the walk returns 0, which is a colour and not a bonus;
    // hasBonusWeights tells the cases apart beforehand.
    return walkWeights(bonusWeights, randomFraction() * weightSum(bonusWeights));
}

int32_t CargoTypeStats::pickCarType() {
    return walkWeights(wagonWeights, randomFraction() * weightSum(wagonWeights));
}

CargoStatsSlot* CargoTypeStats::findSlotFor(const CargoStatsItem& item) const {
    const int32_t kind = item.getCargoKind();
    if (kind >= CargoKind::kColourKinds && kind != CargoKind::kWildcard) return nullptr;
    for (CargoStatsSlot* slot : openSlots) {
        // Open slots include those holding a wrong item or a bonus, and these are not free.
        if (slot->getHeldItem()) continue;
        if (kind == CargoKind::kWildcard || slot->getWantedKind() == kind) return slot;
    }
    return nullptr;
}

CargoStatsSlot* CargoTypeStats::findWrongItemSlot() const {
    for (CargoStatsSlot* slot : openSlots) {
        const CargoStatsItem* item = slot->getHeldItem();
        // Bonuses are left to findBonusSlot.
        if (!item || item->isBonusItem()) continue;
        const int32_t kind = item->getCargoKind();
        const bool wrong =
            kind < CargoKind::kColourKinds ? kind != slot->getWantedKind() : kind != CargoKind::kWildcard;
        if (wrong) return slot;
    }
    return nullptr;
}

CargoStatsSlot* CargoTypeStats::findBonusSlot() const {
    for (CargoStatsSlot* slot : openSlots) {
        const CargoStatsItem* item = slot->getHeldItem();
        if (item && item->isBonusItem()) return slot;
    }
    return nullptr;
}
