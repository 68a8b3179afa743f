#pragma once
// The bordered panel the bear speaks from: a drawable whose own skin is the bubble frame stretched to a
// size, the corners kept and the edges and middle stretched. The creator places and appends it.
#include "engine/media/Renderable.h"

class SpeechBubble : public Renderable {
public:
    // A bubble of the size in screen units over the frame "speechBubble:0" (a required resource).
    SpeechBubble(float width, float height);
    ~SpeechBubble() override = default;
};
