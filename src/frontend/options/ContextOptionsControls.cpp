/*
 * Builds a page with a single switch, bound directly to the mouse-swap field of the global game
 * configuration, so that a press changes the setting at once and nothing has to be copied back
 * afterwards.
 */
#include "frontend/options/ContextOptionsControls.h"

#include "frontend/app/Global.h"
#include "frontend/menus/MenuItemBool.h"
#include "frontend/options/OptionPageLayout.h"

ContextOptionsControls::ContextOptionsControls() {
    OptionPageLayout::setup(*this);
    OptionPageLayout::addTitle(*this, TextId::CONTROLS);
    GameConfiguration& configuration = getGlobal()->gameConfiguration;
    OptionPageLayout::addRow(*this, new MenuItemBool(0, 0, 0, OptionPageLayout::flag(configuration.bSwapMouse),
                                                     OptionPageLayout::text(TextId::SWAPMOUSE),
                                                     OptionPageLayout::text(TextId::SWAPMOUSEHINT)));
    OptionPageLayout::addBackButton(*this);
}
