#pragma once
// The short text that pops up where points are earned: it grows, rises and fades out within a second,
// then removes itself.
#include <string>

#include "frontend/widgets/TextLabel.h"

class FloatingScoreText : public TextLabel {
public:
    // A text at (x, y, z) in the large font; the creator appends it to a parent.
    FloatingScoreText(float x, float y, float z, const std::u16string& text);
    // Grows with its age, rises 32 units a second, then ages as a label.
    void tick(double time, double dt) override;
};
