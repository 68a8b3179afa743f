#pragma once
// One world's station on the world map: its name once the world is open, a pulse and sparkles while the
// pointer is over it, and a press that takes the player back to the start of that world.
#include <cstdint>
#include <string>

#include "engine/media/Renderable.h"
#include "frontend/menus/Navigable.h"

class WorldMarker : public Renderable, public Navigable {
public:
    // The marker sprite with an enlarged hit area; the world map fills in the rest.
    WorldMarker();
    ~WorldMarker() override = default;

    // Unlocked from the profile's highest level; an open marker under the pointer pulses, sparkles and
    // enters its world on a fresh press. Then the children.
    void tick(double time, double dt) override;
    // The sparkles, the sprite, then the name when open (or always shown).
    void render() override;
    // Index 0: the marker in pointer coordinates.
    void getNavigationPoint(Vector3& point, int32_t index) override;
    // Where the name of a station standing at station is printed from: centred on it, the line box hanging
    // from 10 units below it.
    static Vector3 nameAnchor(const Vector3& station);

    std::u16string name;
    float distance = 0;
    float spacing = 0;
    int32_t firstLevel = 0;
    int32_t levelCount = 0;
    bool alwaysShowName = false;
    bool unlocked = false;
    double sparkleTimer = 0;
    double sparkleInterval = 0.1;
};
