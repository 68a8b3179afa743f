/*
 * The frame is a skin borrowed from the texture, while the fill is a second Renderable with a quad
 * of its own. setProgress narrows that quad's texture rectangle, always starting from the
 * untouched sprite frame, so repeated calls do not add up. Moving the bar takes an updateVisuals
 * call, which passes the transform on to the fill.
 */
#include "frontend/widgets/ProgressBar.h"

#include <algorithm>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/media/Quad.h"
#include "engine/media/Texture.h"

namespace {

// Keypad code of the middle of the left edge.
constexpr int32_t kLeftEdge = 4;

}  // namespace

ProgressBar::ProgressBar(Texture* texture, int32_t frameIndex, int32_t fillIndex)
    : pTexture(texture), fillFrame(fillIndex) {
    QEL_ASSERT("ProgressBar::ProgressBar", fillIndex >= 0 && size_t(fillIndex) < texture->skins.size());
    if (frameIndex >= 0) {
        QEL_ASSERT("ProgressBar::ProgressBar", size_t(frameIndex) < texture->skins.size());
        pSkin = texture->skins[size_t(frameIndex)];
        updateVisuals();
    }
    bSkipVisibility = true;

    // A separate quad, because cutting the texture's own frame would change it for its other users
    // and lose the full width.
    auto* quad = new Quad();
    quad->texture = pTexture;
    quad->updateSize();
    quad->setAnchor(kLeftEdge);
    fill.pSkin = quad;
    fill.ownsSkin = true;
    fill.bSkipVisibility = true;
    // The fill's left edge on the left edge of a frame of the fill's width centred on the bar.
    fill.position = Vector3(-fillSource()->width / 2, 0, 0);
    // Needs the quad in place, and also gives a bar without a frame its first updateVisuals.
    setProgress(0);
}

ProgressBar::~ProgressBar() = default;

Quad* ProgressBar::fillSource() const {
    auto* quad = dynamic_cast<Quad*>(pTexture->skins[size_t(fillFrame)]);
    QEL_ASSERT("ProgressBar::fillSource", quad != nullptr);
    return quad;
}

Quad* ProgressBar::fillQuad() const {
    return static_cast<Quad*>(fill.pSkin);
}

void ProgressBar::setProgress(float fraction) {
    progress = std::clamp(fraction, 0.0f, 1.0f);
    const UVRect full = fillSource()->uvRect;
    Quad* quad = fillQuad();
    // With uL 0.2, uR 0.6 and a progress of 0.25 the right edge becomes 0.2 + 0.4 * 0.25 = 0.3.
    quad->uvRect = {full.uL, full.vT, full.uL + (full.uR - full.uL) * progress, full.vB};
    quad->updateSize();
    quad->setAnchor(kLeftEdge);
    updateVisuals();
}

void ProgressBar::updateVisuals() {
    Renderable::updateVisuals();
    fill.setPostXform(xform);
}

void ProgressBar::render() {
    // The fill is drawn by a call of its own, so the bar's hidden flag has to be checked here for
    // both.
    if (hidden) return;
    Renderable::render();
    fill.color = color;
    fill.render();
}
