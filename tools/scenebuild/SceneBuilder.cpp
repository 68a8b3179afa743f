#include "scenebuild/SceneBuilder.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <utility>

#include "datakit/PictureFiles.h"
#include "datakit/SvgRaster.h"
#include "game/level/LevelDesign.h"
#include "scenebuild/TrackPainter.h"

namespace scenebuild {

struct Theme {
    const char* name;
    const char* ground;
    std::vector<std::pair<const char*, int>> props;  // prop and weight
    uint32_t hill, hillDark, hillLight;
};

namespace {

// The grounds and plants of the worlds, and the colours of their hills. Each plant, rock and house comes in
// variants of its own shape, size and colour, so that no scene repeats one picture over and over.
const Theme kThemes[] = {
    {"meadow", "meadow.svg",
     {{"tree", 2}, {"tree-oval", 2}, {"tree-wide", 1}, {"bush", 2}, {"bush-round", 1}, {"bush-low", 1}, {"flowers", 4},
      {"house", 1}, {"house-barn", 1}, {"rock", 1}, {"pond", 1}},
     0x6aa844, 0x2e5a1e, 0xa8d878},
    {"hills", "hills.svg",
     {{"tree", 2}, {"tree-oval", 1}, {"tree-wide", 1}, {"pine", 2}, {"pine-slim", 1}, {"pine-round", 1}, {"bush", 1},
      {"bush-round", 1}, {"bush-low", 1}, {"rock", 1}, {"rock-flat", 1}, {"house-cottage", 1}, {"pond", 1}},
     0x5f9a44, 0x2e5a22, 0x98cc74},
    {"mountains", "mountains.svg",
     {{"pine", 2}, {"pine-slim", 2}, {"pine-round", 1}, {"rock", 2}, {"rock-flat", 2}, {"rock-pair", 1},
      {"bush-low", 1}},
     0x9a9484, 0x4e473a, 0xd4d0c4},
    {"north", "north.svg", {{"snowpine", 2}, {"snowpine-slim", 2}, {"snowpine-round", 2}, {"rock", 1}, {"rock-pair", 1}},
     0xdfe8ec, 0x6a8494, 0xffffff},
    {"autumn", "autumn.svg",
     {{"autumn", 2}, {"autumn-oval", 2}, {"autumn-wide", 1}, {"tree", 1}, {"tree-oval", 1}, {"bush", 1},
      {"bush-low", 1}, {"house", 1}, {"house-cottage", 1}, {"rock", 1}, {"rock-flat", 1}, {"pond", 1}},
     0xa8944c, 0x5e4a22, 0xdcc884},
};

// A prop's family: its name up to the variant's dash ("house-barn" is a house).
std::string family(const char* name) {
    const char* dash = std::strchr(name, '-');
    return dash ? std::string(name, size_t(dash - name)) : std::string(name);
}

constexpr float kBeyondTunnel = 150;  // the scene's rails run this far into the hill
constexpr float kMoundLength = 200;   // and the hill a little further
constexpr float kMoundWidth = 76;
constexpr float kClearWidth = 36;     // around a stretch a frame must leave in sight
constexpr float kClearFeather = 4;    // and the width of each step of its soft edge
constexpr int kClearFeatherSteps = 3;
constexpr float kPadClearing = 30;    // the launch pad's level spot
constexpr float kRoadReach = 170;     // a lane's length each side of its bridge
constexpr float kLongHidden = 70;     // a hidden stretch this long runs through a hump, a shorter one under a bridge
constexpr uint32_t kStone = 0xb8ae98, kStoneDark = 0x4e473a;
// The part of the picture the player sees: the level's camera looks 16 units above the picture's centre, so
// the bottom 20 picture pixels lie below the screen, and the HUD bar's 40 units cover the top 30.
constexpr float kViewTop = 30, kViewBottom = 580;
constexpr float kCuttingLead = 150;   // a cutting towards a tunnel out of sight starts this far inside the view
constexpr float kCuttingWidth = 150;  // the banks' width across the track

void colour(cairo_t* cr, uint32_t rgb, double alpha = 1) {
    cairo_set_source_rgba(cr, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

cairo_surface_t* newLayer() {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600);
}

// Cairo's premultiplied pixels as straight alpha.
datakit::Picture toPicture(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    datakit::Picture picture(800, 600);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < 600; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int32_t x = 0; x < 800; ++x) {
            const uint32_t p = row[x], a = p >> 24;
            uint32_t out = a << 24;
            if (a)
                for (int shift = 0; shift < 24; shift += 8)
                    out |= std::min<uint32_t>(255, ((p >> shift & 0xFF) * 255 + a / 2) / a) << shift;
            picture.at(x, y) = out;
        }
    }
    return picture;
}

// The unit direction of the track at a distance.
void headingAt(const SceneTrack& track, float distance, float& dx, float& dy) {
    const TrackPoint a = track.at(distance - 4), b = track.at(distance + 4);
    dx = b.x - a.x;
    dy = b.y - a.y;
    const float len = std::hypot(dx, dy);
    if (len > 0) dx /= len, dy /= len;
    else dx = 1, dy = 0;
}

// The tunnel mouth at a point, opening into the hill along (dx, dy): a stone face across the track and a
// dark arch with its ring of stones.
void paintMouth(cairo_t* cr, float x, float y, float dx, float dy) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, std::atan2(dy, dx));
    // Local axes: u into the hill, v across the track.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, -30, 13, 60);
    colour(cr, kStone);
    cairo_fill_preserve(cr);
    colour(cr, kStoneDark);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    colour(cr, kStoneDark, 0.5);
    for (float v = -22; v <= 22; v += 11) {
        cairo_move_to(cr, 0, v);
        cairo_line_to(cr, 13, v);
    }
    cairo_stroke(cr);
    // The arch: the forward half of an ellipse, dark inside.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_scale(cr, 21.0 / 18.0, 1);
    cairo_arc(cr, 0, 0, 18, -std::numbers::pi / 2, std::numbers::pi / 2);
    cairo_restore(cr);
    cairo_close_path(cr);
    cairo_pattern_t* dark = cairo_pattern_create_linear(0, 0, 21, 0);
    cairo_pattern_add_color_stop_rgb(dark, 0, 0.16, 0.12, 0.09);
    cairo_pattern_add_color_stop_rgb(dark, 1, 0.04, 0.03, 0.02);
    cairo_set_source(cr, dark);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(dark);
    colour(cr, kStoneDark);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    colour(cr, 0xd8d0bc);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A small random number generator of our own, so that the scenes come out the same everywhere.
float nextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state % 100000) / 100000.0f;
}

// The distances 0, 2, 4 ... to `to`, with each hidden section's ends, for cutting a track into stretches.
std::vector<float> stations(const SceneTrack& track, float to) {
    std::vector<float> out;
    for (float d = 0; d < to; d += 2) out.push_back(d);
    out.push_back(to - 0.01f);
    for (const auto& [start, end] : track.design->hiddenSections) {
        out.push_back(start - 0.01f);
        out.push_back(end);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::remove_if(out.begin(), out.end(), [&](float d) { return d < 0 || d > to; }), out.end());
    return out;
}

// The runs of consecutive stations that pass the test, as polylines.
template <typename Test>
std::vector<std::vector<TrackPoint>> runs(const SceneTrack& track, float to, Test test) {
    std::vector<std::vector<TrackPoint>> out;
    bool open = false;
    for (float d : stations(track, to)) {
        const TrackPoint p = track.at(d);
        if (!test(p)) {
            open = false;
            continue;
        }
        if (!open) out.emplace_back();
        open = true;
        out.back().push_back(p);
    }
    out.erase(std::remove_if(out.begin(), out.end(), [](const auto& run) { return run.size() < 2; }), out.end());
    return out;
}

}  // namespace

SceneBuilder::SceneBuilder(const LevelDesign& levelDesign, const SceneRecipe& sceneRecipe, std::string sourceFolder)
    : design(levelDesign), recipe(sceneRecipe), sources(std::move(sourceFolder)), tracks(levelDesign) {
    for (const Theme& t : kThemes)
        if (recipe.theme == t.name) theme = &t;
    for (char c : recipe.scene) seed = seed * 31 + uint8_t(c);
}

SceneBuilder::~SceneBuilder() {
    if (scene) cairo_surface_destroy(scene);
    for (DecorationLayer& layer : layers) cairo_surface_destroy(layer.surface);
    for (auto& [name, handle] : props) g_object_unref(handle);
}

bool SceneBuilder::paint(std::string& error) {
    if (!theme) {
        error = "unknown theme '" + recipe.theme + "'";
        return false;
    }
    if (recipe.frames.size() != design.decorationDepths.size()) {
        error = "the design places " + std::to_string(design.decorationDepths.size()) + " frames, the recipe has " +
                std::to_string(recipe.frames.size());
        return false;
    }
    std::vector<uint8_t> bytes;
    const std::string groundFile = sources + "/" + theme->ground;
    if (!datakit::readFileBytes(groundFile, bytes)) {
        error = "cannot read '" + groundFile + "'";
        return false;
    }
    datakit::Picture ground;
    if (!datakit::rasteriseSvg(std::string(bytes.begin(), bytes.end()), 800, 600, ground, error)) return false;
    scene = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
    cairo_surface_flush(scene);
    unsigned char* data = cairo_image_surface_get_data(scene);
    for (int32_t y = 0; y < 600; ++y)
        std::memcpy(data + size_t(y) * size_t(cairo_image_surface_get_stride(scene)), &ground.at(0, y), 800 * 4);
    cairo_surface_mark_dirty(scene);
    cairo_t* cr = cairo_create(scene);
    // The launch pads' level spots: trodden gravel with a soft rim.
    for (const auto& [x, y] : tracks.launchPads) {
        cairo_pattern_t* spot = cairo_pattern_create_radial(x - 8, y - 8, 4, x, y, kPadClearing + 6);
        cairo_pattern_add_color_stop_rgba(spot, 0, 0.84, 0.78, 0.62, 1);
        cairo_pattern_add_color_stop_rgba(spot, 0.75, 0.74, 0.68, 0.52, 1);
        cairo_pattern_add_color_stop_rgba(spot, 1, 0.74, 0.68, 0.52, 0);
        cairo_set_source(cr, spot);
        cairo_arc(cr, x, y, kPadClearing + 6, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        cairo_pattern_destroy(spot);
    }
    paintRoads(cr);
    paintCuttings(cr);
    const bool ok = scatterProps(cr, error);
    if (ok) paintTracks(cr);
    cairo_destroy(cr);
    if (!ok) return false;
    for (size_t f = 0; f < recipe.frames.size(); ++f) {
        layers.push_back({newLayer(), design.decorationDepths[f]});
        if (!paintFrame(recipe.frames[f], layers.back(), error)) return false;
    }
    return true;
}

bool SceneBuilder::paintProp(cairo_t* cr, const std::string& name, float x, float y, float scale, std::string& error) {
    auto found = props.find(name);
    if (found == props.end()) {
        std::vector<uint8_t> bytes;
        const std::string file = sources + "/props/" + name + ".svg";
        if (!datakit::readFileBytes(file, bytes)) {
            error = "cannot read '" + file + "'";
            return false;
        }
        GError* gerror = nullptr;
        RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &gerror);
        if (!handle) {
            error = file + ": " + (gerror ? gerror->message : "unreadable");
            if (gerror) g_error_free(gerror);
            return false;
        }
        found = props.emplace(name, handle).first;
    }
    RsvgHandle* handle = static_cast<RsvgHandle*>(found->second);
    double w = 0, h = 0;
    GError* gerror = nullptr;
    bool ok = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h);
    if (ok) {
        // The prop stands with the middle of its bottom edge on the point.
        const RsvgRectangle at{x - w * scale / 2, y - h * scale, w * scale, h * scale};
        ok = rsvg_handle_render_document(handle, cr, &at, &gerror);
    }
    if (!ok) error = name + ".svg: " + (gerror ? gerror->message : "no size");
    if (gerror) g_error_free(gerror);
    return ok;
}

bool SceneBuilder::scatterProps(cairo_t* cr, std::string& error) {
    int totalWeight = 0;
    for (const auto& prop : theme->props) totalWeight += prop.second;
    struct Placed {
        const char* name;
        float x, y, scale;
    };
    std::vector<Placed> chosen;
    std::map<std::string, int> counts;
    for (int attempt = 0; attempt < 3000 && chosen.size() < 90; ++attempt) {
        int pick = int(nextRandom(seed) * float(totalWeight));
        const char* name = theme->props.back().first;
        for (const auto& [prop, weight] : theme->props) {
            if (pick < weight) {
                name = prop;
                break;
            }
            pick -= weight;
        }
        const std::string kind = family(name);
        const bool big = kind == "pond" || kind == "house";
        if (big && counts[kind] >= 2) continue;
        const float scale = big ? 0.85f + 0.3f * nextRandom(seed) : 0.7f + 0.6f * nextRandom(seed);
        const float radius = (std::strcmp(name, "pond") == 0 ? 36.0f : big ? 24.0f : 18.0f) * scale;
        const float x = 10 + 780 * nextRandom(seed), y = 20 + 580 * nextRandom(seed);
        const float cx = x, cy = y - radius * 0.8f;
        if (tracks.distanceToTracks(cx, cy, kMoundLength) < radius + 18) continue;
        const bool nearPad = std::any_of(tracks.launchPads.begin(), tracks.launchPads.end(), [&](const auto& pad) {
            return std::hypot(pad.first - cx, pad.second - cy) < radius + kPadClearing + 14;
        });
        const bool crowded = std::any_of(chosen.begin(), chosen.end(), [&](const Placed& p) {
            return std::hypot(p.x - x, p.y - y) < (radius + 16) * 0.9f;
        });
        // Nothing grows where a bridge or a hump stands over a hidden section.
        const bool underCover = std::any_of(tracks.tracks.begin(), tracks.tracks.end(), [&](const SceneTrack& t) {
            return std::any_of(t.design->hiddenSections.begin(), t.design->hiddenSections.end(), [&](const auto& h) {
                const TrackPoint m = t.at((h.first + h.second) / 2);
                return std::hypot(m.x - cx, m.y - cy) < radius + 60;
            });
        });
        const bool onRoad = std::any_of(roads.begin(), roads.end(), [&](const Overpass& r) {
            const float along = (cx - r.x) * r.ax + (cy - r.y) * r.ay;
            const float across = std::fabs((cx - r.x) * -r.ay + (cy - r.y) * r.ax);
            return std::fabs(along) < kRoadReach && across < r.span / 2 + radius;
        });
        if (nearPad || crowded || underCover || onRoad) continue;
        chosen.push_back({name, x, y, scale});
        ++counts[kind];
    }
    // Back to front.
    std::sort(chosen.begin(), chosen.end(), [](const Placed& a, const Placed& b) { return a.y < b.y; });
    for (const Placed& p : chosen)
        if (!paintProp(cr, p.name, p.x, p.y, p.scale, error)) return false;
    return true;
}

void SceneBuilder::paintTracks(cairo_t* cr) {
    // The stretches in bands of depth, lowest first, so that a raised stretch is painted over a lower one
    // it crosses.
    std::vector<std::pair<int, std::vector<TrackPoint>>> bands;
    for (const SceneTrack& track : tracks.tracks) {
        const std::vector<TrackPoint> line = track.piece(0, track.design->tunnelLambda + kBeyondTunnel);
        TrackPainter::paintBank(cr, line);
        int band = -1;
        for (const TrackPoint& p : line) {
            const int b = int(p.depth / 4);
            if (b != band) {
                if (!bands.empty() && band >= 0) bands.back().second.push_back(p);
                bands.push_back({b, {}});
                band = b;
            }
            bands.back().second.push_back(p);
        }
    }
    std::stable_sort(bands.begin(), bands.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& band : bands) TrackPainter::paintTrack(cr, band.second);
}

bool SceneBuilder::paintFrame(const FrameRecipe& frame, DecorationLayer& layer, std::string& error) {
    if ((frame.kind == FrameRecipe::kPortal || frame.kind == FrameRecipe::kHidden) &&
        size_t(frame.track) >= tracks.tracks.size()) {
        error = "the design has no track " + std::to_string(frame.track);
        return false;
    }
    cairo_t* cr = cairo_create(layer.surface);
    bool ok = true;
    if (frame.kind == FrameRecipe::kPortal) {
        const SceneTrack& track = tracks.tracks[size_t(frame.track)];
        const float tunnel = track.design->tunnelLambda;
        paintMound(cr, track, tunnel, tunnel + kMoundLength, true, false, true);
    } else if (frame.kind == FrameRecipe::kHidden) {
        const SceneTrack& track = tracks.tracks[size_t(frame.track)];
        if (size_t(frame.section) >= track.design->hiddenSections.size()) {
            error = "track " + std::to_string(frame.track) + " has no hidden section " + std::to_string(frame.section);
            ok = false;
        } else {
            paintHidden(cr, track, frame.section, layer.depth);
        }
    } else if (frame.kind == FrameRecipe::kDress) {
        ok = paintDressing(cr, layer.depth, error);
    }
    if (ok) clearVisibleTrack(cr, layer.depth);
    cairo_destroy(cr);
    if (ok) repaintRaisedTrack(layer);
    return ok;
}

void SceneBuilder::paintMound(cairo_t* cr, const SceneTrack& track, float from, float to, bool mouthAtStart,
                              bool mouthAtEnd, bool roundEnd) {
    const std::vector<TrackPoint> line = track.piece(from, to);
    if (line.size() < 2) return;
    cairo_push_group(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Round ends: beside a mouth the hill bulges round the cut the track in sight leaves through it.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The hill: a band from the mouth on, and knolls of varying size along it behind the mouths.
    std::vector<float> knolls;
    uint32_t shape = seed ^ uint32_t(from * 13);
    for (size_t i = 0; i < line.size(); ++i) knolls.push_back(6 + 14 * nextRandom(shape));
    auto body = [&](float width) {
        cairo_new_path(cr);
        TrackPainter::addPolyline(cr, line);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
        const float inset = width / 2 + 6;
        for (size_t i = 0; i < line.size(); ++i) {
            const bool endKnoll = roundEnd && i + 1 == line.size();
            if (!endKnoll && (line[i].distance < from + inset || (mouthAtEnd && line[i].distance > to - inset) ||
                              (!roundEnd && line[i].distance > to - inset)))
                continue;
            cairo_new_path(cr);
            cairo_arc(cr, line[i].x, line[i].y, width / 2 + (endKnoll ? 0 : knolls[i]), 0, 2 * std::numbers::pi);
            cairo_fill(cr);
        }
    };
    // A see-through layer of the hill's shape is painted opaque in a group of its own and laid on as a
    // whole: the band and the knolls overlap, and each laid on with its own alpha would ring the hill with
    // the seams of the overlaps.
    auto shade = [&](uint32_t rgb, double alpha, float width, double dx, double dy) {
        cairo_push_group(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_translate(cr, dx, dy);
        colour(cr, rgb);
        body(width);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    };
    shade(0x102008, 0.25, kMoundWidth + 4, 7, 9);
    colour(cr, theme->hillDark);
    body(kMoundWidth + 5);
    colour(cr, theme->hill);
    body(kMoundWidth);
    // Light from the top left: a lighter crest inside the hill, a darker foot below it, each in soft steps.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    for (int step = 0; step < 4; ++step) {
        const float k = float(step) / 4;
        shade(theme->hillDark, 0.12, kMoundWidth * (1 - 0.12f * k), 9 + 4 * k, 11 + 5 * k);
        shade(theme->hillLight, 0.09, kMoundWidth * (0.7f - 0.12f * k), -5 - 3 * k, -6 - 3 * k);
    }
    // Tufts along the crest.
    uint32_t state = seed ^ uint32_t(from * 7);
    for (size_t i = 2; i < line.size(); i += 3) {
        const float side = (nextRandom(state) - 0.5f) * (kMoundWidth - 30);
        float dx = 0, dy = 0;
        headingAt(track, line[i].distance, dx, dy);
        const float x = line[i].x - dy * side, y = line[i].y + dx * side;
        colour(cr, theme->hillDark, 0.45);
        cairo_arc(cr, x + 1.5, y + 1.5, 4 + 3 * nextRandom(state), 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        colour(cr, theme->hillLight, 0.6);
        cairo_arc(cr, x - 1, y - 1, 2.5, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    float dx = 0, dy = 0;
    if (mouthAtStart) {
        headingAt(track, from + 4, dx, dy);
        paintMouth(cr, line.front().x, line.front().y, dx, dy);
    }
    if (mouthAtEnd) {
        headingAt(track, to - 4, dx, dy);
        paintMouth(cr, line.back().x, line.back().y, -dx, -dy);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void SceneBuilder::paintCuttings(cairo_t* cr) {
    const auto inView = [](const TrackPoint& p, float inset) {
        return p.x >= inset && p.x < 800 - inset && p.y >= kViewTop + inset && p.y < kViewBottom - inset;
    };
    for (const SceneTrack& track : tracks.tracks) {
        const float tunnel = track.design->tunnelLambda;
        if (inView(track.at(tunnel), 30)) continue;
        // Where the track last leaves the view before the tunnel.
        float leave = tunnel;
        while (leave > 0 && !inView(track.at(leave), 0)) leave -= 4;
        const float from = std::max(0.0f, leave - kCuttingLead);
        const std::vector<TrackPoint> line = track.piece(from, tunnel + kBeyondTunnel);
        if (line.size() < 2) continue;
        // The banks rise from the ground over the first stretch: discs that grow along the track.
        const auto banks = [&](float width) {
            for (const TrackPoint& p : line) {
                const float rise = std::clamp((p.distance - from) / 110.0f, 0.0f, 1.0f);
                const float r = width / 2 * rise * rise * (3 - 2 * rise);
                if (r < 1) continue;
                cairo_new_path(cr);
                cairo_arc(cr, p.x, p.y, r, 0, 2 * std::numbers::pi);
                cairo_fill(cr);
            }
        };
        const auto cut = [&](float width, float lead) {
            std::vector<TrackPoint> inner;
            for (const TrackPoint& p : line)
                if (p.distance >= from + lead) inner.push_back(p);
            if (inner.size() < 2) return;
            cairo_new_path(cr);
            TrackPainter::addPolyline(cr, inner);
            cairo_set_line_width(cr, width);
            cairo_stroke(cr);
        };
        cairo_save(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Each see-through layer is painted opaque in a group and laid on whole, so overlaps leave no seams.
        const auto layer = [&](uint32_t rgb, double alpha, double dx, double dy, const std::function<void()>& shape) {
            cairo_push_group(cr);
            cairo_translate(cr, dx, dy);
            colour(cr, rgb);
            shape();
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        };
        layer(0x102008, 0.25, 7, 9, [&] { banks(kCuttingWidth + 4); });
        colour(cr, theme->hillDark);
        banks(kCuttingWidth + 5);
        colour(cr, theme->hill);
        banks(kCuttingWidth);
        layer(theme->hillLight, 0.25, -6, -7, [&] { banks(kCuttingWidth * 0.6f); });
        // The cut: stone walls going down to a gravel floor, shaded from the top left.
        colour(cr, kStoneDark);
        cut(74, 55);
        colour(cr, kStone);
        cut(68, 60);
        layer(kStoneDark, 0.35, 5, 6, [&] { cut(58, 64); });
        colour(cr, 0x8a7c62);
        cut(50, 66);
        cairo_restore(cr);
    }
}

SceneBuilder::Overpass SceneBuilder::overpass(const SceneTrack& track, int section, float depth) const {
    // Along the track that crosses the hidden stretch there, else straight across it.
    const auto [start, end] = track.design->hiddenSections[size_t(section)];
    const std::vector<TrackPoint> under = track.piece(start, end);
    const TrackPoint middle = track.at((start + end) / 2);
    Overpass out{middle.x, middle.y, 0, 0, end - start + 2, false};
    headingAt(track, (start + end) / 2, out.ay, out.ax);
    out.ay = -out.ay;
    for (const SceneTrack& other : tracks.tracks) {
        for (const TrackPoint& p : other.samples) {
            if (p.distance > other.design->tunnelLambda || p.depth < std::fabs(depth) ||
                std::hypot(p.x - middle.x, p.y - middle.y) > 14)
                continue;
            float dx = 0, dy = 0;
            headingAt(other, p.distance, dx, dy);
            float reach = 0;
            for (const TrackPoint& u : under) reach = std::max(reach, std::fabs((u.x - p.x) * -dy + (u.y - p.y) * dx));
            return {p.x, p.y, dx, dy, std::clamp(2 * reach + 4, 36.0f, 70.0f), true};
        }
    }
    return out;
}

void SceneBuilder::paintRoads(cairo_t* cr) {
    // The lane that a bridge with no track on it carries, fading out into the fields on both sides.
    for (size_t f = 0; f < recipe.frames.size(); ++f) {
        const FrameRecipe& frame = recipe.frames[f];
        if (frame.kind != FrameRecipe::kHidden || size_t(frame.track) >= tracks.tracks.size()) continue;
        const SceneTrack& track = tracks.tracks[size_t(frame.track)];
        if (size_t(frame.section) >= track.design->hiddenSections.size()) continue;
        const auto [start, end] = track.design->hiddenSections[size_t(frame.section)];
        const Overpass bridge = overpass(track, frame.section, design.decorationDepths[f]);
        if (end - start >= kLongHidden || bridge.crossing) continue;
        roads.push_back(bridge);
        const float reach = kRoadReach;
        cairo_pattern_t* fade = cairo_pattern_create_linear(bridge.x - bridge.ax * reach, bridge.y - bridge.ay * reach,
                                                            bridge.x + bridge.ax * reach, bridge.y + bridge.ay * reach);
        cairo_pattern_add_color_stop_rgba(fade, 0, 0.80, 0.72, 0.52, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0.3, 0.80, 0.72, 0.52, 1);
        cairo_pattern_add_color_stop_rgba(fade, 0.7, 0.80, 0.72, 0.52, 1);
        cairo_pattern_add_color_stop_rgba(fade, 1, 0.80, 0.72, 0.52, 0);
        cairo_new_path(cr);
        cairo_move_to(cr, bridge.x - bridge.ax * reach, bridge.y - bridge.ay * reach);
        cairo_line_to(cr, bridge.x + bridge.ax * reach, bridge.y + bridge.ay * reach);
        cairo_set_line_width(cr, bridge.span - 10);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_source(cr, fade);
        cairo_stroke(cr);
        cairo_pattern_destroy(fade);
    }
}

void SceneBuilder::paintHidden(cairo_t* cr, const SceneTrack& track, int section, float depth) {
    const auto [start, end] = track.design->hiddenSections[size_t(section)];
    // A long stretch runs through a hump of ground with a tunnel mouth at each end; a track that crosses it
    // rides over the hump (repainted on the frame, as it lies above the frame's depth).
    if (end - start >= kLongHidden) {
        paintMound(cr, track, start, end, true, true, false);
        return;
    }
    // A short one passes under a stone bridge.
    const Overpass bridge = overpass(track, section, depth);
    const TrackPoint centre{0, bridge.x, bridge.y, 0};
    const float ax = bridge.ax, ay = bridge.ay, span = bridge.span;
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_rotate(cr, std::atan2(ay, ax));
    // Local axes: u along the bridge, v across it.
    const double half = 48, w = span / 2;
    colour(cr, 0x102008, 0.25);
    cairo_rectangle(cr, -half + 6, -w + 8, 2 * half, 2 * w);
    cairo_fill(cr);
    colour(cr, kStoneDark);
    cairo_rectangle(cr, -half - 2, -w - 2, 2 * half + 4, 2 * w + 4);
    cairo_fill(cr);
    colour(cr, kStone);
    cairo_rectangle(cr, -half, -w, 2 * half, 2 * w);
    cairo_fill(cr);
    // Parapets: lit on the far side, in shade on the near one; the deck's joints between them.
    colour(cr, 0xe4dccb);
    cairo_rectangle(cr, -half, -w, 2 * half, 5);
    cairo_fill(cr);
    colour(cr, 0x8a8070);
    cairo_rectangle(cr, -half, w - 5, 2 * half, 5);
    cairo_fill(cr);
    colour(cr, kStoneDark, 0.4);
    cairo_set_line_width(cr, 1);
    for (double u = -half + 12; u < half; u += 12) {
        cairo_move_to(cr, u, -w + 5);
        cairo_line_to(cr, u, w - 5);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

bool SceneBuilder::paintDressing(cairo_t* cr, float depth, std::string& error) {
    const bool coversAll = std::fabs(depth) > 30;
    int placedCount = 0;
    uint32_t state = seed ^ uint32_t(std::fabs(depth) * 977 + float(layers.size()) * 131);
    for (int attempt = 0; attempt < 600 && placedCount < 3; ++attempt) {
        const auto& [name, weight] = theme->props[size_t(nextRandom(state) * float(theme->props.size()))];
        if (std::strcmp(name, "pond") == 0 || std::strcmp(name, "flowers") == 0) continue;
        const float scale = 1.3f;
        const float radius = 22 * scale;
        const float x = 30 + 740 * nextRandom(state), y = 380 + 210 * nextRandom(state);
        const float cy = y - radius;
        if (tracks.distanceToTracks(x, cy, coversAll ? 2000 : kMoundLength) < radius + 40) continue;
        const bool nearPad = std::any_of(tracks.launchPads.begin(), tracks.launchPads.end(), [&](const auto& pad) {
            return std::hypot(pad.first - x, pad.second - cy) < radius + kPadClearing + 30;
        });
        if (nearPad) continue;
        if (!paintProp(cr, name, x, y, scale, error)) return false;
        ++placedCount;
    }
    return true;
}

void SceneBuilder::clearVisibleTrack(cairo_t* cr, float depth) {
    const float over = std::fabs(depth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Cleared whole over the clearing's width, then faded out over a few steps beyond it, so that a hill or
    // a deck cut open for a track in sight ends in a soft edge rather than a hard straight one.
    for (int step = kClearFeatherSteps; step >= 0; --step) {
        cairo_set_operator(cr, step == 0 ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_DEST_OUT);
        cairo_set_source_rgba(cr, 0, 0, 0, step == 0 ? 1.0 : 0.3);
        const float grow = kClearFeather * float(step);
        cairo_set_line_width(cr, kClearWidth + 2 * grow);
        for (const SceneTrack& track : tracks.tracks) {
            const auto visible = [&](const TrackPoint& p) { return p.depth < over && !track.hidden(p.distance); };
            for (const std::vector<TrackPoint>& run : runs(track, track.design->tunnelLambda, visible)) {
                cairo_new_path(cr);
                TrackPainter::addPolyline(cr, run);
                cairo_stroke(cr);
            }
        }
        for (const auto& [x, y] : tracks.launchPads) {
            cairo_new_path(cr);
            cairo_arc(cr, x, y, kPadClearing + 4 + grow, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
        }
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void SceneBuilder::repaintRaisedTrack(DecorationLayer& layer) {
    const float over = std::fabs(layer.depth);
    cairo_surface_t* rails = newLayer();
    cairo_t* cr = cairo_create(rails);
    for (const SceneTrack& track : tracks.tracks) {
        const auto raised = [&](const TrackPoint& p) { return p.depth >= over; };
        for (const std::vector<TrackPoint>& run : runs(track, track.design->tunnelLambda + kBeyondTunnel, raised))
            TrackPainter::paintTrack(cr, run, true);
    }
    cairo_destroy(cr);
    // Only where the frame shows something: elsewhere the scene's own rails are seen.
    cairo_surface_t* mask = newLayer();
    cr = cairo_create(mask);
    cairo_set_source_surface(cr, layer.surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cr = cairo_create(layer.surface);
    cairo_set_source_surface(cr, rails, 0, 0);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_destroy(cr);
    cairo_surface_destroy(mask);
    cairo_surface_destroy(rails);
}

datakit::Picture SceneBuilder::scenePicture() const {
    datakit::Picture picture = toPicture(scene);
    for (uint32_t& p : picture.pixels) p |= 0xFF000000u;
    return picture;
}

void SceneBuilder::decorationAtlas(datakit::Picture& atlas, std::vector<SkinTableEntry>& frames) const {
    constexpr int32_t kGutter = 2, kShelf = 1024;
    std::vector<datakit::Picture> cuts;
    std::vector<SkinTableEntry> placesInScene;
    for (const DecorationLayer& layer : layers) {
        const datakit::Picture full = toPicture(layer.surface);
        int32_t x0 = 800, y0 = 600, x1 = -1, y1 = -1;
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x)
                if (full.at(x, y) >> 24) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        if (x1 < 0) {
            cuts.emplace_back(2, 2);
            placesInScene.push_back({0, 0, 2, 2, 0, 0});
            continue;
        }
        // Even sizes keep the frame from being shifted by half a pixel.
        int32_t w = x1 - x0 + 1, h = y1 - y0 + 1;
        if (w % 2) {
            if (x0 + w == 800) --x0;
            ++w;
        }
        if (h % 2) {
            if (y0 + h == 600) --y0;
            ++h;
        }
        datakit::Picture cut(w, h);
        cut.copyFrom(full, x0, y0, w, h, 0, 0);
        cuts.push_back(std::move(cut));
        placesInScene.push_back({x0, y0, w, h, x0 + w / 2 - 400, y0 + h / 2 - 300});
    }
    // Shelves, left to right and top to bottom, with a gutter around every frame.
    int32_t x = kGutter, y = kGutter, shelf = 0, width = 0;
    frames.clear();
    for (size_t i = 0; i < cuts.size(); ++i) {
        if (x + cuts[i].width + kGutter > kShelf && x > kGutter) x = kGutter, y += shelf + kGutter, shelf = 0;
        frames.push_back({x, y, cuts[i].width, cuts[i].height, placesInScene[i].originAdjustX,
                          placesInScene[i].originAdjustY});
        x += cuts[i].width + kGutter;
        shelf = std::max(shelf, cuts[i].height);
        width = std::max(width, x);
    }
    atlas = datakit::Picture(width, y + shelf + kGutter);
    for (size_t i = 0; i < cuts.size(); ++i)
        atlas.copyFrom(cuts[i], 0, 0, cuts[i].width, cuts[i].height, frames[i].left, frames[i].top);
    atlas.bleedFrames(frames, 0x404040);
}

cairo_surface_t* SceneBuilder::preview(bool paths) const {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, scene, 0, 0);
    cairo_paint(cr);
    for (const DecorationLayer& layer : layers) {
        cairo_set_source_surface(cr, layer.surface, 0, 0);
        cairo_paint(cr);
    }
    if (paths) {
        cairo_set_line_width(cr, 1);
        for (const SceneTrack& track : tracks.tracks) {
            cairo_new_path(cr);
            TrackPainter::addPolyline(cr, track.samples);
            cairo_set_source_rgb(cr, 1, 0, 1);
            cairo_stroke(cr);
        }
    }
    cairo_destroy(cr);
    return out;
}

}  // namespace scenebuild
