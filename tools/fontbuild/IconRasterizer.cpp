#include "IconRasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datakit/Picture.h"
#include "datakit/PictureFiles.h"
#include "datakit/SvgRaster.h"

namespace {

struct IconSpec {
    int32_t code;
    const char* file;
    double height;  // against the capitals' height; 0: the whole line box
};

// The icons and what they show: a tick for the bullet, Cancel, the four arrow keys, the option row's
// arrows, Back, Next, Help and the check box.
const IconSpec kIcons[] = {
    {1, "tick.svg", 1.2},    {2, "cancel.svg", 1.2},    {3, "key-left.svg", 1.25},   {4, "key-right.svg", 1.25},
    {5, "key-up.svg", 1.25}, {6, "key-down.svg", 1.25}, {7, "option-left.svg", 1.0}, {8, "option-right.svg", 1.0},
    {9, "back.svg", 1.1},    {10, "next.svg", 1.0},     {13, "help.svg", 1.2},       {14, "checkbox.svg", 0},
};

const IconSpec* iconFor(int32_t code) {
    for (const IconSpec& icon : kIcons)
        if (icon.code == code) return &icon;
    return nullptr;
}

// The coverage grown by a disc of the radius: the outline around the icon. Pixels at the disc's rim take
// part of the coverage, so a fractional radius draws a soft last pixel.
Coverage dilate(const Coverage& fill, double radius) {
    struct Offset {
        int32_t dx, dy;
        double weight;
    };
    std::vector<Offset> disc;
    const int32_t reach = int32_t(std::ceil(radius));
    for (int32_t dy = -reach; dy <= reach; ++dy)
        for (int32_t dx = -reach; dx <= reach; ++dx) {
            const double weight = std::clamp(radius + 1 - std::hypot(dx, dy), 0.0, 1.0);
            if (weight > 0) disc.push_back({dx, dy, weight});
        }
    Coverage grown(fill.width, fill.height);
    for (int32_t y = 0; y < fill.height; ++y)
        for (int32_t x = 0; x < fill.width; ++x) {
            double v = 0;
            for (const Offset& o : disc) {
                const int32_t sx = x + o.dx, sy = y + o.dy;
                if (sx >= 0 && sy >= 0 && sx < fill.width && sy < fill.height)
                    v = std::max(v, fill.at(sx, sy) * o.weight);
            }
            grown.at(x, y) = uint8_t(std::lround(v));
        }
    return grown;
}

}  // namespace

bool IconRasterizer::has(int32_t code) {
    return iconFor(code) != nullptr;
}

bool IconRasterizer::render(int32_t code, GlyphInk& ink) {
    const IconSpec* icon = iconFor(code);
    const std::string path = folder + "/" + (icon ? icon->file : "");
    std::vector<uint8_t> bytes;
    if (!icon || !datakit::readFileBytes(path, bytes)) {
        error = "cannot read icon '" + path + "'";
        return false;
    }
    const std::string svg(bytes.begin(), bytes.end());
    double svgWidth = 0, svgHeight = 0;
    if (!datakit::svgSize(svg, svgWidth, svgHeight, error)) return false;

    const double r = spec.outline;
    const double capTop = spec.capitalTop + r, capBottom = spec.baseline - r;
    const int32_t edge = int32_t(std::ceil(r));  // whole pixels the outline may take at each side
    const int32_t height =
        icon->height > 0
            ? std::min<int32_t>(int32_t(std::lround((capBottom - capTop) * icon->height)), spec.lineHeight - 2 * edge)
            : spec.lineHeight - 2 * edge;
    const int32_t width = std::max<int32_t>(1, int32_t(std::lround(height * svgWidth / svgHeight)));
    datakit::Picture picture;
    if (!datakit::rasteriseSvg(svg, width, height, picture, error)) {
        error = path + ": " + error;
        return false;
    }
    // Centred on the capitals, kept inside the line box with its outline.
    const int32_t top = std::clamp<int32_t>(int32_t(std::lround((capTop + capBottom - height) / 2.0)), edge,
                                            spec.lineHeight - edge - height);
    const int32_t margin = spec.lineHeight;
    ink.frameAdvance = width + 2 * edge + 2;
    ink.boxLeft = margin;
    ink.boxTop = margin;
    ink.fill = Coverage(ink.frameAdvance + 2 * margin, spec.lineHeight + 2 * margin);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            ink.fill.at(margin + 1 + edge + x, margin + top + y) = uint8_t(picture.at(x, y) >> 24);
    ink.outer = r > 0 ? dilate(ink.fill, r) : ink.fill;
    return true;
}
