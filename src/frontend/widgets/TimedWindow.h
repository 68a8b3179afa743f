#pragma once
// The time window shared by the timed texts and pictures: the delay counts down first, and in the step in
// which it runs out the element already ages by the whole step.
#include "engine/foundation/objects/BasicLink.h"

// Advances the window by dt; false while the delay runs and once the age has reached the lifetime (the
// element is then marked dead when autoRemove is set), true when the element aged by dt.
inline bool advanceTimedWindow(BasicLink& element, bool autoRemove, double& delay, double& age, double lifetime,
                               double dt) {
    if (delay > 0) {
        delay -= dt;
        if (delay > 0) return false;
    }
    if (age >= lifetime) {
        if (autoRemove) element.dead = true;
        return false;
    }
    age += dt;
    return true;
}
