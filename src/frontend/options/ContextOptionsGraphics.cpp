/*
 * Builds the graphics page from a title, a detail row that writes straight into the configuration,
 * a button and BACK. The button is polled: tickContents lets the base menu tick first, then reads
 * the click flag and puts the advanced page on the screen stack.
 */
#include "frontend/options/ContextOptionsGraphics.h"

#include "frontend/app/Global.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/options/ContextOptionsAdvanced.h"
#include "frontend/options/OptionPageLayout.h"
#include "frontend/options/OptionValueItem.h"

ContextOptionsGraphics::ContextOptionsGraphics() {
    OptionPageLayout::setup(*this);
    OptionPageLayout::addTitle(*this, TextId::GRAPHICS);
    GameConfiguration& configuration = getGlobal()->gameConfiguration;
    // The range 0 to 1 gives two steps, shown by the text ENUMDETAIL0 and the one after it.
    OptionPageLayout::addRow(*this, new OptionValueItem(0, 0, 0, &configuration.detail, 0, 1,
                                                        static_cast<int32_t>(TextId::ENUMDETAIL0),
                                                        OptionPageLayout::text(TextId::DETAIL),
                                                        OptionPageLayout::text(TextId::DETAILHINT)));
    pAdvancedButton = OptionPageLayout::addRow(
        *this, new MenuButton(float(layoutHalfWidth - 128), float(-layoutHalfHeight), 0,
                              OptionPageLayout::text(TextId::ADVANCEDOPTIONS), u""));
    OptionPageLayout::addBackButton(*this);
}

void ContextOptionsGraphics::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    if (!pAdvancedButton->bClicked) return;
    // Cleared before the push, so one click opens one page.
    pAdvancedButton->bClicked = false;
    OptionPageLayout::push(new ContextOptionsAdvanced());
}
