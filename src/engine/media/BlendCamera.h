#pragma once
// The camera of a blending screen: it rests at its home position and blends towards the end points of the
// CameraMove children it runs, each from where the moves before it are; it always looks straight ahead.
#include "engine/media/Camera.h"

class BlendCamera : public Camera {
public:
    // Home is the default camera position; the view is never pixel-snapped.
    BlendCamera();

    // Jumps to (x, y, z), which becomes home, and cancels every move.
    void setPosition(float x, float y, float z);
    // Runs the moves in order (a waiting move only counts its delay down), places the camera at the
    // blended point, deletes a move as soon as the one after it has finished, and derives the view.
    void lateTick(double time, double dt) override;

    Vector3 homePosition;
};
