/*
 * Shows one frame of the flag sheet and turns a press on it into the language choice. tick tests
 * the current screen's pointer against the flag, and a hit writes the language into the engine and
 * asks the top screen to close. getNavigationPoint goes the other way, from the flag's place in
 * the scene to pointer coordinates.
 */
#include "frontend/loading/LanguageFlag.h"

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Camera.h"
#include "engine/media/Context.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/QelInput.h"
#include "engine/media/Texture.h"
#include "frontend/app/Global.h"

LanguageFlag::LanguageFlag(int32_t language, int32_t skinIndex) : languageIndex(language) {
    auto* tex = qel->pResourceManager->find<Texture>(true, u"languageFlags");
    if (!(skinIndex >= 0 && size_t(skinIndex) < tex->skins.size()))
        ErrorManager::assertionFailed("LanguageFlag::LanguageFlag", u"skinIndex >= 0 && skinIndex < tex->skins.size()",
                                      __FILE__, __LINE__);
    // The frame is borrowed; it belongs to the texture.
    pSkin = tex->skins[size_t(skinIndex)];
    scale = Vector3(float(qel->hq2x), float(qel->hq2x), 1);
    // The pick tests the pointer in the flag's own space.
    bHasInvXform = true;
    // Comes after the frame and the scale are set. The language screen calls it again once it has
    // positioned the flag.
    updateVisuals();
}

void LanguageFlag::tick(double, double) {
    Context* screen = qel->currentContext;
    if (!screen || !qel->pQelInput || !qel->pQelInput->isAnyTouchPressed()) return;
    if (!isPointInside(screen->pointerPosition)) return;
    qel->defaultLanguage = languageIndex;
    if (Global* global = getGlobal(); global && global->pContextManager)
        if (Context* top = global->pContextManager->getTop()) top->closeRequested = true;
}

void LanguageFlag::getNavigationPoint(Vector3& point, int32_t index) {
    if (index != 0) {
        point = Vector3(-1, -1, -1);
        return;
    }
    auto* screen = static_cast<Context*>(findContext());
    const Camera& camera = *screen->camera;
    const float halfWidth = qel->pQelGraphics ? float(qel->pQelGraphics->virtualWidth) / 2 : 400.0f;
    const ViewRect view = camera.getViewRect(0);
    // The scale between scene units at the flag's depth and pointer units. With a width of 800,
    // the camera at z = -400 and the flag at z = 0 it is 400 / 400 = 1, so a flag at x = -50 in a
    // view starting at -400 gets pointer x 350.
    const float s = (position.z - camera.position.z) / halfWidth;
    point = Vector3((position.x - view.left) / s, (position.y - view.bottom) / s, position.z);
}
