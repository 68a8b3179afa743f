/*
 * Places a skin in the world, decides whether it is seen and draws it. The setters, setup and a
 * network read end in updateVisuals, which rebuilds the transform and then the bounding circle
 * derived from it; code that writes the placement fields directly must call it too. render works
 * from those cached results: it culls, sets the colour states, loads the transform, lets the skin
 * draw and adds debug circles. The circle tests use the same bounds, while exact point tests go
 * back through the inverse transform, which needs bHasInvXform set before the update.
 */
#include "engine/media/Renderable.h"

#include <cmath>
#include <vector>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/objects/PropertyFloat.h"
#include "engine/foundation/objects/PropertyPointer.h"
#include "engine/foundation/objects/PropertyUColor.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/media/Camera.h"
#include "engine/media/Context.h"
#include "engine/media/GraphicsAccess.h"
#include "engine/media/PointerTracker.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/QelInput.h"
#include "engine/media/Skin.h"
#include "engine/media/VirtualSize.h"

ClassInfo& Renderable::classInfo = engineClass(EngineClass::Renderable);

namespace {

// The screen that holds the object, or null when it is in none.
Context* screenAbove(QelBase* object) {
    for (QelBase* o = object; o; o = o->parentObject())
        if (o->getClass()->isKindOf(engineClass(EngineClass::Context))) return static_cast<Context*>(o);
    return nullptr;
}

// The router's receiver of pointer events is the hovered object; while a button or contact is held down,
// the object under the pointer counts as pressed.
void routerObjects(QelBase*& pressed, QelBase*& hovered) {
    const PointerTracker* router = qel ? qel->pPointerTracker : nullptr;
    const bool down = qel && qel->pQelInput && qel->pQelInput->isAnyContactDown();
    pressed = router && down ? router->underPointer.target : nullptr;
    hovered = router ? router->hovered.target : nullptr;
}

// The skin member as an object-pointer property: the base class reads and writes a plain object pointer,
// which this one keeps in step with the typed member.
class PropertySkinPointer : public PropertyPointer {
public:
    PropertySkinPointer(const std::u16string& name, uint32_t flags, Skin** skin)
        : PropertyPointer(name, flags, &object, &engineClass(EngineClass::Skin)), skin(skin) {}

    void serializeValue(Packet& packet) override {
        // The typed member can be assigned directly, as setup does, so the copy is refreshed
        // before the base class reads it.
        object = *skin;
        PropertyPointer::serializeValue(packet);
    }
    std::u16string toString() override {
        object = *skin;
        return PropertyPointer::toString();
    }
    std::u16string describe() override {
        object = *skin;
        return PropertyPointer::describe();
    }
    // Only a skin can be stored; any other object leaves the member empty.
    void setValue(QelBase* value) override {
        object = value;
        *skin = value && value->getClass()->isKindOf(*pointee) ? static_cast<Skin*>(value) : nullptr;
    }

private:
    QelBase* object = nullptr;
    Skin** skin;
};

void addVectorGroup(PropertyContainer* container, const char16_t* name, Vector3& v) {
    PropertyContainer* group = new PropertyContainer(name, 0);
    container->appendChild(group);
    group->appendChild(new PropertyFloat(u"x", 0, &v.x));
    group->appendChild(new PropertyFloat(u"y", 0, &v.y));
    group->appendChild(new PropertyFloat(u"z", 0, &v.z));
}

bool isOne(const Vector3& v) {
    return v.x == 1 && v.y == 1 && v.z == 1;
}

bool isZero(const Vector3& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// Points are row vectors, so a factor multiplied on the right acts after those already in m.
void multiply(Matrix4& m, const Matrix4& by) {
    m = matrixMultiply(m, by);
}

// Alpha bits in rgb are masked off and half of the second colour's alpha replaces them: 0xFF0000
// with an opaque colour gives 0x7FFF0000, as 255 / 2 is 127.
UColor withHalfAlpha(uint32_t rgb, UColor of) {
    return (rgb & 0x00FFFFFFu) | static_cast<uint32_t>(of.getA() / 2) << 24;
}

}  // namespace

Renderable::PointerObjects Renderable::pointerObjects = routerObjects;

Renderable::Renderable() {
    matrixIdentity(xform);
    matrixIdentity(invXform);
    matrixIdentity(preXform);
    matrixIdentity(postXform);
}

Renderable::~Renderable() {
    if (ownsSkin && pSkin) {
        pSkin->destroy();
        pSkin = nullptr;
    }
}

void Renderable::addProperties(PropertyContainer* container) {
    QelBase::addProperties(container);
    container->appendChild(new PropertyFloat(u"collisionSensitivity", 0, &collisionSensitivity));
    addVectorGroup(container, u"position", position);
    addVectorGroup(container, u"rotation", rotation);
    addVectorGroup(container, u"scale", scale);
    container->appendChild(new PropertyUColor(u"color", 0, &color));
    // ownsSkin is read here, so it must be settled before the properties are built.
    if (!ownsSkin) container->appendChild(new PropertySkinPointer(u"pSkin", Property::BY_RESOURCE, &pSkin));
}

void Renderable::netSerialize(Packet& packet) {
    QelBase::netSerialize(packet);
    // A read changes the placement fields alone; xform and the bounds derive from them and would
    // stay stale.
    if (!packet.isWriting()) updateVisuals();
}

void Renderable::setup(Skin* skin, const Vector3* newPosition, const Vector3* newRotation, const Vector3* newScale,
                       const Matrix4* newPostXform) {
    if (skin) pSkin = skin;
    if (newPosition) position = *newPosition;
    if (newRotation) rotation = *newRotation;
    if (newScale) scale = *newScale;
    if (newPostXform) postXform = *newPostXform;
    updateVisuals();
}

void Renderable::calcLocalXform(Matrix4& m) {
    const VirtualSize screen = currentVirtualSize();
    // Modes 1 and 2 multiply even when scale is one, because the screen factor still counts. In
    // mode 1 an aspect of 1.5 on a viewport aspect of 2 multiplies y by 0.75.
    if (scaleMode == 2)
        multiply(m, matrixScaling(scale.x * screen.presentationScale[0], scale.y * screen.presentationScale[1],
                                  scale.z * screen.presentationScale[2]));
    else if (scaleMode == 1)
        multiply(m, matrixScaling(scale.x, scale.y * screen.aspect / screen.viewportAspect, scale.z));
    else if (!isOne(scale))
        multiply(m, matrixScaling(scale.x, scale.y, scale.z));
    if (!isZero(rotation)) multiply(m, matrixRotationYawPitchRoll(rotation.y, rotation.x, rotation.z));
    // Acts after the rotation, so it stretches along the unrotated axes. A 10 by 4 skin rolled a
    // quarter turn measures 4 by 10; scale2 (2, 1, 1) makes that 8 by 10, while scale (2, 1, 1)
    // would give 4 by 20.
    if (!isOne(scale2)) multiply(m, matrixScaling(scale2.x, scale2.y, scale2.z));
    // Adding to the translation row moves the result without scaling or rotating the position
    // itself. An offset already in m from preXform has been scaled and rotated by now.
    m.m[3][0] += position.x;
    m.m[3][1] += position.y;
    m.m[3][2] += position.z;
}

void Renderable::calcXform() {
    // The order is pre-transform, skin adjustment, local placement, post-transform; each step acts
    // on the result of the one before.
    xform = preXform;
    if (pSkin) pSkin->adjustXform(xform);
    calcLocalXform(xform);
    xform = matrixMultiply(xform, postXform);
    // Without the flag invXform keeps its old value, so after setting it updateVisuals must run
    // before world2local. With it, a scale of 0 on one axis makes the matrix singular and ends in
    // the fatal error.
    if (!bHasInvXform) return;
    if (qel) ++qel->statTransforms;
    if (!matrixInverse(invXform, xform)) QEL_FATAL("Renderable::calcXform", u"Matrix inversion failed.");
}

void Renderable::calcBounds() {
    // The old bounds stay in place here, which is why the circle tests assert that this flag is
    // off.
    if (bSkipVisibility) return;
    if (!pSkin) {
        boundsCentre = vec3TransformCoord(Vector3(), xform);
        boundsRadius = 0;
        return;
    }
    boundsCentre = vec3TransformCoord(pSkin->centre, xform);
    // Measured after the transform, so scaling is included: a centre at the origin and a corner at
    // (3, 4, 0), scaled by 2, give a radius of 10.
    boundsRadius = vec3Distance(boundsCentre, vec3TransformCoord(pSkin->getCorner(), xform));
}

void Renderable::updateVisuals() {
    if (qel) {
        ++qel->statUpdateVisuals;
        lastUpdateFrame = qel->frameCounter;
    }
    // The bounds are computed from xform, so the transform must come first.
    calcXform();
    calcBounds();
}

void Renderable::updateVisibility() {
    if (bSkipVisibility) {
        visible = true;
        return;
    }
    Context* context = qel ? qel->currentContext : nullptr;
    // Nothing to cull against outside a screen's drawing.
    if (!context || !context->camera) {
        visible = true;
        return;
    }
    // The view rectangle is taken at the object's own depth. With a right edge of 100 and a radius
    // of 5, a centre at x 105 is still visible (105 - 5 is not above 100), and one at 106 is
    // culled.
    const ViewRect view = context->camera->getViewRect(boundsCentre.z);
    const float r = boundsRadius, cx = boundsCentre.x, cy = boundsCentre.y;
    visible = !(view.left > cx + r || cx - r > view.right || cy - r > view.top || view.bottom > cy + r);
}

void Renderable::setColorStates() {
    QelGraphics* graphics = currentGraphics();
    if (!graphics || graphics->bAlphaPass) return;
    platform::GpuRenderState& s = graphics->renderState;
    const bool white = color.getR() == 255 && color.getG() == 255 && color.getB() == 255;
    s.colorOp = white ? platform::GpuTextureOp::SelectArg1 : platform::GpuTextureOp::Modulate;
    s.alphaOp = color.getA() == 255 ? platform::GpuTextureOp::SelectArg1 : platform::GpuTextureOp::Modulate;
    applyRenderState();
}

void Renderable::render() {
    if (hidden) return;
    updateVisibility();
    // Counted after the hidden test but before the culling result is used, so visited minus drawn
    // is the number culled.
    if (qel) ++qel->statRenderablesVisited;
    if (!visible) return;
    if (qel) ++qel->statRenderablesDrawn;
    setColorStates();
    const int32_t savedDebugLevel = qel ? qel->debugLevel : 0;
    // The extra bits apply to this object's skin and circles alone; the saved level is put back at
    // the end so the next object does not inherit them.
    if (qel) qel->debugLevel |= debugMarkings();
    setDeviceTransform(platform::GpuTransform::World, xform);
    if (pSkin) pSkin->draw(this);
    drawDebugCircles();
    if (qel) qel->debugLevel = savedDebugLevel;
}

int32_t Renderable::debugMarkings() {
    if (!qel) return 0;
    int32_t bits = 0;
    // Bit 0x80 asks for objects updated in the current frame to be marked with 0x40.
    if ((qel->debugLevel & 0x80) && lastUpdateFrame == qel->frameCounter) bits |= 0x40;
    if (!qel->bRelease) {
        QelBase* pressed = nullptr;
        QelBase* hovered = nullptr;
        pointerObjects(pressed, hovered);
        if (pressed == this) bits |= 0x10 | 0x40;
        if (hovered == this) bits |= 0x08;
    }
    return bits;
}

void Renderable::drawDebugCircles() {
    if (!qel || bSkipVisibility || !currentDevice()) return;
    const int32_t level = qel->debugLevel;
    if (!(level & 0x30)) return;
    std::vector<Vertex> points;
    auto circle = [&](float radius, int from, int to, UColor c) {
        // The points are drawn as a line list, so each pair makes one dash and 64 points make 32
        // dashes with gaps between. Starting at 1 for the collision circle and at 0 for the bounds
        // circle shifts the dashes by one step, so with a sensitivity of 1 they fill each other's
        // gaps.
        for (int i = from; i <= to; ++i) {
            const float a = static_cast<float>(i) * 6.28f / 64;
            points.push_back(
                {boundsCentre.x + radius * std::cos(a), boundsCentre.y + radius * std::sin(a), position.z, c, 0, 0});
        }
    };
    auto cross = [&](const Vector3& at, float size, UColor c) {
        points.push_back({at.x - size, at.y, at.z, c, 0, 0});
        points.push_back({at.x + size, at.y, at.z, c, 0, 0});
        points.push_back({at.x, at.y - size, at.z, c, 0, 0});
        points.push_back({at.x, at.y + size, at.z, c, 0, 0});
    };
    if (level & 0x10) circle(collisionSensitivity * boundsRadius, 1, 64, withHalfAlpha(0xFF0000u, color));
    if (level & 0x20) {
        circle(boundsRadius, 0, 63, withHalfAlpha(color, color));
        cross(position, 3, 0x80FFFFFFu);
        cross(boundsCentre, 2, 0x80FF0000u);
    }
    // The points are already in world units; leaving xform loaded would transform them twice.
    Matrix4 identity;
    matrixIdentity(identity);
    setDeviceTransform(platform::GpuTransform::World, identity);
    VertexBuffer lines(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) lines.vertices[i] = points[i];
    lines.write();
    lines.draw(nullptr, PRIMITIVE_LINELIST, 0, -1);
}

bool Renderable::isPointInside(const Vector3& point) {
    if (!pSkin) return false;
    const Vector3 local = world2local(point);
    return pSkin->isPointInside(local.x, local.y, local.z);
}

bool Renderable::isPointInsideBounds(const Vector3& point, float factor) {
    QEL_ASSERT("Renderable::isPointInsideBounds", !bSkipVisibility);
    return vec3IsWithin(boundsCentre, point, boundsRadius * factor);
}

bool Renderable::isPointInsideCollisionBounds(const Vector3& point) {
    QEL_ASSERT("Renderable::isPointInsideCollisionBounds", !bSkipVisibility);
    return vec3IsWithin(boundsCentre, point, collisionSensitivity * boundsRadius);
}

bool Renderable::collide(Renderable* other) {
    QEL_ASSERT("Renderable::collide", !bSkipVisibility && !other->bSkipVisibility);
    if (qel) ++qel->statCollisionTests;
    // Sensitivities 1 and 0.5 with radii 10 and 20 reach 10 + 10 = 20, so centres exactly 20 apart
    // do not collide.
    const float reach = other->collisionSensitivity * other->boundsRadius + collisionSensitivity * boundsRadius;
    return vec3IsWithin(boundsCentre, other->boundsCentre, reach);
}

Vector3 Renderable::local2world(const Vector3& point) {
    return vec3TransformCoord(pSkin ? pSkin->skin2local(point) : point, xform);
}

Vector3 Renderable::world2local(const Vector3& point) {
    QEL_ASSERT("Renderable::world2local", bHasInvXform);
    // Undoes local2world in reverse order: the object's transform first, then the skin's mapping.
    const Vector3 local = vec3TransformCoord(point, invXform);
    return pSkin ? pSkin->local2skin(local) : local;
}

bool Renderable::isUnderPointer() {
    // Checked first because isPointInside asserts on a missing inverse as soon as there is a skin.
    if (bSkipVisibility || !bHasInvXform) return false;
    // An object outside any screen has no pointer to be under (findContext would end the program).
    Context* context = screenAbove(this);
    return context && isPointInside(context->pointerPosition);
}

void Renderable::setScale(float s) {
    scale.x = scale.y = s;
    updateVisuals();
}

void Renderable::setScale2(float x, float y, float z) {
    scale2 = {x, y, z};
    updateVisuals();
}

Vector3& Renderable::getScale2() {
    // Writing through this reference skips the refresh, so the caller must run updateVisuals
    // afterwards.
    return scale2;
}

void Renderable::setScale2(float s) {
    scale2.x = scale2.y = s;
    updateVisuals();
}

void Renderable::setPreXform(const Matrix4& m) {
    // Acts before scale and rotation, so it can move the pivot: a translation of (-5, 0, 0) makes
    // the object turn about its point at x 5, if the skin leaves the matrix unchanged.
    preXform = m;
    updateVisuals();
}

void Renderable::setPostXform(const Matrix4& m) {
    postXform = m;
    updateVisuals();
}
