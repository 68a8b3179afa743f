/*
 * Lays a box out once from its texts and then turns button clicks into an answer. The creator sets
 * the texts, calls setResult and then layout, which stores -1, measures the wrapped message, adds
 * the frame and hands a falling y from title to message to buttons. Each tick lets the base menu
 * run first, then reads the click flags of the two buttons, stores 0 or 1 and requests the close.
 * Every answer goes through writeResult, which checks that the target integer still exists.
 */
#include "frontend/menus/ContextMessageBox.h"

#include <algorithm>
#include <memory>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/FontQuad.h"
#include "engine/media/Sound.h"
#include "engine/media/TextLine.h"
#include "engine/media/TextSegment.h"
#include "engine/media/TextWrap.h"
#include "engine/media/VirtualSize.h"
#include "frontend/app/Global.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/widgets/SquareButton.h"
#include "frontend/widgets/TextLabel.h"
#include "language/Language.h"

namespace {

constexpr float kMinimumWidth = 192;
constexpr float kButtonRowWidth = 330;
constexpr float kButtonOffset = 85;
constexpr int32_t kButtonWidth = 160;

}  // namespace

ContextMessageBox::ContextMessageBox() {
    if (qel && qel->pLanguage) button1Text = qel->pLanguage->getText(TextId::OK);
    deleteWhenClosed = true;
}

// Call this before layout, whose first step writes -1 through the target. bResultOwned records
// that an owner was given, because a null link alone cannot tell "never had an owner" from "the
// owner is gone".
void ContextMessageBox::setResult(int32_t* target, QelBase* owner) {
    result = target;
    resultOwner.set(owner);
    bResultOwned = owner != nullptr;
}

void ContextMessageBox::writeResult(int32_t answer) {
    // An owner that went away took the integer with it.
    if (!result || (bResultOwned && !resultOwner.target)) return;
    *result = answer;
}

// Call it only once: each call appends another frame, more labels and more buttons. With a line
// step of 40, no title, two message lines (300 wide, 80 high) and two buttons, the height is 80 +
// 40 + 50 = 170, the width rises from 300 to 330, and the frame becomes 430 by 270.
void ContextMessageBox::layout() {
    writeResult(-1);
    Global* global = getGlobal();
    FontQuad* medium = global->pFontMedium;
    FontQuad* large = global->pFontLarge;
    const int32_t lineStep = int32_t(float(medium->fontHeight) * 1.25f);
    TextWrap wrap(medium, 0.75f * currentVirtualSize().width, float(lineStep), message);
    float width = kMinimumWidth;
    float titleBlock = 0;
    if (!title.empty()) {
        float titleWidth = 0;
        float titleHeight = 0;
        large->getTextSize(titleWidth, titleHeight, false, nullptr, 0, title);
        width = std::max(kMinimumWidth, titleWidth);
        titleBlock = float(large->fontHeight + lineStep);
    }
    width = std::max(width, wrap.width);
    float height = wrap.height + titleBlock;
    const int buttons = int(!button1Text.empty()) + int(!button2Text.empty());
    if (buttons >= 1) {
        height += float(lineStep + 50);
        width = std::max(width, kButtonRowWidth);
    }
    // A box without a choice is dismissed by the skip key or any press.
    if (buttons <= 1) skipKeyCloses = true;
    // Keeps the panel from ever being taller than it is wide.
    width = std::max(width, height);
    const float half = height / 2;
    appendChild(new SquareButton(boxPosition.x, boxPosition.y, boxPosition.z, width + 100, height + 100, u""));
    float y = half;
    if (!title.empty()) {
        auto* label = new TextLabel(boxPosition.x, boxPosition.y + half, boxPosition.z, title, large, 0xFFFFFFFFu);
        label->shadowed = false;
        appendChild(label);
        // Drops by the same amount that titleBlock added to the height, so the message starts
        // right below the space reserved for the title.
        y = half - float(large->fontHeight) - float(lineStep);
    }
    y = layoutMessage(wrap, y, lineStep);
    if (buttons >= 1) addButtons(y - float(lineStep));
}

float ContextMessageBox::layoutMessage(const TextWrap& wrap, float y, int32_t lineStep) {
    FontQuad* medium = getGlobal()->pFontMedium;
    for (BasicLink* node = wrap.firstChild; node; node = node->next) {
        auto* line = static_cast<TextLine*>(node);
        float x = float(int32_t(-line->width / 2));
        for (BasicLink* part = line->firstChild; part; part = part->next) {
            auto* run = static_cast<TextSegment*>(part);
            // Colour 1 is a run without markup colour: the box's default white.
            const UColor colour = run->color == 1 ? UColor(0xFFFFFFFFu) : UColor(run->color);
            auto* label =
                new TextLabel(boxPosition.x + x, boxPosition.y + y, boxPosition.z, run->text, medium, colour);
            label->textFlags = 3;
            label->shadowed = false;
            appendChild(label);
            x += float(int32_t(run->width));
        }
        y -= float(lineStep);
    }
    return y;
}

// In the example above half is 85, so two lines leave y at 5, the caller passes -35 and the
// buttons stand at -60, 25 above the panel's lower edge. Offsets of 85 either way with a width of
// 160 fill exactly the 330 of kButtonRowWidth.
void ContextMessageBox::addButtons(float y) {
    const bool both = !button1Text.empty() && !button2Text.empty();
    auto makeButton = [&](const std::u16string& caption, float offset) {
        auto* button = new MenuButton(boxPosition.x + offset, boxPosition.y + y - 25, boxPosition.z, caption, u"");
        button->setWidth(kButtonWidth);
        appendChild(button);
        addNavigationLink(button);
        return button;
    };
    // An empty caption leaves its pointer null, which tickContents relies on.
    if (!button1Text.empty()) button1 = makeButton(button1Text, both ? -kButtonOffset : 0);
    if (!button2Text.empty()) button2 = makeButton(button2Text, kButtonOffset);
}

void ContextMessageBox::onActivate(bool first) {
    ContextMenu::onActivate(first);
    if (!first || !qel || !qel->pResourceManager) return;
    if (auto* pop = qel->pResourceManager->find<Sound>(false, u"pop")) pop->playWithFrequency(1.0f);
}

// The flag is cleared as it is read, so one click answers once. If both were clicked in one tick,
// the second button's 1 is written last and stands.
void ContextMessageBox::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    if (button1 && button1->bClicked) {
        button1->bClicked = false;
        writeResult(0);
        closeRequested = true;
    }
    if (button2 && button2->bClicked) {
        button2->bClicked = false;
        writeResult(1);
        closeRequested = true;
    }
}

void ContextMessageBox::renderContents() {
    // The cast requires that the sibling before the box is itself a Context, as it is in a stack
    // of screens.
    if (clearColor == 0 && prev) static_cast<Context*>(prev)->draw();
    ContextMenu::renderContents();
}
