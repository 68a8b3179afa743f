/*
 * Turns a picture into device textures and sprite quads in two stages. Construction works out the
 * sizes and skins from a stored record or from the picture and its ini; pixels follow through
 * ensureLoaded, which finds the picture's root texture, creates missing device textures and then
 * fills them. A zero dxTexture is the shared sign that this second stage is due, so a freeze only
 * has to release the handle and the next bind or copy runs the stage again. Pixels reach the
 * device through copyImageData, whole, halved or tile by tile.
 */
#include "engine/media/Texture.h"

#include <cstring>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/files/MemoryFile.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/GroupNode.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Quad.h"

int32_t textureBytes = 0;

ClassInfo& Texture::classInfo = engineClass(EngineClass::Texture);

namespace {

constexpr int32_t kGenericFailure = static_cast<int32_t>(0x80004005u);
constexpr uint32_t kHeaderBytes = 20;
constexpr uint32_t kEntryBytes = 24;

// Texture pixels per layout unit: sizes and origins are divided by it, so it must not be zero.
int32_t artScale() {
    return qel->hq2x;
}

QelGraphics& graphics() {
    QEL_ASSERT("Texture::graphics", qel && qel->pQelGraphics);
    return *qel->pQelGraphics;
}

// The unsigned casts matter: a top byte of 0x80 or more would otherwise overflow a signed shift.
int32_t readInt(const uint8_t* at) {
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}

void appendInt(ByteBuffer& bytes, int32_t value) {
    const uint32_t v = uint32_t(value);
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    bytes.append(b, 4);
}

// Sets the file manager's force-disk switch for the life of the object and restores it afterwards.
class ForceDisk {
public:
    explicit ForceDisk(bool on) : files(qel->pFileManager), saved(files->bForceDisk) { files->bForceDisk = on; }
    ~ForceDisk() { files->bForceDisk = saved; }
    ForceDisk(const ForceDisk&) = delete;
    ForceDisk& operator=(const ForceDisk&) = delete;

private:
    // Must stay declared before saved, whose initialiser reads through this pointer.
    FileManager* files;
    bool saved;
};

// The atlas "<picture>.ini": one "Skin %d" section per skin, numbered from 0.
void readAtlas(const std::u16string& atlasName, SkinTable& table) {
    ForceDisk disk(true);
    MemoryIniFile atlas(atlasName);
    const size_t count = atlas.sections.size();
    for (size_t i = 0; i < count; ++i) {
        const std::u16string section = format(u"Skin %d", int32_t(i));
        SkinTableEntry entry;
        entry.left = atlas.getInt(section, u"left");
        entry.top = atlas.getInt(section, u"top");
        entry.width = atlas.getInt(section, u"width");
        entry.height = atlas.getInt(section, u"height");
        if (atlas.hasKey(section, u"origin_adjust_x")) entry.originAdjustX = atlas.getInt(section, u"origin_adjust_x");
        if (atlas.hasKey(section, u"origin_adjust_y")) entry.originAdjustY = atlas.getInt(section, u"origin_adjust_y");
        table.skins.push_back(entry);
    }
}

}  // namespace

bool SkinTable::parse(const ByteBuffer& bytes) {
    const uint32_t size = bytes.size();
    if (size < kHeaderBytes) return false;
    const uint8_t* data = bytes.data();
    const int32_t count = readInt(data + 16);
    // The subtraction cannot wrap because the header check came first, and the 64-bit product
    // cannot overflow; 3 entries need 72 bytes after the header, 92 in all. Each failure returns
    // before a field is changed.
    if (count < 0 || uint64_t(count) * kEntryBytes > size - kHeaderBytes) return false;
    width = readInt(data + 4);
    height = readInt(data + 8);
    hasAlpha = data[12] != 0;
    skins.clear();
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* at = data + kHeaderBytes + size_t(i) * kEntryBytes;
        skins.push_back(
            {readInt(at), readInt(at + 4), readInt(at + 8), readInt(at + 12), readInt(at + 16), readInt(at + 20)});
    }
    return true;
}

bool SkinTable::isUsable() const {
    auto within = [](int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; };
    if (!within(width, 1, kMaxSide) || !within(height, 1, kMaxSide)) return false;
    for (const SkinTableEntry& e : skins) {
        if (!within(e.left, 0, width) || !within(e.top, 0, height)) return false;
        // left and top are known to be inside by now, so the limits are not negative: at left 200
        // in a picture 256 wide, width may be 0 to 56.
        if (!within(e.width, 0, int64_t{width} - e.left) || !within(e.height, 0, int64_t{height} - e.top)) return false;
        if (!within(e.originAdjustX, -kMaxSide, kMaxSide) || !within(e.originAdjustY, -kMaxSide, kMaxSide))
            return false;
    }
    return true;
}

ByteBuffer SkinTable::toBytes() const {
    ByteBuffer bytes;
    appendInt(bytes, 1);
    appendInt(bytes, width);
    appendInt(bytes, height);
    const uint8_t flagBytes[4] = {uint8_t(hasAlpha ? 1 : 0), 0, 0, 0};
    bytes.append(flagBytes, 4);
    appendInt(bytes, int32_t(skins.size()));
    for (const SkinTableEntry& e : skins)
        for (int32_t v : {e.left, e.top, e.width, e.height, e.originAdjustX, e.originAdjustY}) appendInt(bytes, v);
    return bytes;
}

Texture::Texture(int32_t flagBits, const std::u16string& file)
    : fileName(file), flags(flagBits), forceDiskAtLoad(qel->pFileManager->bForceDisk) {
    // The group comes first: cutIntoTiles appends to it, and restore reads its firstChild even
    // when it stays empty.
    tileGroup = new GroupNode();
    appendChild(tileGroup);
    skinTable = loadSource();
    hasAlpha = skinTable.hasAlpha || (flags & kForceAlpha) != 0;
    createEmptyTexture(skinTable.width, skinTable.height, flags, true);
    if (fits(skinTable.width, skinTable.height)) {
        createSkins();
    } else if (flags & kHalveToFit) {
        // With a device size of 256 x 256 and hq2x 1, a 1000 x 600 picture is halved to 500 x 300,
        // then 250 x 150, so scaleFactor becomes 4.
        int32_t w = skinTable.width, h = skinTable.height;
        while (!fits(w, h)) {
            w /= 2;
            h /= 2;
            scaleFactor *= 2;
        }
        // The layout width grows to 1024 in that case, so atlas positions in full picture pixels
        // still give the right uv: 1000 / 1024 equals 250 / 256.
        width *= scaleFactor;
        height *= scaleFactor;
        createSkins();
    } else {
        // The plain quads are needed first, because cutIntoTiles replaces each with a tiled skin
        // built from its rectangle and origin.
        createSkins();
        cutIntoTiles();
    }
    if (flags & kKeepSource) pSavedSourceData = std::make_unique<MemoryImageFile>(1, fileName);
    if (qel->bEnableDelayedLoad) {
        qel->pFileManager->verifyFile(fileName);
    } else {
        ensureLoaded();
    }
}

Texture::Texture(int32_t w, int32_t h, int32_t flagBits) : flags(flagBits) {
    tileGroup = new GroupNode();
    appendChild(tileGroup);
    createEmptyTexture(w, h, flags, true);
    QEL_ASSERT("Texture::Texture", realWidth >= requestedWidth);
    QEL_ASSERT("Texture::Texture", realHeight >= requestedHeight);
    if (flags & kKeepSource) {
        pSavedSourceData = std::make_unique<MemoryImageFile>(realWidth, realHeight);
        pSavedSourceData->clear();
    }
    Quad* quad = new Quad();
    quad->texture = this;
    // The arguments run left, top, bottom, right, as in IntRect.
    quad->setSourceRect(0, 0, requestedHeight, requestedWidth);
    skins.push_back(quad);
}

Texture::~Texture() {
    pSavedSourceData.reset();
    for (Skin* skin : skins) delete skin;
    skins.clear();
    releaseDeviceTexture();
}

void Texture::releaseDeviceTexture() {
    if (!dxTexture) return;
    if (qel && qel->pQelGraphics && qel->pQelGraphics->dxDevice) qel->pQelGraphics->dxDevice->destroyTexture(dxTexture);
    dxTexture = 0;
    // Takes off what createEmptyTexture added, which balances only as long as the real size has
    // not changed since.
    textureBytes -= realWidth * realHeight * 4;
}

void Texture::onQELmodeChange(int32_t oldMode, int32_t newMode) {
    if (oldMode == PAUSED && newMode == FROZEN) releaseDeviceTexture();
}

std::array<float, 4> Texture::pixelRect2uv(int32_t left, int32_t top, int32_t bottom, int32_t right) const {
    return {pixelToU(left), pixelToV(top), pixelToU(right), pixelToV(bottom)};
}

void Texture::bind() {
    ensureLoaded();
    graphics().dxDevice->bindTexture(dxTexture);
    // Later binds in the same frame fail this test, so a texture bound ten times adds its pixels
    // once.
    if (lastUsedFrame < qel->frameCounter) {
        qel->statTexturesBound += 1;
        qel->statTexturePixels += realWidth * realHeight;
        lastUsedFrame = qel->frameCounter;
    }
}

void Texture::createEmptyTexture(int32_t w, int32_t h, int32_t flagBits, bool computeOnly) {
    width = realWidth = requestedWidth = w;
    height = realHeight = requestedHeight = h;
    if (graphics().bSimulate256x256TextureHW) {
        const int32_t cap = ((flagBits & kLargeCap) ? 512 : 256) * artScale();
        // Rounds up to whole steps of 256, then applies the cap: with hq2x 1, 300 becomes 512,
        // which stays with kLargeCap and falls to 256 without it.
        realWidth = std::min(((w - 1) / 256 + 1) * 256, cap);
        realHeight = std::min(((h - 1) / 256 + 1) * 256, cap);
    }
    if (!computeOnly) {
        platform::GpuDevice* device = graphics().dxDevice;
        dxTexture = device ? device->createTexture(realWidth, realHeight) : 0;
        if (!dxTexture)
            QEL_FATAL_STATEMENT("Texture::createEmptyTexture", ErrorManager::getDXErrorString(kGenericFailure),
                                u"D3DXCreateTexture( qel->pQelGraphics->dxDevice, realWidth, realHeight, 1, 0, "
                                u"D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &dxTexture)");
        textureBytes += realWidth * realHeight * 4;
    }
    // A reload starts again from the unhalved state; upload then applies the halvings afresh, and
    // without this reset they would pile up.
    scaleFactor = 1;
    width = realWidth / artScale();
    height = realHeight / artScale();
}

SkinTable Texture::loadSource() {
    FileManager& files = *qel->pFileManager;
    SkinTable table;
    if (files.bUseWad && !files.bForceDisk) {
        MemoryFile record(0, fileName + u".preload");
        // Everything is sized from these numbers: they are checked once, here and against the picture.
        if (!table.parse(record.buffer) || !table.isUsable())
            QEL_FATAL("Texture::loadSource", format(u"The skin table of '%s' is damaged.", fileName));
        return table;
    }
    MemoryImageFile picture(2, fileName);
    table.width = picture.width;
    table.height = picture.height;
    table.hasAlpha = picture.hasAlpha;
    const std::u16string atlasName = fileName + u".ini";
    if (files.fileExists(atlasName)) {
        readAtlas(atlasName, table);
    } else {
        table.skins.push_back({0, 0, picture.width, picture.height, 0, 0});
    }
    return table;
}

// A tile reloads its whole picture: walk up through the tile groups to the picture's own texture.
Texture* Texture::loadingRoot() {
    Texture* texture = this;
    for (;;) {
        QelBase* group = texture->parentObject();
        // A tile's parent is the tile group and its grandparent the picture, hence two steps per
        // level.
        QelBase* owner = group ? group->parentObject() : nullptr;
        if (!owner || owner->getClass() != &Texture::classInfo) return texture;
        texture = static_cast<Texture*>(owner);
        if (texture->dxTexture) return nullptr;
    }
}

void Texture::ensureLoaded() {
    if (dxTexture) return;
    Texture* root = loadingRoot();
    if (!root) return;
    // restore must precede upload: upload ends in copyImageData, which calls ensureLoaded again
    // and would recurse without end if the handle were still zero.
    root->restore();
    root->upload();
}

void Texture::restore() {
    if (dxTexture) return;
    if (!tileGroup->firstChild) createEmptyTexture(requestedWidth, requestedHeight, flags, false);
    // Tiles that still have a device texture return at once, so only the missing ones are created.
    for (BasicLink* node = tileGroup->firstChild; node; node = node->next) static_cast<Texture*>(node)->restore();
}

void Texture::upload() {
    if (fileName.empty() && !pSavedSourceData) return;
    std::unique_ptr<MemoryImageFile> decoded;
    MemoryImageFile* picture = nullptr;
    if (!fileName.empty()) {
        {
            // Uses the switch as it stood at construction, whatever it says by now; the inner
            // block puts it back right after decoding.
            ForceDisk disk(forceDiskAtLoad);
            decoded = std::make_unique<MemoryImageFile>(0, fileName);
        }
        // Device size, skins and tile grid were all derived from skinTable, so a picture of
        // another size would not match them.
        if (decoded->width != skinTable.width || decoded->height != skinTable.height)
            QEL_FATAL("Texture::upload", format(u"The skin table of '%s' is damaged.", fileName));
        if (graphics().backBufferBits <= 16 && !(flags & kNeverDither)) {
            if (qel->ditherDepth == 15) decoded->ditherDiffusion15bpp();
            if (qel->ditherDepth == 12) decoded->ditherDiffusion12bpp();
        }
        picture = decoded.get();
    } else {
        picture = getSavedSourceData();
    }
    if (fits(picture->width, picture->height)) {
        copyImageData(picture);
    } else if (flags & kHalveToFit) {
        // Repeats the constructor's halving, now on real pixels; restore has just reset width,
        // height and scaleFactor through createEmptyTexture.
        while (!fits(picture->width, picture->height)) {
            picture->halveSize();
            scaleFactor *= 2;
        }
        width *= scaleFactor;
        height *= scaleFactor;
        copyImageData(picture);
    } else {
        fillTiles(*picture);
    }
}

void Texture::copyImageData(const MemoryImageFile* sourceData, const IntRect* sourceRect, const IntPoint* destPoint) {
    ensureLoaded();
    const IntRect whole{0, 0, sourceData->height, sourceData->width};
    if (sourceRect) {
        // A caller's rectangle is in full picture pixels and would not line up with a halved
        // texture; whole copies are exempt because upload passes an already halved picture.
        QEL_ASSERT("Texture::copyImageData", scaleFactor == 1);
    } else {
        sourceRect = &whole;
    }
    if (sourceRect->right <= sourceRect->left || sourceRect->bottom <= sourceRect->top) return;
    const IntPoint origin;
    if (!destPoint) destPoint = &origin;
    QEL_ASSERT("Texture::copyImageData",
               destPoint->x + sourceRect->width() <= realWidth && destPoint->y + sourceRect->height() <= realHeight);
    // The source rectangle must lie inside the picture, or the copy would read past its pixels.
    QEL_ASSERT("Texture::copyImageData", sourceRect->left >= 0 && sourceRect->top >= 0 &&
                                             sourceRect->right <= sourceData->width &&
                                             sourceRect->bottom <= sourceData->height);
    // Row times picture width plus column: left 5, top 2 in a picture 100 wide starts at pixel
    // 205.
    const uint32_t* first = sourceData->pixels.get() + size_t(sourceRect->top) * sourceData->width + sourceRect->left;
    // The last argument is the full picture's row length in bytes, since the rows of a narrower
    // rectangle still lie that far apart.
    graphics().dxDevice->updateTexture(dxTexture, destPoint->x, destPoint->y, sourceRect->width(), sourceRect->height(),
                                       reinterpret_cast<const uint8_t*>(first), sourceData->width * 4);
}

MemoryImageFile* Texture::getSavedSourceData() {
    QEL_ASSERT("Texture::getSavedSourceData", pSavedSourceData != NULL);
    pSavedSourceData->unpurge();
    return pSavedSourceData.get();
}

float Texture::pixelToU(int32_t x) const {
    // With hq2x 2 and a device width of 512 the layout width is 256; multiplying back gives 512,
    // so x 128 maps to 0.25.
    return float(x) / float(width * artScale());
}

float Texture::pixelToV(int32_t y) const {
    return float(y) / float(height * artScale());
}

void Texture::createSkins() {
    const float s = float(artScale());
    for (const SkinTableEntry& e : skinTable.skins) {
        Quad* quad = new Quad();
        quad->texture = this;
        quad->updateSize();
        // Half a pixel keeps an odd-sized sprite on whole pixels when it is centred.
        if (e.width % 2) quad->origin.x -= 0.5f / s;
        // y takes the opposite sign to x, here and in the adjustments below: with hq2x 2, an odd
        // height adds 0.25 and an originAdjustY of 4 adds 2.
        if (e.height % 2) quad->origin.y += 0.5f / s;
        quad->origin.x -= float(e.originAdjustX) / s;
        quad->origin.y += float(e.originAdjustY) / s;
        quad->setSourceRect(e.left, e.top, e.top + e.height, e.left + e.width);
        skins.push_back(quad);
    }
}
