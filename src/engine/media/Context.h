#pragma once
// The root object of one screen: its own clock and time scale, its own camera, the pointer mapped into
// its world, the flags the screen stack reads, and two hook screens ticked and drawn around it. While it
// ticks and draws it is the engine's current context.
#include <memory>

#include "engine/foundation/maths/UColor.h"
#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"

class Camera;

class Context : public QelBase {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // The defaults and a default camera.
    Context();
    // Deletes the camera; the hooks and the custom pointer are not deleted.
    ~Context() override;

    // Measures its own step (the arguments are ignored), ticks camera, pointer and contents as current.
    void tick(double time, double dt) override;
    // Clears to clearColor when set and draws the contents through the camera as current.
    void render() override;
    // The entry owners call each frame: tick.
    virtual void update(double time, double dt);
    // The entry owners call each frame: render.
    virtual void draw();
    // The screen stack's announcement that this screen became the top (first: never before).
    virtual void onActivate(bool first);
    // The screen stack's announcement that this screen was popped (closing) or covered.
    virtual void onDeactivate(bool closing);
    // Ticks the state machine and the children.
    virtual void tickContents(double time, double dt);
    // Renders the children in order.
    virtual void renderContents();

    // Maps the input pointer into this screen's world on the plane z = 0.
    void updatePointer();

    // Where the pointer is, in virtual units from the bottom-left corner: the input service's pointer
    // ((0, 0) while there is none); tests put their own in.
    using PointerSource = Vector3 (*)();
    static PointerSource pointerSource;

    bool closeRequested = false;
    bool deleteWhenClosed = false;
    bool escapeCloses = true;
    bool skipKeyCloses = false;
    bool confirmOnEscape = false;
    bool showPointer = true;
    bool hideFps = false;
    double duration = 0;
    UColor clearColor;
    Context* preHook = nullptr;        // not owned
    Context* postHook = nullptr;       // not owned
    QelBase* customPointer = nullptr;  // not owned
    double time = 0;
    double dt = 0;
    double timeScale = 1.0;
    Vector3 pointerPosition;
    Vector3 previousPointerPosition;
    Vector3 pointerMotion;
    Camera* camera = nullptr;  // owned
    bool firstActivation = true;
};
