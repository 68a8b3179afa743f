/*
 * Holds the pixel work behind an atlas: copying drawings in, checking that frames keep their
 * distance, and giving transparent pixels a fitting colour. Frame membership is worked out once as
 * a mask, which both the gutter bleed and the gutter clearing use. Clearing belongs before
 * bleedFrames, because only pixels with alpha 0 are recoloured there, so spilled ink would
 * otherwise keep its own colour and alpha.
 */
#include "datakit/Picture.h"

#include <algorithm>
#include <deque>

namespace datakit {

namespace {

// 1 for every pixel that lies in a frame.
std::vector<uint8_t> frameMask(int32_t width, int32_t height, const std::vector<SkinTableEntry>& frames) {
    // Frames are clipped to the picture and may overlap. A frame with left -2 and width 5 marks
    // columns 0 to 2.
    std::vector<uint8_t> mask(size_t(width) * size_t(height), 0);
    for (const SkinTableEntry& f : frames)
        for (int32_t y = std::max(f.top, 0); y < std::min(f.top + f.height, height); ++y)
            for (int32_t x = std::max(f.left, 0); x < std::min(f.left + f.width, width); ++x)
                mask[size_t(y) * width + x] = 1;
    return mask;
}

}  // namespace

Picture::Picture(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}

void Picture::copyFrom(const Picture& source, int32_t fromX, int32_t fromY, int32_t w, int32_t h, int32_t toX,
                       int32_t toY) {
    for (int32_t y = 0; y < h; ++y) {
        const int32_t sy = fromY + y, dy = toY + y;
        // Clipping skips single pixels and shifts nothing: with fromX -1 and toX 0, column 0 of
        // the target stays as it was and column 1 takes source column 0.
        if (sy < 0 || dy < 0 || sy >= source.height || dy >= height) continue;
        for (int32_t x = 0; x < w; ++x) {
            const int32_t sx = fromX + x, dx = toX + x;
            if (sx < 0 || dx < 0 || sx >= source.width || dx >= width) continue;
            at(dx, dy) = source.at(sx, sy);
        }
    }
}

// A breadth-first flood from every pixel with alpha: each transparent pixel takes the colour of the
// neighbour that reached it first, which is one of its nearest inked pixels (by steps).
void Picture::bleedEdges(int32_t left, int32_t top, int32_t w, int32_t h, uint32_t rgb) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    w = std::min(w, width - left);
    h = std::min(h, height - top);
    if (w <= 0 || h <= 0) return;
    // Indexed from the rectangle's corner, not the picture's, as are the queue's coordinates. at()
    // needs left and top added.
    std::vector<uint8_t> done(size_t(w) * size_t(h), 0);
    std::deque<std::pair<int32_t, int32_t>> queue;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (at(left + x, top + y) >> 24) {
                done[size_t(y) * w + x] = 1;
                queue.emplace_back(x, y);
            }
    // Without a seed the flood has nothing to spread, so the fallback colour is written with alpha
    // 0.
    if (queue.empty()) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) at(left + x, top + y) = rgb & 0xFFFFFF;
        return;
    }
    // A diagonal counts as one step like a straight one, so distance here is the larger of the x
    // and y offsets. Pixels equally near take the colour of whichever neighbour leaves the queue
    // first.
    static constexpr int32_t steps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        // Dropping the alpha keeps filled pixels fully transparent while their colour travels on
        // to the next ones.
        const uint32_t colour = at(left + x, top + y) & 0xFFFFFF;
        for (const auto& step : steps) {
            const int32_t nx = x + step[0], ny = y + step[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || done[size_t(ny) * w + nx]) continue;
            // Marked when queued, not when taken out, so that a pixel enters the queue once and a
            // later neighbour cannot recolour it.
            done[size_t(ny) * w + nx] = 1;
            at(left + nx, top + ny) = colour;
            queue.emplace_back(nx, ny);
        }
    }
}

void Picture::bleedFrames(const std::vector<SkinTableEntry>& frames, uint32_t rgb) {
    // Must come before the copy below: the gutters then take the bled colours of clear pixels at a
    // frame's edge.
    for (const SkinTableEntry& f : frames) bleedEdges(f.left, f.top, f.width, f.height, rgb);
    // The gutters: mark the frames as inked for the flood by giving their clear pixels a trace of alpha in a
    // copy, so the space between frames takes the colour of the nearest frame edge.
    Picture marked = *this;
    const std::vector<uint8_t> mask = frameMask(width, height, frames);
    // Outside the frames everything becomes clear, even ink, so only frames seed the flood.
    // Inside, a clear 0x00112233 becomes 0x01112233, which counts as inked but keeps its colour.
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t& p = marked.pixels[i];
        if (!mask[i]) p = 0;
        else if (!(p >> 24)) p |= 0x01000000;
    }
    marked.bleedEdges(0, 0, width, height, rgb);
    // Only colours come back from the copy, so the trace of alpha never reaches the picture. Clear
    // pixels inside a frame get their own colour again, because the flood does not change its
    // seeds.
    for (size_t i = 0; i < pixels.size(); ++i)
        if (!(pixels[i] >> 24)) pixels[i] = marked.pixels[i] & 0xFFFFFF;
}

bool checkGutters(const std::vector<SkinTableEntry>& frames, int32_t width, int32_t height, int32_t gutter,
                  std::string& error) {
    for (size_t i = 0; i < frames.size(); ++i) {
        const SkinTableEntry& a = frames[i];
        if (a.width <= 0 || a.height <= 0 || a.left < 0 || a.top < 0 || a.left + a.width > width ||
            a.top + a.height > height) {
            error = "frame " + std::to_string(i) + " does not lie inside the " + std::to_string(width) + "x" +
                    std::to_string(height) + " picture";
            return false;
        }
        // Comparing with earlier frames only covers each pair once.
        for (size_t j = 0; j < i; ++j) {
            const SkinTableEntry& b = frames[j];
            // Distance along one axis is enough. With b at left 0, width 10 and a gutter of 2, a
            // must start at column 12 or later, unless the rows are far enough apart. No gutter is
            // asked for towards the picture's border.
            const bool apartX = a.left >= b.left + b.width + gutter || b.left >= a.left + a.width + gutter;
            const bool apartY = a.top >= b.top + b.height + gutter || b.top >= a.top + a.height + gutter;
            if (!apartX && !apartY) {
                error = "frames " + std::to_string(j) + " and " + std::to_string(i) + " are less than " +
                        std::to_string(gutter) + " pixels apart";
                return false;
            }
        }
    }
    return true;
}

void clearOutsideFrames(Picture& picture, const std::vector<SkinTableEntry>& frames) {
    const std::vector<uint8_t> mask = frameMask(picture.width, picture.height, frames);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        if (!mask[i]) picture.pixels[i] &= 0xFFFFFF;
}

}  // namespace datakit
