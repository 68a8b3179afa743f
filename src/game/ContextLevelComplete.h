#pragma once
// The results screen of a won level.
#include "engine/media/Context.h"

class ContextLevelComplete : public Context {
public:
    // Deleted by the stack when it closes; any press continues.
    ContextLevelComplete() {
        deleteWhenClosed = true;
        skipKeyCloses = true;
    }
};
