/*
 * Implements the plain rectangle shape: a hit test, a corner, and space mappings that hand the
 * point back unchanged. setAnchor stores the chosen rectangle point in origin, and adjustXform
 * takes it off the matrix's translation, so that point lands on the owner's position.
 */
#include "engine/media/Skin.h"

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/text/TextUtils.h"

ClassInfo& Skin::classInfo = engineClass(EngineClass::Skin);

namespace {

// Direction of each anchor code from the centre, in half sizes; y grows upward.
struct AnchorDirection {
    float dx, dy;
};
constexpr AnchorDirection kAnchors[10] = {
    {0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1},
};

}  // namespace

void Skin::adjustXform(Matrix4& m) {
    m.m[3][0] -= origin.x;
    m.m[3][1] -= origin.y;
    m.m[3][2] -= origin.z;
}

bool Skin::isPointInside(float x, float y, float) {
    // The upper edges are excluded, so adjoining rectangles do not both claim a point on their
    // shared edge.
    return -width / 2 <= x && x < width / 2 && -height / 2 <= y && y < height / 2;
}

void Skin::draw(Renderable*) {}

Vector3 Skin::getCorner() {
    return {centre.x + width / 2, centre.y + height / 2, centre.z};
}

Vector3 Skin::skin2local(const Vector3& point) {
    return point;
}

Vector3 Skin::local2skin(const Vector3& point) {
    return point;
}

Vector3 Skin::skin2localPrevious(const Vector3& point) {
    return point;
}

Vector3 Skin::local2skinPrevious(const Vector3& point) {
    return point;
}

void Skin::setAnchor(int32_t code) {
    if (code < 0 || code > 9) QEL_FATAL("Skin::setAnchor", format(u"Invalid anchor %d.", code));
    const AnchorDirection& d = kAnchors[code];
    // With width 100, height 40 and centre at zero, code 7 gives (-50, 20, 0). The result is
    // stored, so a later change of size or centre needs another call.
    origin = centre + Vector3(d.dx * width / 2, d.dy * height / 2, 0);
}
