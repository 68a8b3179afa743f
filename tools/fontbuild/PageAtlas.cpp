/*
 * Packs a font's glyph frames into pages row by row, then writes each page as a picture with a
 * frame table. layOut must run before write: it moves the frames into pages and fixes the
 * positions that write copies pixels to. Both stop at the first failure and leave the reason in
 * error.
 */
#include "PageAtlas.h"

#include <algorithm>
#include <numeric>

#include "datakit/Picture.h"
#include "datakit/PictureFiles.h"

bool PageAtlas::layOut(std::vector<GlyphFrame> frames) {
    const int32_t total = std::accumulate(spec.pageCodes.begin(), spec.pageCodes.end(), 0);
    // The slices below rely on these counts: too few frames would be read past their end, extra
    // ones dropped.
    if (int32_t(frames.size()) != total) {
        error =
            spec.fileBase + ": " + std::to_string(frames.size()) + " frames for " + std::to_string(total) + " codes";
        return false;
    }
    size_t next = 0;
    for (int32_t count : spec.pageCodes) {
        Page page;
        page.frames.assign(std::make_move_iterator(frames.begin() + std::ptrdiff_t(next)),
                           std::make_move_iterator(frames.begin() + std::ptrdiff_t(next + size_t(count))));
        next += size_t(count);
        // The narrowest page that holds the frames within the height limit.
        if (!layOutPage(page, 256) && !layOutPage(page, kMaxSide)) {
            error = spec.fileBase + ": page " + std::to_string(pages.size() + 1) + " exceeds 512 x 512";
            return false;
        }
        pages.push_back(std::move(page));
    }
    return true;
}

bool PageAtlas::layOutPage(Page& page, int32_t width) const {
    // The second try, at the greater width, must not keep positions from the failed one.
    page.positions.clear();
    int32_t x = kGap, y = kGap, rowHeight = 0;
    for (const GlyphFrame& frame : page.frames) {
        // At width 256, frames 100 wide go to x 2 and 104; a third would need 206 + 100 + 2 = 308,
        // so it opens a new row.
        if (x + frame.width + kGap > width) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        if (frame.width + 2 * kGap > width) return false;
        page.positions.emplace_back(x, y);
        x += frame.width + kGap;
        rowHeight = std::max(rowHeight, frame.height);
    }
    page.width = width;
    // Rounded up to a multiple of 8: a single row 21 high needs 2 + 21 + 2 = 25 and gets 32.
    page.height = (y + rowHeight + kGap + 7) / 8 * 8;
    return page.height <= kMaxSide;
}

bool PageAtlas::write(const std::string& folder) {
    for (size_t n = 0; n < pages.size(); ++n) {
        const Page& page = pages[n];
        datakit::Picture picture(page.width, page.height);
        std::fill(picture.pixels.begin(), picture.pixels.end(), clearColour(spec));
        std::vector<SkinTableEntry> table;
        for (size_t i = 0; i < page.frames.size(); ++i) {
            const GlyphFrame& frame = page.frames[i];
            const auto [left, top] = page.positions[i];
            for (int32_t y = 0; y < frame.height; ++y)
                std::copy_n(frame.pixels.begin() + std::ptrdiff_t(y) * frame.width, frame.width,
                            picture.pixels.begin() + std::ptrdiff_t(top + y) * page.width + left);
            table.push_back({left, top, frame.width, frame.height, 0, 0});
        }
        const std::string path = folder + "/" + spec.fileBase + "-" + std::to_string(n + 1) + ".tga";
        // A page with bad gutters is not written, but pages finished before it stay on disk.
        if (!datakit::checkGutters(table, page.width, page.height, kGap, error) ||
            !datakit::writeTGA(path, picture, error) || !datakit::writePreload(path, table, error))
            return false;
    }
    return true;
}
