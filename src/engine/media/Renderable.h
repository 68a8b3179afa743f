#pragma once
// The base of everything drawn: places a skin in the world through a transform built from position,
// rotation and two scalings between a pre- and a post-transform, keeps a bounding circle for culling and
// collision, tints the skin with a colour and answers point and pointer tests.
#include "engine/foundation/maths/Matrix4.h"
#include "engine/foundation/maths/UColor.h"
#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"

class Skin;

class Renderable : public QelBase {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    Renderable();
    // Destroys the skin when the object owns it.
    ~Renderable() override;

    // Culls, counts, and draws the skin under the object's transform and colour; never the children.
    void render() override;
    // Whether the pointer of the screen above this object is inside its skin; false for objects without
    // bounds or without an inverse transform.
    bool isUnderPointer() override;
    // The properties as the base moves them; a read recomputes transform and bounds.
    void netSerialize(Packet& packet) override;
    // "collisionSensitivity", "position", "rotation", "scale", "color" and, unless the skin is owned, "pSkin".
    void addProperties(PropertyContainer* container) override;

    // Texture stage 0 operations from the colour: white selects the texture's colour, opaque its alpha.
    virtual void setColorStates();
    // Multiplies m by scale, rotation, second scale and adds the position (neutral parts skipped).
    virtual void calcLocalXform(Matrix4& m);
    // Builds xform (and invXform when asked for); a singular transform with an inverse asked for is fatal.
    virtual void calcXform();
    // The bounding circle from the skin's centre and corner in the world.
    virtual void calcBounds();
    // Culls the bounding circle's square against the current screen's view; touching counts as visible.
    virtual void updateVisibility();
    // Exact test of a world point through the skin; false without a skin.
    virtual bool isPointInside(const Vector3& point);
    // Whether a world point is strictly inside the bounding circle scaled by factor.
    virtual bool isPointInsideBounds(const Vector3& point, float factor);
    // Whether a world point is strictly inside the collision circle.
    virtual bool isPointInsideCollisionBounds(const Vector3& point);
    // Whether the two collision circles overlap (touching does not count).
    virtual bool collide(Renderable* other);
    // A local point in the world (through the skin's mapping first).
    virtual Vector3 local2world(const Vector3& point);
    // A world point in local space (then through the skin's mapping); needs the inverse transform.
    virtual Vector3 world2local(const Vector3& point);
    // Recomputes transform and bounds; call after any change of placement, matrices or skin.
    virtual void updateVisuals();
    // scale.x = scale.y = s, then updateVisuals.
    virtual void setScale(float s);
    // scale2 = (x, y, z), then updateVisuals.
    virtual void setScale2(float x, float y, float z);
    virtual Vector3& getScale2();
    // x and y of scale2 = s, then updateVisuals.
    virtual void setScale2(float s);
    // Copies the matrix, then updateVisuals.
    virtual void setPreXform(const Matrix4& m);
    virtual void setPostXform(const Matrix4& m);

    // Replaces what is given (null keeps the current value), then updateVisuals.
    void setup(Skin* skin, const Vector3* position, const Vector3* rotation, const Vector3* scale,
               const Matrix4* postXform);

    // The objects the pointer router holds as pressed and hovered, for the debug markings; tests put their
    // own in.
    using PointerObjects = void (*)(QelBase*& pressed, QelBase*& hovered);
    static PointerObjects pointerObjects;

    Matrix4 xform;
    Matrix4 invXform;
    Vector3 boundsCentre;
    UColor color{0xFFFFFFFFu};
    float boundsRadius = 0;
    float collisionSensitivity = 1.0f;
    bool hidden = false;
    bool ownsSkin = false;
    bool bHasInvXform = false;
    Matrix4 preXform;
    Matrix4 postXform;
    Skin* pSkin = nullptr;
    Vector3 position;
    Vector3 rotation;  // x pitch, y yaw, z roll, radians
    Vector3 scale{1, 1, 1};
    Vector3 scale2{1, 1, 1};
    int32_t scaleMode = 0;
    int64_t lastUpdateFrame = -1;

private:
    int32_t debugMarkings();
    void drawDebugCircles();
};
