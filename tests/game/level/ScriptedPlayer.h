#pragma once
// A player for whole levels run headless. Before every frame it looks at the level as a player sees it and
// decides where the pointer goes and which mouse button or key goes down: the claw for a wrong item or a
// bonus in a slot in view, otherwise a throw of the loaded item at the slot the level's statistics name for
// it (or, when that one is out of reach or out of a clear line, the free slot of its colour nearest the
// tunnel), aimed ahead of the slot by the time the item flies, from the launch point with a clear line to it.
// Trains still running in fast are left until they slow down.
// An item nothing in view wants is thrown away where no slot lies after a while. It only reads the level; it
// never changes it.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/foundation/maths/VectorMath.h"

class CargoSlot;
class Cargo;
class GameController;

namespace simtest {

struct PlayerInput {
    Vector3 pointer;             // world units of the play field
    int32_t button = -1;         // 0 throws, 1 fires the claw, -1 none
    bool nextLaunchPoint = false;  // the key that moves the launcher on to its next launch point
};

// How fast and how well the player acts. The defaults are a quick, exact player; a person is slower and
// misses the point aimed at by up to some units, drawn from the player's own generator so that the game's
// own draws stay as they are.
struct PlayerPace {
    int32_t framesAfterPress = 6;  // before the next decision after a throw or a claw
    int32_t framesAfterKey = 1;    // after the key that moves the launcher on
    float aimError = 0;            // the largest miss, world units
    uint32_t seed = 1;             // of the misses

    // One action a second, aims off by up to 20 units.
    static PlayerPace human(uint32_t seed) { return {60, 60, 20.0f, seed}; }
};

class ScriptedPlayer {
public:
    explicit ScriptedPlayer(GameController& screen, const PlayerPace& pace = PlayerPace())
        : screen(screen), pace(pace), misses(pace.seed) {}

    // The pointer and the button of the next frame.
    PlayerInput decide();

    int32_t throws = 0;
    int32_t claws = 0;
    int32_t throwsAway = 0;

private:
    // Fires the claw at a wrong item or a bonus in a slot; false when the claw is busy or nothing calls for it.
    bool claw(PlayerInput& input);
    // Throws the item at the first slot worth it with a clear line from where the launcher stands, or moves
    // the launcher on towards a launch point that has one; false when no slot has a clear line.
    bool throwAtClearLine(PlayerInput& input, const Cargo& item);
    // Points there and presses the button; the next decision waits a moment.
    void press(PlayerInput& input, const Vector3& at, int32_t button);
    // A slot a player can aim at: on a track, not hidden, inside the view by a margin, on a train that is not
    // running in fast.
    bool reachable(const CargoSlot& slot) const;
    CargoSlot* clawTarget() const;
    // The slots worth a throw of the item, the statistics' choice first, then by how near the tunnel.
    std::vector<CargoSlot*> throwCandidates(const Cargo& item) const;
    // Whether a throw of the item from the point to the aim meets no slot that would take it wrongly.
    bool clearLine(const Cargo& item, const CargoSlot& target, const Vector3& from, const Vector3& aim) const;
    // Where the slot will be after the given seconds, following its track at its train's speed.
    Vector3 ahead(const CargoSlot& slot, float seconds) const;
    // The point to aim at so that something leaving the launcher meets the slot.
    Vector3 leadForThrow(const CargoSlot& slot, const Vector3& from) const;
    Vector3 leadForClaw(const CargoSlot& slot) const;
    // A point in the direction from the launcher whose ray passes farthest from every slot.
    Vector3 emptyDirection() const;
    // The aim's miss: a random offset no longer than the pace's aim error.
    Vector3 miss();

    GameController& screen;
    PlayerPace pace;
    std::minstd_rand misses;
    Vector3 pointer;
    int32_t waitFrames = 0;   // frames until the next decision
    int32_t stuckFrames = 0;  // frames the loaded item found no slot
};

}  // namespace simtest
