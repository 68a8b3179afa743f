#pragma once
// The skin of an atlas entry of an oversize picture: one four-vertex strip per tile texture the entry
// covers, each drawn with its own tile. Reports the plain skin's class record.
#include <cstdint>
#include <vector>

#include "engine/media/Skin.h"

class Quad;

class TiledSkin : public Skin {
public:
    // A skin over columns x rows tiles with a vertex buffer of four vertices per tile.
    TiledSkin(int32_t columns, int32_t rows);
    // Frees the tile list only: the tile quads belong to their tile textures.
    ~TiledSkin() override = default;

    // Sizes the skin from its first row and column of tile quads and writes every tile's strip.
    void layout();
    // Sets the first vertex's colour to the owner's and draws each tile's strip with its tile texture.
    void draw(Renderable* owner) override;

    int32_t columns = 0;
    int32_t rows = 0;
    int32_t tileCount = 0;
    std::vector<Quad*> tiles;  // row by row, left to right; not owned
};
