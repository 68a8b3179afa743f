#include "FontSpec.h"

const std::vector<FontSpec>& fontSpecs() {
    // The capital and small-letter tops, the space and the spacing are the values the game's loader gives
    // each font; line height and baseline follow from the pages (tallest frame, height of 'A').
    static const std::vector<FontSpec> specs = {
        {"font-tiny", FaceRole::Sans, 9, 7, 0, 0, 3, 1, 0, 1.0f, 1.3f, 33, {223}, false, false},
        // The small font keeps 5 rows below its baseline: a line set on the screen's bottom edge by its
        // line box (the credits' version, the hints) then stands clear of the edge with its drop shadow.
        {"font-small", FaceRole::Sans, 17, 12, 4, 7, 3, 0, 0, 1.0f, 1.3f, 0, {256}, true, false},
        {"font-medium", FaceRole::SansBold, 18, 14, 2, 5, 6, 0, 0, 1.0f, 1.1f, 0, {256}, true, true},
        // The medium outlined font is narrow: the map centres every world name under its station, and the longest
        // names of the stations nearest the picture's edges must still lie inside it.
        {"font-mediumoutline", FaceRole::Round, 23, 18, 4, 7, 6, -1, 1.5, 0.69f, 1.3f, 0, {256}, true, true},
        // The outlined fonts' outlines are solid (coverage curve 1.3) and the large one's is 2.5 wide with its
        // fill as tall as before, so the pale pop-up texts read on bright grass and sky even when small.
        {"font-largeoutline", FaceRole::Round, 38, 31, 6, 13, 16, -2, 2.5, 1.0f, 1.3f, 0, {128, 128}, true, true},
    };
    return specs;
}
