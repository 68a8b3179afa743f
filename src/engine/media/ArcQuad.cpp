/*
 * Lays a textured strip out as pairs of vertices and bends it along a circular arc. setupSegments
 * must size the buffer before a texture is measured; updateSize then derives size and texture
 * coordinates, and layoutArc the positions, which setValue redoes when the angle changes. toArc
 * and toStrip use the same geometry to map points between the straight and the bent strip, with
 * either the current angle and radius or the pair saved by a frame's first setValue.
 */
#include "engine/media/ArcQuad.h"

#include <cmath>
#include <numbers>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/media/SkinTexture.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kStraight = 0.001f;

}  // namespace

// Runs from 0 at the first vertex pair to 1 at the last; a single segment gets 0 instead of a
// division by zero.
float ArcQuad::segmentT(int32_t i) const {
    return segments == 1 ? 0.0f : float(i) / float(segments - 1);
}

void ArcQuad::setFromQuad(const Quad* quad) {
    texture = quad->texture;
    updateSize();
    setSourceRect(quad->sourceRect.left, quad->sourceRect.top, quad->sourceRect.bottom, quad->sourceRect.right);
}

void ArcQuad::setupSegments() {
    vertexBuffer.resize(2 * segments);
    for (int32_t i = 0; i < vertexBuffer.vertexCount; ++i) {
        vertexBuffer.vertices[i].z = 0;
        vertexBuffer.vertices[i].color = UColor{0xFFFFFFFFu};
    }
    updateSize();
}

void ArcQuad::updateSize() {
    if (!texture) return;
    QEL_ASSERT("ArcQuad::updateSize", vertexBuffer.vertexCount == 2 * segments);
    const float along = (uvRect.uR - uvRect.uL) * texture->layoutWidth();
    const float across = std::fabs(uvRect.vT - uvRect.vB) * texture->layoutHeight();
    width = vertical ? across : along;
    height = vertical ? along : across;
    halfWidth = width / 2;
    halfHeight = height / 2;
    Vertex* v = vertexBuffer.vertices.get();
    for (int32_t i = 0; i < segments; ++i) {
        const float t = segmentT(i);
        if (vertical) {
            const float vv = uvRect.vT + (uvRect.vB - uvRect.vT) * t;
            v[2 * i].u = uvRect.uL, v[2 * i].v = vv;
            v[2 * i + 1].u = uvRect.uR, v[2 * i + 1].v = vv;
        } else {
            // Pair 0 takes the right edge of the picture because layoutArc starts at the strip's
            // right end.
            const float u = uvRect.uR + (uvRect.uL - uvRect.uR) * t;
            v[2 * i].u = u, v[2 * i].v = uvRect.vT;
            v[2 * i + 1].u = u, v[2 * i + 1].v = uvRect.vB;
        }
    }
    layoutArc();
}

void ArcQuad::layoutArc() {
    Vertex* v = vertexBuffer.vertices.get();
    const bool bent = std::fabs(value) >= kStraight;
    // The centre line keeps its length: width 200 bent by 2 radians gives radius 100. A negative
    // angle gives a negative radius, which puts the arc's centre below the strip.
    if (bent) radius = width / value;
    for (int32_t i = 0; i < segments; ++i) {
        const float t = segmentT(i);
        if (bent) {
            // At t = 1 the angle is -pi / 2, which puts the pair at x = -halfWidth and y =
            // halfHeight and -halfHeight, the same place as in the straight layout.
            const float angle = value * (1 - t) - kPi / 2;
            const float inner = radius - halfHeight, outer = radius + halfHeight;
            v[2 * i].x = std::cos(angle) * inner - halfWidth, v[2 * i].y = std::sin(angle) * inner + radius;
            v[2 * i + 1].x = std::cos(angle) * outer - halfWidth, v[2 * i + 1].y = std::sin(angle) * outer + radius;
        } else {
            const float x = halfWidth - 2 * halfWidth * t;
            v[2 * i].x = x, v[2 * i].y = halfHeight;
            v[2 * i + 1].x = x, v[2 * i + 1].y = -halfHeight;
        }
        v[2 * i].z = v[2 * i + 1].z = 0;
    }
    vertexBuffer.write();
}

void ArcQuad::setValue(float v) {
    if (std::fabs(v) < kStraight) v = 0;
    const int64_t frame = qel ? qel->frameCounter : 0;
    // Later calls in the same frame leave the saved shape alone, so it stays the one from before
    // the frame's first change.
    if (lastValueFrame != frame) {
        previousValue = value;
        previousRadius = radius;
        lastValueFrame = frame;
    }
    if (v != value) {
        value = v;
        layoutArc();
    }
}

Vector3 ArcQuad::getCorner() {
    return {-halfWidth, halfHeight + 2 * width / kPi, 0};
}

Vector3 ArcQuad::toArc(const Vector3& p, float angleValue, float arcRadius) const {
    if (std::fabs(angleValue) < kStraight || std::fabs(width) < 0.0001f) return p;
    // Here t counts from the left end, while layoutArc counts from the right, hence t in the angle
    // and not 1 - t.
    const float t = halfWidth == 0 ? 0.0f : (p.x + halfWidth) / (2 * halfWidth);
    const float angle = angleValue * t - kPi / 2;
    return {std::cos(angle) * (arcRadius - p.y) - halfWidth, std::sin(angle) * (arcRadius - p.y) + arcRadius, 0};
}

Vector3 ArcQuad::toStrip(const Vector3& p, float angleValue, float arcRadius) const {
    if (std::fabs(angleValue) < kStraight) return p;
    const float dx = p.x + halfWidth, dy = p.y - arcRadius;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float along = std::atan2(dy, dx);
    // With a negative radius the centre lies below, so the left end is seen from it at +pi / 2
    // instead of -pi / 2, and the distance grows with the strip's y instead of shrinking.
    const bool positive = angleValue >= 0;
    const float t = (positive ? along + kPi / 2 : along - kPi / 2) / angleValue;
    return {-halfWidth + 2 * halfWidth * t, positive ? arcRadius - d : arcRadius + d, p.z};
}

Vector3 ArcQuad::skin2local(const Vector3& point) {
    return toArc(point, value, radius);
}

Vector3 ArcQuad::local2skin(const Vector3& point) {
    return toStrip(point, value, radius);
}

Vector3 ArcQuad::skin2localPrevious(const Vector3& point) {
    return toArc(point, previousValue, previousRadius);
}

Vector3 ArcQuad::local2skinPrevious(const Vector3& point) {
    // The saved shape belongs to this frame only if setValue has run in it; otherwise the current
    // shape serves.
    if (!qel || lastValueFrame != qel->frameCounter) return local2skin(point);
    return toStrip(point, previousValue, previousRadius);
}
