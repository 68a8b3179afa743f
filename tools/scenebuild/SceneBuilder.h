#pragma once
// Paints one level scene and its decoration frames from the design's tracks: the theme's ground and plants
// kept clear of the tracks and launch pads, the tracks painted along their paths (lower stretches first, so
// that raised ones bridge them), and per frame a tunnel portal, a deck or short tunnel over a hidden
// section, or foreground dressing; every frame is then cleared wherever it would hide a stretch that must
// stay in sight, and the raised stretches that ride over it are repainted on it.
#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datakit/Picture.h"
#include "engine/media/Texture.h"
#include "scenebuild/SceneRecipe.h"
#include "scenebuild/SceneTracks.h"

namespace scenebuild {

struct Theme;

// A decoration frame as painted: the full 800 x 600 layer and the depth key it is drawn with.
struct DecorationLayer {
    cairo_surface_t* surface = nullptr;
    float depth = 0;
};

class SceneBuilder {
public:
    // sources is the folder of scenes.txt, the theme grounds and props/.
    SceneBuilder(const LevelDesign& design, const SceneRecipe& recipe, std::string sources);
    ~SceneBuilder();

    // Paints the scene and the frames; false with the reason in error.
    bool paint(std::string& error);
    // The scene, opaque.
    datakit::Picture scenePicture() const;
    // The atlas of the frames, each cut to its painted pixels and placed so that it lands on them.
    void decorationAtlas(datakit::Picture& atlas, std::vector<SkinTableEntry>& frames) const;
    // The scene with every frame over it and, when asked, the tracks' paths as thin lines: for looking.
    cairo_surface_t* preview(bool paths) const;

private:
    bool paintProp(cairo_t* cr, const std::string& name, float x, float y, float scale, std::string& error);
    bool scatterProps(cairo_t* cr, std::string& error);
    void paintTracks(cairo_t* cr);
    bool paintFrame(const FrameRecipe& recipe, DecorationLayer& layer, std::string& error);
    void paintMound(cairo_t* cr, const SceneTrack& track, float from, float to, bool mouthAtStart, bool mouthAtEnd,
                    bool roundEnd);
    // Where the bridge over a short hidden section stands: its middle, the unit direction it spans, its
    // width, and whether a track crosses over on it.
    struct Overpass {
        float x, y, ax, ay, span;
        bool crossing;
    };
    Overpass overpass(const SceneTrack& track, int section, float depth) const;
    void paintRoads(cairo_t* cr);
    // A track whose tunnel mouth lies out of sight (under the HUD bar or beyond the picture's edge) runs into
    // a cutting between two banks on its last stretch in view, so that the player sees where it goes in.
    void paintCuttings(cairo_t* cr);
    void paintHidden(cairo_t* cr, const SceneTrack& track, int section, float depth);
    bool paintDressing(cairo_t* cr, float depth, std::string& error);
    void clearVisibleTrack(cairo_t* cr, float depth);
    void repaintRaisedTrack(DecorationLayer& layer);

    const LevelDesign& design;
    SceneRecipe recipe;
    std::string sources;
    const Theme* theme = nullptr;
    SceneTracks tracks;
    cairo_surface_t* scene = nullptr;
    std::vector<DecorationLayer> layers;
    std::map<std::string, void*> props;  // the props' documents (librsvg handles) by name
    uint32_t seed = 1;
    std::vector<Overpass> roads;  // the bridges that carry a lane
};

}  // namespace scenebuild
