#pragma once
// The screen stack: its children are the screens, the last child the top. For now it holds no screens and
// only keeps the quit flag that ends the program.
#include "engine/foundation/QelBase.h"

class ContextManager : public QelBase {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Asks the program to close at the end of this frame (a link button does so, too).
    void requestQuit() { bQuit = true; }

    bool bQuit = false;  // read by the idle step after every frame
};
