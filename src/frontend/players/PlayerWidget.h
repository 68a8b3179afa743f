#pragma once
// The greeting of the current player on the main menu. A click on it opens the players screen; while the
// current profile has no name (the first start) it opens the enter-name screen, which cannot be left
// without a name.
#include <cstdint>

#include "engine/media/Renderable.h"
#include "frontend/menus/Navigable.h"

class TextLabel;

class PlayerWidget : public Renderable, public Navigable {
public:
    // A plate over the area a click answers to, then the greeting and the hint on it, as children, at the
    // origin of the main menu.
    PlayerWidget();
    ~PlayerWidget() override = default;

    // The greeting's text, the children, then hover, the click that opens the players screen and the
    // first start's name question.
    void tick(double time, double dt) override;
    // The children: the plate, then the greeting and the hint over it.
    void render() override;
    // The hint follows the input mode (click or tap).
    void onInputModeChange() override;
    // Index 0: the greeting, half a line below its position, in pointer coordinates.
    void getNavigationPoint(Vector3& point, int32_t index) override;

    // Whether a point of the screen (relative to the widget) lies over the greeting at greetingY.
    static bool isOverGreeting(const Vector3& point, float greetingY);

    TextLabel* greeting = nullptr;  // children of the widget
    TextLabel* hint = nullptr;

private:
    void refreshHint();
    // Squeezes a line that is wider than the plate to its width.
    static void fitToPlate(TextLabel& label);
    void askForNameWhenMissing();
};
