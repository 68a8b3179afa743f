/*
 * Shared behaviour of the pick-ups: look, pulse, collection and the helpers their effects use. A
 * derived activate runs the one here first for the sparks and caption, then applies its own
 * effect. The helpers look the level screen up on each call and do nothing when there is none.
 */
#include "game/bonuses/Bonus.h"

#include <cmath>
#include <numbers>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/Skin.h"
#include "game/cargo/CargoSlot.h"
#include "game/cargo/Launcher.h"
#include "game/effects/FlareEmitter.h"
#include "game/level/GameSound.h"
#include "language/Language.h"

namespace {

constexpr double kBonusLife = 10.0;
constexpr uint32_t kPulseWhite = 0xFFFFFFFFu;
constexpr uint32_t kPulseGrey = 0xFFA0A0A0u;
constexpr float kPulseRate = 16.0f;
constexpr uint32_t kBurstColour = 0xFFFFECBFu;
constexpr int32_t kShotsPerBonus = 4;

}  // namespace

Bonus::Bonus(int32_t bonusType, int32_t frame, TextId captionId, bool rollFixed) {
    type = bonusType;
    bBonus = true;
    // Only docked ticks use this up, so time spent in the claw does not count.
    lifeLeft = kBonusLife;
    pSkin = qel->pResourceManager->find<Skin>(true, format(u"bonus:%d", frame));
    if (qel->pLanguage) caption = qel->pLanguage->getText(captionId);
    angle = 0;
    // Cargo's constructor gave the item a random turn; it is cleared before bRollFixed takes its
    // final value, so each bonus starts upright.
    if (!bRollFixed) shownRoll = rotation.z = 0;
    bRollFixed = rollFixed;
    updateVisuals();
}

void Bonus::tick(double time, double dt) {
    Cargo::tick(time, dt);
    if (!pSlot) return;
    const UColor slotColour = pSlot->color;
    const UColor from = slotColour.value == kPulseWhite ? kPulseGrey : kPulseWhite;
    // The sine is shifted into 0..1 as the blend weight; at 16 radians per second one pulse lasts
    // about 0.4 seconds.
    color.lerp(from, slotColour, 0.5f + 0.5f * std::sin(kPulseRate * static_cast<float>(time)));
}

bool Bonus::activate() {
    PlayLevel* level = PlayLevel::getCurrent();
    if (!level) return false;
    // Brings boundsCentre up to date before the sparks and caption are placed there.
    updateVisuals();
    const Vector3 at = boundsCentre;
    level->getEffectsGroup()->appendChild(
        new FlareEmitter(at.x, at.y, at.z, 10, 10, 90, 0, 2 * std::numbers::pi_v<float>, 2.0f, kBurstColour));
    level->addScore(at, score, caption);
    if (PlayLevel* screen = getLevelScreen()) screen->onBonusCollected();
    return false;
}

Launcher* Bonus::launcher() {
    PlayLevel* screen = getLevelScreen();
    return screen ? screen->getLauncher() : nullptr;
}

void Bonus::replaceQueue(int32_t Launcher::* shots) {
    Launcher* l = launcher();
    if (!l) return;
    // Emptied before the counter grows, so the next refill takes the new kind at once.
    l->clearQueue();
    // Added to what is left, not set: two unused shots become six.
    l->*shots += kShotsPerBonus;
}

void Bonus::runFor(PlayLevel::BonusTime until, double seconds) {
    if (PlayLevel* screen = getLevelScreen()) screen->applyBonusFor(until, seconds);
}

void Bonus::playSound(const char16_t* name) {
    GameSound::play(name);
}
