#pragma once
// The advanced display options: the screen size from the graphics device's list, the frame-rate limit and
// the display switches. Closing the page (BACK or Escape) applies every setting with the chosen size; the
// letterbox switch can be used only while full screen is on.
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/menus/ContextMenu.h"

class MenuItemBool;
class OptionValueItem;

class ContextOptionsAdvanced : public ContextMenu {
public:
    // A screen size of the mode list.
    struct ModeSize {
        int32_t width;
        int32_t height;
    };

    // Takes the graphics device's mode list once, preselects the current mode and builds the rows.
    ContextOptionsAdvanced();
    ~ContextOptionsAdvanced() override = default;

    // The menu's tick; then the letterbox row follows the full-screen flag and a use of the screen-size
    // row is noted.
    void tickContents(double time, double dt) override;
    // The menu's deactivation; when the page closes, the settings are applied with the chosen size.
    void onDeactivate(bool closing) override;

    // The position of the last mode of the given size; 0 when none has it (found then tells false).
    static int32_t preselectMode(const std::vector<ModeSize>& modes, int32_t width, int32_t height, bool& found);
    // The size closing applies: the selected mode's, or (-1, -1), which keeps the current mode, when the
    // list is empty, the selection lies outside it, or the current mode was not in the list and the
    // screen-size row was never used.
    static ModeSize closingSize(const std::vector<ModeSize>& modes, int32_t selected, bool currentFound,
                                bool rowUsed);

    std::vector<std::u16string> modeNames;  // the labels of the screen-size row, in the device's order
    std::vector<ModeSize> modeSizes;        // beside the labels
    int32_t selectedMode = 0;
    bool bCurrentModeListed = false;
    bool bModeRowUsed = false;
    OptionValueItem* pModeRow = nullptr;  // not owned: the rows are children
    MenuItemBool* pFullScreenRow = nullptr;
    MenuItemBool* pLetterboxRow = nullptr;

private:
    void takeModes();
    void addRows();
};
