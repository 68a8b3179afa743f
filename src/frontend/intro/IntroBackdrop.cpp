/*
 * Builds the backdrop from two pictures in the plane z = 0 and steers its blend camera either by
 * an appended move or by placing it directly. Both ways take the depth from cameraDistance, so the
 * picture keeps its scale while the height changes.
 */
#include "frontend/intro/IntroBackdrop.h"

#include <string>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/BlendCamera.h"
#include "engine/media/CameraMove.h"
#include "engine/media/Renderable.h"
#include "engine/media/Skin.h"
#include "engine/media/VirtualSize.h"

namespace {

// The camera's distance from the picture plane at which one world unit is one virtual-screen unit.
float cameraDistance() {
    // The camera stands on the negative z side: a virtual width of 800 puts it at z = -400.
    return -(currentVirtualSize().width / 2);
}

Renderable* picture(const std::u16string& skinName) {
    auto* skin = qel->pResourceManager->find<Skin>(true, skinName);
    auto* drawable = new Renderable();
    const Vector3 bottomCentre(0, -(currentVirtualSize().height / 2), 0);
    drawable->setup(skin, &bottomCentre, nullptr, nullptr, nullptr);
    return drawable;
}

}  // namespace

IntroBackdrop::IntroBackdrop() {
    appendChild(picture(u"intro:0"));
    appendChild(picture(u"intro-bear:0"));
}

void IntroBackdrop::moveCamera(float y, double duration) {
    auto* move = new CameraMove(0, y, cameraDistance());
    move->duration = duration;
    blendCamera()->appendChild(move);
}

void IntroBackdrop::placeCamera(float y) {
    blendCamera()->setPosition(0, y, cameraDistance());
}
