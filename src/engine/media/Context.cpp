/*
 * Runs one screen's frame: tick advances its own clock, then camera, pointer, contents and the
 * camera's late step, and render draws the contents through that camera. Both install the screen
 * as the engine's current context for their middle part, while the hooks run outside that scope.
 * Subclasses change the contents steps and inherit the order around them.
 */
#include "engine/media/Context.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/media/Camera.h"
#include "engine/media/GraphicsAccess.h"
#include "engine/media/QelInput.h"
#include "engine/media/VirtualSize.h"

ClassInfo& Context::classInfo = engineClass(EngineClass::Context);

namespace {

Vector3 inputPointer() {
    return qel && qel->pQelInput ? qel->pQelInput->pointerPos : Vector3();
}

}  // namespace

Context::PointerSource Context::pointerSource = inputPointer;

namespace {

// Makes a screen the engine's current context for one scope and restores the previous one after.
class CurrentContextScope {
public:
    // Keeping the previous context lets screens nest: one ticked inside another hands the place
    // back when it ends.
    explicit CurrentContextScope(Context* context) {
        if (!qel) return;
        previous = qel->currentContext;
        qel->currentContext = context;
    }
    ~CurrentContextScope() {
        if (qel) qel->currentContext = previous;
    }
    CurrentContextScope(const CurrentContextScope&) = delete;
    CurrentContextScope& operator=(const CurrentContextScope&) = delete;

private:
    Context* previous = nullptr;
};

}  // namespace

Context::Context() {
    camera = new Camera();
}

Context::~Context() {
    delete camera;
    camera = nullptr;
}

void Context::tick(double, double) {
    // time and dt are the members, since the parameters are unnamed: the pre-hook gets the values
    // of the frame before, the post-hook the new ones.
    if (preHook) preHook->tick(time, dt);
    {
        CurrentContextScope scope(this);
        double step = qel ? qel->getFrameDelta() : 0.0;
        const double maxStep = qel ? qel->maxFrameStep : 0.05;
        // The clamp comes before the time scale, so a slowed screen never runs ahead after a long frame.
        if (step > maxStep) step = maxStep;
        // A measured step of 0.2 with a limit of 0.05 and a time scale of 0.5 advances the clock
        // by 0.025.
        dt = timeScale * step;
        time += dt;
        // Only raises the flag; the screen still finishes this frame. A duration of 0 means no
        // limit.
        if (duration != 0 && time > duration) closeRequested = true;
        if (camera) {
            camera->tick(time, dt);
            // Follows the camera's tick and precedes the contents, so they see this frame's
            // pointer; a position blended in lateTick reaches the pointer mapping in the next
            // frame.
            updatePointer();
        }
        tickContents(time, dt);
        if (camera) camera->lateTick(time, dt);
    }
    if (postHook) postHook->tick(time, dt);
}

void Context::render() {
    if (preHook) preHook->render();
    {
        CurrentContextScope scope(this);
        if (clearColor != 0) {
            if (platform::GpuDevice* device = currentDevice()) device->clear(clearColor);
        }
        const Matrix4 savedView = getDeviceTransform(platform::GpuTransform::View);
        if (camera) camera->render();
        renderContents();
        // Only the view is put back; the projection stays the camera's.
        setDeviceTransform(platform::GpuTransform::View, savedView);
    }
    if (postHook) postHook->render();
}

void Context::update(double time, double dt) {
    tick(time, dt);
}

void Context::draw() {
    render();
}

void Context::onActivate(bool) {}

void Context::onDeactivate(bool) {}

void Context::tickContents(double time, double dt) {
    QelBase::tick(time, dt);
}

void Context::renderContents() {
    QelBase::render();
}

void Context::updatePointer() {
    previousPointerPosition = pointerPosition;
    const ViewRect view = camera->getViewRect(camera->target.z);
    // World units on z = 0 per virtual unit: with a virtual width of 1024 a camera at z = -512
    // gives 1 and one at z = -1024 gives 2, where pointer x 100 lands 200 from the left edge.
    const float k = (0 - camera->position.z) / (currentVirtualSize().width / 2);
    const Vector3 pointer = pointerSource ? pointerSource() : Vector3();
    pointerPosition = {view.left + k * pointer.x, view.bottom + k * pointer.y, 0};
    pointerMotion = pointerPosition - previousPointerPosition;
}
