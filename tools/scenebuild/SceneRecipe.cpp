/*
 * Looks up one scene's line in the recipe text and turns it into a theme and a list of frames. The
 * first line with the scene's name decides the result, and parseFrame() reads the words after the
 * theme, so the frames keep the order they are written in.
 */
#include "scenebuild/SceneRecipe.h"

#include <cstdio>
#include <sstream>

namespace scenebuild {

namespace {

bool parseFrame(const std::string& word, FrameRecipe& frame) {
    char tail = 0;
    if (word == "dress") frame.kind = FrameRecipe::kDress;
    else if (word == "empty") frame.kind = FrameRecipe::kEmpty;
    else if (std::sscanf(word.c_str(), "portal:%d%c", &frame.track, &tail) == 1) frame.kind = FrameRecipe::kPortal;
    else if (std::sscanf(word.c_str(), "hidden:%d:%d%c", &frame.track, &frame.section, &tail) == 2)
        frame.kind = FrameRecipe::kHidden;
    else return false;
    return frame.track >= 0 && frame.section >= 0;
}

}  // namespace

bool SceneRecipe::find(const std::string& text, const std::string& scene, SceneRecipe& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string name;
        if (!(words >> name) || name[0] == '#' || name != scene) continue;
        // Starts from an empty recipe, so frames the caller's object held before don't mix with
        // the new ones.
        out = {};
        out.scene = name;
        if (!(words >> out.theme)) {
            error = "line " + std::to_string(number) + ": no theme";
            return false;
        }
        for (std::string word; words >> word;) {
            FrameRecipe frame;
            if (!parseFrame(word, frame)) {
                error = "line " + std::to_string(number) + ": unknown frame '" + word + "'";
                return false;
            }
            out.frames.push_back(frame);
        }
        return true;
    }
    error = "no line for scene " + scene;
    return false;
}

}  // namespace scenebuild
