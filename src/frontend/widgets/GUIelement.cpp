/*
 * Owns three frame skins that are replaced as a set. Border widths are copied into the frames as
 * they are made, so setBorders has to come before setFrameSkins to have an effect.
 */
#include "frontend/widgets/GUIelement.h"

#include "engine/media/FrameQuad.h"
#include "engine/media/Quad.h"
#include "engine/media/Texture.h"

namespace {

// The order in which the skins are replaced.
constexpr size_t kSkinOrder[] = {1, 0, 2};

}  // namespace

GUIelement::~GUIelement() {
    for (size_t i : kSkinOrder) {
        delete frameSkins[i];
        frameSkins[i] = nullptr;
    }
}

void GUIelement::setBorders(int32_t left, int32_t top, int32_t bottom, int32_t right) {
    borderLeft = left;
    borderTop = top;
    borderBottom = bottom;
    borderRight = right;
}

void GUIelement::setFrameSkins(Texture* texture) {
    for (size_t i : kSkinOrder) {
        delete frameSkins[i];
        frameSkins[i] = nullptr;
    }
    // All old frames are gone and their slots null by now; at() throws if the texture lacks a
    // frame, leaving the unfilled slots null.
    for (size_t i : kSkinOrder) {
        auto* frame = new FrameQuad(static_cast<Quad*>(texture->skins.at(i)));
        frame->setMargins(borderLeft, borderTop, borderBottom, borderRight);
        frameSkins[i] = frame;
    }
}
