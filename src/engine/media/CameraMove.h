#pragma once
// One timed move of a blending camera: after its delay it runs from wherever the camera is towards its
// own position along an easing curve, its progress the elapsed fraction of its duration.
#include "engine/media/Camera.h"

class CameraMove : public Camera {
public:
    // A move with the default curve and duration towards (x, y, z), looking straight ahead at (x, y).
    CameraMove(float x, float y, float z);
    // A move towards the default camera position.
    CameraMove() = default;

    // Advances elapsed by dt and sets progress = elapsed / duration (1 for no duration), clamped to 0..1;
    // nothing once progress has reached 1. The view of the move itself is not derived again.
    void tick(double time, double dt) override;

    int32_t curveType = 6;  // slow at both ends
    float progress = 0;
    double delay = 0;  // seconds still to wait before the move starts
    double elapsed = 0;
    double duration = 1.0;
};
