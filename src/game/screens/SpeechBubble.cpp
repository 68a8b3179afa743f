#include "game/screens/SpeechBubble.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/FrameQuad.h"

SpeechBubble::SpeechBubble(float width, float height) {
    auto* frame = new FrameQuad(qel->pResourceManager->find<Quad>(true, u"speechBubble:0"));
    // The wide right and bottom borders hold the bubble's tail towards the bear.
    frame->setMargins(20, 20, 40, 50);
    frame->setSize(width, height);
    ownsSkin = true;
    setup(frame, nullptr, nullptr, nullptr, nullptr);
}
