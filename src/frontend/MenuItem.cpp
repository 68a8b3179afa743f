/*
 * Draws a framed item with a caption and a hover effect. tick computes bHovered, moves hover
 * between 0 and 1 and mixes the caption colour; render then uses hover as the opacity of a second
 * frame drawn after the first. setWidth works on both frames, so setSkins must have created them
 * before.
 */
#include "frontend/MenuItem.h"

#include "engine/foundation/ErrorManager.h"
#include "engine/foundation/Qel.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/media/Context.h"
#include "engine/media/FontQuad.h"
#include "engine/media/FrameQuad.h"
#include "engine/media/QelInput.h"
#include "engine/media/Sound.h"
#include "engine/media/Texture.h"
#include "engine/media/VirtualSize.h"
#include "frontend/Global.h"
#include "language/Language.h"

namespace {

struct CaptionPlacement {
    int32_t location;
    float frameX;  // offset in halves of the frame's width, plus the gap
    float frameY;  // offset in halves of the frame's height, plus the gap
    uint32_t flags;
};

// Where the caption stands for each location (the positions of a numeric keypad).
constexpr CaptionPlacement kPlacements[] = {
    {4, -1, 0, 24},
    {5, 0, 0, 20},
    {6, 1, 0, 18},
    {8, 0, 1, 36},
};

}  // namespace

MenuItem::MenuItem(float x, float y, float z, const std::u16string& caption, const std::u16string& hint)
    : caption(caption), hint(hint) {
    bHasInvXform = true;
    // With bRTL set the layout is mirrored about x 0, so an item meant for 200 stands at -200.
    if (qel && qel->pLanguage && qel->pLanguage->bRTL == 1) x = -x;
    if (Global* global = getGlobal()) {
        const VirtualSize size = currentVirtualSize();
        // With a virtual width of 800, a picture under 400 device pixels wide takes the small
        // font.
        pFont = size.viewportWidth < size.width / 2 ? global->pFontSmall : global->pFontMedium;
    }
    position = {x, y, z};
    hoverFrame.position = position;
    updateVisuals();
    hoverFrame.updateVisuals();
    setSkins(static_cast<Texture*>(qel->pResourceManager->find(true, u"gui-game-editbox")), 10, 0, 0, 10);
    setWidth(256);
}

MenuItem::~MenuItem() {
    // setSkins raises ownsSkin for the item's own frame only, so the hover frame's skin is deleted
    // by hand.
    delete hoverFrame.pSkin;
    hoverFrame.pSkin = nullptr;
}

FrameQuad* MenuItem::frameSkin() const {
    return static_cast<FrameQuad*>(pSkin);
}

void MenuItem::setSkins(Texture* texture, int32_t left, int32_t top, int32_t bottom, int32_t right) {
    delete pSkin;
    delete hoverFrame.pSkin;
    // The texture must hold at least two skins, both Quads: 0 for the plain frame and 1 for the
    // hover frame.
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

void MenuItem::tick(double time, double dt) {
    QelBase::tick(time, dt);
    const Context* screen = qel ? qel->currentContext : nullptr;
    const Vector3 pointer = screen ? screen->pointerPosition : Vector3();
    // Undoes the item's offset and baseScale for the hit test: at baseScale 2 a pointer 50 units
    // to the right becomes 25.
    const Vector3 local = (pointer - position) * (1.0f / baseScale);
    bHovered = bHighlighted || (pSkin && pSkin->isPointInside(local.x, local.y, local.z));
    QelInput* input = qel ? qel->pQelInput : nullptr;
    // In touch mode hover has no gradual change: it is full while the item is hovered and a
    // contact exists, else zero. In other modes it moves by 4 * dt, so a dt of 0.05 changes it by
    // 0.2.
    if (input && input->inputMode == QelInput::TOUCH)
        hover = bHovered && input->getTouch(0) ? 1.0 : 0.0;
    else
        hover += bHovered ? 4 * dt : -4 * dt;
    // The range must hold because render turns hover into an alpha byte, and 1.1 would give 280,
    // too large for it.
    hover = hover < 0 ? 0 : hover > 1 ? 1 : hover;
    if (bDisabled)
        captionColor = colorDisabled;
    else
        captionColor.lerp(colorNormal, colorHighlight, float(hover));
}

void MenuItem::render() {
    if (hidden) return;
    Renderable::render();
    if (!bDisabled && hover > 0) {
        hoverFrame.scale = scale;
        hoverFrame.color.value = (hoverFrame.color.value & 0x00FFFFFFu) | uint32_t(255 * hover) << 24;
        hoverFrame.updateVisuals();
        hoverFrame.render();
    }
    renderValue(position);
    drawCaption();
}

void MenuItem::drawCaption() {
    const CaptionPlacement* placement = nullptr;
    for (const CaptionPlacement& p : kPlacements)
        if (p.location == captionLocation) placement = &p;
    // The check comes before the test for an empty caption, so an item without text needs a valid
    // location, too.
    if (!placement) QEL_FATAL("MenuItem::render", u"Invalid caption location.");
    if (!pFont || caption.empty()) return;
    const float w = pSkin ? pSkin->width : 0;
    const float h = pSkin ? pSkin->height : 0;
    // For location 4 a frame 256 wide gives x -133, which is 5 beyond its left edge.
    const Vector3 offset(placement->frameX * (w / 2 + 5), placement->frameY * (h / 2 + 5), 0);
    Vector3 textScale = scale;
    if (captionLocation == 5) {
        // A caption wider than the frame's straight middle part is shrunk into it.
        const int32_t room = int32_t(w - h);
        float width = 0;
        float height = 0;
        pFont->getTextSize(width, height, false, nullptr, 0, caption);
        // With w 256 and h 40 the room is 216, so a caption 432 wide is drawn at half scale; a
        // room of 10 or less leaves the scale alone.
        if (room > 10 && width > float(room)) textScale = textScale * (float(room) / width);
    }
    Renderable text;
    text.position = local2world(offset);
    text.rotation = rotation;
    text.scale = textScale;
    text.color = captionColor;
    text.updateVisuals();
    if (bShadow && !bDisabled)
        pFont->drawTextShadowed(&text, placement->flags, Vector3(0, -4, 0), 0x40000000u, caption);
    else
        pFont->drawText(&text, placement->flags, caption);
}

// Draws nothing for a plain item; render calls it between the frames and the caption.
void MenuItem::renderValue(const Vector3&) {}

void MenuItem::onClick() {
    bClicked = true;
    static_cast<Sound*>(qel->pResourceManager->find(true, u"mouseClick"))->play();
}
