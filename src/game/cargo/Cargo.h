#pragma once
// Everything the player throws and everything that can sit in a wagon slot: the colour items, the wildcard,
// the fireball and the bonuses, made from their type number. An item is always in one place, whose owner
// ticks it: the launcher's queue (states 1 and 2), the level screen's flight group (3), a slot (4 docking,
// 5 docked) or the claw (0).
#include <array>
#include <cstdint>

#include "engine/media/Renderable.h"
#include "game/cargo/CargoKind.h"
#include "game/cargo/CargoStatsItem.h"
#include "game/physics/PhysicsBody.h"

class CargoSlot;
class PlayLevel;

class Cargo : public Renderable, public CargoStatsItem {
public:
    // States.
    static constexpr int32_t kCarried = 0;
    static constexpr int32_t kQueued = 1;
    static constexpr int32_t kGrabbed = 2;
    static constexpr int32_t kFlying = 3;
    static constexpr int32_t kDocking = 4;
    static constexpr int32_t kDocked = 5;
    // The colour of each colour kind, ARGB.
    static constexpr std::array<uint32_t, CargoKind::kColourKinds> kindColors{
        0xFFFF1010u, 0xFFFF8000u, 0xFFFFFF00u, 0xFF00C000u, 0xFF00FFFFu, 0xFF0000FFu, 0xFFFF40FFu, 0xFFFFFFFFu};

    ~Cargo() override = default;

    // A new item of the type (owned by the caller) with its collision set up; 8, a negative type or one
    // above 18 is fatal ("Unknown type.").
    static Cargo* createByType(int32_t type);
    // Whether createByType builds the type: 0 to 7 and 9 to 18.
    static bool isKnownType(int32_t type);
    // Whether an item of the type belongs in a slot wanting the colour kind: its own colour or the wildcard.
    static bool typeMatches(int32_t type, int32_t kind) {
        return (type < CargoKind::kColourKinds && type == kind) || type == CargoKind::kWildcard;
    }
    // The level screen in play, as the application object holds it; null while there is none.
    static PlayLevel* getLevelScreen();

    // Moves with its holder by state: turns in the queue, flies, docks, follows its slot; then auto-removal.
    void tick(double time, double dt) override;
    // Keeps the shown roll continuous when the holder changes.
    void onStateChange() override;

    // Collision radius 16 units at scale 1, whatever the sprite's size.
    virtual void initCollision();
    // Docks the item in the slot at once: the slot's world centre, its car's roll, state 5.
    virtual void attachToSlot(CargoSlot* slot);
    // Leaves the slot (the claw takes it): no slot, state 0; the item keeps its place.
    virtual void detachFromSlot();
    // The item's effect when collected; true when it is used up and the caller must delete it.
    virtual bool activate() { return false; }

    // Unless the roll is fixed: the shown roll is the own angle plus the holder's roll.
    void applyRoll(float offset);
    // Whether the item belongs in a slot wanting the colour kind.
    bool matches(int32_t kind) const { return typeMatches(type, kind); }

    int32_t getCargoKind() const override { return type; }
    bool isBonusItem() const override { return bBonus; }

    bool bBonus = false;
    const char16_t* pLaunchSound = nullptr;  // the sound of its throw; null: the launcher's bow
    PhysicsBody body;                        // the flight
    CargoSlot* pSlot = nullptr;              // not owned: the slot owns the item
    int32_t type = CargoKind::kNone;
    float spinSpeed = 0;  // radians per second
    float angle = 0;      // own turn, radians
    double lifeLeft = 0;  // seconds a docked item still lives; 0 without limit
    bool bSpinAlways = false;
    float shownRoll = 0;
    bool bRollFixed = false;
    float dockProgress = 0;
    Vector3 dockStart;

protected:
    Cargo();

private:
    void flyStep(double dt);
    void dockStep(double dt);
    void dockedStep(double dt);
    void checkAutoRemove();
    // Whether the item lies in the view of the screen that holds it; true when it is in none.
    bool isInView();
    float holderRoll() const;
};
