/*
 * Turns a finished path into a flat strip of textured vertices. The constructor makes a quad skin
 * that the ladder owns; build then rewrites that skin's vertex buffer, so the path's samples must
 * be filled before it is called.
 */
#include "game/track/Ladder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Quad.h"
#include "engine/media/Texture.h"
#include "game/track/SplinePath.h"

namespace {

constexpr float kPairSpacing = 12.0f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

}  // namespace

Ladder::Ladder() : texture(qel->pResourceManager->find<Texture>(true, u"ladder")) {
    Quad* quad = new Quad();
    quad->texture = texture;
    quad->updateSize();
    ownsSkin = true;
    pSkin = quad;
    updateVisuals();
}

void Ladder::build(const SplinePath& path, float length) {
    length = std::max(length, 0.0f);
    // The extra two cover the start and the cut-off end: length 30 gives 4 pairs, at 0, 12, 24 and
    // 30, while length 24 also gives 4, the last two both at 24.
    const int32_t pairs = static_cast<int32_t>(length / kPairSpacing + 2);
    VertexBuffer& buffer = pSkin->vertexBuffer;
    buffer.resize(2 * pairs);
    const float frameHeight = texture->skins[0]->height;
    const float halfWidth = frameHeight * 0.5f;
    const float vAcross = frameHeight / texture->layoutHeight();
    for (int32_t i = 0; i < 2 * pairs; ++i) {
        const float s = std::min(kPairSpacing * static_cast<float>(i / 2), length);
        Vector3 p;
        float heading = 0;
        path.pointAtDistance(s, p, &heading, nullptr);
        const bool even = i % 2 == 0;
        const float b = even ? heading + kHalfPi : heading - kHalfPi;
        Vertex& v = buffer.vertices[i];
        v.x = p.x + halfWidth * std::cos(b);
        v.y = p.y + halfWidth * std::sin(b);
        v.z = 0;
        v.u = s / texture->layoutWidth();
        v.v = even ? 0.0f : vAcross;
    }
    buffer.write();
}
