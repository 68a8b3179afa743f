#pragma once
// The claw, the launcher's second tool. Fired in a direction it shoots out on its chain to the edge of the
// screen and falls back; on the way it takes hold of the first wrong item or bonus a slot offers it and
// brings it home, where a bonus is collected and any other item goes back into the launcher as the loaded
// item. States: 1 at rest, 2 out.
#include "engine/media/Renderable.h"
#include "game/physics/PhysicsBody.h"

class Cargo;
class Launcher;
class Quad;

class Chain : public Renderable {
public:
    enum : int32_t { STATE_REST = 1, STATE_OUT = 2 };
    // The pull back towards the launcher, units per second squared; a catch makes it four times as strong.
    static constexpr float kPull = -2000.0f;
    static constexpr float kCatchPullFactor = 4.0f;

    // At rest by its launcher: the claw head "launcher:2", the chain strip made from "chain:0".
    explicit Chain(Launcher* launcher);
    // A carried item goes with the claw.
    ~Chain() override;

    // Follows the aim at rest; out, the extension moves, the chain clicks, and at home a carried item is
    // handed over; the carried item rides on the claw head.
    void tick(double time, double dt) override;
    // The chain strip, the claw head, then the carried item.
    void render() override;
    // Entering rest clears the pull.
    void onStateChange() override;

    // Fires the claw towards the world point so that it stops exactly at the screen's edge; nothing unless
    // at rest, or when the edge is nearer than the rest distance.
    void launch(float x, float y, float z);
    // A slot offers its wrong item or bonus: taken (state 2 at once, true) when the claw is out, empty and
    // touches it; the slot then detaches it and the claw owns it.
    bool tryGrab(Cargo* item);
    // Shapes the chain strip to L units, its texture repeating; a negative L mirrors it.
    void setChainLength(float length);

    float restDistance = 45.0f;
    Launcher* pLauncher;  // the owner
    Renderable links;     // the chain strip
    float targetDistance = 0;
    float linkOffset = -64.0f;
    PhysicsBody body;     // x: how far the claw head is beyond the rest distance
    Cargo* pItem = nullptr;  // owned while carried
    double nextClickTime = 0;
    float angle = 0;

private:
    void tickOut(double time, double dt);
    void bringHome();
    void placeParts();
    Quad* linkQuad = nullptr;  // owned by links
};
