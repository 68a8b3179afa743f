#pragma once
// The extra-life bonus: a beating heart with a red glow that gives the player's profile one star; the
// hundredth star is a life.
#include "game/bonuses/Bonus.h"

class ExtraLifeBonus : public Bonus {
public:
    // Type 17, sprite "bonus:6" until its first tick shows the heart; the glow "flare:0" in red.
    ExtraLifeBonus();
    ~ExtraLifeBonus() override = default;

    // The bonus's tick, the heart beating once a second and the glow pulsing and turning around it.
    void tick(double time, double dt) override;
    // The glow, then the heart.
    void render() override;
    // One star for the profile; the caption is EXTRALIFE with the sound "extraLife" when it made a life, else
    // the number of stars still missing with "vibe" pitched up by the star count; then the collection; true.
    bool activate() override;

    float heartPhase = 0;
    Renderable flare;
};
