/*
 * Sets up the whole screen in the constructor: the closing rules, the backdrop as pre-hook, then
 * the version label and the scroller as children. The backdrop is owned here while preHook merely
 * points to it, which decides the order in the destructor.
 */
#include "frontend/menus/ContextCredits.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/VirtualSize.h"
#include "frontend/app/Global.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/menus/CreditsScroller.h"
#include "frontend/widgets/TextLabel.h"

namespace {

constexpr float kCameraHeight = 424;
constexpr double kCameraGlide = 10.0;
// Right-aligned, moved up by a full line.
constexpr int32_t kVersionFlags = 0x28;

}  // namespace

ContextCredits::ContextCredits() : backdrop(std::make_unique<IntroBackdrop>()) {
    duration = kDuration;
    deleteWhenClosed = true;
    skipKeyCloses = true;
    backdrop->moveCamera(kCameraHeight, kCameraGlide);
    preHook = backdrop.get();
    Global* global = getGlobal();
    const VirtualSize screen = currentVirtualSize();
    const auto halfWidth = int32_t(screen.width) / 2;
    const auto halfHeight = int32_t(screen.height) / 2;
    // On a screen of 800 by 600 the label is placed at 396, -298: four units in from the right
    // edge and two up from the bottom.
    auto* version = new TextLabel(float(halfWidth - 4), float(2 - halfHeight), 0,
                                  format(u"%s %dx", getVersionString(), qel ? qel->hq2x : 0),
                                  global ? global->pFontSmall : nullptr, UColor(0xFFFFFFFFu));
    version->autoRemove = false;
    version->textFlags = kVersionFlags;
    appendChild(version);
    scroller = new CreditsScroller();
    scroller->addCredits();
    appendChild(scroller);
}

ContextCredits::~ContextCredits() {
    // Cleared first so that preHook never points to a destroyed backdrop.
    preHook = nullptr;
    backdrop.reset();
}
