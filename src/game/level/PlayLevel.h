#pragma once
// What the play-field objects need of the level screen in play: its depth manager, the depths of its
// decoration sprites, the fields the trains, items, slots, bonuses, launcher, claw and HUD read, and the
// events they report, which the level screen counts in its own fields. The level screen makes itself the
// current level while it exists. The operations the trains do not use do nothing (or read as nothing)
// unless a level overrides them.
#include <cstdint>
#include <string>

#include "engine/foundation/maths/VectorMath.h"

class Camera;
class Car;
class CargoTypeStats;
class DepthManager;
class Launcher;
class LevelBase;
class MousePointer;
class QelBase;
class Track;
struct ProfileData;

class PlayLevel {
public:
    // The player's action of a frame, one at most.
    enum InputAction : int32_t { ACTION_NONE = 0, ACTION_PAUSE = 1, ACTION_NEXT_LAUNCH_POINT = 2, ACTION_THROW = 3,
                                 ACTION_CLAW = 4 };
    // The level's bonus end times on its clock.
    enum BonusTime : int32_t { BONUS_SLOW, BONUS_STOP, BONUS_REVERSE };
    // The level's counts and times of play, as the HUD and the results screen show them.
    struct PlayStats {
        int32_t shotsFired = 0;
        int32_t correctPlacements = 0;
        int32_t incorrectPlacements = 0;
        int32_t placementStreak = 0;
        int32_t bonusesSpawned = 0;
        int32_t bonusesCollected = 0;
        int32_t slotBudget = 0;
        double startTime = 0;  // the clock at the first train's arrival
        double endTime = 0;    // the clock at the win
    };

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

    // What the items, slots, launcher, claw, pointer and HUD read.
    virtual LevelBase* getLevel() { return nullptr; }
    virtual Launcher* getLauncher() { return nullptr; }
    virtual MousePointer* getMousePointer() { return nullptr; }
    // The play field's camera; null when there is none.
    virtual Camera* getWorldCamera() { return nullptr; }
    // The pointer in the play field's and in the HUD's coordinates.
    virtual Vector3 getWorldPointer() { return {}; }
    virtual Vector3 getHudPointer() { return {}; }
    // This frame's action.
    virtual int32_t getInputAction() { return ACTION_NONE; }
    // The chance that the launcher loads the most urgent colour instead of a drawn one.
    virtual float getDangerAssist() { return 0; }
    // The share of the level's slots done, 0 to 1.
    virtual float getProgress() { return 0; }
    virtual PlayStats getStats() const { return {}; }

    // What they report.
    // An item was thrown.
    virtual void onShotFired() {}
    // A thrown item docked: a correct one is counted and lengthens the streak, whose new length is
    // returned; a wrong one is counted and ends the streak (0).
    virtual int32_t recordPlacement(bool) { return 0; }
    // A fireball filled a slot: one more correct placement; the streak stays as it is.
    virtual void recordFireballFill() {}
    // A thrown item left the screen without docking: the streak ends, no miss is counted.
    virtual void breakStreak() {}
    virtual void onBonusCollected() {}
    // A bonus's end time set to the given seconds from the clock's now (set again, not added to).
    virtual void applyBonusFor(BonusTime, double) {}
    // A slot reached the tunnel unserved; a level no longer being played keeps its outcome.
    virtual void onTrainMissed() {}
    // The pause screen's way back to the map: the level screen closes in the same frame.
    virtual void requestClose() {}
    // Moves the HUD on for a screen drawn over the level (the results).
    virtual void updateHud(double, double) {}

    // The level screen in play; null while none exists.
    static PlayLevel* getCurrent() { return current; }
    // Called by the level screen when it is built (itself) and destroyed (null).
    static void setCurrent(PlayLevel* level) { current = level; }

private:
    static inline PlayLevel* current = nullptr;
};
