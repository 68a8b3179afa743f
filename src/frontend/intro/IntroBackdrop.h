#pragma once
// The large story picture with the bear, the shared backdrop that the intro and most menu screens draw
// behind themselves. Its camera pans over the picture by timed moves.
#include "engine/media/ContextBlender.h"

class IntroBackdrop : public ContextBlender {
public:
    // The picture "intro:0", then the bear "intro-bear:0", both anchored at the bottom centre of the
    // screen; a missing picture is fatal.
    IntroBackdrop();

    // Appends a move of the camera to (0, y, -(virtual width / 2)) lasting duration seconds; the camera
    // eases there from where it stands.
    void moveCamera(float y, double duration);
    // Puts the camera at once at height y at the default distance, cancelling running moves.
    void placeCamera(float y);
};
