/*
 * Looks a style up in a table and has the element build its frames from the named texture. Some
 * styles have a side effect as well: tabs alter the element, the thick frame alters the theme's
 * own settings.
 */
#include "frontend/widgets/GUIthemeStandard.h"

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Texture.h"
#include "frontend/app/Global.h"
#include "frontend/widgets/GUIelement.h"

namespace {

// What a style does beyond choosing its texture.
enum class StyleEffect { None, ThickFrame, Tab };

struct StandardStyle {
    const char16_t* texture;
    StyleEffect effect;
};

// Styles 1 to 11 (style 0 changes nothing).
constexpr StandardStyle kStyles[] = {
    {u"gui-invisible", StyleEffect::None},
    {u"gui-standard-generic", StyleEffect::None},
    {u"gui-standard-thickframe", StyleEffect::ThickFrame},
    {u"gui-standard-thinframe", StyleEffect::None},
    {u"gui-standard-groove", StyleEffect::None},
    {u"gui-standard-panel-bevelinner", StyleEffect::None},
    {u"gui-standard-editbox", StyleEffect::None},
    {u"gui-standard-button", StyleEffect::None},
    {u"gui-standard-button-nogroove", StyleEffect::None},
    {u"gui-standard-tab", StyleEffect::Tab},
    {u"gui-standard-tab-selected", StyleEffect::Tab},
};
// Taken from the table, so the range check in setStyle follows when a style is added at the end.
constexpr int32_t kStyleCount = int32_t(std::size(kStyles));

}  // namespace

GUIthemeStandard::GUIthemeStandard()
    : GUItheme({20, 3, 1, 5, 5, 5, 5}, getGlobal() ? getGlobal()->pFontSmall : nullptr) {}

void GUIthemeStandard::setStyle(GUIelement* element, int32_t style) {
    if (style < 0 || style > kStyleCount) QEL_FATAL("GUIthemeStandard::setStyle", u"Unhandled style");
    if (style == 0) return;
    // The table starts at style 1, hence the shift: style 10 reads entry 9, the plain tab.
    const StandardStyle& entry = kStyles[style - 1];
    // Tabs change the element's borders for good, before the skins are made.
    if (entry.effect == StyleEffect::Tab) element->setBorders(10, 5, 5, 10);
    element->setFrameSkins(qel->pResourceManager->find<Texture>(true, entry.texture));
    // The settings belong to the theme and not to the element, so the 2 replaces the constructor's
    // 1 for as long as the theme lives.
    if (entry.effect == StyleEffect::ThickFrame) settings[2] = 2;
}
