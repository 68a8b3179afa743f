/*
 * Advances a move's progress by elapsed time; the blending camera reads position and progress and
 * does the interpolation itself.
 */
#include "engine/media/CameraMove.h"

CameraMove::CameraMove(float x, float y, float z) {
    position = {x, y, z};
    target.x = x;
    target.y = y;
}

void CameraMove::tick(double, double dt) {
    if (progress >= 1) return;
    elapsed += dt;
    progress = duration == 0 ? 1.0f : static_cast<float>(elapsed / duration);
    if (progress < 0) progress = 0;
    if (progress > 1) progress = 1;
}
