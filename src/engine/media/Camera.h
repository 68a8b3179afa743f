#pragma once
// A screen's projection and view: one world unit on the plane z = 0 is one unit of the virtual screen at
// the default distance; the camera moves, rolls or backs away. Its eye and look-at points carry half a
// device pixel so that textures map texel for pixel.
#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"

// A rectangle of a plane in world units; top > bottom because y grows upward.
struct ViewRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class Camera : public QelBase {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Stands at (0, 0, -virtual width / 2) looking at the origin, and derives eye and look-at once.
    Camera();

    // Derives eye and look-at from position and target (the time arguments are not used).
    void tick(double time, double dt) override;
    // Sets the device's projection and view transforms.
    void render() override;
    // Called by the owning screen after its contents ticked; nothing at this level.
    virtual void lateTick(double time, double dt);

    // The rectangle of the plane at depth z that the camera sees, from position alone (looking along +z).
    ViewRect getViewRect(float z) const;

    Vector3 position;
    Vector3 target;
    float aspect = 0;
    float roll = 0;
    bool pixelSnap = true;
    Vector3 eye;
    Vector3 lookAt;
};
