#pragma once
// A one-shot burst of particles: all are emitted at construction into a cone around a direction, then
// moved and aged every tick; the living ones are drawn, and the emitter marks itself dead (for its parent
// to delete) after a tick in which none was alive. Its owner appends it to a layer and forgets it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/foundation/maths/UColor.h"
#include "engine/foundation/objects/QelBase.h"
#include "game/effects/Particle.h"

class Texture;

// Where and how a burst is thrown: speeds in units per second, angles in radians counter-clockwise from +x.
struct ParticleBurst {
    float x = 0, y = 0, z = 0;
    int32_t count = 0;
    float minSpeed = 0, maxSpeed = 0;
    float direction = 0, spread = 0;
    float scale = 1;
    UColor colour{0xFFFFFFFFu};
};

class ParticleEmitter : public QelBase {
public:
    ~ParticleEmitter() override = default;

    // Emitters and their particles live in the particle pool's blocks (the object tree still deletes them).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    // Moves every living particle by its velocity, shapes it for its age (shapeParticle) and runs its life
    // down by decay * dt; then marks the emitter dead when none was alive.
    void tick(double time, double dt) override;
    // Draws every living particle, in array order.
    void render() override;

    float decay;  // life units per second
    std::unique_ptr<Particle[]> particles;
    int32_t count;
    float maxSpeed;
    float scale;
    Texture* sheet;  // shared resource, not owned

protected:
    // What differs between the kinds of burst.
    struct Style {
        float decay;
        const char16_t* sheetName;
        bool scaledAtBirth;        // each particle starts at the burst's scale
        bool randomColourForZero;  // a colour of 0 gives each particle a random opaque colour
    };
    // Looks the sheet up (fatal when missing) and emits every particle, drawing from the shared generator in
    // a fixed order per particle: the angle, the roll, the speed, then the colour when it is random.
    ParticleEmitter(const Style& style, const ParticleBurst& burst);
    // Sets a living particle's size and frame from its life before this step's decay.
    virtual void shapeParticle(Particle& particle) = 0;

private:
    void emit(Particle& particle, const Style& style, const ParticleBurst& burst);
};
