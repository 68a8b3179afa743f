#pragma once
// The bow the player throws with: it stands on one of the level's launch points, turns towards the pointer,
// shows the loaded item in its middle and the next one smaller behind it, throws along its aim, reloads with
// a short animation, hops to the next launch point and carries the claw. It chooses what comes next:
// pending fireballs, then pending wildcards, then colours the open slots need. During a speed shot it throws
// and reloads faster and shows an aiming beam. States: 1 idle (the queue emptied), 2 reloading, 3 ready.
#include <cstdint>
#include <memory>

#include "engine/foundation/objects/QelBase.h"
#include "engine/media/Renderable.h"

class Cargo;
class Chain;
class PlayLevel;

class Launcher : public Renderable {
public:
    enum : int32_t { STATE_IDLE = 1, STATE_RELOADING = 2, STATE_READY = 3 };
    // Throwing speeds in units per second (times the level's scale).
    static constexpr float kThrowSpeed = 640.0f;
    static constexpr float kSpeedShotThrowSpeed = 1000.0f;

    // Its sprites, the beam, the claw; idle at once.
    Launcher();
    // The claw and the queued items go with it.
    ~Launcher() override;

    // Turns to the pointer, ticks the queue and the claw, refills the queue, runs the beam and the reload,
    // and carries out the level screen's action of the frame: next launch point, throw or claw.
    void tick(double time, double dt) override;
    // The beam (during a speed shot), the claw with its chain, the bow, its string, then the queued items
    // from the last to the first.
    void render() override;
    // Entering idle destroys every queued item.
    void onStateChange() override;

    // Moves to the next launch point of the level, the first after the last; with more than one launch point
    // and a place taken before, a pop and, in high detail, sparks at both places.
    void nextLaunchPoint();
    // The claw brings an item back: it becomes the loaded item (its scale starting from 0) and, unless idle,
    // the queue runs its take-back animation.
    void takeBack(Cargo* item);
    // Refill (not while idle), trim to two items and placement of the queue along the aim.
    void updateQueue();
    // Destroys every queued item (the wildcard and fireball bonuses).
    void clearQueue();
    // The loaded item (the first of the queue), or null.
    Cargo* getLoadedItem() const;

    float aimAngle = 0;
    int32_t wildcardShots = 0;
    int32_t fireballShots = 0;
    Vector3 aimDir;
    std::unique_ptr<Chain> pChain;  // the claw
    double speedShotTime = 0;
    int32_t launchPointIndex = -1;
    Renderable beam;
    Renderable bowstring;
    float tension = 0;
    QelBase queue;  // the queued items as its children; the first is loaded
    float reloadProgress = 0;
    int32_t reloadDirection = 0;  // +1 after a throw, -1 after a take-back, 0 at first

private:
    void aim(PlayLevel* screen);
    void tickQueue(double time, double dt);
    void updateBeam(double dt);
    void updateReload(double dt);
    void throwLoadedItem(PlayLevel* screen);
    void updateBow();
    void updatePointerColour(PlayLevel* screen);
    int32_t nextItemType(PlayLevel* screen);
    int32_t countQueued() const;
    void placeQueue();
    bool speedShot() const { return speedShotTime > 0; }
};
