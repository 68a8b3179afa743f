#pragma once
// The pause screen over the level: resume, or return to the world map.
#include "engine/media/Context.h"

class ContextPause : public Context {
public:
    // Deleted by the stack when it closes; any press resumes.
    ContextPause() {
        deleteWhenClosed = true;
        skipKeyCloses = true;
    }
};
