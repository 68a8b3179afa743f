/*
 * Builds a panel whose buttons and rows change the shared profile table directly, with no copy
 * kept here. Each tick first sets which buttons are enabled, then runs the menu's tick, acts on
 * the click flags and last tests the pointer against the rows. Drawing reads the same table again,
 * so an added, deleted or picked profile shows without any refresh call. Clicks and drawing both
 * take row positions from ProfileList, which keeps them in line.
 */
#include "frontend/players/ContextPlayers.h"

#include <utility>

#include "engine/foundation/core/Qel.h"
#include "engine/media/FontQuad.h"
#include "engine/media/QelInput.h"
#include "frontend/app/Global.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/players/ContextEnterName.h"
#include "frontend/players/ProfileList.h"
#include "frontend/widgets/SquareButton.h"
#include "frontend/widgets/TextLabel.h"

namespace {

constexpr float kPanelWidth = 640;
constexpr float kPanelHeight = 384;
constexpr float kButtonY = -128;
// Wider than a button by 10 units, which is the gap left between neighbours.
constexpr float kButtonStep = 170;
constexpr int32_t kButtonWidth = 160;
// Twice ProfileList::kHalfWidth, so a fitted name stays inside the width that answers to a click.
constexpr int32_t kNameWidth = 300;
constexpr UColor kCurrentColour{0xFFFFC000u};
constexpr UColor kColour{0xFFFFFFFFu};
// Left or right aligned, moved down half a line, with the system font for what the game font lacks.
constexpr uint32_t kLeftRow = 0x12 | FontQuad::kFallbackFont;
constexpr uint32_t kRightRow = 0x18 | FontQuad::kFallbackFont;
constexpr uint32_t kBulletFlags = 0x14;
constexpr char16_t kBullet[] = u"\x01";
constexpr float kBulletLeft = -160;
constexpr float kBulletRight = 165;

}  // namespace

ContextPlayers::ContextPlayers() {
    deleteWhenClosed = true;
    Global::playSound(u"pop");
    appendChild(new SquareButton(0, 0, 0, kPanelWidth, kPanelHeight, Global::getText(TextId::PLAYERS)));
    auto button = [this](MenuButton* made) {
        made->setWidth(kButtonWidth);
        addItem(made);
        return made;
    };
    // A negative xDirection swaps the outer two buttons, so the row reads from right to left.
    addButton = button(new MenuButton(-kButtonStep * xDirection, kButtonY, 0, Global::getText(TextId::ADDPLAYER), u""));
    deleteButton = button(new MenuButton(0, kButtonY, 0, Global::getText(TextId::DELETEPLAYER), u""));
    deleteButton->confirmMessage = Global::getText(TextId::CONFIRM);
    button(new MenuButtonClose(kButtonStep * xDirection, kButtonY, 0, Global::getText(TextId::DONE), u""));
    addItem(new ProfileList());
}

void ContextPlayers::tickContents(double time, double dt) {
    Global* global = getGlobal();
    ProfileManager& profiles = global->profileManager;
    // Eight rows end at y = 135 - 30 * 7 - 15 = -90, above the buttons centred on -128.
    addButton->bDisabled = profiles.getProfileCount() >= kMaximumProfiles;
    deleteButton->bDisabled = profiles.getProfileCount() <= 1;
    ContextMenu::tickContents(time, dt);
    // Reading a flag also clears it, so one click acts only once.
    if (std::exchange(addButton->bClicked, false))
        global->pContextManager->push(new ContextEnterName(true));
    else if (std::exchange(deleteButton->bClicked, false))
        profiles.deleteProfile(int32_t(profiles.currentProfile));
    // Comes after a deletion, so the rows are counted anew.
    pickRowUnderPointer();
}

void ContextPlayers::pickRowUnderPointer() {
    ProfileManager& profiles = getGlobal()->profileManager;
    if (!qel->pQelInput || !qel->pQelInput->isAnyTouchPressed()) return;
    // Row numbers serve as slot numbers: adding fills the first free slot and deleting closes the
    // gap, which keeps named slots together at the front.
    const int32_t row = ProfileList::rowAt(pointerPosition, profiles.getProfileCount());
    if (row < 0) return;
    profiles.currentProfile = uint32_t(row);
    // Setting the index alone is not enough: this call also cuts the name to 16 units and resets
    // the marked high-score rank.
    profiles.onCurrentProfileChanged();
}

void ContextPlayers::renderContents() {
    if (prev) static_cast<Context*>(prev)->draw();
    ContextMenu::renderContents();
    const ProfileManager& profiles = getGlobal()->profileManager;
    for (int32_t row = 0; row < profiles.getProfileCount(); ++row) drawRow(row, row == int32_t(profiles.currentProfile));
}

void ContextPlayers::drawRow(int32_t row, bool current) {
    Global* global = getGlobal();
    const bool leftToRight = xDirection > 0;
    const float y = ProfileList::rowCentre(row);
    // The label starts at the row's outer edge, x = -150, or 150 when mirrored.
    TextLabel name(leftToRight ? -ProfileList::kHalfWidth : ProfileList::kHalfWidth, y, 0,
                   global->profileManager.getProfileName(row), global->pFontMedium, current ? kCurrentColour : kColour);
    name.textFlags = int32_t(leftToRight ? kLeftRow : kRightRow);
    name.autoRemove = false;
    name.fitWidth(kNameWidth);
    name.render();
    if (current && global->pFontMedium)
        global->pFontMedium->print(leftToRight ? kBulletLeft : kBulletRight, y, 0, kCurrentColour.value, kBulletFlags,
                                   kBullet);
}
