#pragma once
// The credits: the lines rise over a copy of the intro backdrop whose camera glides upwards, with the
// program's version in the lower right corner. The screen closes by itself after 66 seconds, or earlier
// by Escape, the skip key or a press.
#include <memory>

#include "frontend/menus/ContextMenu.h"

class CreditsScroller;
class IntroBackdrop;

class ContextCredits : public ContextMenu {
public:
    // The backdrop, the version label and the filled scroller; deleted when closed.
    ContextCredits();
    // The backdrop goes before the menu part.
    ~ContextCredits() override;

    static constexpr double kDuration = 66.0;

    CreditsScroller* scroller = nullptr;  // a child of the screen

private:
    std::unique_ptr<IntroBackdrop> backdrop;  // the pre-hook screen
};
