#pragma once
// The level's record of what it may contain and what it needs now: the colours in play, the bonus and
// wagon weights and the forced bonus, fixed at level set-up; and the open slots of the current frame
// (those not holding an item of their colour or a wildcard) with, per colour, how many want it and how
// close the nearest is to its track's help marker. Every random choice of a colour, a bonus, a wagon or a
// target draws from it, one step of the shared generator per draw.
#include <array>
#include <cstdint>
#include <vector>

#include "game/cargo/CargoKind.h"

class CargoStatsItem;
class CargoStatsSlot;

class CargoTypeStats {
public:
    static constexpr int32_t kCarKindCount = 4;
    static constexpr float kFarAway = 1000000.0f;

    // Level set-up: reset, no colour enabled, all weights 0 and no forced bonus.
    void init();
    // Start of a frame: no open slot, every count 0 and every nearest distance far away. Keeps the list's
    // storage.
    void reset();
    // Records one slot of the frame's registration pass when it is open.
    void addSlot(CargoStatsSlot* slot);
    // Takes a slot that is being destroyed out of the open-slot list; the counts and distances of the frame
    // stay as they were.
    void removeSlot(CargoStatsSlot* slot);

    // A colour drawn with weights equal to the open counts; 0 without a draw when no slot is open.
    int32_t pickNeededKind();
    // The colour whose open slot is nearest its help marker (ties and near-ties keep the earlier colour);
    // 0 when none is open.
    int32_t mostUrgentKind() const;
    // A colour drawn uniformly among the enabled ones; at least one must be enabled.
    int32_t pickKind();
    // Whether the bonus weights add up to more than 0.
    bool hasBonusWeights() const;
    // The forced bonus while forced placements are left (counting one down), else a weighted draw.
    int32_t pickBonusType();
    // A car kind drawn by the wagon weights.
    int32_t pickCarType();

    // The first open slot that can take the item: a free slot of its colour, any free slot for a wildcard,
    // none for other kinds.
    CargoStatsSlot* findSlotFor(const CargoStatsItem& item) const;
    // The first open slot holding a wrong item that is not a bonus.
    CargoStatsSlot* findWrongItemSlot() const;
    // The first open slot holding a bonus.
    CargoStatsSlot* findBonusSlot() const;

    std::array<bool, CargoKind::kColourKinds> enabledColours{};
    std::array<float, CargoKind::kNone> bonusWeights{};
    int32_t forcedBonusType = CargoKind::kNone;
    int32_t forcedBonusCount = 0;
    std::array<float, kCarKindCount> wagonWeights{};
    std::vector<CargoStatsSlot*> openSlots;  // not owned, in registration order
    std::array<int32_t, CargoKind::kColourKinds> openCount{};
    std::array<float, CargoKind::kColourKinds> nearestDistance{};
};
