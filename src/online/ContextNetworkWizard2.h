#pragma once
// The second page of the network wizard: the authorization code and the country, edited in place in the
// configuration; Next marks the network as configured and closes the page.
#include "frontend/menus/ContextMenu.h"

class MenuButton;

class ContextNetworkWizard2 : public ContextMenu {
public:
    // The title, the code entry, the country list, CANCEL and NEXT; needs the application object.
    ContextNetworkWizard2();
    ~ContextNetworkWizard2() override = default;

    // The menu's tick; then NEXT sets the network-configured flag (an empty code is accepted) and closes.
    void tickContents(double time, double dt) override;

    MenuButton* nextButton = nullptr;  // a child of the page
};
