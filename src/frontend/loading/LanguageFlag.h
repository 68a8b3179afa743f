#pragma once
// One flag of the language choice: a sprite frame of "languageFlags" standing for a language. A press on it
// stores the language as the engine's default language and closes the choice.
#include <cstdint>

#include "engine/media/Renderable.h"
#include "frontend/menus/Navigable.h"

class LanguageFlag : public Renderable, public Navigable {
public:
    // The flag of language languageIndex (0 to 4) with frame skinIndex of "languageFlags"; a frame the
    // texture does not have is a failed assertion.
    LanguageFlag(int32_t languageIndex, int32_t skinIndex);

    // The pick: a press this frame with the pointer of the ticked screen inside the flag.
    void tick(double time, double dt) override;
    // Index 0: the flag's position in pointer coordinates of its screen; any other index (-1, -1, -1).
    void getNavigationPoint(Vector3& point, int32_t index) override;

    int32_t languageIndex = 0;
};
