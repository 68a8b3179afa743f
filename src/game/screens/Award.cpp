/*
 * Builds a medal, or a plain note, as a set of children, then waits for a timed state change that
 * reveals it, rings the bell and pays the points. The credited flag is shared by that state change
 * and the destructor, so a medal that goes early still pays and one that was shown does not pay
 * twice. Once shown, tick adds flares and render lets the children through.
 */
#include "game/screens/Award.h"

#include <cmath>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Renderable.h"
#include "engine/media/Skin.h"
#include "frontend/widgets/TextLabel.h"
#include "game/app/Game.h"
#include "game/app/GameText.h"
#include "game/effects/AwardFlare.h"
#include "game/level/GameSound.h"

namespace {

struct AwardRow {
    int32_t points;
    UColor colour;
};
// Indexed by Award::Type, so the rows must keep the order of the enum: SILVER is 1 and gives 3000
// points.
constexpr AwardRow kAwards[] = {{1000, 0xFFCE6504u}, {3000, 0xFFFFFFFFu}, {5000, 0xFFFFDF94u}, {0, 0xFFFFFFFFu}};

ProfileData* currentProfile() {
    Game* game = getGame();
    return game ? &game->profileManager.profiles[game->profileManager.currentProfile] : nullptr;
}

Renderable* sprite(const char16_t* name, const Vector3& at, UColor colour) {
    auto* result = new Renderable();
    result->setup(qel->pResourceManager->find<Skin>(true, name), &at, nullptr, nullptr, nullptr);
    result->color = colour;
    return result;
}

TextLabel* label(const Vector3& at, const std::u16string& text, FontQuad* font, UColor colour, float scale) {
    auto* result = new TextLabel(at.x, at.y, at.z, text, font, colour);
    result->textFlags += 16;
    if (scale != 1.0f) result->setScale(scale);
    return result;
}

}  // namespace

Award::Award(int32_t type, float x, float y, float z, double delay) : type(type), position(x, y, z) {
    Global* global = getGlobal();
    FontQuad* medium = global ? global->pFontMedium : nullptr;
    if (type == NONE) {
        TextLabel* note = label(position, gameText(TextId::NOAWARD), medium, 0xFF606D80u, 0.75f);
        note->shadowed = false;
        appendChild(note);
    } else {
        const UColor colour = kAwards[type].colour;
        appendChild(sprite(u"awardRibbon:0", position, 0xFFFFFFFFu));
        appendChild(sprite(u"awardStar:0", position, colour));
        points = kAwards[type].points;
        appendChild(label(position, Global::int2text(points), medium, colour, 1.0f));
        appendChild(label(position - Vector3(0, 120, 0), gameText(textIdAt(TextId::BRONZEAWARD, type)),
                          global ? global->pFontMediumOutline : nullptr, colour, 0.75f));
    }
    // Must stay last: a delay of 0 runs onStateChange at once, and that reads points.
    gotoState(kShown, delay);
}

Award::~Award() {
    if (credited) return;
    if (ProfileData* profile = currentProfile()) profile->addScore(points);
}

int32_t Award::typeFor(float rating) {
    // Widened to double, so 0.9f, a little below 0.9, earns silver, while 0.8f, a little above
    // 0.8, passes that bar.
    const double r = rating;
    if (r > 0.9) return GOLD;
    if (r > 0.8) return SILVER;
    if (r > 0.7) return BRONZE;
    return NONE;
}

void Award::onStateChange() {
    if (state != kShown || type == NONE) return;
    // The value rises with the medal: 1.0 for bronze, 1.25 for silver, 1.5 for gold.
    GameSound::playWithFrequency(u"bell", 1.0f + 0.25f * float(type));
    if (ProfileData* profile = currentProfile()) profile->addScore(points);
    credited = true;
}

void Award::tick(double time, double dt) {
    if (state == kShown && type != NONE && nextFlareTime < time) {
        // Zero means not scheduled yet, so the first pass only sets a time.
        if (nextFlareTime > 0) {
            const double a = 2 * M_PI * (double(sharedRandom.next()) / 65536.0);
            appendChild(new AwardFlare(position.x + 40 * float(std::cos(a)), position.y + 40 * float(std::sin(a)),
                                       position.z));
        }
        // Better medals wait less: up to 4 seconds for bronze, 3 for silver, 2 for gold.
        nextFlareTime = time + double(sharedRandom.next()) / 65536.0 * (4 - type);
    }
    QelBase::tick(time, dt);
}

void Award::render() {
    if (state == kShown) QelBase::render();
}
