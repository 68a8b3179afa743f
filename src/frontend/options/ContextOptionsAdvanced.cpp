/*
 * Binds display settings to rows and applies them when the page closes. The constructor copies the
 * device's modes into two parallel lists, looks up the current size and ties the rows to
 * selectedMode and to fields of the global game configuration. takeModes must run before addRows,
 * because the screen-size row takes its labels and range from those lists. Ticks remember whether
 * that row was used, which closing needs to choose the size.
 */
#include "frontend/options/ContextOptionsAdvanced.h"

#include "engine/foundation/core/Qel.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/VideoMode.h"
#include "frontend/app/Global.h"
#include "frontend/menus/MenuItemBool.h"
#include "frontend/options/OptionItem.h"
#include "frontend/options/OptionPageLayout.h"
#include "frontend/options/OptionValueItem.h"

namespace {

// The limits and the step allow 21 values: 25, 30 and so on up to 125.
constexpr int32_t kLowestFps = 25;
constexpr int32_t kHighestFps = 125;
constexpr int32_t kFpsStep = 5;
constexpr float kSwitchColumn = 103;

}  // namespace

ContextOptionsAdvanced::ContextOptionsAdvanced() {
    OptionPageLayout::setup(*this);
    takeModes();
    addRows();
}

void ContextOptionsAdvanced::takeModes() {
    const QelGraphics* graphics = qel ? qel->pQelGraphics : nullptr;
    if (!graphics) return;
    for (const BasicLink* node = graphics->videoModes.firstChild; node; node = node->next) {
        const auto* mode = static_cast<const VideoMode*>(node);
        // A dead mode is left out of both lists, so an index means the same mode in modeNames and
        // modeSizes.
        if (mode->dead) continue;
        modeNames.push_back(mode->toString());
        modeSizes.push_back({mode->width, mode->height});
    }
    selectedMode = preselectMode(modeSizes, graphics->videoModeWidth, graphics->videoModeHeight, bCurrentModeListed);
}

void ContextOptionsAdvanced::addRows() {
    OptionPageLayout::addTitle(*this, TextId::ADVANCEDOPTIONS);
    GameConfiguration& c = getGlobal()->gameConfiguration;
    auto text = OptionPageLayout::text;
    auto flag = OptionPageLayout::flag;
    const float s = float(itemSpacing);
    // Truncated to a whole unit: a spacing of 45 would give 112.5 and so 112.
    const float y0 = float(int32_t(s * 2.5f));
    // Eight modes give 7; an empty list gives 0, not -1.
    const int32_t lastMode = modeNames.empty() ? 0 : int32_t(modeNames.size()) - 1;
    pModeRow = OptionPageLayout::addRow(*this, new OptionValueItem(0, y0, 0, &selectedMode, 0, lastMode, &modeNames,
                                                                   text(TextId::VIDEOMODE), text(TextId::VIDEOMODEHINT)));
    OptionPageLayout::addRow(*this, new OptionItem(0, y0 - s, 0, &c.maximumFps, kLowestFps, kHighestFps, kFpsStep,
                                                   text(TextId::MAXIMUMFPS), text(TextId::MAXIMUMFPSHINT)));
    // The rows mirror themselves for right-to-left reading.
    pFullScreenRow = OptionPageLayout::addRow(*this, new MenuItemBool(-kSwitchColumn, y0 - 2 * s, 0, flag(c.bFullScreen),
                                                                      text(TextId::FULLSCREEN), text(TextId::FULLSCREENHINT)));
    pLetterboxRow = OptionPageLayout::addRow(*this, new MenuItemBool(kSwitchColumn, y0 - 2 * s, 0, flag(c.bLetterbox),
                                                                     text(TextId::LETTERBOX), text(TextId::LETTERBOXHINT)));
    OptionPageLayout::addRow(*this, new MenuItemBool(-kSwitchColumn, y0 - 3 * s, 0, flag(c.bVSync), text(TextId::VSYNC),
                                                     text(TextId::VSYNCHINT)));
    OptionPageLayout::addRow(*this, new MenuItemBool(-kSwitchColumn, y0 - 4 * s, 0, flag(c.bBilinearFilter),
                                                     text(TextId::BILINEARFILTER), text(TextId::BILINEARFILTERHINT)));
    OptionPageLayout::addRow(*this, new MenuItemBool(-kSwitchColumn, y0 - 5 * s, 0, flag(c.bShowFps),
                                                     text(TextId::SHOWFPS), text(TextId::SHOWFPSHINT)));
    OptionPageLayout::addBackButton(*this);
    pLetterboxRow->bDisabled = c.bFullScreen == 0;
}

// Scans to the end, so the last of several equal sizes wins: for 800x600, 1024x768, 1024x768 and a
// current 1024x768 the result is 2. The found flag tells a match at position 0 from no match at
// all.
int32_t ContextOptionsAdvanced::preselectMode(const std::vector<ModeSize>& modes, int32_t width, int32_t height,
                                              bool& found) {
    int32_t selected = 0;
    found = false;
    for (size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].width != width || modes[i].height != height) continue;
        selected = int32_t(i);
        found = true;
    }
    return selected;
}

// Without a match the selection is 0 though nobody chose it, and closing must not switch to that
// first mode. So selected 0 with both flags false gives (-1, -1), while the same selection gives
// the first mode's size once the row has been used.
ContextOptionsAdvanced::ModeSize ContextOptionsAdvanced::closingSize(const std::vector<ModeSize>& modes,
                                                                     int32_t selected, bool currentFound, bool rowUsed) {
    if (selected < 0 || size_t(selected) >= modes.size() || (!currentFound && !rowUsed)) return {-1, -1};
    return modes[size_t(selected)];
}

void ContextOptionsAdvanced::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    // Read again after the menu's tick, since the full-screen row is bound to this same field.
    pLetterboxRow->bDisabled = getGlobal()->gameConfiguration.bFullScreen == 0;
    // The click flag is taken down every tick, but bModeRowUsed stays set until the page closes.
    if (pModeRow->bClicked) bModeRowUsed = true;
    pModeRow->bClicked = false;
}

void ContextOptionsAdvanced::onDeactivate(bool closing) {
    ContextMenu::onDeactivate(closing);
    if (!closing) return;
    // The size is held by this page and not by the configuration, so it has to be handed over
    // separately.
    const ModeSize size = closingSize(modeSizes, selectedMode, bCurrentModeListed, bModeRowUsed);
    if (Global* global = getGlobal()) global->applySettings(size.width, size.height);
}
