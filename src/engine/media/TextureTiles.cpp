// Cutting an oversize picture into tile textures and filling them. Neighbouring tiles overlap by a border of
// one pixel so that bilinear filtering shows no seams; borders on the picture's edges repeat its edge pixels.
#include <algorithm>
#include <vector>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/Quad.h"
#include "engine/media/Texture.h"
#include "engine/media/TiledSkin.h"

// An axis gets a border only when the picture exceeds the device size along it: at 256 x 256 and
// hq2x 1, a 600 x 200 picture gives stepX 254 with a border and stepY 256 without. Construction
// and upload must pass the same picture size, or pixels and tiles would not match.
Texture::TileGrid Texture::tileGrid(int32_t pictureWidth, int32_t pictureHeight) const {
    const int32_t s = qel->hq2x;
    TileGrid grid;
    grid.borderX = pictureWidth > realWidth ? 1 : 0;
    grid.borderY = pictureHeight > realHeight ? 1 : 0;
    grid.stepX = realWidth - 2 * s * grid.borderX;
    grid.stepY = realHeight - 2 * s * grid.borderY;
    return grid;
}

void Texture::cutIntoTiles() {
    const TileGrid grid = tileGrid(skinTable.width, skinTable.height);
    // The steps must be positive or the loops never end. At step 254 a width of 600 gives tiles at
    // x 0, 254 and 508, created row by row, an order fillTiles and createTiledSkins rely on.
    for (int32_t y = 0; y < skinTable.height; y += grid.stepY) {
        for (int32_t x = 0; x < skinTable.width; x += grid.stepX) {
            // A tile may be as large as this texture, so it shares the size cap.
            Texture* tile = new Texture(realWidth, realHeight, flags & kLargeCap);
            tile->name = format(u"%s@(%d,%d)", fileName, x, y);
            tile->hasAlpha = hasAlpha;
            // This link is also how a tile finds its picture: loadingRoot climbs from tile to
            // group to picture.
            tileGroup->appendChild(tile);
        }
    }
    createTiledSkins(grid);
}

void Texture::fillTiles(const MemoryImageFile& picture) {
    const int32_t W = picture.width, H = picture.height;
    const TileGrid grid = tileGrid(W, H);
    BasicLink* node = tileGroup->firstChild;
    for (int32_t y = 0; y < H; y += grid.stepY) {
        for (int32_t x = 0; x < W && node; x += grid.stepX, node = node->next) {
            Texture& tile = *static_cast<Texture*>(node);
            // Takes in one border pixel from each neighbour: the tile at x 254 reads columns 253
            // to 508, 256 in all, which fills the device width.
            IntRect rect{x - grid.borderX, y - grid.borderY, std::min(y + grid.stepY, H) + grid.borderY,
                         std::min(x + grid.stepX, W) + grid.borderX};
            // Must be read before the clamping below, which hides that a border lay outside.
            const bool clampLeft = rect.left < 0, clampTop = rect.top < 0;
            const bool clampRight = rect.right > W, clampBottom = rect.bottom > H;
            rect.left = std::max(rect.left, 0);
            rect.top = std::max(rect.top, 0);
            rect.right = std::min(rect.right, W);
            rect.bottom = std::min(rect.bottom, H);
            // Keeps the tile's own pixels at the border offset: at x 0 there is no neighbour
            // column to copy, so the copy moves right by 1.
            const IntPoint dest{clampLeft ? 1 : 0, clampTop ? 1 : 0};
            tile.copyImageData(&picture, &rect, &dest);
            // Repeat the edge pixels into the borders that lie outside the picture.
            const int32_t w = rect.width(), h = rect.height();
            if (clampLeft) {
                const IntRect column{rect.left, rect.top, rect.bottom, rect.left + 1};
                const IntPoint at{dest.x - 1, dest.y};
                tile.copyImageData(&picture, &column, &at);
            }
            if (clampTop) {
                const IntRect row{rect.left, rect.top, rect.top + 1, rect.right};
                const IntPoint at{dest.x, dest.y - 1};
                tile.copyImageData(&picture, &row, &at);
            }
            // In a 600 wide picture the tile at x 508 copies columns 507 to 599, 93 in all, and
            // column 599 is repeated at tile column 93.
            if (clampRight) {
                const IntRect column{rect.right - 1, rect.top, rect.bottom, rect.right};
                const IntPoint at{dest.x + w, dest.y};
                tile.copyImageData(&picture, &column, &at);
            }
            if (clampBottom) {
                const IntRect row{rect.left, rect.bottom - 1, rect.bottom, rect.right};
                const IntPoint at{dest.x, dest.y + h};
                tile.copyImageData(&picture, &row, &at);
            }
        }
    }
}

// Every atlas quad becomes a tiled skin over the tiles its rectangle touches, with one quad per tile clipped
// to that tile (plus the border offset), in the same place of the skin list.
void Texture::createTiledSkins(const TileGrid& grid) {
    std::vector<Texture*> tiles;
    for (BasicLink* node = tileGroup->firstChild; node; node = node->next) tiles.push_back(static_cast<Texture*>(node));
    const int32_t gridColumns = (skinTable.width - 1) / grid.stepX + 1;
    const int32_t tw = grid.stepX, th = grid.stepY;
    for (Skin*& skin : skins) {
        Quad* atlasQuad = static_cast<Quad*>(skin);
        // A reference into atlasQuad, so that quad can only be deleted once its tiles are done.
        const IntRect& rect = atlasQuad->sourceRect;
        // right is exclusive: at step 254 a rectangle from 200 to 300 covers columns 0 and 1,
        // while one ending at 254 stays in column 0.
        const int32_t col0 = rect.left / tw, row0 = rect.top / th;
        // An empty rectangle covers no tile.
        const int32_t columns = std::max((rect.right - 1) / tw - col0 + 1, 0);
        const int32_t rows = std::max((rect.bottom - 1) / th - row0 + 1, 0);
        TiledSkin* tiled = new TiledSkin(columns, rows);
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < columns; ++c) {
                const int32_t index = (row0 + r) * gridColumns + col0 + c;
                // The column needs its own test: with 3 columns, column 3 of row 0 gives index 3,
                // which is the first tile of row 1.
                if (col0 + c < 0 || col0 + c >= gridColumns || index < 0 || index >= int32_t(tiles.size()))
                    QEL_FATAL("Texture::createTiledSkins",
                              format(u"A skin of '%s' lies outside the picture.", fileName));
                Texture* tile = tiles[size_t(index)];
                const int32_t x0 = (col0 + c) * tw, y0 = (row0 + r) * th;
                // Clips to the tile and shifts past its border: 200 to 300 becomes 201 to 255 in
                // the tile at 0 and 1 to 47 in the one at 254, 54 + 46 = 100 pixels.
                const int32_t l = std::clamp(rect.left - x0, 0, tw) + grid.borderX;
                const int32_t rt = std::clamp(rect.right - x0, 0, tw) + grid.borderX;
                const int32_t t = std::clamp(rect.top - y0, 0, th) + grid.borderY;
                const int32_t b = std::clamp(rect.bottom - y0, 0, th) + grid.borderY;
                Quad* quad = new Quad();
                quad->texture = tile;
                quad->setSourceRect(l, t, b, rt);
                tile->skins.push_back(quad);
                tiled->tiles[size_t(r * columns + c)] = quad;
            }
        }
        tiled->layout();
        tiled->origin = atlasQuad->origin;
        skin = tiled;
        delete atlasQuad;
    }
}
