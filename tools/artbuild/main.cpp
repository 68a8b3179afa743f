// artbuild --svg SOURCE.svg --palette PALETTE.txt --out PICTURE.tga|PICTURE.jpg [--ini ATLAS.ini] [--quality Q]
// artbuild --empty-frames N --out PICTURE.tga
// artbuild --svg SOURCE.svg --palette PALETTE.txt --preview PREVIEW.png [--scale S]
// Renders one picture of the data set from its SVG source (palette names "$name" replaced by their colours),
// cuts it into the frames of its ".ini" atlas (one frame covering it without one), bleeds the colours of the
// frames into their transparent edges and writes the picture with its ".preload" record. --empty-frames
// writes an atlas of N transparent 2x2 frames (stand-ins for pictures not drawn yet); --preview writes a PNG
// of the render over a checkerboard, S times the picture's size, for looking at the art.
#include <cairo.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "datakit/AtlasIni.h"
#include "datakit/Picture.h"
#include "datakit/PictureFiles.h"
#include "datakit/SvgRaster.h"

namespace {

// Pixel columns left between neighbouring frames. buildEmptyAtlas spaces its frames by it, and
// main passes it to the gutter check for drawn atlases, so both kinds follow one spacing.
constexpr int32_t kGutter = 2;

// parseOptions writes straight into these fields. An empty string or a zero emptyFrames stands for
// an option that was not given.
struct Options {
    std::string svg, palette, ini, out, preview;
    int quality = 92;
    int scale = 1;
    int emptyFrames = 0;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "artbuild: %s\n", message.c_str());
    return 1;
}

// Arguments are taken in pairs of key and value, so every option needs a value, and a repeated
// option keeps its last one. The result is whether error is still empty, so the caller must pass
// an empty string in.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    const std::map<std::string, std::string*> texts{
        {"--svg", &o.svg}, {"--palette", &o.palette}, {"--ini", &o.ini}, {"--out", &o.out}, {"--preview", &o.preview}};
    // atoi turns text that is not a number into 0. The range check below rejects that for quality
    // and scale, while for --empty-frames it is the same as leaving the option out.
    const std::map<std::string, int*> numbers{
        {"--quality", &o.quality}, {"--scale", &o.scale}, {"--empty-frames", &o.emptyFrames}};
    for (int i = 1; i < argc; i += 2) {
        const std::string key = argv[i];
        if (i + 1 >= argc) {
            error = "option " + key + " needs a value";
            return false;
        }
        if (auto t = texts.find(key); t != texts.end()) {
            *t->second = argv[i + 1];
        } else if (auto n = numbers.find(key); n != numbers.end()) {
            *n->second = std::atoi(argv[i + 1]);
        } else {
            error = "unknown option " + key;
            return false;
        }
    }
    // Equal emptiness means that both outputs were given or neither was. The checks form one
    // chain, so only the first failing rule is reported.
    if (o.out.empty() == o.preview.empty()) error = "give one of --out and --preview";
    else if (o.emptyFrames <= 0 && (o.svg.empty() || o.palette.empty())) error = "--svg and --palette are needed";
    else if (o.quality < 1 || o.quality > 100 || o.scale < 1 || o.scale > 16) error = "quality or scale out of range";
    return error.empty();
}

// The palette file: "name #rrggbb" per line, '#' lines and blank lines ignored.
bool readPalette(const std::string& path, std::map<std::string, std::string>& palette, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!datakit::readFileBytes(path, bytes)) {
        error = "cannot read '" + path + "'";
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    // The counter advances on skipped lines too, so the number in an error message is the real
    // line of the file.
    for (int line = 1; start < text.size(); ++line) {
        size_t end = text.find('\n', start);
        // The last line may lack a line end; it then runs to the end of the text.
        if (end == std::string::npos) end = text.size();
        // The sizes match the widths in the sscanf format, 63 and 15 characters plus the
        // terminator. Change them together.
        char name[64], colour[16];
        const std::string row = text.substr(start, end - start);
        start = end + 1;
        // A carriage return counts as blank in the first search, so empty lines with CRLF ends are
        // skipped. That search also guarantees that the second one finds a character, which keeps
        // the index into row valid.
        if (row.find_first_not_of(" \t\r") == std::string::npos || row[row.find_first_not_of(" \t")] == '#') continue;
        // "%s" stops at white space, so a trailing carriage return never gets into the colour.
        // Seven characters are required, which refuses short forms such as "#fff".
        if (std::sscanf(row.c_str(), "%63s %15s", name, colour) != 2 || colour[0] != '#' ||
            std::string(colour).size() != 7) {
            error = path + ":" + std::to_string(line) + ": expected 'name #rrggbb'";
            return false;
        }
        // A name listed twice keeps the later colour.
        palette[name] = colour;
    }
    return true;
}

// Replaces every "$name" (letters, digits, '-') by the palette colour of that name.
bool substitutePalette(std::string& svg, const std::map<std::string, std::string>& palette, std::string& error) {
    std::string out;
    for (size_t i = 0; i < svg.size(); ++i) {
        if (svg[i] != '$') {
            out += svg[i];
            continue;
        }
        // The longest run of name characters is taken: "$sky-dark" looks up "sky-dark" and never
        // falls back to "sky". The cast to uint8_t is needed because isalnum is undefined for
        // negative char values, which UTF-8 bytes can have.
        size_t end = i + 1;
        while (end < svg.size() && (std::isalnum(uint8_t(svg[end])) || svg[end] == '-')) ++end;
        const std::string name = svg.substr(i + 1, end - i - 1);
        const auto found = palette.find(name);
        // A lone "$" gives an empty name, which readPalette cannot produce, so it ends here as
        // well.
        if (found == palette.end()) {
            error = "palette has no colour '" + name + "'";
            return false;
        }
        out += found->second;
        // The loop's own increment then lands on the first character after the name.
        i = end - 1;
    }
    // The text is replaced only after every name was found; on failure the caller's string is
    // unchanged.
    svg = out;
    return true;
}

// Shared by the preview and the real build, which differ only in scale. Colours must be
// substituted before the text is measured and rasterised, as "$name" is not an SVG colour.
bool renderSource(const Options& o, int scale, datakit::Picture& picture, std::string& error) {
    std::vector<uint8_t> bytes;
    std::map<std::string, std::string> palette;
    if (!datakit::readFileBytes(o.svg, bytes)) {
        error = "cannot read '" + o.svg + "'";
        return false;
    }
    std::string svg(bytes.begin(), bytes.end());
    double w = 0, h = 0;
    // The chain stops at the first failure and keeps its message. The size is rounded before it is
    // scaled, so a preview is an exact multiple of the real picture: a width of 63.6 at scale 2
    // gives 128, not 127.
    if (!readPalette(o.palette, palette, error) || !substitutePalette(svg, palette, error) ||
        !datakit::svgSize(svg, w, h, error) ||
        !datakit::rasteriseSvg(svg, int32_t(std::lround(w)) * scale, int32_t(std::lround(h)) * scale, picture,
                               error)) {
        error = o.svg + ": " + error;
        return false;
    }
    return true;
}

// The render over a grey checkerboard, as a PNG.
bool writePreview(const std::string& path, const datakit::Picture& picture, std::string& error) {
    // This format has no alpha, so the blending is done by hand below. Rows must be addressed
    // through the stride, which cairo may make wider than the pixels need.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < picture.height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int32_t x = 0; x < picture.width; ++x) {
            // Squares are 16 output pixels wide at any scale. Pixel (20, 5) gives 1 + 0, which is
            // odd, so it gets the lighter grey.
            const uint32_t back = ((x / 16 + y / 16) & 1) ? 0x9a9a9a : 0x6e6e6e;
            // The colour is not premultiplied, so it is weighted by alpha here: 200 at alpha 128
            // over 110 gives (25600 + 13970) / 255 = 155.
            const uint32_t p = picture.at(x, y), a = p >> 24;
            uint32_t mixed = 0;
            for (int shift = 0; shift < 24; shift += 8)
                mixed |= (((p >> shift & 0xFF) * a + (back >> shift & 0xFF) * (255 - a)) / 255) << shift;
            row[x] = mixed;
        }
    }
    // Cairo has to be told that the pixels were changed behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) error = "cannot write '" + path + "'";
    return status == CAIRO_STATUS_SUCCESS;
}

// The last frame has no gutter after it: three frames start at x = 0, 4 and 8 in a picture 10
// pixels wide.
void buildEmptyAtlas(int32_t count, datakit::Picture& picture, std::vector<SkinTableEntry>& frames) {
    picture = datakit::Picture(count * (2 + kGutter) - kGutter, 2);
    for (int32_t i = 0; i < count; ++i) frames.push_back({i * (2 + kGutter), 0, 2, 2, 0, 0});
}

bool writePicture(const Options& o, datakit::Picture& picture, const std::vector<SkinTableEntry>& frames,
                  std::string& error) {
    if (o.out.find(".jpg") != std::string::npos) {
        // JPEG has no alpha, so the picture is flattened onto black, in place: 200 at alpha 128
        // becomes 100. The caller's pixels are changed by this.
        for (uint32_t& p : picture.pixels) {
            const uint32_t a = p >> 24;
            uint32_t flat = 0xFF000000;
            for (int shift = 0; shift < 24; shift += 8) flat |= ((p >> shift & 0xFF) * a / 255) << shift;
            p = flat;
        }
        // The record is written only once the picture itself has been written.
        return datakit::writeJPG(o.out, picture, o.quality, error) && datakit::writePreload(o.out, frames, error);
    }
    if (o.out.find(".tga") == std::string::npos) {
        error = "the output must be a .tga or .jpg file";
        return false;
    }
    return datakit::writeTGA(o.out, picture, error) && datakit::writePreload(o.out, frames, error);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parseOptions(argc, argv, o, error)) return fail(error + "\nusage: see the head of tools/artbuild/main.cpp");
    datakit::Picture picture;
    std::vector<SkinTableEntry> frames;
    // A preview ends here: it shows the plain render, with no atlas, clearing or bleeding applied.
    if (!o.preview.empty()) {
        if (!renderSource(o, o.scale, picture, error) || !writePreview(o.preview, picture, error)) return fail(error);
        return 0;
    }
    if (o.emptyFrames > 0) {
        buildEmptyAtlas(o.emptyFrames, picture, frames);
    } else {
        if (!renderSource(o, 1, picture, error)) return fail(error);
        if (!o.ini.empty() && !datakit::readAtlasIni(o.ini, frames, error)) return fail(error);
        // A single frame has no neighbour to keep a distance from, so the check starts at two.
        if (frames.size() > 1 && !datakit::checkGutters(frames, picture.width, picture.height, kGutter, error))
            return fail(o.ini + ": " + error);
        // Clearing comes before bleeding; the other way round it would wipe any colour that the
        // bleed had put outside the frames.
        if (!frames.empty()) datakit::clearOutsideFrames(picture, frames);
        // Without an atlas the whole picture is bled as one frame, but frames itself stays empty
        // and is handed to writePreload that way.
        picture.bleedFrames(frames.empty() ? std::vector<SkinTableEntry>{{0, 0, picture.width, picture.height, 0, 0}}
                                           : frames,
                            0xFFFFFF);
    }
    if (!writePicture(o, picture, frames, error)) return fail(error);
    return 0;
}
