/*
 * Builds the credits as text labels stacked downwards from the bottom edge, then moves them all up
 * a little each tick. The add methods place a label at insertY under contentRoot, and addLine and
 * addTitle then lower insertY for the next one. The tick walks the same children, shifts them,
 * sets their alpha from their height and marks those far enough above the view as dead. insertY
 * does not follow the scroll, so text added after scrolling has begun lands below a wider gap.
 */
#include "frontend/menus/CreditsScroller.h"

#include <algorithm>
#include <iterator>

#include "engine/foundation/objects/BasicLinkIterator.h"
#include "engine/media/Camera.h"
#include "engine/media/FontQuad.h"
#include "engine/media/VirtualSize.h"
#include "frontend/app/Global.h"
#include "frontend/menus/ContextMenu.h"
#include "frontend/widgets/TextLabel.h"

namespace {

constexpr float kLineSpacing = 1.15f;
constexpr uint32_t kLeft = 2;
constexpr uint32_t kCentred = 4;
constexpr float kTopFade = 50;
constexpr float kBottomFadeStart = 40;
constexpr float kBottomFade = 60;
constexpr float kGoneAbove = 64;

FontQuad* mediumFont() {
    Global* global = getGlobal();
    return global ? global->pFontMedium : nullptr;
}

float textWidth(FontQuad* font, const std::u16string& text) {
    float width = 0;
    float height = 0;
    if (font) font->getTextSize(width, height, false, nullptr, 0, text);
    return width;
}

// The lines of the credits after the title, copyright and blank line: two-column pairs, then lines of the
// right-hand column only.
constexpr TextId kPairs[][2] = {
    {TextId::CREDITS1A, TextId::CREDITS1B}, {TextId::CREDITS2A, TextId::CREDITS2B},
    {TextId::CREDITS3A, TextId::CREDITS3B}, {TextId::CREDITS4A, TextId::CREDITS4B},
    {TextId::CREDITS5A, TextId::CREDITS5B},
};
constexpr TextId kTranslators[] = {TextId::CREDITS6B, TextId::CREDITS7B, TextId::CREDITS8B};

}  // namespace

CreditsScroller::CreditsScroller() {
    deleteWhenClosed = true;
    contentRoot = new QelBase();
    appendChild(contentRoot);
    insertY = -currentVirtualSize().height / 2;
}

// With a first part 90 wide and spaces 5 wide, x becomes -105: the first part ends at -15 and the
// second begins at 15. An empty left text with a filled right one still takes this path, so its
// text also begins at 15 and lines up with the right-hand column.
void CreditsScroller::addText(float yOffset, UColor colour, const std::u16string& left, const std::u16string& right) {
    FontQuad* font = mediumFont();
    auto* line = new TextLabel(0, insertY + yOffset, 0, u"", font, colour);
    line->autoRemove = false;
    if (right.empty()) {
        line->text = left;
        line->textFlags = kCentred;
    } else {
        const bool swap = ContextMenu::xDirection < 0;
        const std::u16string& first = swap ? right : left;
        const std::u16string& second = swap ? left : right;
        line->text = first + u"      " + second;
        line->textFlags = kLeft;
        // The middle of the six spaces falls on the centre line.
        line->position.x = -textWidth(font, first + u"   ");
        line->updateVisuals();
    }
    contentRoot->appendChild(line);
}

// Two empty texts make a blank line, because insertY moves all the same. A font height of 40 moves
// it by 46; without a font it stays where it is.
void CreditsScroller::addLine(const std::u16string& left, const std::u16string& right) {
    addText(0, UColor(0xFF000000u), left, right);
    FontQuad* font = mediumFont();
    insertY -= kLineSpacing * float(font ? font->fontHeight : 0);
}

void CreditsScroller::addTitle(const std::u16string& text) {
    Global* global = getGlobal();
    FontQuad* font = global ? global->pFontLarge : nullptr;
    auto* line = new TextLabel(0, insertY, 0, text, font, UColor(0xFFFFFFFFu));
    line->autoRemove = false;
    contentRoot->appendChild(line);
    insertY -= kLineSpacing * float(font ? font->fontHeight : 0);
}

void CreditsScroller::addCredits() {
    addTitle(Global::getText(TextId::RIMO));
    addLine(Global::getText(TextId::COPYRIGHT), u"");
    addLine(u"", u"");
    for (const auto& pair : kPairs) addLine(Global::getText(pair[0]), Global::getText(pair[1]));
    for (TextId id : kTranslators) addLine(u"", Global::getText(id));
    addLine(Global::getText(TextId::CREDITS10A), Global::getText(TextId::CREDITS10B));
    // Counts through the enum values, so the ids from CREDITS11B to CREDITS45B must stay
    // consecutive and in display order; an id inserted between them would become a credit line
    // too.
    for (auto id = int32_t(TextId::CREDITS11B); id <= int32_t(TextId::CREDITS45B); ++id)
        addLine(u"", Global::getText(TextId(id)));
}

// With top 300 and bottom -300, y = 275 gives a share of 0.5 and alpha 127, and so does y = -230
// on the way in. The top fade is tested first, so it wins where a view under 150 high makes the
// two zones overlap.
int32_t CreditsScroller::alphaAt(float y, float top, float bottom) {
    float share = 1;
    if (y > top - kTopFade)
        share = std::clamp((top - y) / kTopFade, 0.0f, 1.0f);
    else if (y < bottom + kBottomFadeStart + kBottomFade)
        share = std::clamp((y - (bottom + kBottomFadeStart)) / kBottomFade, 0.0f, 1.0f);
    return int32_t(255 * share);
}

void CreditsScroller::tickContents(double time, double dt) {
    QelBase::tick(time, dt);
    const ViewRect view = camera->getViewRect(0);
    // Uses the object's own dt member, not the argument that hides it. At the default velocity a
    // dt of 0.1 lifts the lines by 3 units.
    const Vector3 step = velocity * float(this->dt);
    for (BasicLinkIterator it(contentRoot, 0); !it.isDone(); it.next()) {
        auto* line = static_cast<TextLabel*>(static_cast<QelBase*>(it.current()));
        // A line marked on an earlier tick can still be in the list, so it is passed over.
        if (line->dead) continue;
        line->position = line->position + step;
        line->updateVisuals();
        const float y = line->position.y;
        const int32_t alpha = alphaAt(y, view.top, view.bottom);
        // Only the top byte changes, so black lines and white titles keep their colour while they
        // fade.
        line->color.value = (line->color.value & 0x00FFFFFFu) | uint32_t(alpha) << 24;
        line->hidden = alpha == 0;
        // Alpha is already 0 at the top edge, so a line goes unseen: with the top at 300 it is
        // marked once y passes 364.
        if (y - kGoneAbove > view.top) line->dead = true;
    }
}
