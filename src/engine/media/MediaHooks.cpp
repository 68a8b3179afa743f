/*
 * Connects the engine core to the media services: it creates and deletes them in the engine's
 * pointers and passes the core's per-frame calls on to them. Apart from creation and destruction,
 * the hooks reach services through the global qel and test the pointers first, so a call for an
 * absent service does nothing or returns a neutral answer. Root objects are told apart at run
 * time, as a Context has its own update and draw. Window events are sorted here into mouse, touch,
 * wheel and character input.
 */
#include "engine/media/MediaHooks.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/Console.h"
#include "engine/media/Context.h"
#include "engine/media/DebugOverlay.h"
#include "engine/media/DrawingClasses.h"
#include "engine/media/FontGDI.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/PointerTracker.h"
#include "engine/media/QelAudio.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/QelInput.h"
#include "engine/media/Sound.h"
#include "engine/media/SoundStream.h"
#include "engine/media/Texture.h"
#include "engine/media/WindowInput.h"
#include "platform/Clock.h"
#include "platform/GpuDevice.h"
#include "platform/Window.h"

namespace {

constexpr int32_t kScanF9 = 0x43;
constexpr int32_t kScanRightShift = 0x36;

}  // namespace

void MediaHooks::createService(Qel& engine, QelService service) {
    switch (service) {
        case QelService::PointerTracker:
            engine.pPointerTracker = new PointerTracker();
            break;
        case QelService::Input:
            engine.pQelInput = new QelInput();
            break;
        // Input has to be created before Graphics, or the pointer is not initialised here. The
        // factories are installed before the device and the service are constructed.
        case QelService::Graphics:
            // Saved games and replication may create drawing objects by class from here on.
            installDrawingFactories();
            // The device draws on the program's window and sizes and shows it.
            engine.pQelGraphics = new QelGraphics(
                platform::createOpenGLDevice(engine.hWindowHandle ? engine.hWindowHandle->sdlWindow() : nullptr));
            // The pointer starts centred once the virtual screen exists.
            if (engine.pQelInput) engine.pQelInput->initPointer();
            break;
        case QelService::Audio:
            engine.pQelAudio = new QelAudio();
            break;
        case QelService::DebugFont:
            engine.pDebugFont = new FontGDI(12, Vector3(1.0f, 1.0f, 1.0f), u"Arial");
            break;
        case QelService::Console:
            engine.pConsole = new Console();
            break;
        default:
            break;
    }
}

// Each pointer is cleared after its delete because the other hooks take a non-null pointer as a
// live service. Destroying a service that was never created is harmless, as deleting null does
// nothing.
void MediaHooks::destroyService(Qel& engine, QelService service) {
    switch (service) {
        case QelService::PointerTracker:
            delete engine.pPointerTracker;
            engine.pPointerTracker = nullptr;
            break;
        case QelService::Input:
            delete engine.pQelInput;
            engine.pQelInput = nullptr;
            break;
        case QelService::Graphics:
            delete engine.pQelGraphics;
            engine.pQelGraphics = nullptr;
            break;
        case QelService::Audio:
            delete engine.pQelAudio;
            engine.pQelAudio = nullptr;
            break;
        case QelService::DebugFont:
            delete engine.pDebugFont;
            engine.pDebugFont = nullptr;
            break;
        case QelService::Console:
            delete engine.pConsole;
            engine.pConsole = nullptr;
            break;
        default:
            break;
    }
}

// A mode change concerns one service, so at most one of the three tests passes.
void MediaHooks::onQELmodeChange(QelService service, int32_t oldMode, int32_t newMode) {
    if (service == QelService::Audio && qel && qel->pQelAudio) qel->pQelAudio->onQELmodeChange(oldMode, newMode);
    if (service == QelService::Input && qel && qel->pQelInput) qel->pQelInput->onQELmodeChange(oldMode, newMode);
    if (service == QelService::Graphics && qel && qel->pQelGraphics)
        qel->pQelGraphics->onQELmodeChange(oldMode, newMode);
}

void MediaHooks::saveGraphicsSettings() {
    if (qel && qel->pQelGraphics) qel->pQelGraphics->saveSettings();
}

// Without a graphics service the device counts as fine, so the caller sees no lost device.
int32_t MediaHooks::testCooperativeLevel() {
    return qel && qel->pQelGraphics ? qel->pQelGraphics->testCooperativeLevel() : kDeviceOk;
}

// Having nothing to restore counts as success; only an existing graphics service can make this
// false.
bool MediaHooks::restorePresentation() {
    return !qel || !qel->pQelGraphics || qel->pQelGraphics->restorePresentation(true);
}

void MediaHooks::clearLetterbox() {
    if (qel && qel->pQelGraphics) qel->pQelGraphics->clearLetterbox();
}

void MediaHooks::flip() {
    if (qel && qel->pQelGraphics) qel->pQelGraphics->flip();
}

void MediaHooks::updateInput() {
    if (qel && qel->pQelInput) qel->pQelInput->update();
}

void MediaHooks::updateAudio() {
    if (qel && qel->pQelAudio) qel->pQelAudio->audioSystem().update();
}

int32_t MediaHooks::residentBytes(int32_t ring) {
    // The table holds addresses, so each call reads the current count: ring 3 gives
    // residentSoundBytes. Slot 0 is a null filler that the range test keeps from being read. A new
    // counter needs the bound of 5 raised as well.
    static const int32_t* const counters[] = {nullptr, &textureBytes, &memoryImageFileBytes, &residentSoundBytes,
                                              &residentStreamBytes};
    return ring > 0 && ring < 5 ? *counters[ring] : 0;
}

// A Context is updated through its own update, and other roots through tick. The root must not be
// null: the cast would yield null and the else branch would then call through it.
void MediaHooks::updateRoot(QelBase* root) {
    if (auto* screen = dynamic_cast<Context*>(root))
        screen->update(0, 0);
    else
        root->tick(0, 0);
}

void MediaHooks::drawRoot(QelBase* root) {
    if (auto* screen = dynamic_cast<Context*>(root))
        screen->draw();
    else
        root->render();
}

void MediaHooks::updatePointerTracker(QelBase* root) {
    if (qel && qel->pPointerTracker) qel->pPointerTracker->update(root);
}

void MediaHooks::clearTypedChar() {
    if (qel && qel->pQelInput) qel->pQelInput->typedChar = 0;
}

void MediaHooks::updateConsole() {
    if (qel && qel->pConsole) qel->pConsole->update(0, 0);
}

void MediaHooks::drawConsole() {
    if (qel && qel->pConsole) qel->pConsole->draw();
}

// The leading :: in the body selects the free function; without it the method would call itself
// without end.
void MediaHooks::drawDebugOverlay() {
    ::drawDebugOverlay();
}

void MediaHooks::takeScreenshot(QelBase* root) {
    QelInput* input = qel ? qel->pQelInput : nullptr;
    // The service pointers are tested before the key, since input is used by the key test and the
    // graphics service by the save below.
    if (!input || !qel->pQelGraphics || !input->isKeyPressed(kScanF9)) return;
    // Holding the right Shift key picks TGA instead of BMP.
    const char16_t* extension = (input->keyState[kScanRightShift] & 0x80) != 0 ? u"tga" : u"bmp";
    // The folder and the product tag are joined with nothing between them. The frame timer's
    // value, printed to three decimals such as 12.345, tells apart shots that share a date text.
    const std::u16string name =
        format(u"%s%s %s %.3lf.%s", getUserDataFolder(), std::u16string(kProductTag),
               formatUtcDate(platform::wallClockSeconds()), qel->frameTimer.now(), std::u16string(extension));
    // For a root that is not a Context the cast passes null.
    qel->pQelGraphics->saveScreenshot(dynamic_cast<Context*>(root), name);
}

bool MediaHooks::isKeyHeld(int32_t scanCode) {
    // The range test must come before the array read, as scanCode comes from the caller and is
    // used directly as an index.
    if (!qel || !qel->pQelInput || scanCode < 0 || scanCode >= QelInput::kKeyCount) return false;
    // Only the top bit means held: 0x81 gives true, 0x01 gives false.
    return (qel->pQelInput->keyState[scanCode] & 0x80) != 0;
}

void MediaHooks::onWindowInput(const platform::WindowEvent& event, int64_t) {
    QelInput* input = qel ? qel->pQelInput : nullptr;
    // Without an input service every event is dropped, including those that would go to WMhooks.
    if (!input) return;
    using Event = platform::WindowEvent;
    // Down, move and up share this one conversion, so a finger keeps the same tag for the whole
    // touch.
    const int32_t tag = static_cast<int32_t>(event.touchId);
    switch (event.type) {
        case Event::MouseDown:
            WMhooks::mouseButtonDown(event.x, event.y, event.button);
            break;
        case Event::MouseUp:
            WMhooks::mouseButtonUp(event.x, event.y, event.button);
            break;
        case Event::MouseMove:
            WMhooks::mouseMoved(event.x, event.y);
            break;
        case Event::MouseWheel:
            input->onMouseWheel(event.delta);
            break;
        case Event::TouchDown:
            WMhooks::touchDown(tag, event.x, event.y);
            break;
        case Event::TouchMove:
            WMhooks::touchMoved(tag, event.x, event.y);
            break;
        case Event::TouchUp:
            WMhooks::touchUp(tag, event.x, event.y);
            break;
        case Event::Character:
            input->queueTypedChar(event.character);
            break;
        default:
            break;
    }
}
