/*
 * Exercises the font cache with made-up renderings instead of a real font: a rendering is copied
 * into a row of a cache texture, a wide one into several chained rows, and its entry is later
 * found by text and drawn. Reuse depends on a row's age, the engine's frame counter minus the
 * frame of its last use, and the tests move that counter by hand. An engine with its settings has
 * to exist before the cache, which takes the time to live and the art scale from it. Tests of
 * uploads, bytes or vertex writes add a graphics object on a recording device.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/FontCache.h"
#include "engine/media/FontCacheEntry.h"
#include "engine/media/FontCacheTexture.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Texture.h"
#include "platform/RecordingGpuDevice.h"

namespace {

// An engine with a user settings store, at an art scale.
class CacheEngine {
public:
    explicit CacheEngine(int32_t artScale = 1, const std::string& settingsText = "") {
        ByteBuffer bytes;
        bytes.append(settingsText.data(), static_cast<uint32_t>(settingsText.size()));
        settings = std::make_unique<MemoryIniFile>(bytes);
        log.engine.pUserSettings = settings.get();
        log.engine.hq2x = artScale;
    }
    // The body runs before the members are destroyed, so the engine lets go of the settings while
    // they still exist.
    ~CacheEngine() { log.engine.pUserSettings = nullptr; }
    void nextFrame(int32_t frames = 1) { log.engine.frameCounter += frames; }

    LoggedEngine log;
    std::unique_ptr<MemoryIniFile> settings;
};

// A white-on-black rendering whose blue byte tells its column (mod 251) and row apart; red and green differ
// from blue so a copy that takes the wrong byte shows.
struct Rendering {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    Rendering(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = 0xFF123400u | blueAt(x, y);
    }
    // Taking the remainder by 251 keeps the value inside one byte, and 7 per row sets neighbouring
    // rows apart: (0, 1) gives 7, (250, 0) gives 250 and (251, 0) wraps to 0.
    static uint32_t blueAt(int32_t x, int32_t y) { return static_cast<uint32_t>((x + 7 * y) % 251); }
};

std::vector<FontCacheEntry*> rowsOf(FontCache& cache) {
    std::vector<FontCacheEntry*> rows;
    for (BasicLink* node = cache.entries.firstChild; node; node = node->next)
        rows.push_back(static_cast<FontCacheEntry*>(node));
    return rows;
}

std::vector<FontCacheEntry*> chainOf(FontCacheEntry* first) {
    std::vector<FontCacheEntry*> chain;
    for (FontCacheEntry* row = first; row; row = row->pNext) chain.push_back(row);
    return chain;
}

// Stops at the end of the list, so an index past the last texture gives null.
FontCacheTexture* textureAt(FontCache& cache, int index) {
    BasicLink* node = cache.cacheTextures.firstChild;
    for (int i = 0; i < index && node; ++i) node = node->next;
    return static_cast<FontCacheTexture*>(node);
}

FontCacheEntry* addText(FontCache& cache, const std::u16string& text, int32_t width = 40, int32_t height = 15) {
    Rendering picture(width, height);
    return cache.addTextFromGDI(picture.pixels.data(), text, width, height);
}

}  // namespace

// The stored value is what the settings hold, while effectiveTTL raises it to at least 1: -3 stays
// -3 in cacheTTLframes but counts as 1. A value that is not a number reads as 0, and a missing one
// as 2.
TEST(FontCacheSetting, DefaultWrittenWhenMissingAndTimeToLiveAtLeastOneFrame) {
    struct Case {
        std::string settings;
        int32_t stored;
        int32_t used;
    } cases[] = {
        {"", 2, 2},
        {"[FontCache]\r\ncacheTTLframes=5\r\n", 5, 5},
        {"[FontCache]\r\ncacheTTLframes=0\r\n", 0, 1},
        {"[FontCache]\r\ncacheTTLframes=-3\r\n", -3, 1},
        {"[FontCache]\r\ncacheTTLframes=many\r\n", 0, 1},
    };
    for (const Case& c : cases) {
        CacheEngine e(1, c.settings);
        FontCache cache(15, true, u"Test14px");
        EXPECT_EQ(cache.cacheTTLframes, c.stored) << c.settings;
        EXPECT_EQ(cache.effectiveTTL(), c.used) << c.settings;
        EXPECT_TRUE(e.settings->hasKey(u"FontCache", u"cacheTTLframes"));
    }
    CacheEngine e;
    FontCache cache(15, true, u"Test14px");
    EXPECT_EQ(e.settings->getString(u"FontCache", u"cacheTTLframes"), u"2");
}

// A texture side is 256 times the art scale and is cut into as many whole rows as fit: 256 / 15
// gives 17, 512 / 29 gives 17 and 512 / 41 gives 12, with the remainder left over at the bottom.
TEST(FontCacheTextures, RowsAndTexturesFollowTheArtScale) {
    struct Case {
        int32_t artScale;
        int32_t rowHeight;
        bool white;
        int32_t rows;
        uint32_t flags;
    } cases[] = {{1, 15, true, 17, 8}, {2, 29, false, 17, 12}, {1, 256, true, 1, 8}, {2, 41, true, 12, 12}};
    for (const Case& c : cases) {
        CacheEngine e(c.artScale);
        FontCache cache(c.rowHeight, c.white, u"Face14px");
        EXPECT_EQ(cache.textureSize, 256 * c.artScale);
        EXPECT_EQ(cache.maxLineWidth, 254 * c.artScale);
        // Asking for a free row in an empty cache makes the first texture with its full set of
        // rows, and the front one is returned.
        FontCacheEntry* first = cache.getFreeEntry();
        std::vector<FontCacheEntry*> rows = rowsOf(cache);
        ASSERT_EQ(static_cast<int32_t>(rows.size()), c.rows);
        EXPECT_EQ(first, rows.front());
        FontCacheTexture* texture = textureAt(cache, 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->name, u"FontCacheTexFace14px[0]");
        EXPECT_EQ(texture->flags, c.flags);
        EXPECT_EQ(texture->size, 256 * c.artScale);
        const IntRect& last = rows.back()->cacheBounds;
        EXPECT_EQ(last.left, 0);
        EXPECT_EQ(last.top, (c.rows - 1) * c.rowHeight);
        EXPECT_EQ(last.bottom, c.rows * c.rowHeight);
        EXPECT_EQ(last.right, 256 * c.artScale);
        // A new row shows its whole rectangle until its first fill.
        EXPECT_EQ(rows.back()->quadRect.width(), 256 * c.artScale);
        EXPECT_EQ(texture->getSourceImage()->pixels[0], c.white ? 0x00FFFFFFu : 0u);
    }
}

// The default time to live of 2 applies: a row is reserved while its age is below 2 frames. Last
// used at 100, a row has age 1 at frame 101 and is kept, and age 2 at 102 and is free.
TEST(FontCacheRows, ReusedOnlyAfterTheTimeToLive) {
    CacheEngine e;
    e.log.engine.frameCounter = 100;
    FontCache cache(15, true, u"Face14px");
    FontCacheEntry* drawnOnce = addText(cache, u"once");
    FontCacheEntry* drawnAlways = addText(cache, u"always");
    ASSERT_NE(drawnOnce, drawnAlways);
    EXPECT_EQ(cache.findText(u"once"), drawnOnce);
    EXPECT_EQ(drawnOnce->lastUsedFrame, 100);

    e.nextFrame();  // 101: both still reserved
    drawnAlways->draw(TextFrame{});
    FontCacheEntry* free101 = cache.getFreeEntry();
    EXPECT_NE(free101, drawnOnce);
    EXPECT_NE(free101, drawnAlways);
    EXPECT_EQ(cache.findText(u"once"), drawnOnce);

    e.nextFrame();  // 102: "once" was last used two frames ago; the earliest free primary row is taken
    drawnAlways->draw(TextFrame{});
    EXPECT_EQ(cache.getFreeEntry(), drawnOnce);
    EXPECT_EQ(cache.findText(u"once"), nullptr);
    EXPECT_EQ(cache.findText(u"always"), drawnAlways);
    // -999 makes a wiped row look long unused even at frame 0, where its age is 999.
    EXPECT_EQ(drawnOnce->lastUsedFrame, -999);

    // Finding does not keep a text; drawing does.
    for (int frame = 0; frame < 5; ++frame) {
        e.nextFrame();
        cache.findText(u"always");
        // This runs before the draw below, when the last draw is one frame old, so the row is
        // reserved by that draw and not by the findText just before.
        addText(cache, u"other" + std::u16string(1, u'a' + frame));
        EXPECT_EQ(cache.findText(u"always"), drawnAlways);
        drawnAlways->draw(TextFrame{});
    }
    // Left undrawn for the time to live, its row goes to a new text like any other.
    e.nextFrame(2);
    // The counter now stands two frames past the last draw, so the 17 rows are all free. Each new
    // text takes one of them and reserves it for this frame, so 17 additions are enough to reach
    // the row without a second texture.
    for (int i = 0; i < 17 && cache.findText(u"always"); ++i) addText(cache, u"later" + std::u16string(1, u'a' + i));
    EXPECT_EQ(cache.findText(u"always"), nullptr);
    EXPECT_EQ(cache.cacheTextures.countChildren(), 1);
}

// With 17 rows per texture, the eighteenth text needed within the time to live makes a second texture.
TEST(FontCacheRows, SecondTextureWhenEveryRowIsReserved) {
    CacheEngine e;
    FontCache cache(15, true, u"Face14px");
    for (int i = 0; i < 17; ++i) addText(cache, u"text" + std::u16string(1, u'a' + i));
    EXPECT_EQ(cache.cacheTextures.countChildren(), 1);
    // The frame counter has not moved, so the 17 rows above all have age 0. The new texture brings
    // its full 17 rows at once, giving 34 though only one of the new ones is filled.
    FontCacheEntry* row = addText(cache, u"eighteenth");
    ASSERT_EQ(cache.cacheTextures.countChildren(), 2);
    EXPECT_EQ(textureAt(cache, 1)->name, u"FontCacheTexFace14px[1]");
    EXPECT_EQ(row->pTexture, textureAt(cache, 1));
    EXPECT_EQ(rowsOf(cache).size(), 34u);
}

// A rendering wider than a row continues in chained rows; only the first is findable, and it frees the rest.
TEST(FontCacheRows, LongRenderingsChainAndReleaseTogether) {
    struct Case {
        int32_t artScale;
        int32_t width;
        std::vector<int32_t> pieces;
    } cases[] = {{1, 600, {254, 254, 92}}, {1, 254, {254}}, {1, 255, {254, 1}}, {2, 1100, {508, 508, 84}}, {1, 1, {1}}};
    // A row shows at most 254 columns per unit of art scale: 600 splits into 254 + 254 + 92, and
    // 1100 at scale 2 into 508 + 508 + 84. The 255 case leaves a last piece of one column.
    for (const Case& c : cases) {
        CacheEngine e(c.artScale);
        FontCache cache(15 * c.artScale, true, u"Face14px");
        FontCacheEntry* first = addText(cache, u"long text", c.width, 14 * c.artScale);
        std::vector<FontCacheEntry*> chain = chainOf(first);
        ASSERT_EQ(chain.size(), c.pieces.size()) << c.width;
        for (size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i]->quadRect.width(), c.pieces[i]) << c.width << " row " << i;
            // The shown part starts one margin in from the left, leaving room before it for the
            // neighbouring column of a cut.
            EXPECT_EQ(chain[i]->quadRect.left, c.artScale);
            EXPECT_EQ(chain[i]->quadRect.height(), 14 * c.artScale);
            EXPECT_EQ(chain[i]->bPrimaryLine, i == 0);
            EXPECT_EQ(chain[i]->text, i == 0 ? u"long text" : u"");
            EXPECT_FLOAT_EQ(chain[i]->getQuadWidth(), static_cast<float>(c.pieces[i]) / c.artScale);
        }
        EXPECT_EQ(cache.findText(u"long text"), first);

        // Releasing the first row must undo the whole chain; each row ends as a primary row with
        // no successor, the state of a row standing alone.
        first->release();
        for (FontCacheEntry* row : chain) {
            EXPECT_TRUE(row->bPrimaryLine);
            EXPECT_EQ(row->pNext, nullptr);
            EXPECT_EQ(row->lastUsedFrame, -999);
            EXPECT_EQ(row->text, u"");
        }
        EXPECT_EQ(cache.findText(u"long text"), nullptr);
    }
}

// With a time to live below one frame a row being filled would be handed out again for the same text.
TEST(FontCacheRows, ZeroTimeToLiveStillChainsDistinctRows) {
    // The setting of 0 is used as 1, so rows filled in this frame have age 0 and stay reserved
    // until the next one. The three pieces, 254 + 254 + 92, therefore get three different rows.
    CacheEngine e(1, "[FontCache]\r\ncacheTTLframes=0\r\n");
    FontCache cache(15, true, u"Face14px");
    FontCacheEntry* first = addText(cache, u"long", 600, 14);
    std::vector<FontCacheEntry*> chain = chainOf(first);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_NE(chain[0], chain[1]);
    EXPECT_NE(chain[1], chain[2]);
    EXPECT_EQ(cache.findText(u"long"), first);
    e.nextFrame();
    EXPECT_EQ(cache.getFreeEntry(), first);  // one frame later it is free again
}

// The strip takes the rendering's blue byte as alpha, keeps the white colour bytes, and carries one column
// beyond each cut outside the shown part.
TEST(FontCacheRows, PiecesCopyCoverageAsAlphaWithAColumnBeyondEachCut) {
    for (int32_t artScale : {1, 2}) {
        CacheEngine e(artScale);
        FontCache cache(15 * artScale, true, u"Face14px");
        const int32_t width = 600 * artScale, height = 14 * artScale;
        Rendering picture(width, height);
        FontCacheEntry* first = cache.addTextFromGDI(picture.pixels.data(), u"pieces", width, height);
        MemoryImageFile* image = first->pTexture->getSourceImage();
        auto at = [&](int32_t x, int32_t y) { return image->pixels[static_cast<size_t>(y) * image->width + x]; };
        const int32_t maxLine = 254 * artScale;
        int32_t index = 0;
        for (FontCacheEntry* row = first; row; row = row->pNext, ++index) {
            const int32_t sourceLeft = index * maxLine;
            const int32_t sourceRight = std::min(sourceLeft + maxLine, width);
            // For the second piece at scale 1 the shown columns are 254 to 507. The copy takes 253
            // to 508 and starts at texel 0, so column 254 lands on texel 1, where the shown part
            // begins.
            const int32_t copyLeft = sourceLeft > 0 ? sourceLeft - 1 : 0;
            const int32_t copyRight = sourceRight < width ? sourceRight + 1 : sourceRight;
            const int32_t destLeft = artScale - (sourceLeft - copyLeft);
            for (int32_t y = 0; y < height; ++y) {
                const int32_t rowY = row->cacheBounds.top + y;
                for (int32_t x = 0; x < image->width; ++x) {
                    // Works backwards from a texel to the source column that should be there;
                    // texels that fall outside the copied range must be clear, including the left
                    // margin of the first piece.
                    int32_t source = x - destLeft + copyLeft;
                    uint32_t expected = source >= copyLeft && source < copyRight
                                            ? 0x00FFFFFFu | Rendering::blueAt(source, y) << 24
                                            : 0x00FFFFFFu;
                    ASSERT_EQ(at(x, rowY), expected) << "scale " << artScale << " row " << index << " x " << x;
                }
            }
            // The pixel row under the strip stays clear.
            EXPECT_EQ(at(artScale + 3, row->cacheBounds.top + height), 0x00FFFFFFu);
        }
        EXPECT_EQ(index, 3);
        // Released rows are clear again.
        first->release();
        for (int32_t i = 0; i < image->width * 3 * 15 * artScale; ++i) ASSERT_EQ(image->pixels[i], 0x00FFFFFFu);
    }
}

TEST(FontCacheRows, FillsUploadTheirRowAndDrawsMarkTheRowUsed) {
    // Static storage lets the drawer below reach the list without a capture; it is emptied first
    // because it outlives one run of the test.
    static std::vector<std::pair<const FontCacheEntry*, float>> drawn;
    drawn.clear();
    FontCacheEntry::stripDrawer = [](const FontCacheEntry& row, const TextFrame& frame) {
        drawn.emplace_back(&row, frame.position.x);
    };
    {
        CacheEngine e;
        auto fake = std::make_unique<platform::RecordingGpuDevice>();
        fake->modes[D3DFMT_X8R8G8B8] = {{800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
        platform::RecordingGpuDevice* device = fake.get();
        QelGraphics graphics(std::move(fake));
        e.log.engine.pQelGraphics = &graphics;
        e.log.engine.frameCounter = 7;
        {
            FontCache cache(15, true, u"Face14px");
            // Drops what starting the graphics object logged, so the lists below hold only the
            // calls that adding the text causes.
            device->calls.clear();
            FontCacheEntry* first = addText(cache, u"two rows", 300, 14);
            // The whole new texture, then each filled row.
            EXPECT_EQ(device->callsStartingWith("createTexture"), std::vector<std::string>{"createTexture 256x256"});
            EXPECT_EQ(device->callsStartingWith("updateTexture"),
                      (std::vector<std::string>{"updateTexture 1 0,0 256x256", "updateTexture 1 0,0 256x15",
                                                "updateTexture 1 0,15 256x15"}));
            // Five frames on, the counter is 12. Drawing calls the drawer once and marks the first
            // row alone; the second keeps 7, the frame in which it was filled.
            e.nextFrame(5);
            TextFrame frame;
            frame.position.x = 3.5f;
            first->draw(frame);
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].first, first);
            EXPECT_EQ(drawn[0].second, 3.5f);
            EXPECT_EQ(first->lastUsedFrame, 12);
            EXPECT_EQ(first->pNext->lastUsedFrame, 7);
            device->calls.clear();
        }
        // The cache gives its device texture back when it goes.
        EXPECT_EQ(device->callsStartingWith("destroyTexture"), std::vector<std::string>{"destroyTexture 1"});
        // graphics is destroyed before e, so the engine's pointer to it is cleared first.
        e.log.engine.pQelGraphics = nullptr;
    }
    // The drawer is shared by the whole program; left set, it would also receive the rows drawn by
    // later tests, such as the vertex count below.
    FontCacheEntry::stripDrawer = nullptr;
}

// Stepping from PAUSED to FROZEN drops every row and texture; the next text starts a new texture "[0]".
TEST(FontCacheModes, FrozenDropsEverythingAndTheNextTextRebuilds) {
    CacheEngine e;
    Qel& engine = e.log.engine;
    FontCache cache(15, true, u"Face14px");
    // 600 columns take three rows and the fillers 17 more: 20 rows in one frame, three beyond the
    // first texture.
    addText(cache, u"before", 600, 14);
    for (int i = 0; i < 17; ++i) addText(cache, u"filler" + std::u16string(1, u'a' + i));
    ASSERT_EQ(cache.cacheTextures.countChildren(), 2);

    engine.changeQELmode(PAUSED);
    EXPECT_EQ(cache.cacheTextures.countChildren(), 2);  // pausing keeps the cache
    EXPECT_NE(cache.findText(u"before"), nullptr);
    // Nothing calls the cache here; it follows the engine's change of mode.
    engine.changeQELmode(FROZEN);
    EXPECT_EQ(cache.cacheTextures.countChildren(), 0);
    EXPECT_EQ(cache.entries.countChildren(), 0);
    EXPECT_EQ(cache.findText(u"before"), nullptr);

    engine.changeQELmode(MODE_OK);
    FontCacheEntry* again = addText(cache, u"before", 600, 14);
    ASSERT_EQ(cache.cacheTextures.countChildren(), 1);
    EXPECT_EQ(textureAt(cache, 0)->name, u"FontCacheTexFace14px[0]");
    EXPECT_EQ(cache.findText(u"before"), again);
    EXPECT_EQ(chainOf(again).size(), 3u);

    // The purge empties the cache although the text was added in this same frame.
    cache.purgeIfUnused();
    EXPECT_EQ(cache.entries.countChildren(), 0);
}

TEST(FontCacheFailures, RowsThatCannotFitAreFatal) {
    struct Case {
        int32_t rowHeight;
        int32_t renderingHeight;
    } cases[] = {
        {257, 14},  // no row fits the texture
        {0, 14},    // no row at all
        {15, 16},   // a rendering taller than its row
    };
    for (const Case& c : cases) {
        // A fatal error ends the process, so each case runs in a child and its exit status is
        // compared; 255 marks the fatal end.
        int status = testsupport::runInChild([&] {
            CacheEngine e;
            FontCache cache(c.rowHeight, true, u"Face14px");
            addText(cache, u"tall", 20, c.renderingHeight);
        });
        EXPECT_EQ(status, 255) << c.rowHeight;
    }
}

// The cache textures count like every texture: their bytes are in the total, and one the device cannot make
// is the fatal texture error rather than text that silently goes missing.
TEST(FontCacheTextures, CountTheirBytesAndFailAsTexturesDo) {
    for (bool creates : {true, false}) {
        const int status = testsupport::runInChild([creates] {
            CacheEngine e;
            auto fake = std::make_unique<platform::RecordingGpuDevice>();
            fake->modes[D3DFMT_X8R8G8B8] = {{800, 600, 60, D3DFMT_X8R8G8B8}};
            fake->textureCreateSucceeds = creates;
            QelGraphics graphics(std::move(fake));
            e.log.engine.pQelGraphics = &graphics;
            const int32_t before = textureBytes;
            {
                // The inner scope ends the cache before the second check, so the bytes of its 256
                // x 256 x 4 = 262144 texture must have been given back by then.
                FontCache cache(15, true, u"Face14px");
                addText(cache, u"counted", 100, 14);
                // Exit codes 3 and 4 tell the parent which count was wrong; an expectation failing
                // in the child would not be counted by it.
                if (textureBytes - before != 256 * 256 * 4) std::_Exit(3);
            }
            if (textureBytes != before) std::_Exit(4);
            e.log.engine.pQelGraphics = nullptr;
        });
        EXPECT_EQ(status, creates ? 0 : 255);
    }
}

// Drawing a cached row again writes no vertices: its quad changes only with the row's place in the texture.
TEST(FontCacheRows, DrawingARowAgainWritesNoVertices) {
    CacheEngine e;
    auto fake = std::make_unique<platform::RecordingGpuDevice>();
    fake->modes[D3DFMT_X8R8G8B8] = {{800, 600, 60, D3DFMT_X8R8G8B8}};
    QelGraphics graphics(std::move(fake));
    e.log.engine.pQelGraphics = &graphics;
    {
        FontCache cache(15, true, u"Face14px");
        FontCacheEntry* row = addText(cache, u"steady", 100, 14);
        TextFrame frame;
        row->draw(frame);
        const int32_t written = e.log.engine.statVertexBufferWrites;
        for (int i = 0; i < 3; ++i) row->draw(frame);
        EXPECT_EQ(e.log.engine.statVertexBufferWrites, written);
    }
    e.log.engine.pQelGraphics = nullptr;
}
