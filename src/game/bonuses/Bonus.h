#pragma once
// A pick-up that sits in a slot for ten seconds, pulsing in the slot's colour, and does something when it is
// collected: by a matching item filling its slot, or by the claw bringing it home.
#include <cstdint>
#include <string>

#include "game/cargo/Cargo.h"
#include "game/level/PlayLevel.h"
#include "language/TextId.h"

class Launcher;

class Bonus : public Cargo {
public:
    ~Bonus() override = default;

    // The item's tick, then, while in a slot, the colour pulse between white (grey in a white slot) and the
    // slot's colour.
    void tick(double time, double dt) override;
    // A burst of sparks, the floating caption and one more bonus collected for the level; false. Each
    // bonus calls it, does its effect and answers true.
    bool activate() override;

    std::u16string caption;  // shown when collected
    int32_t score = 0;

protected:
    // A bonus of the type with frame `frame` of the sheet "bonus" and the caption in the current language;
    // upright unless its roll is free. Lives ten seconds in a slot.
    Bonus(int32_t bonusType, int32_t frame, TextId captionId, bool rollFixed);

    // The level screen's launcher; null without a level in play.
    static Launcher* launcher();
    // The launcher's queued items go and four shots of the counter's kind are added, so they come next.
    static void replaceQueue(int32_t Launcher::* shots);
    // One of the level screen's bonus end times set to the given seconds from now (not added to).
    static void runFor(PlayLevel::BonusTime until, double seconds);
    // The effect's sound, once and without position.
    static void playSound(const char16_t* name);
};
