#pragma once
// One vehicle of a train: the engine (type 0) or a wagon with one to three cargo slots (types 1 to 3). The
// train lays the cars out along the track; a car draws itself and its slots through the depth manager, its
// companion draws its shadow and the coupling behind it. A car offers flying items to its slots, tells
// whether it is finished and makes the show when it is taken off.
#include <cstdint>

#include "engine/foundation/objects/QelBase.h"
#include "game/level/DepthSortedRenderable.h"

class Cargo;
class CargoSlot;
class CarCompanion;
class Packet;
class Track;
class Train;

class Car : public DepthSortedRenderable {
public:
    static constexpr int32_t kEngine = 0;
    static constexpr int32_t kTypeCount = 4;

    // A new car of the type, its sprite "car:<type>" and its slots; any other type is fatal ("Should not get
    // here"). Wagon slots draw their colours from the level's statistics.
    static Car* createByType(int32_t type);
    // Whether the detail setting asks for the visual extras (shadows, couplings, smoke, sparks, explosions).
    static bool highDetail();

    // Deletes the companion and the slots.
    ~Car() override;

    // The coupling hidden without a car behind; the car hidden once its rear is beyond the tunnel; then the
    // tree's tick and the slots' ticks.
    void tick(double time, double dt) override;
    // The transform and bounds, the slots riding on the car and, in high detail, the shadow beside it.
    void updateVisuals() override;
    // The car's sprite and its slots, unless hidden; the debug labels on the first car of a train.
    void renderDepthSorted() override;

    // Creates the companion when the car has none.
    virtual void attachCompanion();
    // True for a wagon whose every slot holds a docked item of its colour (or a wildcard); never the engine.
    virtual bool isComplete();
    // Called just before the train destroys the car: a finished wagon reports itself done, sparks and claps.
    virtual void onRemoved();
    // The saved-game form: the six distances as raw floats, isEngine as a bit, then each slot's form.
    virtual void serialize(Packet& packet);

    // The slots that are not correctly filled.
    int32_t countOpenSlots() const;
    // The number of slots.
    int32_t countSlots() const;
    // True when a slot holds an item that is not a bonus and does not belong there.
    bool hasWrongItem() const;
    // Every slot that is empty or holds a bonus gets a new item of its colour, with sparks.
    void fillOpenSlots();
    // Offers a flying item to the slots in order; true at the first that takes or uses it.
    bool hit(Cargo* item);
    // Records each slot in the level's open-slot statistics.
    void registerSlots();
    // The first and last slot; null without slots.
    CargoSlot* firstSlot() const;
    CargoSlot* lastSlot() const;
    // The car in front of and behind this one in its train; null at the ends.
    Car* carAhead() const;
    Car* carBehind() const;
    // The track of the car's train set; null while it is on none.
    Track* getTrack() const;

    float bodyLength = 0;
    float endOverlap = 24.0f;
    float couplingGap = 28.0f;
    float trackFront = 0;
    float trackBack = 0;
    float trackRear = 0;
    bool isEngine = false;
    int32_t type = kTypeCount;
    Train* train = nullptr;
    CarCompanion* companion = nullptr;  // owned
    QelBase slots;                      // CargoSlot objects, front first

protected:
    explicit Car(int32_t carType);

private:
    void addSlots(const float* offsets, int32_t count);
    void renderDebugLabels();
};
