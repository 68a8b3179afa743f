/*
 * Builds a page of switches from a table, each bound to a field of the global game configuration,
 * so a press changes the setting directly.
 */
#include "frontend/options/ContextOptionsGameplay.h"

#include "frontend/app/Global.h"
#include "frontend/menus/MenuItemBool.h"
#include "frontend/options/OptionPageLayout.h"

namespace {

// One on/off row of the page, top to bottom.
struct GameplayRow {
    TextId caption;
    TextId hint;
    // A pointer to member, since the configuration object is only reached when the page is built.
    uint8_t GameConfigurationRecord::*field;
};

constexpr GameplayRow kRows[] = {
    {TextId::TUTORIAL, TextId::TUTORIALHINT, &GameConfigurationRecord::bTutorial},
    {TextId::COLORBLIND, TextId::COLORBLINDHINT, &GameConfigurationRecord::bColorBlind},
    {TextId::COLORIZEMOUSE, TextId::COLORIZEMOUSEHINT, &GameConfigurationRecord::bColorizeMouse},
    {TextId::ALLOWCHEATS, TextId::ALLOWCHEATSHINT, &GameConfigurationRecord::bAllowCheats},
};

}  // namespace

ContextOptionsGameplay::ContextOptionsGameplay() {
    OptionPageLayout::setup(*this);
    OptionPageLayout::addTitle(*this, TextId::GAMEPLAY);
    GameConfiguration& configuration = getGlobal()->gameConfiguration;
    // Starts one row above the centre and steps down: a spacing of 40 would put the four rows at
    // 40, 0, -40 and -80.
    float y = float(itemSpacing);
    for (const GameplayRow& row : kRows) {
        OptionPageLayout::addRow(*this, new MenuItemBool(0, y, 0, OptionPageLayout::flag(configuration.*row.field),
                                                         OptionPageLayout::text(row.caption),
                                                         OptionPageLayout::text(row.hint)));
        y -= float(itemSpacing);
    }
    OptionPageLayout::addBackButton(*this);
}
