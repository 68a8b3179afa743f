/*
 * Edits a profile name from a keyboard or from on-screen keys and stores it as a new profile. Each
 * tick rebuilds the widgets if the input mode changed, lets the menu tick so that a key button can
 * leave its character in pendingKey, feeds one character to the name, updates the label and then
 * looks for a confirmation. The typed text lives in name, outside the widgets, so it survives a
 * rebuild.
 */
#include "frontend/players/ContextEnterName.h"

#include <cmath>
#include <utility>

#include "engine/foundation/core/Qel.h"
#include "engine/media/FontQuad.h"
#include "engine/media/QelInput.h"
#include "frontend/app/Global.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/widgets/KeyButton.h"
#include "frontend/widgets/SquareButton.h"
#include "frontend/widgets/TextLabel.h"

namespace {

constexpr float kPanelWidth = 640;
// Panel height, name label y and OK button y without and with the on-screen keyboard.
constexpr float kPanelHeight[] = {256, 400};
constexpr float kNameY[] = {50, 150};
constexpr float kOkY[] = {-80, -150};
constexpr int32_t kOkWidth = 160;
constexpr int32_t kNameWidth = 600;
constexpr int32_t kKeysPerRow = 7;
// Keys are 72 wide, so 74 leaves a gap of 2. Space at 148 and backspace at 222 are columns 2 and 3
// of the same grid.
constexpr float kKeyStepX = 74;
constexpr float kKeyStepY = 50;
constexpr float kFirstKeyRowY = 50;
constexpr int32_t kKeyWidth = 72;
constexpr float kSpaceX = 148;
constexpr float kBackspaceX = 222;
constexpr float kLastKeyRowY = -100;
constexpr char16_t kBackspaceIcon[] = u"\x03";
// Left-aligned, with the system font for what the game font lacks.
constexpr int32_t kNameFlags = 0x202;
constexpr double kBlinksPerSecond = 8;

bool isTouch() {
    return qel && qel->pQelInput && qel->pQelInput->inputMode == QelInput::TOUCH;
}

}  // namespace

ContextEnterName::ContextEnterName(bool escapeCloses) {
    deleteWhenClosed = true;
    this->escapeCloses = escapeCloses;
    // The keyboard types the name; arrows and Return do not move the pointer.
    bKeyboardNavigation = false;
    Global::playSound(u"pop");
    buildContents();
}

void ContextEnterName::buildContents() {
    destroyChildren();
    Global* global = getGlobal();
    const int touch = isTouch() ? 1 : 0;
    appendChild(new SquareButton(0, 0, 0, kPanelWidth, kPanelHeight[touch], Global::getText(TextId::ENTERYOURNAME)));
    nameLabel = new TextLabel(0, kNameY[touch], 0, u"", global ? global->pFontLarge : nullptr, UColor(0xFFFFFFFFu));
    nameLabel->autoRemove = false;
    appendChild(nameLabel);
    okButton = new MenuButton(0, kOkY[touch], 0, Global::getText(TextId::OK), u"");
    okButton->setWidth(kOkWidth);
    addItem(okButton);
    if (touch) addKeyboard();
}

// Letter 0 lands in column -3 at (-222, 50), letter 25 in row 3, column 1 at (74, -100), which
// leaves the last two columns of that row to space and backspace.
Vector3 ContextEnterName::letterKeyPosition(int32_t i) {
    const int32_t row = i / kKeysPerRow;
    const int32_t column = i % kKeysPerRow - kKeysPerRow / 2;
    return {float(column) * kKeyStepX, kFirstKeyRowY - float(row) * kKeyStepY, 0};
}

void ContextEnterName::addKeyboard() {
    for (int32_t i = 0; i < 26; ++i) {
        const Vector3 at = letterKeyPosition(i);
        const auto letter = char16_t(u'a' + i);
        addKey(at.x, at.y, letter, std::u16string(1, letter));
    }
    addKey(kSpaceX, kLastKeyRowY, u' ', u" ");
    addKey(kBackspaceX, kLastKeyRowY, kBackspace, kBackspaceIcon);
}

void ContextEnterName::addKey(float x, float y, char16_t character, const std::u16string& caption) {
    auto* key = new KeyButton(x, y, 0, &pendingKey, character, caption, u"");
    key->setWidth(kKeyWidth);
    addItem(key);
}

void ContextEnterName::onInputModeChange() {
    ContextMenu::onInputModeChange();
    if (isTouch()) setMenuNavigationMode(NAVIGATION_POINTER);
    // Every object hears of the change in one walk of the object list, so the children (which follow
    // this screen in that list) are replaced at the next tick, not during the walk.
    bRebuildPending = true;
}

std::u16string ContextEnterName::trimName(const std::u16string& name) {
    constexpr char16_t kBlanks[] = u" \t\r\n";
    const size_t first = name.find_first_not_of(kBlanks);
    if (first == std::u16string::npos) return u"";
    return name.substr(first, name.find_last_not_of(kBlanks) - first + 1);
}

bool ContextEnterName::acceptsCharacter(const std::u16string& name, char16_t character) {
    // Refuses 0 too, the value for no key, so takeCharacter can run each tick. The last accepted
    // character brings the length to kMaximumLength.
    return character >= 0x20 && character != u'|' && name.size() < kMaximumLength;
}

void ContextEnterName::takeCharacter(char16_t character) {
    if (character == kBackspace) {
        if (name.empty()) return;
        Global::playSound(u"typewriter", 0.5f);
        name.pop_back();
    } else if (acceptsCharacter(name, character)) {
        Global::playSound(u"typewriter");
        name += character;
    }
}

void ContextEnterName::tickContents(double time, double dt) {
    // Rebuilding comes before the menu's tick, so the children are replaced before they are
    // ticked, and it renews nameLabel and okButton for the code below.
    if (std::exchange(bRebuildPending, false)) buildContents();
    // Cleared before the key buttons tick, so a press is typed once.
    pendingKey = 0;
    ContextMenu::tickContents(time, dt);
    const char16_t typed = qel && qel->pQelInput ? qel->pQelInput->typedChar : 0;
    const char16_t character = pendingKey != 0 ? pendingKey : typed;
    takeCharacter(character);
    // The cursor changes state eight times a second: shown for 0.125 s, hidden for the next 0.125
    // s, which makes four full blinks a second.
    showName(int64_t(this->time * kBlinksPerSecond) % 2 == 0);
    const std::u16string trimmed = trimName(name);
    okButton->bDisabled = trimmed.empty();
    // The Enter character on a blank name ends here too, so no profile is added without a visible
    // name.
    if (okButton->bDisabled) return;
    if (std::exchange(okButton->bClicked, false) || character == kEnter) {
        Global* global = getGlobal();
        global->profileManager.addProfile(trimmed);
        global->gameConfiguration.bTutorial = 1;
        closeRequested = true;
    }
}

void ContextEnterName::showName(bool cursor) {
    nameLabel->text = name;
    nameLabel->textFlags = kNameFlags;
    // A shorter name after a backspace may need no squeezing any more.
    nameLabel->scale.x = 1;
    nameLabel->fitWidth(kNameWidth);
    // The cursor is measured whether it shows or not, so blinking does not shift the left edge. A
    // width of 200 at scale 1 starts the text at -100.
    float width = 0;
    float height = 0;
    if (nameLabel->font)
        nameLabel->font->getTextSize(width, height, false, nullptr, uint32_t(kNameFlags), name + u"_");
    nameLabel->position.x = -nameLabel->scale.x * width / 2;
    nameLabel->updateVisuals();
    if (cursor) nameLabel->text += u'_';
}

void ContextEnterName::renderContents() {
    // The screen underneath is drawn first, so the panel appears over it.
    if (prev) static_cast<Context*>(prev)->draw();
    ContextMenu::renderContents();
}
