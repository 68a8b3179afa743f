#pragma once
// What the play-field objects need of the level screen in play: its depth manager and the depths of its
// decoration sprites. The level screen makes itself the current level while it exists.
#include <cstdint>

class DepthManager;

class PlayLevel {
public:
    virtual ~PlayLevel() = default;

    // The manager that draws the level's depth-sorted objects; null when the level has none.
    virtual DepthManager* getDepthManager() = 0;
    // The number of the level's decoration sprites whose depth is below the given one.
    virtual int32_t countDecorationsBelow(float depth) = 0;

    // The level screen in play; null while none exists.
    static PlayLevel* getCurrent() { return current; }
    // Called by the level screen when it is built (itself) and destroyed (null).
    static void setCurrent(PlayLevel* level) { current = level; }

private:
    static inline PlayLevel* current = nullptr;
};
