/*
 * Assembles the mascot and gives it two motions: a blink run by the state machine and a wave run
 * by the clock. Each state change swaps the face's frame and schedules the opposite state, so the
 * cycle keeps itself going while the bear is ticked.
 */
#include "game/screens/Bear.h"

#include <cmath>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/ArcQuad.h"
#include "engine/media/Renderable.h"
#include "engine/media/VirtualSize.h"

namespace {

constexpr float kHandRoll = 3.337942f;  // 191.25 degrees
constexpr double kBlinkLength = 0.1;

Skin* frame(const char16_t* name) {
    return qel->pResourceManager->find<Skin>(true, name);
}

}  // namespace

Bear::Bear() {
    const VirtualSize screen = currentVirtualSize();
    // On a 1024 by 768 screen the halves are 512 and 384, which puts the hand at (437, -329).
    const int32_t halfWidth = int32_t(screen.width) / 2, halfHeight = int32_t(screen.height) / 2;
    hand = new Renderable();
    const Vector3 handAt{float(halfWidth - 75), float(55 - halfHeight), 0};
    const Vector3 handRoll{0, 0, kHandRoll};
    hand->setup(frame(u"bearHand:bend"), &handAt, &handRoll, nullptr, nullptr);
    appendChild(hand);
    auto* body = new Renderable();
    const Vector3 bodyAt{0, 60, 0};
    body->setup(frame(u"bear:0"), &bodyAt, nullptr, nullptr, nullptr);
    appendChild(body);
    face = new Renderable();
    face->setup(nullptr, &body->position, nullptr, nullptr, nullptr);
    appendChild(face);
    // Needs the face to exist, because onStateChange runs inside this call.
    gotoState(kEyesOpen, 0);
}

void Bear::onStateChange() {
    if (state == kEyesOpen) {
        face->setup(frame(u"bear:1"), nullptr, nullptr, nullptr, nullptr);
        // Open for 0.2 to 2 seconds; neither state uses a delay of 0, which would switch back
        // within the same call.
        const float r = float(sharedRandom.next()) / 65536.0f;
        gotoState(kEyesShut, double(0.2f + 1.8f * r));
    } else if (state == kEyesShut) {
        face->setup(frame(u"bear:2"), nullptr, nullptr, nullptr, nullptr);
        gotoState(kEyesOpen, kBlinkLength);
    }
}

// The bend swings between -0.5 and 0.5, one full wave in about 1.57 seconds.
void Bear::tick(double time, double dt) {
    QelBase::tick(time, dt);
    // The hand's frame is the loader's bendable copy of the picture.
    if (auto* arc = dynamic_cast<ArcQuad*>(hand->pSkin)) arc->setValue(0.5f * std::sin(4.0f * float(time)));
}
