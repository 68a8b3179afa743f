#pragma once
// The options page of the gameplay settings: on/off rows bound to the configuration, changed in
// memory as the player uses them and written at the next save of the user data.
#include "frontend/menus/ContextMenu.h"

class ContextOptionsGameplay : public ContextMenu {
public:
    // The title, the rows and the BACK button.
    ContextOptionsGameplay();
    ~ContextOptionsGameplay() override = default;
};
