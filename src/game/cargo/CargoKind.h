#pragma once
// The kind of every item and bonus: the number the factory builds it from, the index of the level's bonus
// weights, and what the saved game stores for an item. The numbers are part of the saved-game format.
#include <cstdint>

struct CargoKind {
    enum Value : int32_t {
        // The colour kinds, the index of Cargo::kindColors.
        kRed = 0,
        kOrange = 1,
        kYellow = 2,
        kGreen = 3,
        kCyan = 4,
        kBlue = 5,
        kPink = 6,
        kWhite = 7,
        kColourKinds = 8,  // the number of colour kinds; no item is of this kind
        kWildcard = 9,
        kWildcardBonus = 10,
        kStopBonus = 11,
        kReverseBonus = 12,
        kColourBombBonus = 13,
        kFireball = 14,
        kFireballBonus = 15,
        kSpeedShotBonus = 16,
        kExtraLifeBonus = 17,
        kSlowBonus = 18,
        kNone = 19,  // no kind yet; also the number of kinds
    };
};
