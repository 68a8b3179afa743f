#pragma once
// The help page: the game's own manual and the help on the game's web site. Either link ends the game
// and opens once the game has closed and saved everything.
#include "frontend/menus/ContextMenu.h"

class ContextHelp : public ContextMenu {
public:
    // The title, the two link buttons and the BACK button.
    ContextHelp();
    ~ContextHelp() override = default;

    // The help's path on the game's web server.
    static constexpr char16_t kOnlineHelpPath[] = u"/rimo/onlinehelp.php";
};
