/*
 * Gives every hook a default that does nothing or reports success, and points qelHooks at one
 * shared instance, so the engine can call the hooks without a null check before an implementation
 * is installed.
 */
#include "engine/foundation/core/QelHooks.h"

namespace {
QelHooks noUpperServices;
}

QelHooks* qelHooks = &noUpperServices;

void QelHooks::createService(Qel&, QelService) {}
void QelHooks::destroyService(Qel&, QelService) {}
void QelHooks::onQELmodeChange(QelService, int32_t, int32_t) {}
void QelHooks::saveGraphicsSettings() {}
// With this answer modeStep never freezes the engine over a lost device, and a FROZEN engine can
// step up again.
int32_t QelHooks::testCooperativeLevel() {
    return kDeviceOk;
}
bool QelHooks::restorePresentation() {
    return true;
}
void QelHooks::updateInput() {}
void QelHooks::updateAudio() {}
void QelHooks::updateRoot(QelBase*) {}
void QelHooks::updatePointerTracker(QelBase*) {}
void QelHooks::updateConsole() {}
void QelHooks::beginScene() {}
void QelHooks::clearLetterbox() {}
void QelHooks::drawRoot(QelBase*) {}
void QelHooks::takeScreenshot(QelBase*) {}
void QelHooks::drawConsole() {}
void QelHooks::drawDebugOverlay() {}
void QelHooks::endScene() {}
void QelHooks::flip() {}
void QelHooks::clearTypedChar() {}
int32_t QelHooks::residentBytes(int32_t) {
    return 0;
}
bool QelHooks::isKeyHeld(int32_t) {
    return false;
}
void QelHooks::onWindowInput(const platform::WindowEvent&, int64_t) {}
