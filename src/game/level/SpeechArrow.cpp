#include "game/level/SpeechArrow.h"

#include <algorithm>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/FontQuad.h"
#include "engine/media/FrameQuad.h"
#include "engine/media/VirtualSize.h"
#include "frontend/app/Global.h"

namespace {

constexpr uint32_t kBalloonColour = 0xFFFFECBFu;
constexpr int32_t kMargin = 10;
constexpr float kPadding = 16;
constexpr float kOverlap = 4;
// Closer to the top edge than this, a box above the point would leave the screen.
constexpr int32_t kTopClearance = 64;
// The box keeps this far inside the screen's left and right edges.
constexpr float kEdgeGap = 4;
constexpr uint32_t kCentred = 16 | 4;  // vertical and horizontal centre
constexpr int32_t kAnchorBottomCentre = 2;

Skin* frame(const char16_t* name) {
    return qel->pResourceManager->find<Skin>(true, name);
}

FontQuad* mediumFont() {
    Global* global = getGlobal();
    return global ? global->pFontMedium : nullptr;
}

}  // namespace

SpeechArrow::SpeechArrow() {
    auto* box = new FrameQuad(static_cast<Quad*>(frame(u"speechArrow:0")));
    box->setMargins(kMargin, kMargin, kMargin, kMargin);
    ownsSkin = true;
    setup(box, nullptr, nullptr, nullptr, nullptr);
    arrow.setup(frame(u"speechArrow:1"), nullptr, nullptr, nullptr, nullptr);
    color = kBalloonColour;
    arrow.color = kBalloonColour;
}

void SpeechArrow::setText(const std::u16string& newText) {
    text = newText;
    float width = 0, height = 0;
    if (FontQuad* font = mediumFont()) font->getTextSize(width, height, false, nullptr, 0, text);
    auto* box = static_cast<FrameQuad*>(pSkin);
    box->setSize(width + kPadding, height + kPadding);
    box->setAnchor(kAnchorBottomCentre);
    updateVisuals();
}

void SpeechArrow::pointAt(float x, float y, float z) {
    const float arrowHeight = arrow.pSkin ? arrow.pSkin->height : 0;
    const float boxHeight = pSkin->height;
    const int32_t halfHeight = int32_t(currentVirtualSize().height) / 2;
    arrow.position = {x, y, z};
    if (y > float(halfHeight - kTopClearance)) {
        arrow.scale = {1, -1, 1};  // pointing up at the point, the box below
        position = {x, y - (arrowHeight + boxHeight - kOverlap), z};
    } else {
        arrow.scale.x = arrow.scale.y = 1;
        position = {x, y + arrowHeight - kOverlap, z};
    }
    // A point near the left or right edge moves the box sideways so that the whole text stays on screen; the
    // arrow stays on the point. A box wider than the screen is centred.
    const float halfRoom = float(int32_t(currentVirtualSize().width) / 2) - kEdgeGap;
    const float halfBox = pSkin->width / 2;
    position.x = halfBox >= halfRoom ? 0 : std::clamp(x, halfBox - halfRoom, halfRoom - halfBox);
    arrow.updateVisuals();
    updateVisuals();
}

void SpeechArrow::render() {
    if (text.empty()) return;
    Renderable::render();
    arrow.render();
    if (FontQuad* font = mediumFont())
        font->print(boundsCentre.x, boundsCentre.y, boundsCentre.z, color.scaleRGB(0.5f).value, kCentred, text);
}
