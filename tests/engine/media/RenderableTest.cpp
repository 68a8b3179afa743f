/*
 * Checks how a drawable turns its placement into a matrix and bounds, and how culling, hit tests,
 * drawing and serialisation use them. Tests either fill in fields and call updateVisuals(), or go
 * through setup() and the setters, which update by themselves; xform and the bounds are stale
 * until one of these has run. Drawing goes to a recording device, so a test reads back the calls
 * instead of pixels. Broken preconditions end the process, so those cases run in a child and are
 * judged by exit code and log. Counters, debug level and frame number belong to the shared engine
 * object, so tests reset the counters they read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/media/Camera.h"
#include "engine/media/Context.h"
#include "engine/media/DrawingClasses.h"
#include "engine/media/Quad.h"
#include "engine/media/Renderable.h"
#include "engine/media/Skin.h"
#include "support/TestSupport.h"

namespace {

using drawingtest::RecordingDrawingTest;

// As a float this is not exactly a quarter turn, so its cosine is not quite 0. Results of
// rotations are therefore compared with a tolerance.
constexpr float kQuarterTurn = static_cast<float>(M_PI / 2);

// Adds helpers for skins, vector comparison and log search to the fixture that supplies the engine
// and the recording device.
class RenderableTest : public RecordingDrawingTest {
protected:
    // A skin of the size with its origin at the anchor.
    static void shape(Skin& skin, float w, float h, int32_t anchor) {
        // The size goes in before the anchor because the origin depends on both: 10 x 4 with
        // anchor 1 gives (-5, -2).
        skin.width = w;
        skin.height = h;
        skin.setAnchor(anchor);
    }
    // Allows 1e-4 on each component, whatever its size. Differences of that order need an exact
    // check beside it.
    static void expectNear(const Vector3& got, const Vector3& want, const std::string& what) {
        EXPECT_NEAR(got.x, want.x, 1e-4) << what;
        EXPECT_NEAR(got.y, want.y, 1e-4) << what;
        EXPECT_NEAR(got.z, want.z, 1e-4) << what;
    }
    // Looks for a part of a line, so a test need not know what else the message holds. It also has
    // to find messages written by a child process.
    bool logMentions(const std::string& text) {
        for (const std::string& line : engine.e.logTexts())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(RenderableTest, TransformAppliesOriginScaleRotationScaleAndPositionInOrder) {
    Skin skin;
    shape(skin, 10, 4, 1);  // origin (-5, -2)
    Renderable r;
    r.pSkin = &skin;
    r.scale = {2, 3, 1};
    r.rotation = {0, 0, kQuarterTurn};  // roll: (x, y) turns to (-y, x)
    r.scale2 = {1, 0.5f, 1};
    r.position = {100, 50, 7};
    r.postXform = matrixTranslation(10, 0, 0);
    r.updateVisuals();
    // (0, 0) - origin = (5, 2); scaled (10, 6); rolled (-6, 10); second scale (-6, 5); placed (94, 55, 7);
    // post (104, 55, 7).
    expectNear(vec3TransformCoord({0, 0, 0}, r.xform), {104, 55, 7}, "local origin");
    // (1, 0): (6, 2) -> (12, 6) -> (-6, 12) -> (-6, 6) -> (94, 56, 7) -> (104, 56, 7).
    expectNear(vec3TransformCoord({1, 0, 0}, r.xform), {104, 56, 7}, "unit x");

    // The pre-transform comes first of all: a doubling before the origin is subtracted.
    r.setPreXform(matrixScaling(2, 2, 1));
    // (1, 0) doubles to (2, 0), less the origin is (7, 2), scaled (14, 6), rolled (-6, 14), second
    // scale (-6, 7), placed (94, 57, 7) and post (104, 57, 7). The setter has already updated the
    // matrix.
    expectNear(vec3TransformCoord({1, 0, 0}, r.xform), {104, 57, 7}, "pre-scaled unit x");
}

TEST_F(RenderableTest, NestedDrawablesTakeTheParentsTransformAfterTheirOwn) {
    Renderable parent, child;
    parent.position = {100, 50, 0};
    parent.rotation = {0, 0, kQuarterTurn};
    // The fields were set directly, so the parent's matrix has to be brought up to date before the
    // child takes it over below.
    parent.updateVisuals();
    child.position = {10, 0, 0};
    child.setScale(2);
    child.setPostXform(parent.xform);
    // The child's (1, 0): scaled (2, 0), placed (12, 0); in the parent rolled (0, 12), placed (100, 62).
    expectNear(child.local2world({1, 0, 0}), {100, 62, 0}, "child unit x");
    // A drawable without a skin has its centre where its local origin lands: (0, 0) is placed at
    // (10, 0), rolled to (0, 10) and moved to (100, 60).
    expectNear(child.boundsCentre, {100, 60, 0}, "child centre");
    // Yaw turns about y: +z goes to +x for a quarter turn; pitch turns about x: +y goes to +z.
    Renderable yawed, pitched;
    yawed.rotation = {0, kQuarterTurn, 0};
    yawed.updateVisuals();
    expectNear(yawed.local2world({0, 0, 1}), {1, 0, 0}, "yaw");
    pitched.rotation = {kQuarterTurn, 0, 0};
    pitched.updateVisuals();
    expectNear(pitched.local2world({0, 1, 0}), {0, 0, 1}, "pitch");
}

// Mode 1 corrects the aspect: the virtual picture has 480 / 800 = 0.6, and 0.6 / 0.75 = 0.8 scales
// y. Mode 2 takes the factors from presentationScale. Mode 0 adds no scaling, so a drawable
// without placement must come out as the exact identity.
TEST_F(RenderableTest, NeutralPartsAreSkippedExceptInTheScalingModes) {
    QelGraphics& g = *engine.graphics;
    g.viewportAspect = 0.75f;  // virtual aspect 0.6: mode 1 scales y by 0.8
    g.presentationScale[0] = 2;
    g.presentationScale[1] = 3;
    g.presentationScale[2] = 1;
    struct Case {
        int32_t mode;
        Vector3 rotation;
        Vector3 image;  // of (1, 1, 1)
    };
    const Case cases[] = {
        {0, {0, 0, 0}, {1, 1, 1}},
        {1, {0, 0, 0}, {1, 0.8f, 1}},
        {2, {0, 0, 0}, {2, 3, 1}},
        {0, {0, 0, 0.0001f}, {1 - 0.0001f, 1 + 0.0001f, 1}},
    };
    Matrix4 identity;
    matrixIdentity(identity);
    for (const Case& c : cases) {
        Renderable r;
        r.scaleMode = c.mode;
        r.rotation = c.rotation;
        r.updateVisuals();
        expectNear(vec3TransformCoord({1, 1, 1}, r.xform), c.image, "mode " + std::to_string(c.mode));
        if (c.mode == 0 && c.rotation.z == 0) {
            EXPECT_EQ(r.xform, identity);
        }
        // The tiny turn moves the point by just 0.0001, about the tolerance of expectNear(), so
        // the comparison above could pass without it. This check shows that a small angle is not
        // rounded off to none.
        if (c.rotation.z != 0) {
            EXPECT_NE(r.xform, identity);
        }
    }
}

TEST_F(RenderableTest, InverseIsKeptOnlyWhenAskedFor) {
    Renderable r;
    r.position = {3, 4, 0};
    r.rotation = {0, 0, 0.5f};
    // The counter is cleared so that it shows the cost of the inverse alone: an update adds
    // nothing without bHasInvXform and one with it.
    qelObject().statTransforms = 0;
    r.updateVisuals();
    EXPECT_EQ(qelObject().statTransforms, 0);
    r.bHasInvXform = true;
    r.updateVisuals();
    EXPECT_EQ(qelObject().statTransforms, 1);
    const Vector3 world = r.local2world({2, -1, 0});
    // Going to the world and back must return the starting point, which fails if the inverse
    // belongs to an older matrix.
    expectNear(r.world2local(world), {2, -1, 0}, "round trip");
}

TEST_F(RenderableTest, SingularTransformWithInverseIsFatal) {
    // Set before the child starts, so that the child runs with it as well.
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    EXPECT_EQ(testsupport::runInChild([] {
                  Renderable r;
                  r.bHasInvXform = true;
                  // setScale() changes x and y and leaves z at 1. Zero in two axes already makes
                  // the matrix singular, and the update inside the setter then tries to invert it.
                  r.setScale(0);
              }),
              255);
    EXPECT_TRUE(logMentions("Matrix inversion failed."));
    Renderable flat;  // without an inverse a flat transform is fine
    flat.setScale(0);
    EXPECT_EQ(flat.xform.m[0][0], 0);
}

// The skin's middle lies at position minus origin, (100, 100) - (-5, -2) = (105, 102), and the
// radius reaches from there to a corner: the square root of 5 * 5 + 2 * 2 = 29. Without a skin the
// circle shrinks to the position.
TEST_F(RenderableTest, BoundsCircleFromTheSkinsCentreAndCorner) {
    Skin skin;
    shape(skin, 10, 4, 1);
    Renderable r;
    const Vector3 at{100, 100, 0};
    r.setup(&skin, &at, nullptr, nullptr, nullptr);
    EXPECT_EQ(r.boundsCentre, Vector3(105, 102, 0));  // the bottom-left corner sits at the position
    EXPECT_FLOAT_EQ(r.boundsRadius, std::sqrt(29.0f));
    Renderable bare;
    bare.setup(nullptr, &at, nullptr, nullptr, nullptr);
    EXPECT_EQ(bare.boundsCentre, at);
    EXPECT_EQ(bare.boundsRadius, 0);
    Renderable unbounded;
    unbounded.bSkipVisibility = true;
    unbounded.boundsRadius = 9;
    unbounded.setup(&skin, &at, nullptr, nullptr, nullptr);
    EXPECT_EQ(unbounded.boundsRadius, 9);  // no bounds are computed
}

// The circle is compared flat, at the depth of its centre, with the edges of the view there: 410 -
// 10 = 400 touches and is visible, while 250.5 - 10 = 240.5 is out. Measured at right angles to
// the slanted side of the view, that last centre would be only about 9 away and the object would
// count as visible.
TEST_F(RenderableTest, CullingCountsTouchingAsVisible) {
    struct Case {
        Vector3 centre;
        float radius;
        bool visible;
    };
    // The default camera sees x from -400 to 400 and y from -240 to 240 at z = 0, and twice that at z = 400.
    const Case cases[] = {
        {{400, 0, 0}, 0, true},       {{400.01f, 0, 0}, 0, false}, {{-400, 240, 0}, 0, true},
        {{0, -240.01f, 0}, 0, false}, {{410, 0, 0}, 10, true},     {{0, 250.5f, 0}, 10, false},
        {{-800, -480, 400}, 0, true}, {{801, 0, 400}, 0, false},
    };
    Context screen;
    for (const Case& c : cases) {
        auto* r = new Renderable;
        r->bSkipVisibility = true;  // bounds set by hand below
        r->updateVisuals();
        // Culling has to be switched on again, since bSkipVisibility also keeps an object out of
        // the visibility test. It comes after the update, which would otherwise replace the bounds
        // set by hand.
        r->bSkipVisibility = false;
        r->boundsCentre = c.centre;
        r->boundsRadius = c.radius;
        screen.appendChild(r);
    }
    qelObject().statRenderablesVisited = qelObject().statRenderablesDrawn = 0;
    screen.render();
    int i = 0;
    int visibleCount = 0;
    // Children are visited in the order in which they were appended, so i also counts through the
    // cases.
    for (BasicLink* node = screen.firstChild; node; node = node->next, ++i) {
        auto* r = static_cast<Renderable*>(node);
        EXPECT_EQ(r->visible, cases[i].visible) << "case " << i;
        visibleCount += cases[i].visible;
    }
    // All eight objects count as visited, and those that pass the test count as drawn too.
    EXPECT_EQ(qelObject().statRenderablesVisited, 8);
    EXPECT_EQ(qelObject().statRenderablesDrawn, visibleCount);
}

TEST_F(RenderableTest, HiddenObjectsAreNeitherCulledNorCounted) {
    Context screen;
    auto* r = new Renderable;
    r->hidden = true;
    r->visible = false;
    const Vector3 far{5000, 0, 0};
    r->setup(nullptr, &far, nullptr, nullptr, nullptr);
    // The object lies far outside the view, so a visibility test would turn this flag to false.
    // Finding it still true after rendering proves that the hidden object was passed over.
    r->visible = true;
    screen.appendChild(r);
    qelObject().statRenderablesVisited = 0;
    device->calls.clear();
    screen.render();
    EXPECT_TRUE(r->visible);
    EXPECT_EQ(qelObject().statRenderablesVisited, 0);
    EXPECT_TRUE(device->callsStartingWith("setTransform 0").empty());
}

// A distance equal to the radius is outside, unlike in culling, where touching counts as visible.
// The distance includes z: (0, 3, 4) is exactly 5 away. The second argument scales the radius, so
// 9.9 is inside 5 * 2.
TEST_F(RenderableTest, PointAndCollisionTestsAreStrictAtTheCircle) {
    Renderable a, b;
    a.bSkipVisibility = b.bSkipVisibility = true;  // keep the hand-set bounds
    a.updateVisuals();
    b.updateVisuals();
    a.bSkipVisibility = b.bSkipVisibility = false;
    a.boundsCentre = {0, 0, 0};
    a.boundsRadius = 5;
    EXPECT_TRUE(a.isPointInsideBounds({4.99f, 0, 0}, 1));
    EXPECT_FALSE(a.isPointInsideBounds({5, 0, 0}, 1));
    EXPECT_FALSE(a.isPointInsideBounds({0, 3, 4}, 1));
    EXPECT_TRUE(a.isPointInsideBounds({9.9f, 0, 0}, 2));
    // The collision circle is the bounds circle times the sensitivity: 5 * 0.5 = 2.5. The plain
    // bounds test does not use this factor.
    a.collisionSensitivity = 0.5f;
    EXPECT_FALSE(a.isPointInsideCollisionBounds({2.5f, 0, 0}));
    EXPECT_TRUE(a.isPointInsideCollisionBounds({2.49f, 0, 0}));

    b.boundsRadius = 4;
    b.collisionSensitivity = 1;
    qelObject().statCollisionTests = 0;
    b.boundsCentre = {6.5f, 0, 0};  // 2.5 + 4 = 6.5: touching
    EXPECT_FALSE(a.collide(&b));
    b.boundsCentre = {6.49f, 0, 0};
    EXPECT_TRUE(a.collide(&b));
    EXPECT_TRUE(b.collide(&a));
    // Each call of collide() adds one, whether it hits or misses.
    EXPECT_EQ(qelObject().statCollisionTests, 3);
}

// Bounds are not kept up to date with bSkipVisibility, and no inverse exists without bHasInvXform,
// so asking for them stops the program instead of giving an old answer. collide() checks both
// partners: here just the other one is unbounded.
TEST_F(RenderableTest, BoundsTestsOnAnUnboundedObjectAreFatal) {
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    EXPECT_EQ(testsupport::runInChild([] {
                  Renderable r;
                  r.bSkipVisibility = true;
                  r.isPointInsideBounds({0, 0, 0}, 1);
              }),
              255);
    EXPECT_EQ(testsupport::runInChild([] {
                  Renderable r, other;
                  other.bSkipVisibility = true;
                  r.collide(&other);
              }),
              255);
    EXPECT_EQ(testsupport::runInChild([] {
                  Renderable r;
                  r.world2local({0, 0, 0});
              }),
              255);
    EXPECT_TRUE(logMentions("!bSkipVisibility && !other->bSkipVisibility"));
    EXPECT_TRUE(logMentions("bHasInvXform"));
}

// The pointer position comes from the Context above the object, found through the group in
// between. It is taken into local space and compared with the skin's rectangle, here x from 95 to
// 105 and y from 18 to 22. Lower edges belong to it and upper edges do not, so neighbours that
// share an edge are not both hit.
TEST_F(RenderableTest, PointerHitUsesTheScreenAboveAndTheSkinsHalfOpenRectangle) {
    Context screen;
    auto* group = new GroupNode;
    screen.appendChild(group);
    Skin skin;
    shape(skin, 10, 4, 5);
    auto* r = new Renderable;
    r->bHasInvXform = true;
    const Vector3 at{100, 20, 0};
    r->setup(&skin, &at, nullptr, nullptr, nullptr);
    group->appendChild(r);
    struct Case {
        Vector3 pointer;
        bool hit;
    };
    const Case cases[] = {{{95, 18, 0}, true},
                          {{105, 20, 0}, false},
                          {{104.9f, 21.9f, 0}, true},
                          {{100, 22, 0}, false},
                          {{94.9f, 20, 0}, false}};
    for (const Case& c : cases) {
        screen.pointerPosition = c.pointer;
        EXPECT_EQ(r->isUnderPointer(), c.hit) << c.pointer.x << "," << c.pointer.y;
    }
    screen.pointerPosition = at;
    r->bHasInvXform = false;
    // Without the inverse the answer is simply no, whereas calling world2local() directly would be
    // fatal.
    EXPECT_FALSE(r->isUnderPointer());
    r->bHasInvXform = true;
    r->bSkipVisibility = true;
    EXPECT_FALSE(r->isUnderPointer());

    // Outside any screen there is no pointer to be under.
    Renderable loose;
    loose.bHasInvXform = true;
    loose.setup(&skin, &at, nullptr, nullptr, nullptr);
    EXPECT_FALSE(loose.isUnderPointer());
}

// Multiplying by a full channel changes nothing, so colour and alpha each choose between taking
// the first argument as it is and modulating it. The top byte is alpha: 0x80FFFFFF modulates alpha
// alone, and in 0x00FFFFFE one step below white is enough to modulate the colour too.
TEST_F(RenderableTest, ColourChoosesTheTextureStageOperations) {
    using platform::GpuTextureOp;
    struct Case {
        uint32_t color;
        GpuTextureOp colorOp, alphaOp;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, GpuTextureOp::SelectArg1, GpuTextureOp::SelectArg1},
        {0x80FFFFFFu, GpuTextureOp::SelectArg1, GpuTextureOp::Modulate},
        {0xFF808080u, GpuTextureOp::Modulate, GpuTextureOp::SelectArg1},
        {0x00FFFFFEu, GpuTextureOp::Modulate, GpuTextureOp::Modulate},
    };
    for (const Case& c : cases) {
        Renderable r;
        r.color = c.color;
        r.setColorStates();
        EXPECT_EQ(device->renderState.colorOp, c.colorOp) << std::hex << c.color;
        EXPECT_EQ(device->renderState.alphaOp, c.alphaOp) << std::hex << c.color;
    }
    // In the alpha pass the drawable leaves the stage alone: a colour that would need modulation
    // in both parts causes no device call.
    engine.graphics->bAlphaPass = true;
    device->calls.clear();
    Renderable r;
    r.color = 0x80808080u;
    r.setColorStates();
    EXPECT_TRUE(device->calls.empty());
}

TEST_F(RenderableTest, PropertiesAndPacketReadRecomputeThePlacement) {
    Renderable source;
    source.position = {1, 2, 3};
    source.rotation = {0, 0, 0.25f};
    source.scale = {2, 2, 1};
    source.color = 0x80402010u;
    source.collisionSensitivity = 0.5f;
    std::unique_ptr<PropertyContainer> props(source.createPropertyContainer());
    std::vector<std::u16string> names;
    for (BasicLink* node = props->firstChild; node; node = node->next)
        names.push_back(static_cast<Property*>(node)->name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"objectUID", u"StateBase", u"collisionSensitivity", u"position",
                                                  u"rotation", u"scale", u"color", u"pSkin"}));
    // An owned skin is left out of the list, so color is then the last property.
    source.ownsSkin = true;
    std::unique_ptr<PropertyContainer> owned(source.createPropertyContainer());
    EXPECT_EQ(static_cast<Property*>(owned->lastChild)->name, u"color");

    Packet packet;
    source.netSerialize(packet);
    packet.rewindToRead();
    Renderable copy;
    // The property list depends on this flag, so reader and writer have to agree on it before the
    // packet is read.
    copy.ownsSkin = true;
    copy.netSerialize(packet);
    EXPECT_FALSE(packet.hasError());
    EXPECT_EQ(copy.position, source.position);
    EXPECT_EQ(copy.color, source.color);
    EXPECT_EQ(copy.collisionSensitivity, 0.5f);
    // The source was filled in by hand and has no current matrix yet. The copy got its own while
    // reading, and equal inputs give exactly equal matrices.
    source.updateVisuals();
    EXPECT_EQ(copy.xform, source.xform);
    EXPECT_EQ(copy.boundsCentre, Vector3(1, 2, 3));
}

TEST_F(RenderableTest, OwnedSkinGoesWithItsOwner) {
    bool destroyed = false;
    // Reports its destruction through a flag that lives outside the object, since the object
    // itself cannot be asked afterwards.
    struct NotingSkin : Skin {
        explicit NotingSkin(bool& flag) : flag(flag) {}
        ~NotingSkin() override { flag = true; }
        bool& flag;
    };
    Skin shared;
    {
        // By default a drawable does not own its skin. Deleting this one would be an error, as it
        // lives on the stack.
        Renderable user;
        user.pSkin = &shared;
    }
    {
        Renderable owner;
        owner.ownsSkin = true;
        owner.pSkin = new NotingSkin(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST_F(RenderableTest, DebugMarkingsDrawOutlinesAndCirclesAndRestoreTheLevel) {
    // The function installed below captures nothing, so it reaches the current object through a
    // static variable.
    static QelBase* hoveredObject = nullptr;
    // The hook is shared by all drawables and has to be put back at the end, or later tests would
    // ask this one.
    const Renderable::PointerObjects saved = Renderable::pointerObjects;
    Renderable::pointerObjects = [](QelBase*& pressed, QelBase*& hovered) {
        pressed = nullptr;
        hovered = hoveredObject;
    };
    // The first draw in each case is the quad itself and the rest are markings. Marking the
    // hovered object needs bRelease off, while the level bits work with it on.
    struct Case {
        int32_t level;
        bool release, hovered, updatedThisFrame;
        std::vector<std::string> draws;  // endings of the draw calls
    };
    const Case cases[] = {
        {0x00, false, true, true, {"type 4 from 0 count 2", "type 2 from 0 count 3"}},    // hovered: line strip
        {0x00, true, true, true, {"type 4 from 0 count 2"}},                              // locked: no markings
        {0x80, true, false, true, {"type 4 from 0 count 2", "type 4 from 0 count 2"}},    // fresh: filled outline
        {0x80, true, false, false, {"type 4 from 0 count 2"}},                            // not updated this frame
        {0x20, true, false, false, {"type 4 from 0 count 2", "type 1 from 0 count 36"}},  // bounds circle, crosses
        {0x10, true, false, false, {"type 4 from 0 count 2", "type 1 from 0 count 32"}},  // collision circle
    };
    drawingtest::DeviceTexture picture(2, 2);  // outlines are drawn for textured draws
    Quad quad;
    quad.texture = &picture;
    quad.setSize(10, 10);
    Context screen;
    for (const Case& c : cases) {
        auto* r = new Renderable;
        r->setup(&quad, nullptr, nullptr, nullptr, nullptr);
        screen.appendChild(r);
        hoveredObject = c.hovered ? r : nullptr;
        qelObject().bRelease = c.release;
        qelObject().debugLevel = c.level;
        // setup() has stamped the object with the current frame. Moving the counter one past that
        // stamp makes the object look as if it was not updated in this frame.
        qelObject().frameCounter = c.updatedThisFrame ? r->lastUpdateFrame : r->lastUpdateFrame + 1;
        device->draws.clear();
        screen.render();
        std::vector<std::string> got;
        // Cuts off the start of the recorded call and keeps the part from "type" on, which the
        // cases list.
        for (const auto& d : device->draws) got.push_back(d.call.substr(d.call.find("type")));
        EXPECT_EQ(got, c.draws) << "level " << c.level;
        // Rendering must leave the level as it was, also when a hovered object is marked at level
        // 0.
        EXPECT_EQ(qelObject().debugLevel, c.level);
        // Each case starts with an empty screen, or the draws of earlier objects would be counted
        // again.
        screen.destroyChildren();
    }
    qelObject().bRelease = true;
    qelObject().debugLevel = 0;
    Renderable::pointerObjects = saved;
}

// Five setter calls make five updates, so changing several parts through setters repeats the work
// each time. With a single number x and y change and z stays: setScale(2) gives (2, 2, 1), and
// setScale2(6) keeps the 5 set just before.
TEST_F(RenderableTest, SettersUpdateTheVisuals) {
    Renderable r;
    qelObject().frameCounter = 42;
    qelObject().statUpdateVisuals = 0;
    r.setScale(2);
    r.setScale2(3, 4, 5);
    r.setScale2(6);
    r.setPreXform(matrixTranslation(1, 0, 0));
    r.setPostXform(matrixTranslation(0, 1, 0));
    EXPECT_EQ(qelObject().statUpdateVisuals, 5);
    EXPECT_EQ(r.lastUpdateFrame, 42);
    EXPECT_EQ(r.scale, Vector3(2, 2, 1));
    EXPECT_EQ(r.getScale2(), Vector3(6, 6, 5));
    // (0, 0): pre (1, 0); scaled (2, 0); second scale (12, 0); post (12, 1).
    expectNear(vec3TransformCoord({0, 0, 0}, r.xform), {12, 1, 0}, "setters");
}

TEST(DrawingClasses, FactoriesMakeDefaultObjectsOfTheirClass) {
    // Has to come first: the classes are asked for their factories below.
    installDrawingFactories();
    // A quad makes its device buffer, so it is left to the tests with a graphics service.
    for (const ClassInfo* info : {&Camera::classInfo, &Context::classInfo, &Skin::classInfo, &Renderable::classInfo,
                                  &VertexBuffer::classInfo}) {
        // Stops the test here, since the next line calls the factory.
        ASSERT_NE(info->getFactory(), nullptr);
        QelBase* object = static_cast<QelBase*>(info->getFactory()());
        // Each class has one ClassInfo object, so comparing addresses is enough to tell whether
        // the factory made the right class.
        EXPECT_EQ(object->getClass(), info);
        delete object;
    }
    EXPECT_NE(Quad::classInfo.getFactory(), nullptr);
}

}  // namespace
