#pragma once
// One place on a wagon that wants one colour of item: its wanted kind, the item it holds and owns, its
// distances along the track and its saved-game form. The wagon creates, places and owns its slots.
#include <cstdint>

#include "engine/media/Renderable.h"
#include "game/cargo/CargoKind.h"
#include "game/cargo/CargoStatsSlot.h"

class Car;
class Cargo;
class Packet;
class Track;

class CargoSlot : public Renderable, public CargoStatsSlot {
public:
    static constexpr float kCollisionSensitivity = 0.6f;

    // A slot of the car wanting the kind, with the dock sprite of the kind and its placement icon.
    CargoSlot(Car* car, int32_t kind);
    // Deletes the held item and leaves the level's open-slot list.
    ~CargoSlot() override;

    // The wanted kind, the kind's colour and its sprite: "dock:0", or with the colour-blind option the
    // kind's own symbol, frame kind + 1 of "dock".
    void setKind(int32_t kind);
    // True when the slot holds an item of its colour or a wildcard (docked or still docking).
    bool isMatched() const;
    // True when the slot holds a matching item that has finished docking.
    bool isDocked() const;
    // Takes the item and docks it at once; an old item is collected when the new one matches, then deleted.
    void setItem(Cargo* item);
    // Takes the item and starts its docking move; an old item goes as in setItem.
    void dockItem(Cargo* item);
    // Puts a new item of the wanted kind in, with a burst of sparks when asked and the detail setting allows.
    void fill(bool bEffects);
    // Offers a flying item; true when the slot took or used it. A fireball fills the slot and flies on; a
    // wrong item tries an empty matching neighbour first; a taken item is scored as a hit or a miss.
    // forced skips the collision test (a neighbour passing the item on).
    bool hit(Cargo* item, bool forced);
    // Distances along the track and the hidden flag, the placement icon, the tunnel loss, then the held
    // item's tick (a dead item is deleted) and the claw's grab of a wrong item or a bonus.
    void tick(double time, double dt) override;
    // The dock sprite unless matched, then the item, then the icon over a wrong item or a bonus.
    void render() override;
    // The saved-game form: the wanted kind (int), whether an item is held (bit), its type (int) when it is.
    // Reading sets the kind and docks a new item of the read type at once; a kind outside 0 to 7 or a type
    // the factory does not build flags the packet instead.
    virtual void serialize(Packet& packet);

    int32_t getWantedKind() const override { return wantedKind; }
    const CargoStatsItem* getHeldItem() const override;
    float getHelpMarker() const override;
    float getCarDistance() const override;
    float getOffsetAlongCar() const override { return position.x; }

    // The track the slot's car runs on; null while the car is in no train on a track.
    Track* getTrack() const;
    // The slot before and after this one along the train: the sibling, or across the coupling the last slot
    // of the car ahead or the first of the car behind; null at the ends.
    CargoSlot* previousSlot() const;
    CargoSlot* nextSlot() const;

    Car* pCar;  // not owned: the car owns the slot
    bool bHidden = false;
    float trackPos = 0;
    float frontPos = 0;
    float rearPos = 0;
    int32_t wantedKind = CargoKind::kColourKinds;
    Cargo* pItem = nullptr;  // owned
    Renderable icon;

private:
    void replaceItem(Cargo* item);
    bool fireballHit();
    bool passToNeighbour(Cargo* item);
    void scorePlacement();
    void updateIcon(double time);
    void checkTunnel();
    void tickItem(double time, double dt);
};
