#pragma once
// A modal question screen: a framed panel with an optional title, a wrapped message and one or two buttons,
// pushed above the screen that asks. It writes the answer (-1 none or dismissed, 0 first button, 1 second)
// into an integer its creator owns and closes itself; the stack deletes it when it is popped.
#include <cstdint>
#include <string>

#include "engine/foundation/objects/ObjectLink.h"
#include "frontend/menus/ContextMenu.h"

class MenuButton;
class TextWrap;

class ContextMessageBox : public ContextMenu {
public:
    // No title or message, the first button "OK" in the current language, deleteWhenClosed set.
    ContextMessageBox();

    // Where the answer goes, and the object that owns that integer: once the owner is gone the box writes
    // nothing any more.
    void setResult(int32_t* target, QelBase* owner);
    // Builds the frame, texts and buttons once, after the creator set the texts; writes -1 as the answer.
    void layout();

    // The first activation plays "pop".
    void onActivate(bool first) override;
    // The menu's tick, then the buttons' clicks become the answer and close the box.
    void tickContents(double time, double dt) override;
    // The screen below first (unless the box clears the picture itself), then the box.
    void renderContents() override;

    Vector3 boxPosition;
    std::u16string title;
    std::u16string message;
    std::u16string button1Text;
    std::u16string button2Text;
    int32_t* result = nullptr;  // not owned
    MenuButton* button1 = nullptr;
    MenuButton* button2 = nullptr;

private:
    void writeResult(int32_t answer);
    float layoutMessage(const TextWrap& wrap, float y, int32_t lineStep);
    void addButtons(float y);

    ObjectLink resultOwner{this};
    bool bResultOwned = false;
};
