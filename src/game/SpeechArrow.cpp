/*
 * Plain setters over public fields; the box starts in arrowColor's default colour.
 */
#include "game/SpeechArrow.h"

SpeechArrow::SpeechArrow() {
    color = 0xFFFFECBFu;
}

void SpeechArrow::setText(const std::u16string& newText) {
    text = newText;
}

void SpeechArrow::pointAt(float x, float y, float z) {
    target = {x, y, z};
}
