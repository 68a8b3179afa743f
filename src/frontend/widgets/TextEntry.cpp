#include "frontend/widgets/TextEntry.h"

#include <cmath>

#include "engine/foundation/core/Qel.h"
#include "engine/media/FontQuad.h"
#include "engine/media/QelInput.h"
#include "engine/media/Skin.h"

namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kCursor[] = u"_";
constexpr uint32_t kLeftAligned = 18;
// The cursor is shown for an eighth of a second and hidden for the next.
constexpr double kBlinkRate = 8.0;

}  // namespace

std::u16string TextEntry::defaultAllowed() {
    std::u16string set;
    // The backtick never reaches a name: it gives a second apostrophe in its place, and the tilde is left out.
    for (char16_t c = u'!'; c <= u'}'; ++c) set += c == u'`' ? u'\'' : c;
    return set + u' ';
}

TextEntry::TextEntry(float x, float y, float z, std::u16string* target, uint32_t maxLength,
                     const std::u16string& caption, const std::u16string& hint)
    : MenuItem(x, y, z, caption, hint),
      allowed(defaultAllowed()),
      text(target ? *target : std::u16string()),
      maxLength(maxLength),
      target(target) {}

void TextEntry::tick(double time, double dt) {
    MenuItem::tick(time, dt);
    if (bDisabled) {
        cursorVisible = false;
        return;
    }
    if (bHovered) {
        QelInput* input = qel ? qel->pQelInput : nullptr;
        takeCharacter(input ? input->typedChar : 0);
    }
    cursorVisible = bHovered && int64_t(std::floor(time * kBlinkRate)) % 2 == 0;
}

void TextEntry::takeCharacter(char16_t typed) {
    if (typed == kBackspace) {
        if (!text.empty()) text.pop_back();
    } else if (typed != 0) {
        if (text.size() < maxLength && allowed.find(typed) != std::u16string::npos) text += typed;
        afterTyping();
    }
    commit();
}

void TextEntry::afterTyping() {}

void TextEntry::commit() {
    if (target && target != &text) *target = text;
}

void TextEntry::renderValue(const Vector3& at) {
    if (!pFont || !pSkin) return;
    float width = 0;
    float height = 0;
    pFont->getTextSize(width, height, false, nullptr, 0, text);
    const float fit = shrinkToFit(pSkin->width, pSkin->height, width);
    const Vector3 textScale = scale * fit;
    pFont->getTextSize(width, height, false, nullptr, 0, text + kCursor);
    // Text and cursor together are centred, so the text stays put while the cursor blinks.
    Renderable label;
    label.position = Vector3(at.x - std::trunc(width * textScale.x / 2), at.y, at.z);
    label.rotation = rotation;
    label.scale = textScale;
    label.color = captionColor;
    label.updateVisuals();
    pFont->drawText(&label, kLeftAligned, cursorVisible ? text + kCursor : text);
}
