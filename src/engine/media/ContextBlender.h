#pragma once
// A backdrop screen whose camera blends between positions through timed moves (a BlendCamera).
#include "engine/media/Context.h"

class BlendCamera;

class ContextBlender : public Context {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // A screen like any other, with a BlendCamera in place of the default camera.
    ContextBlender();
    // The camera as the blending camera it is.
    BlendCamera* blendCamera() const;
};
