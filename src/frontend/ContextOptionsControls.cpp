/*
 * Builds the controls option page in its constructor: the shared setup first, then the title, one
 * on/off row for bSwapMouse and the back button.
 */
#include "frontend/ContextOptionsControls.h"

#include "frontend/Global.h"
#include "frontend/MenuItemBool.h"
#include "frontend/OptionPageLayout.h"

ContextOptionsControls::ContextOptionsControls() {
    OptionPageLayout::setup(*this);
    OptionPageLayout::addTitle(*this, TextId::CONTROLS);
    // A reference, so the row's flag is made from the application's own setting and not from a
    // local copy.
    GameConfiguration& configuration = getGlobal()->gameConfiguration;
    OptionPageLayout::addRow(*this, new MenuItemBool(0, 0, 0, OptionPageLayout::flag(configuration.bSwapMouse),
                                                     OptionPageLayout::text(TextId::SWAPMOUSE),
                                                     OptionPageLayout::text(TextId::SWAPMOUSEHINT)));
    OptionPageLayout::addBackButton(*this);
}
