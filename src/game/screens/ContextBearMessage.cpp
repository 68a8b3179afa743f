/*
 * Turns a title, a text and an optional picture into a bubble with labels beside the bear. The
 * creator fills the fields and calls build, which measures everything first, moves the anchor to
 * fit the screen and then places the children from the top down. The measuring and the placing
 * must use the same steps, or the text no longer fits its bubble. While the screen is up,
 * tickContents watches for the closing press and renderContents chooses what is drawn behind.
 */
#include "game/screens/ContextBearMessage.h"

#include <algorithm>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/FontQuad.h"
#include "engine/media/QelInput.h"
#include "engine/media/Renderable.h"
#include "engine/media/Skin.h"
#include "engine/media/VirtualSize.h"
#include "frontend/widgets/CheckBoxItem.h"
#include "frontend/widgets/TextLabel.h"
#include "game/app/Game.h"
#include "game/app/GameText.h"
#include "game/level/GameController.h"
#include "game/level/GameSound.h"
#include "game/screens/Bear.h"
#include "game/screens/SpeechBubble.h"

namespace {

constexpr UColor kTextColour = 0xFF606D80u;
// Seconds during which presses are ignored, so one made just as the message pops up does not close
// it.
constexpr double kTapGuard = 0.25;

float textWidth(FontQuad* font, const std::u16string& line) {
    if (!font) return 0;
    float width = 0, height = 0;
    font->getTextSize(width, height, false, nullptr, 0, line);
    return width;
}

float lineHeight(FontQuad* font) {
    return font ? float(font->fontHeight) : 0;
}

TextLabel* label(const Vector3& at, const std::u16string& line, FontQuad* font, UColor colour) {
    auto* result = new TextLabel(at.x, at.y, at.z, line, font, colour);
    result->shadowed = false;
    return result;
}

}  // namespace

ContextBearMessage::ContextBearMessage() {
    deleteWhenClosed = true;
}

// The added bar ends the last line, so "a|b" gives "a" and "b", "a|" gives "a" and an empty line,
// and an empty text gives one empty line.
std::vector<std::u16string> ContextBearMessage::splitLines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    const std::u16string all = text + u"|";
    size_t start = 0;
    for (size_t bar = all.find(u'|'); bar != std::u16string::npos; bar = all.find(u'|', start)) {
        lines.push_back(all.substr(start, bar - start));
        start = bar + 1;
    }
    return lines;
}

void ContextBearMessage::build() {
    Global* global = getGlobal();
    FontQuad* large = global ? global->pFontLarge : nullptr;
    FontQuad* medium = global ? global->pFontMedium : nullptr;
    const std::vector<std::u16string> lines = splitLines(text);
    text.clear();
    // Cut to whole units: a font height of 30 gives 37.5 and so a step of 37.
    const auto lineStep = float(int32_t(lineHeight(medium) * 1.25f));
    const float pictureHeight = picture ? picture->height : 0;
    // The picture's height is counted once, whatever the text holds, so the text should have
    // exactly one "~" line when a picture is set.
    float h = picture ? 1.25f * pictureHeight : 0, w = 192;
    if (!title.empty()) {
        w = std::max(w, textWidth(large, title));
        h += 1.5f * lineHeight(large);
    }
    for (const std::u16string& line : lines) {
        w = std::max(w, textWidth(medium, line));
        h += lineStep;
    }
    // One spare step, so the last line does not sit on the bubble's lower edge.
    h += lineStep;
    if (showHelpToggle && global) {
        // The stored flag is a byte holding 0 or 1, which the check box reads and writes as a bool.
        static_assert(sizeof(bool) == sizeof(global->gameConfiguration.bTutorial));
        helpToggle = new CheckBoxItem(0, 0, 0, gameText(TextId::SHOWHELPMESSAGES),
                                      reinterpret_cast<bool*>(&global->gameConfiguration.bTutorial));
        h += lineHeight(medium);
    }
    // Keeps the bubble at least as wide as it is tall.
    w = std::max(w, h);
    contentWidth = w;
    contentHeight = h;

    // Clear of the bear on the right, but never off the left edge.
    const float halfScreen = currentVirtualSize().width / 2;
    auto* bearFrame = qel->pResourceManager->find<Skin>(true, u"bear:0");
    // With a half screen of 512, a bear 200 wide, w of 300 and the anchor at 200, the right edge
    // at 350 passes 312 by 38, so the anchor moves to 162. The left limit comes second and wins
    // when both cannot hold.
    anchor.x -= std::max(0.0f, anchor.x + w / 2 - (halfScreen - bearFrame->width));
    anchor.x = std::max(anchor.x, -halfScreen + (w + 50) / 2);

    appendChild(new Bear());
    bubble = new SpeechBubble(w + 50, h + 50);
    bubble->position = anchor;
    bubble->updateVisuals();
    appendChild(bubble);
    float y = h / 2;
    if (!title.empty()) {
        appendChild(label(anchor + Vector3(0, y, 0), title, large, 0xFFFFFFFFu));
        y -= 1.5f * lineHeight(large);
    }
    for (const std::u16string& line : lines) {
        // Without a picture a "~" line is shown as ordinary text.
        if (line == u"~" && picture) {
            auto* shown = new Renderable();
            const Vector3 at = anchor + Vector3(0, y - pictureHeight / 2 - float(int32_t(lineStep) / 2), 0);
            shown->setup(picture, &at, nullptr, nullptr, nullptr);
            appendChild(shown);
            // Together with the line step below, this takes up just the height measured for the
            // picture and its line.
            y -= 1.25f * pictureHeight;
        } else {
            appendChild(label(anchor + Vector3(0, y, 0), line, medium, kTextColour));
        }
        y -= lineStep;
    }
    if (helpToggle) {
        helpToggle->position = anchor + Vector3(16 - w / 2, 16 - h / 2, 0);
        helpToggle->updateVisuals();
        appendChild(helpToggle);
        addNavigationLink(helpToggle);
    }
}

void ContextBearMessage::onActivate(bool first) {
    ContextMenu::onActivate(first);
    if (first) GameSound::play(u"pop");
}

void ContextBearMessage::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    QelInput* input = qel ? qel->pQelInput : nullptr;
    if (!input || timeInState <= kTapGuard) return;
    // The check box claims the presses it takes, so toggling it keeps the message open.
    if (input->isTouchPressed(0) && input->getTouchHandled() == nullptr) closeRequested = true;
}

void ContextBearMessage::renderContents() {
    Context* behind = prev ? static_cast<Context*>(prev) : nullptr;
    // A message with the help check box belongs to a level, so the game's level screen is drawn
    // instead of the screen below; with no game nothing is drawn behind.
    if (showHelpToggle) {
        Game* game = getGame();
        behind = game ? game->gameController : nullptr;
    }
    if (behind) behind->draw();
    ContextMenu::renderContents();
}
