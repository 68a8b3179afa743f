/*
 * Draws a heart with a glow behind it and pays one star when collected. The glow is a plain
 * member, not a child, so its place, turn and drawing are driven by hand from tick and render.
 */
#include "game/bonuses/ExtraLifeBonus.h"

#include <cmath>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/Skin.h"
#include "engine/media/Texture.h"
#include "frontend/players/ProfileData.h"
#include "game/level/GameSound.h"
#include "game/level/PlayLevel.h"
#include "language/Language.h"

namespace {

constexpr uint32_t kFlareColour = 0xFFFF0000u;
constexpr float kFlarePulse = 8.0f;
constexpr float kFlareSpin = 16.0f;

}  // namespace

ExtraLifeBonus::ExtraLifeBonus() : Bonus(CargoKind::kExtraLifeBonus, 6, TextId::EXTRALIFE, true) {
    flare.pSkin = qel->pResourceManager->find<Skin>(true, u"flare:0");
    flare.color = kFlareColour;
    flare.updateVisuals();
}

void ExtraLifeBonus::tick(double time, double dt) {
    Bonus::tick(time, dt);
    heartPhase += static_cast<float>(dt);
    // Dropping the whole part keeps the phase in one beat, even after a tick longer than a second.
    heartPhase -= std::floor(heartPhase);
    if (heartPhase >= 1) heartPhase = 0;
    auto* sheet = qel->pResourceManager->find<Texture>(true, u"heart");
    const int32_t frames = static_cast<int32_t>(sheet->skins.size());
    // With 5 frames, phase 0.3 gives 1.2 and so frame 1. An empty sheet gives 0 or -1, which the
    // next test rejects, so the sprite stays.
    const int32_t k = static_cast<int32_t>(std::lround(heartPhase * static_cast<float>(frames - 1)));
    if (k >= 0 && k < frames) pSkin = static_cast<Skin*>(sheet->skins[static_cast<size_t>(k)]);
    updateVisuals();
    // Copied after the base tick has moved the item, so the glow does not trail it.
    flare.position = position;
    // The scale swings between 3 and 5.
    flare.setScale(std::sin(kFlarePulse * static_cast<float>(time)) + 4);
    flare.rotation.z += kFlareSpin * static_cast<float>(dt);
    flare.updateVisuals();
}

void ExtraLifeBonus::render() {
    if (hidden) return;
    flare.render();
    Bonus::render();
}

bool ExtraLifeBonus::activate() {
    PlayLevel* level = PlayLevel::getCurrent();
    ProfileData* profile = level ? level->getCurrentProfile() : nullptr;
    // Without a profile it counts as one star missing, so no life is announced.
    const int32_t missing = profile ? profile->addStar() : 1;
    if (missing <= 0) {
        if (qel->pLanguage) caption = qel->pLanguage->getText(TextId::EXTRALIFE);
        playSound(u"extraLife");
    } else {
        // The text table has no words for it: the stars still needed, as a number.
        caption = format(u"%d", missing);
        GameSound::playSemitones(u"vibe", profile ? profile->stars.rekey() : 0);
    }
    // Comes last because it shows the caption chosen above.
    Bonus::activate();
    return true;
}
