/*
 * Builds and holds the still parts of a level and answers questions about its tracks. The
 * constructor makes the layers; the scale, textures, launch points, tracks and decorations are
 * filled in next, and init then creates the picture and the markers. Mirroring is applied in two
 * ways: pictures are turned by flipRotation, while launch points and track points have their
 * coordinates multiplied by the signs. The track queries all walk trackGroup through forEachTrack.
 */
#include "game/level/LevelBase.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/GroupNode.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Renderable.h"
#include "engine/media/Skin.h"
#include "engine/media/Texture.h"
#include "engine/media/VirtualSize.h"
#include "game/level/DepthSortedRenderable.h"
#include "game/track/Track.h"
#include "game/track/TrainSet.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kLeadIn = 250.0f;
constexpr float kLeadOut = 350.0f;
// Shared by the picture, the decorations and the launch points, which must be squashed alike to
// stay aligned. The track conversion does not apply it.
constexpr float kGroundSquash = 0.8f;
constexpr float kShadowOffset = 8.0f;
constexpr uint32_t kShadowColour = 0x40000000u;

// The zero case avoids a division by zero when a handle lies exactly on its point.
Vector3 unitOrZero(const Vector3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? v * (1.0f / length) : Vector3();
}

bool highDetail() {
    return qel && qel->pQelGraphics && qel->pQelGraphics->bHighDetail;
}

}  // namespace

LevelBase::LevelBase(int32_t mirrorXSign, int32_t mirrorYSign)
    : mirrorX(mirrorXSign), mirrorY(mirrorYSign), decorationLayer(std::make_unique<GroupNode>()) {
    backgroundLayer = new GroupNode();
    trackGroup = new GroupNode();
    markerLayer = new GroupNode();
    for (QelBase* layer : {backgroundLayer, trackGroup, markerLayer}) appendChild(layer);
    // At the default angle of -pi/4 this is about (0.71, -0.71); a horizontal mirror makes it
    // (-0.71, -0.71).
    shadowDirection = {std::cos(markerAngle), std::sin(markerAngle), 0};
    if (mirrorX < 0) {
        // Half a turn about the vertical axis mirrors a flat picture left to right; the half turn
        // about the horizontal axis below does the same top to bottom.
        flipRotation.y = kPi;
        shadowDirection.x = -shadowDirection.x;
    }
    if (mirrorY < 0) {
        flipRotation.x = kPi;
        shadowDirection.y = -shadowDirection.y;
    }
}

LevelBase::~LevelBase() {
    // The sprites leave the depth manager and the drawables let go of the pictures' frames before the
    // pictures go.
    decorationLayer.reset();
    // Not left to the base class: the textures are members, and members are destroyed before the
    // base destructor runs.
    destroyChildren();
}

// At scale 1 the depth is 0; a width of 800 at scale 0.5 gives 400 - 200 = 200. init and
// addDecoration read it once, so scale must be final before either is called.
float LevelBase::pictureDepth() const {
    const float halfWidth = float(int32_t(currentVirtualSize().width) / 2);
    return halfWidth - halfWidth * scale;
}

void LevelBase::init() {
    auto* background = new Renderable();
    background->position = {0, 0, pictureDepth()};
    background->rotation = flipRotation;
    background->scale = {1, kGroundSquash, 1};
    background->setup(sceneTexture && !sceneTexture->skins.empty() ? sceneTexture->skins[0] : nullptr, nullptr, nullptr,
                      nullptr, nullptr);
    backgroundLayer->appendChild(background);
    for (Vector3& point : launchPoints) {
        // Converted in place, so a second init would squash and mirror the points again. A point
        // at y 106.25 ends at 85, or at -85 when mirrored vertically.
        point = {point.x * float(mirrorX), point.y * float(mirrorY) * kGroundSquash, 0};
        auto* markerSkin = qel->pResourceManager->find<Skin>(true, u"launcher:0");
        if (highDetail()) {
            auto* shadow = new Renderable();
            const Vector3 at = point + shadowDirection * kShadowOffset;
            shadow->color = kShadowColour;
            shadow->setup(markerSkin, &at, nullptr, nullptr, nullptr);
            markerLayer->appendChild(shadow);
        }
        auto* marker = new Renderable();
        // -45 + 180 = 135 degrees at the default angle; the mirror signs do not change it.
        const Vector3 roll{0, 0, markerAngle + kPi};
        marker->setup(markerSkin, &point, &roll, nullptr, nullptr);
        markerLayer->appendChild(marker);
    }
}

// Appends count + 2 entries to each output. The first and last points are read unconditionally, so
// count must be at least 1.
void LevelBase::convertTrackPoints(int32_t mirrorXSign, int32_t mirrorYSign, int32_t count, const Vector3* points,
                                   const Vector3* handles, std::vector<Vector3>& controlPoints,
                                   std::vector<Vector3>& tangents) {
    std::vector<Vector3> p(static_cast<size_t>(count)), t(static_cast<size_t>(count));
    const float sx = float(mirrorXSign), sy = float(mirrorYSign);
    for (size_t i = 0; i < size_t(count); ++i) {
        // Nearer points (greater depth) spread a little, as a raised track would in perspective.
        const float s = 400.0f / (400.0f - points[i].z);
        // A depth of 80 gives s = 1.25, k = 1.0775 and m of about 3.367, so x 100 becomes about
        // 336.7; at depth 0, k is 1.015. Depths must stay below 400, where the divisor reaches
        // zero.
        const float k = (s - 1.0f) * 0.25f + 1.015f;
        const float m = kGridToUnits * k;
        const float x = points[i].x * m, y = points[i].y * m;
        p[i] = {x * sx, y * sy, -points[i].z};
        // The handle is scaled by its point's factor, so the tangent is the design's offset from
        // point to handle times m, kept flat.
        t[i] = {(handles[i].x * m - x) * sx, (handles[i].y * m - y) * sy, 0};
    }
    const Vector3 in = unitOrZero(t.front());
    const Vector3 out = unitOrZero(t.back());
    // Steps back against the first tangent: a start at x -100 heading right gets its lead-in at
    // -350. If that tangent is zero, the added point coincides with the first.
    controlPoints.push_back(p.front() - in * kLeadIn);
    tangents.push_back(in);
    controlPoints.insert(controlPoints.end(), p.begin(), p.end());
    tangents.insert(tangents.end(), t.begin(), t.end());
    controlPoints.push_back(p.back() + out * kLeadOut);
    tangents.push_back(out);
}

void LevelBase::setTrackPoints(Track* track, int32_t count, Vector3* points, Vector3* handles) {
    std::vector<Vector3> controlPoints, tangents;
    convertTrackPoints(mirrorX, mirrorY, count, points, handles, controlPoints, tangents);
    // The builder's scratch arrays end up holding the converted design points and their tangents.
    std::copy(controlPoints.begin() + 1, controlPoints.end() - 1, points);
    // Leaving out the first and last entries drops the lead-in and lead-out, so exactly count
    // elements fit the caller's arrays.
    std::copy(tangents.begin() + 1, tangents.end() - 1, handles);
    // Appended, not replaced: a second call for the same track would add a second course behind
    // the first.
    track->path.points.insert(track->path.points.end(), controlPoints.begin(), controlPoints.end());
    track->path.tangents.insert(track->path.tangents.end(), tangents.begin(), tangents.end());
}

void LevelBase::addDecoration(Skin* skin, float depth) {
    auto* sprite = new DepthSortedRenderable();
    const Vector3 at{0, 0, pictureDepth()};
    const Vector3 squash{1, kGroundSquash, 1};
    sprite->depth = depth;
    sprite->setup(skin, &at, &flipRotation, &squash, nullptr);
    decorationLayer->appendChild(sprite);
}

// The cast is checked, so forEachTrack passes over nodes of other kinds in trackGroup.
Track* LevelBase::asTrack(BasicLink* node) {
    return dynamic_cast<Track*>(node);
}

std::vector<Track*> LevelBase::getTracks() const {
    std::vector<Track*> tracks;
    forEachTrack([&tracks](Track* track) { tracks.push_back(track); });
    return tracks;
}

int32_t LevelBase::countTrainSets() const {
    int32_t count = 0;
    forEachTrack([&count](Track* track) { count += track->countTrainSets(); });
    return count;
}

float LevelBase::getDanger() const {
    float danger = 0;
    forEachTrack([&danger](Track* track) { danger = std::max(danger, track->getProgress()); });
    return danger;
}

void LevelBase::registerSlots() {
    forEachTrack([](Track* track) {
        // The cast is unchecked: trainSets may hold nothing but TrainSet nodes. The next link is
        // read after the call, so registerSlots must not unlink its set.
        for (BasicLink* set = track->trainSets->firstChild; set; set = set->next)
            static_cast<TrainSet*>(set)->registerSlots();
    });
}

void LevelBase::stopAllTracks() {
    forEachTrack([](Track* track) { track->stopAll(); });
}

int32_t LevelBase::countDecorationsBelow(float depth) const {
    int32_t count = 0;
    // Relies on addDecoration being what fills this layer, as the cast is unchecked. The
    // comparison is strict: of depths 5, 10 and 15, only one lies below 10.
    for (BasicLink* node = decorationLayer->firstChild; node; node = node->next)
        if (static_cast<DepthSortedRenderable*>(node)->depth < depth) ++count;
    return count;
}
