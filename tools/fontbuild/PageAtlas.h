#pragma once
// Lays a font's frames out on its glyph pages, in code-page order, and writes each page as a 32-bit TGA
// picture with its ".preload" frame record. Frames are kept 2 pixels apart and from the page edges, since
// the pages are drawn with bilinear filtering; the gaps hold the font's clear colour.
#include <cstdint>
#include <string>
#include <vector>

#include "FontSpec.h"
#include "GlyphFrame.h"

class PageAtlas {
public:
    // A page of frames laid out: its size and each frame's position.
    struct Page {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<GlyphFrame> frames;
        std::vector<std::pair<int32_t, int32_t>> positions;  // top-left corners
    };

    explicit PageAtlas(const FontSpec& spec) : spec(spec) {}
    // Splits the frames (glyph order from the font's first code) into the font's pages and lays each out;
    // false (error set) when the count is wrong or a page would exceed 512 x 512.
    bool layOut(std::vector<GlyphFrame> frames);
    // Writes "<folder>/<fileBase>-N.tga" and "<...>.tga.preload" for every page; false (error set) on a
    // write failure.
    bool write(const std::string& folder);

    std::vector<Page> pages;
    std::string error;

private:
    static constexpr int32_t kGap = 2;
    static constexpr int32_t kMaxSide = 512;
    bool layOutPage(Page& page, int32_t width) const;

    const FontSpec& spec;
};
