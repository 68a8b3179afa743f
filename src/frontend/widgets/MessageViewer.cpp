/*
 * Messages are wrapped when they are added and kept as plain lines, so drawing needs no layout.
 * The tick turns the time since the last message into an opacity, and render applies it to the
 * alpha of the drawing colour. Opacity starts at 0, so nothing shows before the first tick.
 */
#include "frontend/widgets/MessageViewer.h"

#include <cmath>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/foundation/time/TimeKeeper.h"
#include "engine/media/FontQuad.h"
#include "engine/media/TextLine.h"
#include "engine/media/TextSegment.h"
#include "engine/media/TextWrap.h"
#include "engine/media/VirtualSize.h"
#include "frontend/app/Global.h"

namespace {

double engineClock() {
    return qel && qel->pTimeKeeper ? qel->pTimeKeeper->getTime() : 0.0;
}

}  // namespace

MessageViewer::MessageViewer() {
    wrapWidth = int32_t(currentVirtualSize().width) - 10;
    Global* global = getGlobal();
    font = global ? global->pFontMedium : nullptr;
    // Negative because y grows upwards; addMessage takes the absolute value where a line height is
    // needed.
    lineSpacing = font ? -float(font->fontHeight) : 0.0f;
}

void MessageViewer::addMessage(const std::u16string& text) {
    logMethod("MessageViewer::addMessage", format(u"> %s", text));
    if (font) {
        // The wrapped tree lives only in this block, so the text of its runs is copied into the
        // list. Without a font the message is kept whole, as one line.
        TextWrap wrapped(font, float(wrapWidth), std::fabs(lineSpacing), text);
        for (BasicLink* line = wrapped.firstChild; line; line = line->next)
            for (BasicLink* run = line->firstChild; run; run = run->next)
                lines.push_back(static_cast<TextSegment*>(run)->text);
    } else {
        lines.push_back(text);
    }
    while (lines.size() > maxLines) lines.pop_front();
    lastMessageTime = engineClock();
}

void MessageViewer::tick(double, double) {
    if (showTime <= 0) {
        opacity = 1;
        return;
    }
    // With a message at 10 and a showTime of 5 the end is 15: at 14.25 the fraction is 0.25 and
    // the opacity 0.75, and from 15 on it is 0.
    const double end = lastMessageTime + showTime;
    double fraction = engineClock() - (end - 1);
    if (fraction < 0) fraction = 0;
    if (fraction > 1) fraction = 1;
    opacity = float(1 - fraction);
}

void MessageViewer::render() {
    if (suppressed || opacity <= 0 || !font) return;
    const uint32_t alpha = uint32_t(float(colour.getA()) * opacity);
    const UColor drawing((colour.value & 0x00FFFFFFu) | alpha << 24);
    // Half of each colour channel, the alpha kept.
    const UColor dimmed((drawing.value & 0xFF000000u) | (drawing.value >> 1 & 0x007F7F7Fu));
    float y = origin.y;
    // Raises the first line so that the newest lands on origin.y: three lines at a spacing of -20
    // start 40 above it.
    if (bottomAligned) y -= float(lines.size() - 1) * lineSpacing;
    y = std::trunc(y);
    size_t index = 0;
    for (const std::u16string& line : lines) {
        // The index is raised before the comparison, so it equals the size at the last line.
        const bool newest = ++index == lines.size();
        const UColor c = dimOlderLines && !newest ? dimmed : drawing;
        font->print(origin.x, y, origin.z, c.value, uint32_t(textFlags), line);
        y += lineSpacing;
    }
}
