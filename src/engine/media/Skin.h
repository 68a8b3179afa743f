#pragma once
// The drawable shape of a drawable object: a rectangle of a width and height around its local origin, the
// anchor point placed at the owner's position, and the vertex buffer it draws from.
#include "engine/foundation/maths/Matrix4.h"
#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/media/VertexBuffer.h"

class Renderable;

class Skin : public QelBase {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    Skin() = default;
    ~Skin() override = default;

    // Subtracts origin from the matrix's translation row (the owner's transform places the anchor).
    virtual void adjustXform(Matrix4& m);
    // -width/2 <= x < width/2 and -height/2 <= y < height/2; z is ignored.
    virtual bool isPointInside(float x, float y, float z);
    // Draws the shape for its owner, after the owner set the world transform; nothing at this level.
    virtual void draw(Renderable* owner);
    // The top-right corner of the rectangle; bounds are measured from centre to it.
    virtual Vector3 getCorner();
    // Maps between skin space and the owner's local space (the same at this level).
    virtual Vector3 skin2local(const Vector3& point);
    virtual Vector3 local2skin(const Vector3& point);
    // The same with the previous frame's shape, for shapes that change from frame to frame.
    virtual Vector3 skin2localPrevious(const Vector3& point);
    virtual Vector3 local2skinPrevious(const Vector3& point);

    // Places origin at the rectangle point of the numeric-keypad code (1 bottom-left ... 9 top-right, 5
    // and 0 centre); any other code is fatal.
    void setAnchor(int32_t code);

    Vector3 origin;
    Vector3 centre;
    VertexBuffer vertexBuffer;
    float width = 0;
    float height = 0;
};
