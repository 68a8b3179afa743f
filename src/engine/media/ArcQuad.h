#pragma once
// A picture strip bent along a circular arc whose angle may change every frame; the strip's end at
// x = -halfWidth stays in place. Reports the plain quad's class record.
#include <cstdint>

#include "engine/media/Quad.h"

class ArcQuad : public Quad {
public:
    ArcQuad() = default;

    // Takes the quad's texture and pixel rectangle.
    void setFromQuad(const Quad* quad);
    // Sizes the vertex buffer to two vertices per segment (z 0, white) and lays the strip out; the creator
    // sets segments and vertical first.
    virtual void setupSegments();
    // Writes the vertex positions for the current angle and uploads them.
    virtual void layoutArc();
    // Sets the angle in radians (below 0.001 in size: straight); the first call of a frame remembers the
    // previous shape for the previous-frame mappings.
    void setValue(float v);

    // Size and texture coordinates from the uv rectangle (only with a texture), then the arc.
    void updateSize() override;
    // (-halfWidth, halfHeight + 2 width / pi, 0): the bounds of any bend.
    Vector3 getCorner() override;
    // Straight strip to arc and back, with the current or the previous frame's shape.
    Vector3 skin2local(const Vector3& point) override;
    Vector3 local2skin(const Vector3& point) override;
    Vector3 skin2localPrevious(const Vector3& point) override;
    Vector3 local2skinPrevious(const Vector3& point) override;

    int32_t segments = 2;
    float value = 0;
    float radius = 0;
    float halfWidth = 0;
    float halfHeight = 0;
    bool vertical = false;
    int64_t lastValueFrame = -1;
    float previousValue = 0;
    float previousRadius = 0;

private:
    float segmentT(int32_t i) const;
    Vector3 toArc(const Vector3& point, float angleValue, float arcRadius) const;
    Vector3 toStrip(const Vector3& point, float angleValue, float arcRadius) const;
};
