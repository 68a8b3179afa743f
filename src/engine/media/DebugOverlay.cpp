/*
 * Draws engine statistics over the picture, chosen by bits of the debug level: 1 for the frame
 * line, 2 for the detailed lines and 4 for the graphs. debugOverlayLines and debugOverlayGraphs
 * only build text and points from the engine's counters and rings; drawDebugOverlay and drawGraphs
 * put them on screen. The work graph and the memory graphs share the bottom edge of the view and
 * run from the newest frame at the right towards older ones at the left.
 */
#include "engine/media/DebugOverlay.h"

#include <algorithm>
#include <iterator>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/MemoryFile.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/Camera.h"
#include "engine/media/Console.h"
#include "engine/media/FontGDI.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/QelAudio.h"
#include "engine/media/QelInput.h"
#include "engine/media/Sound.h"
#include "engine/media/SoundStream.h"
#include "engine/media/Texture.h"
#include "engine/media/TouchPoint.h"
#include "engine/media/VertexBuffer.h"

namespace {

// Truncates, so 0.0169 seconds shows as 16.
int32_t wholeMs(double seconds) { return static_cast<int32_t>(seconds * 1000.0); }

const char16_t* when(bool condition, const char16_t* text) { return condition ? text : u""; }

// The input lines: mode and pointer, four touch and mouse button rows, the pads and the touch points.
void addInputLines(const QelInput& input, std::vector<std::u16string>& lines) {
    lines.push_back(
        format(u"inputMode %d. mouse: %.3lf,%.3lf,%.3lf", input.inputMode, static_cast<double>(input.pointerPos.x),
               static_cast<double>(input.pointerPos.y), static_cast<double>(input.pointerPos.z)));
    for (int i = 0; i < 4; ++i) {
        // The touch may be null, so each use tests it first. The mouse columns derive their edges
        // by comparing this frame's button with the previous one.
        const TouchPoint* t = input.getTouch(i);
        const bool down = input.mouseButtons[i] != 0, before = input.mouseButtonsPrev[i] != 0;
        lines.push_back(format(u"button: %s %s %s | %s %s %s", std::u16string(when(t && t->pressed, u"DOWN")),
                               std::u16string(when(t && t->held, u"PRESSED")),
                               std::u16string(when(t && t->released, u"UP")),
                               std::u16string(when(down && !before, u"MDOWN")),
                               std::u16string(when(down, u"MPRESSED")), std::u16string(when(!down && before, u"MUP"))));
    }
    for (int j = 0; j < 4; ++j) {
        std::u16string presses = u"buttonPresses: ";
        // Each pad has a block of 48 key states from 256 on, of which the last 32 are its buttons:
        // pad 1 starts at 304 and its button 0 is at 320.
        for (int b = 0; b < 32; ++b)
            if (input.keyState[256 + 48 * j + 16 + b] & 0x80) presses += format(u"%d ", b);
        const Vector3 a = input.getJoystickAnalogue(j), p = input.getJoystickPad(j);
        lines.push_back(format(u"joystick %d: analogue=(%.3lf,%.3lf) pad=(%.3lf,%.3lf) %s", j,
                               static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(p.x),
                               static_cast<double>(p.y), presses));
    }
    // The first index without a touch point ends the list. The handler's address is cut to its low
    // 32 bits to fit the format.
    for (int i = 0; const TouchPoint* t = input.getTouch(i); ++i)
        lines.push_back(format(u"touch:%d tag:%08x state:%d pos:%.1lf, %.1lf %s usage:%d handled:%x", i, t->tag,
                               t->state, static_cast<double>(t->pos.x), static_cast<double>(t->pos.y),
                               std::u16string(when(t->dragged, u"DRAG")), t->usage,
                               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(t->handledBy))));
}

// Ring slots are taken modulo this number, so each ring must hold at least this many entries.
constexpr int32_t kGraphFrames = 512;
constexpr double kBytesPerMegabyte = 1048576.0;
constexpr uint32_t kWorkColour = 0xFFFF0000u, kPeriodColour = 0x80FF0000u;
constexpr uint32_t kMemoryColour = 0x8000FF00u, kLastMemoryColour = 0xFF00FF00u;

// The memory rings in stacking order, with their label names.
struct MemoryRing {
    int32_t ring;
    const char16_t* name;
};
// The order here is the order of stacking from the bottom up, not that of the ring numbers; the
// last entry also gets its own colour and the total label.
constexpr MemoryRing kMemoryRings[] = {{1, u"tex"}, {2, u"image"}, {4, u"stream"}, {3, u"sfx"}};

Vertex graphPoint(float x, double y, uint32_t colour) {
    Vertex v;
    v.x = x;
    v.y = static_cast<float>(y);
    v.color = UColor(colour);
    return v;
}

// The stacked megabytes of the first `upTo` memory rings (stacking order) at a ring index.
double stackedMegabytes(const OverlayRings& rings, int32_t index, size_t upTo) {
    // With upTo = 2 this adds rings 1 and 2, the "tex" and "image" entries.
    double total = 0.0;
    for (size_t i = 0; i < upTo; ++i) total += rings[kMemoryRings[i].ring][index] / kBytesPerMegabyte;
    return total;
}

void addWorkGraph(const OverlayRings& rings, int32_t newest, int32_t frames, const ViewRect& view,
                  double periodSeconds, OverlayGraphs& graphs) {
    OverlayStrip work;
    for (int32_t back = 0; back < frames; ++back) {
        // Adding the ring length keeps the index from going negative: newest 5 and back 10 give
        // 507.
        const int32_t index = (newest - back + kGraphFrames) % kGraphFrames;
        // One frame is one unit wide and the ring's value is used unscaled as the height, so this
        // graph ignores the scale of the memory graphs.
        work.points.push_back(graphPoint(view.right - back, view.bottom + rings[0][index], kWorkColour));
    }
    graphs.strips.push_back(std::move(work));
    const double periodY = view.bottom + periodSeconds * 1000.0;
    graphs.strips.push_back({{graphPoint(view.right - (kGraphFrames - 1), periodY, kPeriodColour),
                              graphPoint(view.right, periodY, kPeriodColour)}});
    graphs.labels.push_back({view.right, static_cast<float>(view.bottom + rings[0][newest]), kWorkColour,
                             format(u"%.0lfms", static_cast<double>(rings[0][newest]))});
}

}  // namespace

// Builds the graphs without touching the device. Strips and labels are appended in drawing order:
// work, period line, then the memory stack from the bottom up.
OverlayGraphs debugOverlayGraphs(const OverlayRings& rings, int64_t frameCounter, const ViewRect& view,
                                 double periodSeconds, float lineHeight) {
    OverlayGraphs graphs;
    // Before the first counted frame there is nothing to plot; returning here also ensures that
    // each strip below has at least one point.
    if (frameCounter <= 0) return graphs;
    const auto newest = static_cast<int32_t>(frameCounter % kGraphFrames);
    // Limits the strips to slots already written: after 10 frames they have 10 points, and from
    // 512 on the full width.
    const auto frames = static_cast<int32_t>(std::min<int64_t>(frameCounter, kGraphFrames));
    addWorkGraph(rings, newest, frames, view, periodSeconds, graphs);

    constexpr size_t kCount = std::size(kMemoryRings);
    // Only the newest total decides the scale, so older frames that used more memory can reach
    // above the top. From a scale of 1, a total of 300 in a view 200 high is halved once and drawn
    // 150 high.
    const double newestTotal = stackedMegabytes(rings, newest, kCount);
    // Halving ends at zero at the latest, which fits any rectangle whose top lies above its bottom.
    while (graphs.scale > 0.0 && view.bottom + newestTotal * graphs.scale > view.top) graphs.scale /= 2.0;
    for (size_t i = 0; i < kCount; ++i) {
        const uint32_t colour = i + 1 == kCount ? kLastMemoryColour : kMemoryColour;
        OverlayStrip strip;
        for (int32_t back = 0; back < frames; ++back) {
            const int32_t index = (newest - back + kGraphFrames) % kGraphFrames;
            // Strip i sums i + 1 rings, so each line lies on top of the ones before it and the
            // last one traces the total.
            strip.points.push_back(graphPoint(view.right - back,
                                              view.bottom + stackedMegabytes(rings, index, i + 1) * graphs.scale,
                                              colour));
        }
        // The front point is the newest frame, so the label sits at the right end of its line.
        const float y = strip.points.front().y;
        // The label gives this ring's own size although its height is the stacked one.
        const double value = rings[kMemoryRings[i].ring][newest] / kBytesPerMegabyte;
        graphs.labels.push_back({view.right, y, colour, format(u"%s %.1lf", std::u16string(kMemoryRings[i].name), value)});
        // The total goes one line above the last ring's label, at the top of the stack.
        if (i + 1 == kCount) graphs.labels.push_back({view.right, y + lineHeight, colour, format(u"%.1lfMB", newestTotal)});
        graphs.strips.push_back(std::move(strip));
    }
    return graphs;
}

// Collects the text for the bits set in level, so 3 gives both groups and 0 an empty list.
// Services that do not exist are left out or count as 0.
std::vector<std::u16string> debugOverlayLines(int32_t level) {
    std::vector<std::u16string> lines;
    if (!qel) return lines;
    const Qel& e = *qel;
    if (level & 1) {
        // The mean over all counted frames, in milliseconds; 0 before the first frame instead of a
        // division by zero.
        const double average = e.frameCounter ? e.totalWorkTime * 1000.0 / e.frameCounter : 0.0;
        const double audioCpu = e.pQelAudio ? e.pQelAudio->audioSystem().cpuPercent() : 0.0;
        lines.push_back(format(u"frame: fps=%.1lf(forced=%.1lf), avg=%.1lfms, accuracy=%.1lfms, audio=%.2lf%%",
                               e.unthrottledRate, e.frameRate, average, e.frameTimer.lateness * 1000.0, audioCpu));
    }
    if (level & 2) {
        const Qel::FrameMarks& m = e.marks;
        lines.push_back(format(u"global clock: %.3lf , delta %.3lf", e.frameTimer.currentTick,
                               e.frameTimer.currentTick - e.frameTimer.previousTick));
        // Most entries are the time between two marks of the frame, so moving a mark shifts time
        // from one entry to its neighbour; overlayTime is already a length of time.
        lines.push_back(format(
            u"tick(%2dms), console(%2dms), render(%2dms), hud(%2dms), present(%2dms), timerwait(%2dms), misc(%2dms)",
            wholeMs(m.afterScreens - m.workStart), wholeMs(m.afterConsole - m.afterScreens),
            wholeMs(m.afterDrawing - m.afterConsole), wholeMs(m.overlayTime), wholeMs(m.afterPresent - m.beforePresent),
            wholeMs(m.afterWait - m.afterPresent), wholeMs(m.tickStart - m.afterWait)));
        lines.push_back(format(u"%d/%d renderables, %d vertices, %d vbuffer writes, %d update visuals, %d invXforms, "
                               u"%d collisions",
                               e.statRenderablesDrawn, e.statRenderablesVisited, e.statVerticesDrawn,
                               e.statVertexBufferWrites, e.statUpdateVisuals, e.statTransforms, e.statCollisionTests));
        // Byte counts are shown in units of 1024. Bound textures are counted at 4 bytes a pixel:
        // 262144 pixels show as 1024K.
        lines.push_back(format(u"resident: %dK textures (%d used: %dK), %dK memoryimagefiles, %dK sounds, %dK streams, "
                               u"%dK memoryfiles.",
                               textureBytes / 1024, e.statTexturesBound, e.statTexturePixels * 4 / 1024,
                               memoryImageFileBytes / 1024, residentSoundBytes / 1024, residentStreamBytes / 1024,
                               memoryFileBytes / 1024));
        if (e.pQelInput) addInputLines(*e.pQelInput, lines);
    }
    return lines;
}

namespace {

// Each strip goes through a vertex buffer of its own, made and released within the frame.
void drawGraphs(const ViewRect& view, float lineHeight) {
    const OverlayGraphs graphs =
        debugOverlayGraphs(qel->statRings, qel->frameCounter, view, qel->frameTimer.period, lineHeight);
    for (const OverlayStrip& strip : graphs.strips) {
        const int32_t count = static_cast<int32_t>(strip.points.size());
        // A line needs two points, so in the first counted frame just the period line is drawn,
        // along with the labels.
        if (count < 2) continue;
        VertexBuffer buffer(count);
        std::copy(strip.points.begin(), strip.points.end(), buffer.vertices.get());
        buffer.write();
        buffer.draw(nullptr, PRIMITIVE_LINESTRIP, 0, count);
    }
    for (const OverlayLabel& label : graphs.labels)
        qel->pDebugFont->print(label.x, label.y, 0, label.colour, FontGDI::flagRight, label.text);
}

}  // namespace

// Borrows the console's camera, whether or not the console is visible, so that text and graphs are
// laid out in picture pixels. The camera has to be rendered first, because it sets the transforms
// the drawing below goes through; they are not put back here.
void drawDebugOverlay() {
    if (!qel || !qel->pConsole || !qel->pDebugFont) return;
    Camera* camera = qel->pConsole->camera;
    camera->render();
    const ViewRect view = camera->getViewRect(0);
    float width = 0, lineHeight = 0;
    // Measured for the line height; the width goes unused.
    qel->pDebugFont->getTextSize(width, lineHeight, u"");
    float y = view.top;
    for (const std::u16string& line : debugOverlayLines(qel->debugLevel)) {
        qel->pDebugFont->print(view.left, y, 0, 0xFFFFFFFFu, 0, line);
        // y grows upward, so each further line goes down from the top edge.
        y -= lineHeight;
    }
    if (qel->debugLevel & 4) drawGraphs(view, lineHeight);
}
