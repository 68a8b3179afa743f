/*
 * Shoots a claw from the launcher to the edge of the view and pulls it back, carrying home at most
 * one item. Flight is computed along a single axis: body.position.x is the extension beyond
 * restDistance, and tick turns it into a world position along angle. launch starts the outward
 * state, tryGrab may add an item on the way, and bringHome ends the trip when the extension
 * returns to 0. The claw owns a grabbed item until then.
 */
#include "game/cargo/Chain.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Camera.h"
#include "engine/media/Context.h"
#include "engine/media/QelInput.h"
#include "engine/media/Quad.h"
#include "engine/media/SkinTexture.h"
#include "frontend/app/Global.h"
#include "game/cargo/Cargo.h"
#include "game/cargo/Launcher.h"
#include "game/level/GameSound.h"
#include "game/level/PlayLevel.h"

namespace {

constexpr float kCollisionSensitivity = 0.4f;
constexpr double kClickInterval = 0.1;
// The chain clicks lower the further it is out: full pitch up to 100 units, 0.85 from 500 on.
constexpr float kClickNear = 100.0f;
constexpr float kClickSpan = 400.0f;
constexpr float kClickDrop = 0.15f;

bool mouseMode() {
    return qel && qel->pQelInput && qel->pQelInput->inputMode == QelInput::MOUSE;
}

}  // namespace

Chain::Chain(Launcher* launcher) : pLauncher(launcher) {
    pSkin = qel->pResourceManager->find<Skin>(true, u"launcher:2");
    collisionSensitivity = kCollisionSensitivity;
    // The strip reshapes its own copy of the chain's quad.
    const auto* source = qel->pResourceManager->find<Quad>(true, u"chain:0");
    // setChainLength rewrites uvRect, which would change the look of every other user of the
    // shared quad.
    linkQuad = new Quad();
    linkQuad->texture = source->texture;
    linkQuad->uvRect = source->uvRect;
    linkQuad->sourceRect = source->sourceRect;
    links.pSkin = linkQuad;
    // Ownership of the quad goes to links, so the destructor deletes only a held item.
    links.ownsSkin = true;
    setChainLength(0);
    // The pull is set once in launch and has to last over the body's ticks.
    body.clearForce = false;
    updateVisuals();
    gotoState(STATE_REST, 0);
}

Chain::~Chain() {
    delete pItem;
}

void Chain::onStateChange() {
    if (state == STATE_REST) body.force = Vector3();
}

void Chain::launch(float x, float y, float) {
    if (state != STATE_REST) return;
    PlayLevel* screen = Cargo::getLevelScreen();
    Camera* camera = screen ? screen->getWorldCamera() : nullptr;
    if (!camera) return;
    const Vector3& from = pLauncher->position;
    angle = std::atan2(y - from.y, x - from.x);
    const ViewRect view = camera->getViewRect(0);
    const Vector3 edge = Global::rayToRectEdge(from.x, from.y, from.z, angle, view.left, view.top, view.right,
                                               view.bottom);
    targetDistance = vec3Distance(from, edge);
    // An edge inside the rest distance leaves nowhere to go, and would put a negative number under
    // the root below.
    if (targetDistance < restDistance) return;
    // Out at the speed that brings the head to a stop exactly at the edge under the pull.
    body.position = Vector3();
    body.force = Vector3(kPull, 0, 0);
    // From v * v = 2 * a * s: with a pull of -200 and 400 units to travel the speed is the root of
    // 160000, which is 400.
    body.velocity = Vector3(std::sqrt(2 * -kPull * (targetDistance - restDistance)), 0, 0);
    gotoState(STATE_OUT, 0);
}

bool Chain::tryGrab(Cargo* item) {
    if (state != STATE_OUT || pItem || !collide(item)) return false;
    pItem = item;
    // The force is scaled as soon as an item is caught, so the rest of the trip runs under a
    // different pull. The caller must give up its own pointer when this returns true.
    body.force = body.force * kCatchPullFactor;
    item->gotoState(Cargo::kGrabbed, 0);
    return true;
}

void Chain::setChainLength(float length) {
    const float textureWidth = linkQuad->texture ? linkQuad->texture->layoutWidth() : 0;
    if (textureWidth <= 0) return;
    // The right edge stays fixed and the left one moves: a length of 512 on a texture 256 wide
    // spans two texture widths. The test above avoids dividing by zero.
    linkQuad->uvRect.uL = linkQuad->uvRect.uR - length / textureWidth;
    linkQuad->updateSize();
    linkQuad->setAnchor(6);
    links.updateVisuals();
}

void Chain::tick(double time, double dt) {
    Renderable::tick(time, dt);
    // In mouse mode the claw keeps turning with the aim while it is out; otherwise it holds its
    // launch angle.
    if (mouseMode()) angle = pLauncher->aimAngle;
    if (state == STATE_REST) {
        angle = pLauncher->aimAngle;
        position = pLauncher->position + pLauncher->aimDir * restDistance;
        updateVisuals();
    } else if (state == STATE_OUT) {
        tickOut(time, dt);
    }
    // Runs after the movement so that the links and the held item use this frame's position, and
    // before the item's own tick.
    placeParts();
    if (pItem) pItem->tick(time, dt);
}

void Chain::tickOut(double time, double dt) {
    body.tick(time, dt);
    // The pull carries the body past its start; clamping to exactly 0 is what makes the equality
    // test below work.
    if (body.position.x < 0) body.position.x = 0;
    const float extension = body.position.x;
    position = pLauncher->position + Vector3(std::cos(angle), std::sin(angle), 0) * (extension + restDistance);
    updateVisuals();
    if (extension == 0) bringHome();
    setChainLength(linkOffset + restDistance + extension);
    if (time > nextClickTime) {
        // At an extension of 300 this is 0.5, which gives a frequency factor of 0.925.
        const float far = std::clamp((extension - kClickNear) / kClickSpan, 0.0f, 1.0f);
        GameSound::playWithFrequency(u"chainClick", 1.0f - kClickDrop * far);
        nextClickTime = time + kClickInterval;
    }
}

void Chain::bringHome() {
    if (Cargo* item = pItem) {
        // The claw lets go before activating, so it no longer holds an item that may be deleted. A
        // true result means the item is used up; otherwise it returns to the launcher.
        pItem = nullptr;
        if (item->activate()) {
            delete item;
        } else {
            item->gotoState(Cargo::kQueued, 0);
            pLauncher->takeBack(item);
        }
    }
    gotoState(STATE_REST, 0);
}

void Chain::placeParts() {
    rotation.z = angle;
    updateVisuals();
    const Vector3 direction(std::cos(angle), std::sin(angle), 0);
    if (pItem) {
        pItem->position = position;
        pItem->applyRoll(angle);
        pItem->updateVisuals();
    }
    links.position = position + direction * linkOffset;
    links.rotation = rotation;
    links.updateVisuals();
}

void Chain::render() {
    // The links are drawn first, then the head, then the item on top.
    links.render();
    Renderable::render();
    if (pItem) pItem->render();
}
