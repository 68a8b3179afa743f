#pragma once
// A picture being built by a data tool: straight-alpha pixels 0xAARRGGBB, rows from the top (the engine's
// picture layout), with the edge bleed and gutter rules every atlas follows.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/Texture.h"

namespace datakit {

class Picture {
public:
    Picture() = default;
    // A transparent black picture of the size.
    Picture(int32_t width, int32_t height);

    uint32_t& at(int32_t x, int32_t y) { return pixels[size_t(y) * width + x]; }
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
    // Copies a rectangle of source (clipped to both pictures) to (toX, toY), replacing the pixels.
    void copyFrom(const Picture& source, int32_t fromX, int32_t fromY, int32_t w, int32_t h, int32_t toX,
                  int32_t toY);
    // Gives every fully transparent pixel of the rectangle the colour of its nearest pixel with alpha in the
    // rectangle (alpha stays 0), so that bilinear filtering never pulls a foreign colour into the edges; a
    // rectangle without any such pixel takes rgb (0xRRGGBB).
    void bleedEdges(int32_t left, int32_t top, int32_t w, int32_t h, uint32_t rgb);
    // Bleeds each frame on its own, then the rest of the picture from everything around it.
    void bleedFrames(const std::vector<SkinTableEntry>& frames, uint32_t rgb);

    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// Every frame lies inside the picture and at least `gutter` pixels apart from every other one (frames that
// touch would blend into each other when filtered); false with the reason in error.
bool checkGutters(const std::vector<SkinTableEntry>& frames, int32_t width, int32_t height, int32_t gutter,
                  std::string& error);
// Clears (to transparent, colour kept) every pixel that lies in no frame: drawing that spilled into a gutter.
void clearOutsideFrames(Picture& picture, const std::vector<SkinTableEntry>& frames);

}  // namespace datakit
