/*
 * Builds its frame once in the constructor and owns it, so the size is fixed there unless the skin
 * is changed. The caption is drawn straight from the position, without the item's scale or
 * rotation, and is left out when it is empty or the medium font is missing.
 */
#include "frontend/widgets/SquareButton.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/FontQuad.h"
#include "engine/media/FrameQuad.h"
#include "engine/media/Quad.h"
#include "frontend/app/Global.h"

SquareButton::SquareButton(float x, float y, float z, float width, float height, const std::u16string& caption)
    : caption(caption) {
    auto* frame = new FrameQuad(qel->pResourceManager->find<Quad>(true, u"gui-game-square:0"));
    frame->setMargins(20, 20, 20, 20);
    frame->setSize(width, height);
    pSkin = frame;
    ownsSkin = true;
    position = {x, y, z};
    updateVisuals();
}

void SquareButton::render() {
    Renderable::render();
    Global* global = getGlobal();
    if (caption.empty() || !global || !global->pFontMedium) return;
    const float height = pSkin ? pSkin->height : 0;
    // The position is the frame's centre: at a height of 200 the top edge is at +100 and the
    // caption at +70.
    global->pFontMedium->print(position.x, position.y + height / 2 - 30, position.z, 0xFFA0A0A0u, 20, caption);
}
