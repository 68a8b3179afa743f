/*
 * Builds a page whose entries write straight into the global configuration, which leaves the tick
 * only the NEXT click to handle.
 */
#include "online/ContextNetworkWizard2.h"

#include "frontend/app/Global.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/options/OptionList.h"
#include "frontend/widgets/CodeEntry.h"
#include "online/OnlinePageLayout.h"

ContextNetworkWizard2::ContextNetworkWizard2() {
    OnlinePageLayout::setup(*this, TextId::NETCONFIGTITLE);
    auto text = OnlinePageLayout::text;
    addItem(new CodeEntry(64, 0, 0, text(TextId::AUTHORIZATIONCODE), text(TextId::AUTHORIZATIONCODEHINT)));
    // The entries edit the configuration in place (the code entry finds it itself).
    addItem(new OptionList(128, float(-itemSpacing), 0, &getGlobal()->gameConfiguration.countryIndex,
                           text(TextId::SELECTYOURCOUNTRY), text(TextId::SELECTYOURCOUNTRYHINT)));
    OnlinePageLayout::addCancelButton(*this);
    nextButton = OnlinePageLayout::addNextButton(*this);
}

void ContextNetworkWizard2::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    if (!OnlinePageLayout::takeClick(nextButton)) return;
    // ContextNetworkWizard1 reads this flag when it is built: once set, its run-on-desktop switch
    // starts off. The page closes even when there is no application object to mark.
    if (Global* global = getGlobal()) global->gameConfiguration.bNetworkConfigured = 1;
    closeRequested = true;
}
