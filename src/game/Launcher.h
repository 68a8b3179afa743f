#pragma once
// The bow the player throws with: it stands on one of the level's launch points and holds the queue of
// items to throw, the first one loaded. States: 1 idle (the queue emptied), 2 reloading, 3 ready.
#include <cstdint>
#include <memory>

#include "engine/foundation/GroupNode.h"
#include "engine/media/Renderable.h"

class Cargo;
class Chain;

class Launcher : public Renderable {
public:
    enum : int32_t { STATE_IDLE = 1, STATE_RELOADING = 2, STATE_READY = 3 };

    // Idle at once, with its claw.
    Launcher();
    ~Launcher() override;
    // Moves to the next launch point of the level, the first after the last.
    void nextLaunchPoint();
    // The loaded item (the first of the queue), or null.
    Cargo* getLoadedItem() const;
    // Entering idle empties the queue.
    void onStateChange() override;

    int32_t launchPointIndex = -1;
    GroupNode queue;  // the queued items; the first is loaded
    std::unique_ptr<Chain> pChain;  // the claw
};
