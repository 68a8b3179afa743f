#pragma once
// A picture of the data files uploaded to the graphics device, with the sprite frames (skins) its atlas cuts
// it into. Oversize pictures are halved or cut into tile textures; device data is given up when the engine
// freezes and rebuilt on the next use; with delayed loading a picture is only decoded when first drawn.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/objects/QelBase.h"
#include "engine/media/IntPoint.h"
#include "engine/media/IntRect.h"
#include "engine/media/SkinTexture.h"
#include "platform/GpuDevice.h"

class ByteBuffer;
class MemoryImageFile;
class Skin;

// Bytes of all existing device textures, 4 per real pixel; the debug overlay shows it.
extern int32_t textureBytes;

// One atlas entry in texture pixels.
struct SkinTableEntry {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t originAdjustX = 0;
    int32_t originAdjustY = 0;
};

// A picture's size, alpha flag and atlas: what reading its source gives, and what a ".preload" record holds.
struct SkinTable {
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false;
    std::vector<SkinTableEntry> skins;

    // Parses a ".preload" record (little-endian: 1, width, height, alpha byte, 3 unused, count N, then N
    // entries of six 32-bit integers); false when the record is too short for its header or its N entries.
    bool parse(const ByteBuffer& bytes);
    // Whether the numbers are usable: a size of 1 to kMaxSide on each side, and every entry inside it with
    // origin adjustments no larger than that.
    bool isUsable() const;
    static constexpr int32_t kMaxSide = 8192;
    // The record's bytes, as parse reads them.
    ByteBuffer toBytes() const;
};

class Texture : public QelBase, public SkinTexture {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Flag bits.
    static constexpr int32_t kForceAlpha = 1;    // has alpha whatever the picture says
    static constexpr int32_t kHalveToFit = 2;    // an oversize picture is halved instead of tiled
    static constexpr int32_t kLargeCap = 4;      // the simulated size cap is 512 x hq2x instead of 256 x hq2x
    static constexpr int32_t kKeepSource = 8;    // keep a source picture for later uploads
    static constexpr int32_t kNeverDither = 16;  // never dithered for a 16-bit display

    // The picture texture of a data file: reads its atlas, builds the skins (halving or tiling an oversize
    // picture) and uploads it unless delayed loading is on (then only checks that the file exists).
    Texture(int32_t flags, const std::u16string& fileName);
    // An empty texture of a size; the device texture is made at the first bind or copy. A size over the
    // simulated cap fails an assertion.
    Texture(int32_t width, int32_t height, int32_t flags);
    // Deletes the kept picture and the skins and releases the device texture; the tile textures go with the
    // children.
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Gives up the device texture on the step from PAUSED to FROZEN; the next use rebuilds it.
    void onQELmodeChange(int32_t oldMode, int32_t newMode) override;

    // Texture pixel rectangle to uv: {uL, vT, uR, vB}, divided by the layout size times hq2x.
    std::array<float, 4> pixelRect2uv(int32_t left, int32_t top, int32_t bottom, int32_t right) const;
    // Makes the texture stage 0's texture, loading it first; counts the first bind of each frame.
    void bind() override;
    // What the skins draw with: the alpha flag, the layout size and the pixel-to-uv rule.
    bool hasAlphaChannel() const override { return hasAlpha; }
    float layoutWidth() const override { return float(width); }
    float layoutHeight() const override { return float(height); }
    float pixelToU(int32_t x) const override;
    float pixelToV(int32_t y) const override;
    // Copies a rectangle of a picture (null: all of it) into the texture at a point (null: 0, 0); loads the
    // texture first. A rectangle needs an unhalved texture and must fit (assertions).
    void copyImageData(const MemoryImageFile* sourceData, const IntRect* sourceRect = nullptr,
                       const IntPoint* destPoint = nullptr);
    // The kept source picture with its pixels decoded; asserts that one is kept.
    MemoryImageFile* getSavedSourceData();
    // Makes sure the device texture exists and is filled (for a tile: the whole picture's tiles).
    void ensureLoaded();

    // Computes the real (device) size and the layout size for a requested size; unless computeOnly also
    // creates the device texture (a failure is fatal) and counts its bytes.
    void createEmptyTexture(int32_t w, int32_t h, int32_t flags, bool computeOnly);
    // The picture's size, alpha flag and atlas: from the ".preload" record when reading the data archive,
    // else from the picture and its ".ini" atlas (or one skin covering it). A damaged record is fatal.
    SkinTable loadSource();
    // Creates the device texture when missing (never for a tiled picture, whose tiles get theirs).
    void restore();
    // Decodes the picture (or takes the kept one) and fills the device texture, halving or tiling it.
    void upload();

    int32_t width = 0;
    int32_t height = 0;
    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    std::vector<Skin*> skins;  // owned; skin i is registered as "<name>:<i>"
    bool hasAlpha = true;
    QelBase* tileGroup = nullptr;  // a child: parent of the tile textures of an oversize picture
    std::u16string name;           // set for tile textures: "<file>@(<x>,<y>)"
    int64_t lastUsedFrame = 0;
    int32_t realWidth = 0;
    int32_t realHeight = 0;
    int32_t scaleFactor = 1;
    std::unique_ptr<MemoryImageFile> pSavedSourceData;
    std::u16string fileName;
    int32_t flags = 0;
    bool forceDiskAtLoad = false;
    platform::GpuTexture dxTexture = 0;

    // The atlas as read at construction.
    SkinTable skinTable;

private:
    Texture* loadingRoot();
    void releaseDeviceTexture();
    void createSkins();
    void cutIntoTiles();
    void fillTiles(const MemoryImageFile& picture);
    bool fits(int32_t w, int32_t h) const { return realWidth >= w && realHeight >= h; }
    // The tile step and border of the grid an oversize picture is cut into.
    struct TileGrid {
        int32_t stepX = 0, stepY = 0, borderX = 0, borderY = 0;
    };
    TileGrid tileGrid(int32_t pictureWidth, int32_t pictureHeight) const;
    void createTiledSkins(const TileGrid& grid);
};
