#include "engine/media/DebugOverlay.h"

#include "engine/foundation/Qel.h"
#include "engine/foundation/TextUtils.h"
#include "engine/media/Camera.h"
#include "engine/media/Console.h"
#include "engine/media/FontGDI.h"

namespace {

int32_t wholeMs(double seconds) { return static_cast<int32_t>(seconds * 1000.0); }

}  // namespace

std::vector<std::u16string> debugOverlayLines(int32_t level) {
    std::vector<std::u16string> lines;
    if (!qel) return lines;
    const Qel& e = *qel;
    if (level & 1) {
        const double average = e.frameCounter ? e.totalWorkTime * 1000.0 / e.frameCounter : 0.0;
        // The audio output reports no processor use of its own: shown as 0.
        lines.push_back(format(u"frame: fps=%.1lf(forced=%.1lf), avg=%.1lfms, accuracy=%.1lfms, audio=%.2lf%%",
                               e.unthrottledRate, e.frameRate, average, e.frameTimer.lateness * 1000.0, 0.0));
    }
    if (level & 2) {
        const Qel::FrameMarks& m = e.marks;
        lines.push_back(format(u"global clock: %.3lf , delta %.3lf", e.frameTimer.currentTick,
                               e.frameTimer.currentTick - e.frameTimer.previousTick));
        lines.push_back(format(
            u"tick(%2dms), console(%2dms), render(%2dms), hud(%2dms), present(%2dms), timerwait(%2dms), misc(%2dms)",
            wholeMs(m.afterScreens - m.workStart), wholeMs(m.afterConsole - m.afterScreens),
            wholeMs(m.afterDrawing - m.afterConsole), wholeMs(m.overlayTime), wholeMs(m.afterPresent - m.beforePresent),
            wholeMs(m.afterWait - m.afterPresent), wholeMs(m.tickStart - m.afterWait)));
        lines.push_back(format(u"%d/%d renderables, %d vertices, %d vbuffer writes, %d update visuals, %d invXforms, "
                               u"%d collisions",
                               e.statRenderablesDrawn, e.statRenderablesVisited, e.statVerticesDrawn,
                               e.statVertexBufferWrites, e.statUpdateVisuals, e.statTransforms, e.statCollisionTests));
    }
    return lines;
}

void drawDebugOverlay() {
    if (!qel || !qel->pConsole || !qel->pDebugFont) return;
    Camera* camera = qel->pConsole->camera;
    camera->render();
    const ViewRect view = camera->getViewRect(0);
    float width = 0, lineHeight = 0;
    qel->pDebugFont->getTextSize(width, lineHeight, u"");
    float y = view.top;
    for (const std::u16string& line : debugOverlayLines(qel->debugLevel)) {
        qel->pDebugFont->print(view.left, y, 0, 0xFFFFFFFFu, 0, line);
        y -= lineHeight;
    }
}
