#include "engine/media/TextWrap.h"

#include <algorithm>

#include "engine/media/FontQuad.h"
#include "engine/media/LanguageServices.h"
#include "engine/media/TextLine.h"
#include "engine/media/TextMarkup.h"

namespace {

constexpr size_t kNone = std::u16string::npos;

// The next break candidate after prev (kNone: none yet), reading left to right: the first '|' when it comes
// before the first space, else the first space.
size_t nextCandidateLeftToRight(const std::u16string& text, size_t prev) {
    size_t from = prev == kNone ? 0 : prev + 1;
    size_t bar = text.find(u'|', from);
    size_t sp = text.find(u' ', from);
    return bar < sp ? bar : sp;
}

// The same reading from the end: the last '|' when it lies after the last space, else the last space.
size_t nextCandidateRightToLeft(const std::u16string& text, size_t prev) {
    if (prev == 0) return kNone;
    size_t from = prev == kNone ? kNone : prev - 1;
    size_t bar = text.rfind(u'|', from);
    size_t sp = text.rfind(u' ', from);
    if (bar != kNone && (sp == kNone || bar > sp)) return bar;
    return sp;
}

// Where the next line ends: the last candidate whose piece still fits maxWidth, a bar that fits, or the
// first candidate when none fits; without candidates the whole text but the added space.
size_t findCut(FontQuad* font, float maxWidth, const std::u16string& text, bool rightToLeft) {
    size_t prev = kNone;
    for (;;) {
        size_t candidate = rightToLeft ? nextCandidateRightToLeft(text, prev) : nextCandidateLeftToRight(text, prev);
        if (candidate == kNone) return rightToLeft ? 0 : text.size() - 1;
        std::u16string piece = rightToLeft ? text.substr(candidate + 1) : text.substr(0, candidate);
        float width = 0, height = 0;
        font->getMarkupTextSize(width, height, piece);
        if (width > maxWidth) return prev != kNone && prev > 0 ? prev : candidate;
        if (text[candidate] == u'|') return candidate;
        prev = candidate;
    }
}

}  // namespace

TextWrap::TextWrap(FontQuad* font, float maxWidth, float lineStep, const std::u16string& text)
    : lineStep(lineStep < 0 ? float(font->fontHeight) : lineStep) {
    if (text.empty()) {
        appendChild(new TextLine(font, kNoMarkupColor, u""));
        return;
    }
    bool rightToLeft = currentReadsRightToLeft();
    std::u16string rest = rightToLeft ? u" " + text : text + u" ";
    uint32_t colour = kNoMarkupColor;
    int32_t lines = 0;
    while (!rest.empty()) {
        size_t cut = findCut(font, maxWidth, rest, rightToLeft);
        // The space or bar at the cut belongs to neither side.
        std::u16string line = rightToLeft ? rest.substr(cut + 1) : rest.substr(0, cut);
        rest = rightToLeft ? rest.substr(0, cut) : rest.substr(cut + 1);
        auto* textLine = new TextLine(font, colour, line);
        appendChild(textLine);
        colour = textLine->endColor;
        width = std::max(width, textLine->width);
        lines++;
    }
    height = this->lineStep * float(lines) - (this->lineStep - float(font->fontHeight));
}
