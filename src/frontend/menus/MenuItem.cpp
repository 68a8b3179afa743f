#include "frontend/menus/MenuItem.h"

#include <cmath>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Context.h"
#include "engine/media/FontQuad.h"
#include "engine/media/FrameQuad.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/QelInput.h"
#include "engine/media/Sound.h"
#include "engine/media/Texture.h"
#include "engine/media/TouchPoint.h"
#include "engine/media/VirtualSize.h"
#include "frontend/app/Global.h"
#include "frontend/menus/ContextMenu.h"
#include "language/Language.h"

namespace {

struct CaptionPlacement {
    int32_t location;
    float frameX;  // offset in halves of the frame's width plus the gap
    float frameY;  // offset in halves of the frame's height plus the gap
    uint32_t flags;
};

// Where the caption stands for each location (the positions of a numeric keypad), 5 units from the frame.
constexpr CaptionPlacement kPlacements[] = {
    {4, -1, 0, 24},  // right edge at x, vertically centred
    {5, 0, 0, 20},   // centred both ways
    {6, 1, 0, 18},   // left edge at x, vertically centred
    {8, 0, 1, 36},   // centred, bottom edge at y
};
constexpr float kCaptionGap = 5;

// The dark rim of a caption that stands beside its frame: eight copies this far out, in this colour at this
// share of the caption's own opacity.
constexpr float kOutlineWidth = 1.5f;
constexpr uint32_t kOutlineColour = 0x0B1F45u;
constexpr uint32_t kOutlineOpacity = 0xC0u;
constexpr float kOutlineOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

constexpr double kHoverRate = 4.0;  // the light fades in and out in a quarter of a second
constexpr float kPulseRate = 4.0f;
constexpr float kWobble = 0.15f;
constexpr float kPi = 3.14159265f;

bool highDetail() {
    return qel && qel->pQelGraphics && qel->pQelGraphics->bHighDetail;
}

}  // namespace

MenuItem::MenuItem(float x, float y, float z, const std::u16string& caption, const std::u16string& hint)
    : captionLocation(ContextMenu::captionLocationBefore), caption(caption), hint(hint) {
    bHasInvXform = true;
    // Screens lay out for left-to-right reading; the items mirror themselves.
    if (qel && qel->pLanguage && qel->pLanguage->bRTL == 1) x = -x;
    if (Global* global = getGlobal()) {
        const VirtualSize size = currentVirtualSize();
        pFont = size.viewportWidth < size.width / 2 ? global->pFontSmall : global->pFontMedium;
    }
    position = {x, y, z};
    hoverFrame.position = position;
    updateVisuals();
    hoverFrame.updateVisuals();
    setSkins(qel->pResourceManager->find<Texture>(true, u"gui-game-editbox"), 10, 0, 0, 10);
    setWidth(256);
}

MenuItem::~MenuItem() {
    delete hoverFrame.pSkin;
    hoverFrame.pSkin = nullptr;
}

FrameQuad* MenuItem::frameSkin() const {
    return static_cast<FrameQuad*>(pSkin);
}

void MenuItem::setSkins(Texture* texture, int32_t left, int32_t top, int32_t bottom, int32_t right) {
    if (ownsSkin) delete pSkin;
    delete hoverFrame.pSkin;
    auto* frame = new FrameQuad(static_cast<Quad*>(texture->skins.at(0)));
    frame->setMargins(left, top, bottom, right);
    auto* hoverSkin = new FrameQuad(static_cast<Quad*>(texture->skins.at(1)));
    hoverSkin->setMargins(left, top, bottom, right);
    pSkin = frame;
    ownsSkin = true;
    hoverFrame.pSkin = hoverSkin;
    updateVisuals();
    hoverFrame.updateVisuals();
}

void MenuItem::setWidth(int32_t width) {
    frameSkin()->setSize(float(width), -1);
    static_cast<FrameQuad*>(hoverFrame.pSkin)->setSize(float(width), -1);
    updateVisuals();
    hoverFrame.updateVisuals();
}

void MenuItem::setSpeechStyle() {
    setSkins(qel->pResourceManager->find<Texture>(true, u"gui-game-button-speech"), 20, 0, 0, 20);
    hoverFrame.position = position;
    hoverFrame.updateVisuals();
    colorNormal = 0xFF606D80u;
    colorHighlight = 0xFFFFFFFFu;
    colorDisabled = color.scaleRGB(0.75f);
    bShadow = false;
}

void MenuItem::tick(double time, double dt) {
    QelBase::tick(time, dt);
    // The pointer of the screen being ticked; rotation and wobble are left out of the test.
    const Context* screen = qel ? qel->currentContext : nullptr;
    const Vector3 pointer = screen ? screen->pointerPosition : Vector3();
    const Vector3 local = (pointer - position) * (1.0f / baseScale);
    bHovered = bHighlighted || (pSkin && pSkin->isPointInside(local.x, local.y, local.z));
    updateHover(dt);
    updateWobble(dt);
    if (bDisabled)
        captionColor = colorDisabled;
    else
        captionColor.lerp(colorNormal, colorHighlight, float(hover));
}

void MenuItem::updateHover(double dt) {
    QelInput* input = qel ? qel->pQelInput : nullptr;
    if (input && input->inputMode == QelInput::TOUCH) {
        // A finger lights the item only while it is down on it.
        const TouchPoint* first = input->getTouch(0);
        const bool down = first && (first->pressed || first->held) && !first->released;
        hover = bHovered && down ? 1.0 : 0.0;
    } else {
        hover += bHovered ? kHoverRate * dt : -kHoverRate * dt;
    }
    hover = hover < 0 ? 0 : hover > 1 ? 1 : hover;
}

void MenuItem::updateWobble(double dt) {
    pulse -= kPulseRate * float(dt);
    if (pulse < 0) pulse = 0;
    QelInput* input = qel ? qel->pQelInput : nullptr;
    if (bHovered && !bDisabled && input && input->isAnyTouchPressed()) pulse = 1;
    // Stretches sideways, squashes and settles as the pulse runs out.
    const float m = 1 + kWobble * pulse * std::sin(-2 * kPi * pulse);
    const Vector3 wobbled(baseScale * m, baseScale / m, 1);
    if (wobbled == scale) return;
    scale = wobbled;
    updateVisuals();
}

void MenuItem::render() {
    if (hidden) return;
    drawShadow();
    Renderable::render();
    if (!bDisabled && hover > 0) {
        hoverFrame.scale = scale;
        hoverFrame.updateVisuals();
        hoverFrame.color.value = (hoverFrame.color.value & 0x00FFFFFFu) | uint32_t(255 * hover) << 24;
        hoverFrame.render();
    }
    renderValue(position);
    drawHint();
    drawCaption();
}

void MenuItem::drawShadow() {
    if (!bShadow || !highDetail() || !pSkin) return;
    Renderable shadow;
    shadow.pSkin = pSkin;
    shadow.position = Vector3(position.x, position.y - 4, position.z);
    shadow.rotation = rotation;
    shadow.scale = scale;
    shadow.color = 0x40000000u;
    shadow.updateVisuals();
    shadow.render();
    shadow.pSkin = nullptr;
}

void MenuItem::drawHint() {
    Global* global = getGlobal();
    if (!bHovered || !global || !global->pFontSmall) return;
    const std::u16string& text = bDisabled ? disabledHint : hint;
    if (text.empty()) return;
    const float bottom = 2 - currentVirtualSize().height / 2;
    global->pFontSmall->printShadowed(0, bottom, 0, 0xFFFFFFFFu, Vector3(0, -1, 0), 0x80000000u, text);
}

void MenuItem::drawCaption() {
    const CaptionPlacement* placement = nullptr;
    for (const CaptionPlacement& p : kPlacements)
        if (p.location == captionLocation) placement = &p;
    if (!placement) QEL_FATAL("MenuItem::render", u"Invalid caption location.");
    if (!pFont || caption.empty()) return;
    const float w = pSkin ? pSkin->width : 0;
    const float h = pSkin ? pSkin->height : 0;
    const Vector3 offset(placement->frameX * (w / 2 + kCaptionGap), placement->frameY * (h / 2 + kCaptionGap), 0);
    Vector3 textScale = scale;
    if (captionLocation == 5) {
        float width = 0;
        float height = 0;
        pFont->getTextSize(width, height, false, nullptr, 0, caption);
        textScale = textScale * shrinkToFit(w, h, width);
    }
    Renderable text;
    text.position = local2world(offset);
    text.rotation = rotation;
    text.scale = textScale;
    text.color = captionColor;
    text.updateVisuals();
    // Beside the frame the caption stands on the screen's backdrop, bright sky as well as dark ground; the
    // speech-bubble look (no shadow) has dark captions on its paper and needs none.
    if (bShadow && captionLocation != 5) drawCaptionOutline(text, placement->flags);
    if (bShadow && !bDisabled)
        pFont->drawTextShadowed(&text, placement->flags, Vector3(0, -4, 0), 0x40000000u, caption);
    else
        pFont->drawText(&text, placement->flags, caption);
}

void MenuItem::drawCaptionOutline(Renderable& text, uint32_t flags) {
    const Vector3 at = text.position;
    const UColor colour = text.color;
    text.color = UColor((colour.getA() * kOutlineOpacity / 255) << 24 | kOutlineColour);
    for (const auto& [dx, dy] : kOutlineOffsets) {
        const float x = at.x + dx * kOutlineWidth * text.scale.x;
        const float y = at.y + dy * kOutlineWidth * text.scale.y;
        text.position = Vector3(x, y, at.z);
        text.updateVisuals();
        pFont->drawText(&text, flags, caption);
    }
    text.position = at;
    text.color = colour;
    text.updateVisuals();
}

float MenuItem::shrinkToFit(float frameWidth, float frameHeight, float captionWidth) {
    const int32_t room = int32_t(frameWidth - frameHeight);
    if (room <= 10 || captionWidth <= float(room)) return 1.0f;
    return float(room) / captionWidth;
}

void MenuItem::getNavigationPoint(Vector3& point, int32_t index) {
    if (index != 0) {
        point = Vector3(-1, -1, -1);
        return;
    }
    const float h = pSkin ? pSkin->height : 0;
    const auto* screen = static_cast<const Context*>(findContext());
    point = ContextMenu::worldToPointer(screen, Vector3(position.x, position.y - h / 4, position.z));
}

void MenuItem::renderValue(const Vector3&) {}

void MenuItem::onClick() {
    bClicked = true;
    qel->pResourceManager->find<Sound>(true, u"mouseClick")->play();
}
