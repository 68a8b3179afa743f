// scenebuild --scene NAME --sources DATA/scenes --out STAGE [--preview PREVIEW.png [--paths]]
// Paints the level scene NAME and its decoration atlas along the tracks of the design that names them, as
// the game computes those tracks, with the recipe line of NAME in DATA/scenes/scenes.txt, and writes
// STAGE/gfx/scene-NAME.jpg and STAGE/gfx/decoration-NAME.tga with their ".preload" records. --preview
// writes only a PNG of the scene with its frames over it (and the paths as thin lines with --paths), for
// looking at the art.
#include <cairo.h>

#include <cstdio>
#include <map>
#include <string>

#include "datakit/PictureFiles.h"
#include "engine/foundation/text/TextUtils.h"
#include "game/level/LevelDesign.h"
#include "scenebuild/SceneBuilder.h"
#include "scenebuild/SceneRecipe.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "scenebuild: %s\n", message.c_str());
    return 1;
}

const LevelDesign* findDesign(const std::string& scene) {
    const std::u16string picture = u"gfx/scene-" + utf8ToWString(scene) + u".jpg";
    for (int32_t i = 0; i < LevelDesign::count(); ++i)
        if (picture == LevelDesign::get(i).scenePicture) return &LevelDesign::get(i);
    return nullptr;
}

bool writeOutputs(const scenebuild::SceneBuilder& builder, const std::string& stage, const std::string& scene,
                  std::string& error) {
    const std::string scenePath = stage + "/gfx/scene-" + scene + ".jpg";
    const std::string atlasPath = stage + "/gfx/decoration-" + scene + ".tga";
    datakit::Picture atlas;
    std::vector<SkinTableEntry> frames;
    builder.decorationAtlas(atlas, frames);
    return datakit::writeJPG(scenePath, builder.scenePicture(), 90, error) &&
           datakit::writePreload(scenePath, {}, error) && datakit::writeTGA(atlasPath, atlas, error) &&
           datakit::writePreload(atlasPath, frames, error);
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "--paths") options[key] = "1";
        else if (i + 1 < argc) options[key] = argv[++i];
        else return fail("option " + key + " needs a value");
    }
    const std::string scene = options["--scene"], sources = options["--sources"];
    if (scene.empty() || sources.empty() || options["--out"].empty() == options["--preview"].empty())
        return fail("usage: see the head of tools/scenebuild/main.cpp");
    const LevelDesign* design = findDesign(scene);
    if (!design) return fail("no level design paints scene " + scene);
    std::vector<uint8_t> bytes;
    if (!datakit::readFileBytes(sources + "/scenes.txt", bytes)) return fail("cannot read " + sources + "/scenes.txt");
    scenebuild::SceneRecipe recipe;
    std::string error;
    if (!scenebuild::SceneRecipe::find(std::string(bytes.begin(), bytes.end()), scene, recipe, error))
        return fail("scenes.txt: " + error);
    scenebuild::SceneBuilder builder(*design, recipe, sources);
    if (!builder.paint(error)) return fail(scene + ": " + error);
    if (!options["--preview"].empty()) {
        cairo_surface_t* shot = builder.preview(options.count("--paths") != 0);
        const cairo_status_t status = cairo_surface_write_to_png(shot, options["--preview"].c_str());
        cairo_surface_destroy(shot);
        return status == CAIRO_STATUS_SUCCESS ? 0 : fail("cannot write " + options["--preview"]);
    }
    if (!writeOutputs(builder, options["--out"], scene, error)) return fail(scene + ": " + error);
    return 0;
}
