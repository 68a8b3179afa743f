/*
 * Sets everything up in the constructor; after that the inherited duration and the logo's own fade
 * timing run the screen.
 */
#include "frontend/loading/ContextSplash.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Skin.h"
#include "frontend/widgets/FadeElement.h"

ContextSplash::ContextSplash() {
    duration = kDuration;
    clearColor = UColor(0xFF000000u);
    deleteWhenClosed = true;
    skipKeyCloses = true;
    showPointer = false;
    auto* logo = new FadeElement();
    auto* skin = qel->pResourceManager->find<Skin>(true, u"vantorellogo:0");
    const Vector3 centre(0, 0, 0);
    // The logo keeps its proportions whatever the window's shape.
    logo->scaleMode = 1;
    logo->setup(skin, &centre, nullptr, nullptr, nullptr);
    // The logo's 2.5 seconds end before the screen's 3.5, so the screen is plain black again when
    // it closes by itself.
    logo->lifetime = kLogoLifetime;
    logo->fadeIn = kLogoFadeIn;
    logo->fadeOut = kLogoFadeOut;
    appendChild(logo);
}
