#pragma once
// One line of data/scenes/scenes.txt: a scene's name, its theme and what each decoration frame shows.
#include <string>
#include <vector>

namespace scenebuild {

struct FrameRecipe {
    enum Kind { kPortal, kHidden, kDress, kEmpty } kind = kEmpty;
    int track = 0;    // portal and hidden
    int section = 0;  // hidden
};

struct SceneRecipe {
    std::string scene;
    std::string theme;
    std::vector<FrameRecipe> frames;

    // The line of the scene in the recipe file's text; false with the reason (file line and fault) in error.
    static bool find(const std::string& text, const std::string& scene, SceneRecipe& out, std::string& error);
};

}  // namespace scenebuild
