#pragma once
// The tutorial's pointing balloon: one line of text in a box that grows with it, and an arrow whose tip
// sits on a point of the play field. It draws nothing while its text is empty.
#include <string>

#include "engine/media/Renderable.h"

class SpeechArrow : public Renderable {
public:
    // The box over "speechArrow:0" and the arrow over "speechArrow:1" (both required resources), both in
    // the balloon colour; no text.
    SpeechArrow();
    // Deletes the box's own frame with the drawable; the arrow's frame is shared.
    ~SpeechArrow() override = default;

    // Stores the text and sizes the box around it (medium font), resting on its position.
    void setText(const std::u16string& newText);
    // Puts the arrow's tip on the point and the box above it, or below when the point is near the top edge;
    // near the left or right edge the box moves sideways to stay on screen.
    virtual void pointAt(float x, float y, float z);
    // Nothing while the text is empty; else the box, the arrow and the text.
    void render() override;

    Renderable arrow;  // drawn by the balloon, not a child
    std::u16string text;
};
