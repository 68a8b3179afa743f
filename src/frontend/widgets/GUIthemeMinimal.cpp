/*
 * Maps a style number to one of two textures and has the element build its frames from it. Style 0
 * returns before the lookup, so the element keeps the skins it has.
 */
#include "frontend/widgets/GUIthemeMinimal.h"

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Texture.h"
#include "frontend/app/Global.h"
#include "frontend/widgets/GUIelement.h"

namespace {

constexpr int32_t kLastStyle = 11;

}  // namespace

// The font is read once, here; without an application object it stays null.
GUIthemeMinimal::GUIthemeMinimal() : GUItheme({10, 1, 0, 3, 3, 3, 3}, getGlobal() ? getGlobal()->pFontTiny : nullptr) {}

void GUIthemeMinimal::setStyle(GUIelement* element, int32_t style) {
    if (style < 0 || style > kLastStyle) QEL_FATAL("GUIthemeMinimal::setStyle", u"Unhandled style");
    if (style == 0) return;
    const char16_t* name = style == 1 ? u"gui-invisible" : u"gui-minimal-generic";
    element->setFrameSkins(qel->pResourceManager->find<Texture>(true, name));
}
