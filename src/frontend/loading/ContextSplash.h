#pragma once
// The maker's logo on black at start-up: it fades in, holds, fades out, and the screen closes itself after
// 3.5 seconds or at once on the skip key, Escape or a pointer press.
#include "engine/media/Context.h"

class ContextSplash : public Context {
public:
    // The black screen with the logo "vantorellogo:0" (fatal when missing) in the centre.
    ContextSplash();

    static constexpr double kDuration = 3.5;
    static constexpr double kLogoLifetime = 2.5;
    static constexpr double kLogoFadeIn = 0.25;
    static constexpr double kLogoFadeOut = 0.5;
};
