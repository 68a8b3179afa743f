#pragma once
// A thrown item: it spins at a random speed while it flies and docks and, in high detail, casts a drop
// shadow that turns with it.
#include <cstdint>
#include <string>

#include "game/cargo/Cargo.h"

class CargoItem : public Cargo {
public:
    ~CargoItem() override = default;

    // The transform and bounds; in high detail the shadow takes the item's sprite and its world transform.
    void updateVisuals() override;
    // The shadow (high detail only), then the item.
    void render() override;

    Renderable shadow;

protected:
    // Sparkle timing shared by the glittering items: in high detail the timer runs, and when it reaches the
    // interval it starts again and the answer is true unless the item sits in a hidden slot.
    bool sparkleDue(double& timer, double interval, double dt) const;
    // Puts a burst of sparks at the item's world centre in front of the level's effects.
    void emitSparkles(int32_t count, float minSpeed, float maxSpeed, float startScale, uint32_t colour);
    // Its sprite by name (fatal when missing).
    void setSkin(const std::u16string& name);

    // A random spin of 4 to 16 radians per second either way; the shadow four times the level's shadow
    // direction off the item, black at a quarter alpha.
    CargoItem();
};
