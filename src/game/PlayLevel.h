#pragma once
// What the play-field objects need of the level screen in play: its depth manager, the depths of its
// decoration sprites, the fields the trains read and write and the services they call. The level screen
// makes itself the current level while it exists.
#include <cstdint>
#include <string>

#include "engine/foundation/VectorMath.h"

class Car;
class CargoTypeStats;
class DepthManager;
class QelBase;
class Track;
struct ProfileData;

class PlayLevel {
public:
    virtual ~PlayLevel() = default;

    // The manager that draws the level's depth-sorted objects; null when the level has none.
    virtual DepthManager* getDepthManager() = 0;
    // The number of the level's decoration sprites whose depth is below the given one.
    virtual int32_t countDecorationsBelow(float depth) = 0;

    // The level's tuning as the trains read it, the level screen's fields of the same names.
    virtual float getSprintFraction() = 0;
    virtual float getRefillFraction() = 0;
    virtual float getTrainSpeedMax() = 0;
    virtual float getTrainSpeedMin() = 0;
    virtual float getPushFar() = 0;
    virtual float getPushNear() = 0;
    virtual float getSprintPush() = 0;
    virtual float getCrowdPush() = 0;
    virtual float getMixedWagonChance() = 0;
    // The level screen's clock and the end times of the slow, stop and reverse bonuses on it.
    virtual double getClock() = 0;
    virtual double getSlowUntil() = 0;
    virtual double getStopUntil() = 0;
    virtual double getReverseUntil() = 0;
    // The level's shadow direction (the scene's light), a unit vector in the ground plane.
    virtual Vector3 getShadowDirection() = 0;
    // The level's colours, wagon weights and open slots of the frame.
    virtual CargoTypeStats& getCargoStats() = 0;
    // The group of floating texts and particle bursts, and the group of items in flight.
    virtual QelBase* getEffectsGroup() = 0;
    virtual QelBase* getFlightGroup() = 0;
    // The current player's profile; null when there is none.
    virtual ProfileData* getCurrentProfile() = 0;

    // slotsCreated grows by the count, never beyond slotBudget; called for every new wagon.
    virtual void countCreatedSlots(int32_t count) = 0;
    // A track that wants its next train set; the level decides whether one is left to send.
    virtual void spawnTrain(Track* track) = 0;
    // A score event: the floating text ("+%d" when the text is empty) and the points for the profile.
    virtual void addScore(const Vector3& position, int32_t points, const std::u16string& text) = 0;
    // A finished wagon's slots count as done.
    virtual void onCarDone(Car* car) = 0;
    // A train set's engine has passed its track's sprint marker.
    virtual void onTrainArrived() = 0;

    // The level screen in play; null while none exists.
    static PlayLevel* getCurrent() { return current; }
    // Called by the level screen when it is built (itself) and destroyed (null).
    static void setCurrent(PlayLevel* level) { current = level; }

private:
    static inline PlayLevel* current = nullptr;
};
