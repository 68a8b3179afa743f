// The engine's frame: the engine-mode step, ticking, drawing, presenting and pacing.
#include <algorithm>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/QelHooks.h"
#include "engine/foundation/objects/QelBase.h"

namespace {

// Polled by getFrameDelta to stretch or shrink the time step while bRelease is false.
constexpr int32_t kScanF10 = 0x44;
constexpr int32_t kScanF11 = 0x57;
// Shortest frame interval and work time the rates are computed from.
constexpr double kMinInterval = 0.00001;

void logFrame(const std::u16string& text) {
    logMethod("Qel::frame", text);
}

}  // namespace

// Every mode change inside modeStep ends the frame, so the new mode takes effect with the next
// call. A PAUSED frame without bTickWhilePaused still draws the root and flips, but skips the
// ticks, the measuring, the console and the timer's wait.
void Qel::frame(QelBase* root) {
    if (!modeStep()) return;
    bool ticking = qelMode == MODE_OK || (qelMode == PAUSED && bTickWhilePaused);
    // Cleared before the ticks, so work counted while ticking and while drawing adds up to one
    // frame.
    statRenderablesVisited = statRenderablesDrawn = statVerticesDrawn = statTexturesBound = 0;
    statTexturePixels = statCollisionTests = statVertexBufferWrites = statUpdateVisuals = statTransforms = 0;
    if (ticking) tickServices(root);

    qelHooks->beginScene();
    qelHooks->clearLetterbox();
    if (root) qelHooks->drawRoot(root);
    if (ticking) {
        // Measured before the screenshot, console and overlay, so their cost stays out of the work
        // time and falls into overlayTime.
        measureFrame();
        qelHooks->takeScreenshot(root);  // before the console and the overlay are drawn
        qelHooks->drawConsole();
        if (debugLevel != 0) qelHooks->drawDebugOverlay();
    }
    qelHooks->endScene();
    marks.beforePresent = frameTimer.now();
    marks.overlayTime = marks.beforePresent - marks.afterDrawing;
    qelHooks->flip();
    if (ticking) {
        marks.afterPresent = frameTimer.now();
        frameTimer.wait();
        marks.afterWait = frameTimer.now();
    }
    qelHooks->clearTypedChar();
    // Served after the flip, so the current frame is finished first. A request raised during the
    // walk itself is cleared together with this one.
    if (bFreezeRequested) {
        // Normally raised in MODE_OK; from any other mode the walk goes down to FROZEN all the same.
        changeQELmode(FROZEN);
        bFreezeRequested = false;
    }
}

// The engine-mode step; false ends the frame without drawing.
bool Qel::modeStep() {
    // Leaving FROZEN takes two calls with an active window and a working device: the first
    // restores the presentation and steps to PAUSED, the second steps to MODE_OK, and the third
    // draws again.
    if (qelMode == FROZEN) {
        if (!bWindowActive) {
            frameTimer.sleepMilliseconds(100);
            return false;
        }
        int32_t level = qelHooks->testCooperativeLevel();
        if (level == QelHooks::kDeviceOk || level == QelHooks::kDeviceNotReset) {
            if (qelHooks->restorePresentation()) {
                changeQELmode(PAUSED);
            } else {
                // The mode stays FROZEN, so the next call tries again.
                logFrame(u"restorePresentation() failed. Aborting...");
                frameTimer.sleepMilliseconds(1000);
            }
        } else {
            logFrame(
                format(u"FROZEN dxDevice->TestCooperativeLevel() returned %s.", ErrorManager::getDXErrorString(level)));
            frameTimer.sleepMilliseconds(1000);
        }
        return false;
    }
    int32_t level = qelHooks->testCooperativeLevel();
    // A device that merely needs a reset also goes down to FROZEN, because only that branch
    // restores the presentation.
    if (level != QelHooks::kDeviceOk) {
        logFrame(format(qelMode == PAUSED ? u"PAUSED dxDevice->TestCooperativeLevel() returned %s."
                                          : u"OK dxDevice->TestCooperativeLevel() returned %s.",
                        ErrorManager::getDXErrorString(level)));
        changeQELmode(FROZEN);
        return false;
    }
    if (qelMode == PAUSED) {
        if (bWindowActive) {
            changeQELmode(MODE_OK);
            return false;
        }
        // This sleep paces the paused frame, which skips frameTimer.wait: about two draws a second
        // at most.
        if (!bTickWhilePaused) frameTimer.sleepMilliseconds(500);
        return true;
    }
    if (!bWindowActive) {
        changeQELmode(PAUSED);
        return false;
    }
    return true;
}

void Qel::tickServices(QelBase* root) {
    ++frameCounter;
    qelHooks->updateInput();
    qelHooks->updateAudio();
    marks.tickStart = frameTimer.now();
    marks.workStart = frameTimer.now();
    // Zero means no frame has been measured yet; the first interval then starts at this frame's
    // work instead of at clock zero.
    if (previousFrameTime == 0.0) previousFrameTime = marks.workStart;
    if (root) {
        qelHooks->updateRoot(root);
        qelHooks->updatePointerTracker(root);
        marks.afterScreens = frameTimer.now();
    }
    qelHooks->updateConsole();
    marks.afterConsole = frameTimer.now();
}

// The interval runs from one end of drawing to the next and so includes the previous frame's
// present and wait; the work runs from workStart to the end of drawing. With an interval of 0.02 s
// and work of 0.004 s, frameRate is 50 and unthrottledRate 250.
void Qel::measureFrame() {
    marks.afterDrawing = frameTimer.now();
    double interval = marks.afterDrawing - previousFrameTime;
    double work = marks.afterDrawing - marks.workStart;
    previousFrameTime = marks.afterDrawing;
    totalWorkTime += work;
    // Two equal clock readings would otherwise divide by zero; the limit caps both rates at
    // 100000.
    interval = std::max(interval, kMinInterval);
    work = std::max(work, kMinInterval);
    frameRate = 1.0 / interval;
    unthrottledRate = 1.0 / work;
    // The rings overwrite their oldest entry: frame 513 lands on index 1, where frame 1 was.
    const auto index = static_cast<size_t>(frameCounter % STAT_RING_SIZE);
    statRings[0][index] = static_cast<int32_t>(work * 1000.0);
    for (int32_t ring = 1; ring < 5; ++ring) statRings[ring][index] = qelHooks->residentBytes(ring);
}

void Qel::changeQELmode(int32_t target) {
    const char* method = "Qel::changeQELmode";
    logMethod(method, format(u"Change request from %d to %d (t=%.3lf).", qelMode, target, frameTimer.now()));
    if (bShuttingDown) {
        logMethod(method, u"Shutdown in progress -- ignoring.");
        return;
    }
    while (qelMode != target) {
        int32_t oldMode = qelMode;
        int32_t newMode = target > oldMode ? oldMode + 1 : oldMode - 1;
        // Set before anyone is told, so a handler that reads qelMode sees the new mode. A walk
        // from 3 to 1 makes two full rounds, 3 to 2 and 2 to 1.
        qelMode = newMode;
        logMethod(method, format(u"Changing mode from %d to %d.", oldMode, newMode));
        for (QelService service : {QelService::Audio, QelService::Graphics, QelService::Input})
            qelHooks->onQELmodeChange(service, oldMode, newMode);
        logMethod(method, format(u"Notifying %d objects.", objectList.countChildren()));
        // The next node is taken first, so an object may leave the list while it is told.
        for (BasicLink* node = objectList.firstChild; node;) {
            BasicLink* next = node->next;
            static_cast<ObjectListLink*>(node)->owner->onQELmodeChange(oldMode, newMode);
            node = next;
        }
    }
    logMethod(method, u"Mode change complete.");
}

double Qel::getFrameDelta() {
    // F11 wins when both keys are held. A step of 0.02 s becomes 0.1 s with F11 and 0.002 s with
    // F10.
    double delta = frameTimer.currentTick - frameTimer.previousTick;
    if (!bRelease) {
        if (qelHooks->isKeyHeld(kScanF11)) return delta * 5.0;
        if (qelHooks->isKeyHeld(kScanF10)) return delta / 10.0;
    }
    return delta;
}
