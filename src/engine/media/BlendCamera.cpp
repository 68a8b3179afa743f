/*
 * Rebuilds the camera position each frame by folding the moves, oldest first, onto the home
 * position, so the last finished move has to stay in the list to hold its end point.
 */
#include "engine/media/BlendCamera.h"

#include "engine/media/CameraMove.h"

BlendCamera::BlendCamera() {
    // Camera's constructor has already derived a snapped view; the tick below derives it again
    // without snapping.
    pixelSnap = false;
    homePosition = position;
    Camera::tick(0, 0);
}

void BlendCamera::setPosition(float x, float y, float z) {
    position = {x, y, z};
    target.x = x;
    target.y = y;
    homePosition = position;
    while (lastChild) lastChild->destroy();
}

void BlendCamera::lateTick(double time, double dt) {
    Vector3 p = homePosition;
    CameraMove* prev = nullptr;
    for (BasicLink* node = firstChild; node;) {
        auto* move = static_cast<CameraMove*>(node);
        node = node->next;
        if (move->delay > 0) {
            move->delay -= dt;
        } else {
            move->tick(time, dt);
            p = vec3Interpolate(p, move->position, move->progress, move->curveType);
            if (prev && move->progress >= 1) {
                removeChild(prev);
                delete prev;
            }
        }
        prev = move;
    }
    position = p;
    target.x = p.x;
    target.y = p.y;
    // The eye was derived before the blend, so it is derived again from the new position.
    Camera::tick(time, dt);
}
