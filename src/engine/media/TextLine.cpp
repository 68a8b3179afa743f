/*
 * Splits a line at its colour markers into one TextSegment per non-empty run, adding up their
 * widths. The current colour carries from run to run and ends up in endColor.
 */
#include "engine/media/TextLine.h"

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/TextMarkup.h"
#include "engine/media/TextSegment.h"

TextLine::TextLine(FontQuad* font, uint32_t startColor, const std::u16string& line) {
    uint32_t colour = startColor;
    if (line.empty()) {
        // An empty line still gets one segment, with empty text, and passes its start colour on.
        auto* segment = new TextSegment(font, colour, u"");
        appendChild(segment);
        endColor = colour;
        return;
    }
    std::u16string_view rest = line;
    while (!rest.empty()) {
        size_t marker = rest.find(kColorMarker);
        std::u16string_view run = rest.substr(0, marker);
        if (!run.empty()) {
            auto* segment = new TextSegment(font, colour, std::u16string(run));
            width += segment->width;
            appendChild(segment);
        }
        if (marker == std::u16string_view::npos) break;
        // A marker cut off by the end of the line reads no further than the line: unreadable markup.
        std::u16string_view code = rest.substr(marker + 1, kMarkupCodeLength);
        if (!readMarkupColor(code, colour))
            QEL_FATAL("TextLine::TextLine", format(u"Couldn't extract markup from line '%s'", std::u16string(code)));
        // A successful read means the code had its full length, so this cannot remove more than
        // rest holds.
        rest.remove_prefix(marker + 1 + kMarkupCodeLength);
    }
    endColor = colour;
}
