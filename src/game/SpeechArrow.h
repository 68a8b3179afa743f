#pragma once
// The tutorial's pointing balloon: one line of text in a box with an arrow whose tip sits on a point of
// the play field. It draws nothing while its text is empty.
#include <string>

#include "engine/media/Renderable.h"

class SpeechArrow : public Renderable {
public:
    SpeechArrow();
    // Stores the text; an empty text hides the balloon.
    void setText(const std::u16string& newText);
    // Puts the arrow's tip on the point.
    void pointAt(float x, float y, float z);

    std::u16string text;
    Vector3 target;
    UColor arrowColor{0xFFFFECBFu};
};
