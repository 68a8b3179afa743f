/*
 * Tests the in-memory image class: its pixel operations, the assertions that refuse wrong use, and
 * saving and loading through the file manager. Images are filled with known pixels, changed, and
 * compared as whole pixel vectors. Many tests also compare the global byte counter
 * memoryImageFileBytes with a value read beforehand, so images created or destroyed between the
 * two readings count. Refusals and unreadable files end the process, so those run in a child whose
 * exit status and stderr are checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <numeric>

#include "engine/foundation/FileTestFixtures.h"
#include "engine/foundation/files/MemoryFile.h"
#include "engine/media/ImageTestHelpers.h"
#include "engine/media/MemoryImageFile.h"

using imagetest::runCatchingFatal;
using imagetest::samplePixels;

namespace {

// The counts must match or the copy would leave part of the image unset or run past its end. A
// failed ASSERT returns only from this helper; the calling test carries on.
void fill(MemoryImageFile& image, const std::vector<uint32_t>& pixels) {
    ASSERT_EQ(pixels.size(), size_t(image.width) * image.height);
    std::copy(pixels.begin(), pixels.end(), image.pixels.get());
}

// The image must hold its pixels: a purged, delayed or size-only image has a null pointer here.
std::vector<uint32_t> pixelsOf(const MemoryImageFile& image) {
    return std::vector<uint32_t>(image.pixels.get(), image.pixels.get() + size_t(image.width) * image.height);
}

}  // namespace

TEST(MemoryImageFile, ImageFromSizeIsTransparentBlackAndCounted) {
    // The counter is shared by all images in the process, so the tests compare differences and
    // never absolute values.
    int32_t before = memoryImageFileBytes;
    {
        MemoryImageFile image(6, 5);
        // Four bytes per pixel: 6 * 5 * 4 = 120. The inner scope ends the image's life so that the
        // counter can be seen to return.
        EXPECT_EQ(memoryImageFileBytes, before + 6 * 5 * 4);
        EXPECT_TRUE(image.hasAlpha);
        EXPECT_TRUE(image.imageFileName.empty());
        EXPECT_EQ(pixelsOf(image), std::vector<uint32_t>(30, 0));
        image.purge();  // an image made from a size keeps its pixels
        EXPECT_NE(image.pixels, nullptr);
    }
    EXPECT_EQ(memoryImageFileBytes, before);
}

TEST(MemoryImageFile, HalvingAveragesEachByteWithTruncation) {
    MemoryImageFile image(5, 3);  // the odd last column and row are dropped
    // The marker value stays in the pixels that halving must ignore: the fifth column and the
    // whole third row. If any were read, the averages below would change.
    std::vector<uint32_t> pixels(15, 0xDEADBEEF);
    pixels[0] = 0xFF000000;
    pixels[1] = 0xFF000001;
    pixels[5] = 0x01000003;
    pixels[6] = 0x00FF0000;  // block (0, 0): alpha 511 / 4, red 255 / 4, blue 4 / 4
    pixels[2] = 0x00000000;
    pixels[3] = 0x01010101;
    pixels[7] = 0x02020202;
    pixels[8] = 0x03030303;  // block (1, 0): every byte 6 / 4
    fill(image, pixels);
    int32_t before = memoryImageFileBytes;
    image.halveSize();
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    // The first block shows the truncation: 511 / 4 gives 127 (0x7F) and 255 / 4 gives 63 (0x3F).
    // Each byte is summed by itself, so no carry reaches the next channel. In the second block 6 /
    // 4 gives 1.
    EXPECT_EQ(pixelsOf(image), (std::vector<uint32_t>{0x7F3F0001, 0x01010101}));
    // Shrinking must also lower the counter, here from 15 pixels to 2, which is 52 bytes.
    EXPECT_EQ(memoryImageFileBytes, before - (15 - 2) * 4);

    // The size is not held at 1: halving a single pixel gives an empty 0 x 0 image.
    MemoryImageFile single(1, 1);
    single.halveSize();
    EXPECT_EQ(single.width, 0);
    EXPECT_EQ(single.height, 0);
}

TEST(MemoryImageFile, ClearFillsOnlyTheRectangle) {
    MemoryImageFile image(4, 3);
    fill(image, std::vector<uint32_t>(12, 0xFFFFFFFF));
    // Mind the member order, with bottom before right. Right and bottom are exclusive, so this
    // covers columns 1 and 2 of rows 0 and 1.
    IntRect rect{1, 0, 2, 3};  // left, top, bottom, right
    // With true as the second argument the rectangle becomes transparent white, 0x00FFFFFF; the
    // call without arguments below gives transparent black over the whole image.
    image.clear(&rect, true);
    const uint32_t o = 0xFFFFFFFF, w = 0x00FFFFFF;
    EXPECT_EQ(pixelsOf(image), (std::vector<uint32_t>{o, w, w, o, o, w, w, o, o, o, o, o}));
    image.clear();
    EXPECT_EQ(pixelsOf(image), std::vector<uint32_t>(12, 0));
}

TEST(MemoryImageFile, BlitReplacesPixelsAlphaIncluded) {
    MemoryImageFile source(3, 3);
    fill(source, samplePixels(3, 3));
    MemoryImageFile dest(4, 4);
    fill(dest, std::vector<uint32_t>(16, 0x80808080));
    IntRect rect{1, 1, 3, 3};
    IntPoint at{2, 1};
    dest.blit(&source, &rect, &at);
    std::vector<uint32_t> expected(16, 0x80808080);
    std::vector<uint32_t> s = samplePixels(3, 3);
    // The 2 x 2 block from (1, 1) of the source lands at (2, 1). Source index 1 * 3 + 1 = 4 goes
    // to destination index 1 * 4 + 2 = 6, and the next row to 10 and 11. The values are the
    // source's own, with nothing blended from the 0x80808080 below.
    expected[6] = s[4], expected[7] = s[5], expected[10] = s[7], expected[11] = s[8];
    EXPECT_EQ(pixelsOf(dest), expected);

    dest.blit(&source);  // the whole source at (0, 0)
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dest.pixels[size_t(y * 4 + x)], s[size_t(y * 3 + x)]);
    }
}

TEST(MemoryImageFile, Dither12bppSpreadsTheErrorOverAUniformArea) {
    MemoryImageFile image(16, 16);
    // 0x18 lies halfway between 0x10 and 0x20, the nearest values with an empty low half, so plain
    // rounding would turn the area into one flat colour.
    fill(image, std::vector<uint32_t>(256, 0x40181818));
    image.ditherDiffusion12bpp();
    uint32_t sum[3] = {0, 0, 0};
    for (uint32_t p : pixelsOf(image)) {
        EXPECT_EQ(p >> 24, 0x40u);
        for (int c = 0; c < 3; ++c) {
            uint32_t v = p >> (8 * c) & 0xFF;
            EXPECT_TRUE(v == 0x10 || v == 0x20) << v;
            sum[c] += v;
        }
    }
    // The sum means 116 of the 256 pixels became 0x20 and 140 became 0x10: 3712 + 2240 = 5952. It
    // is an exact result, so a change to the error weights or their rounding is likely to show
    // here.
    for (uint32_t s : sum) EXPECT_EQ(s, 5952u);  // 23.25 on average

    // Full white checks the upper end: each byte drops from 0xFF to 0xF0, and the error passed on
    // must not push a neighbour over 255.
    fill(image, std::vector<uint32_t>(256, 0xFFFFFFFF));
    image.ditherDiffusion12bpp();
    EXPECT_EQ(pixelsOf(image), std::vector<uint32_t>(256, 0xFFF0F0F0));
}

// Worked by hand: blue 13, green 7, red 255. Blue's first pixel of the second row gets 25 + 21 sixteenths from the
// row above and, by the end-of-row carry, 49 + 15 more: 110 >> 4 = 6 lifts 13 to 19, kept as 16 (8 without the carry).
TEST(MemoryImageFile, Dither15bppHandWorkedPicture) {
    MemoryImageFile image(2, 2);
    fill(image, std::vector<uint32_t>(4, 0x80FF070D));
    image.ditherDiffusion15bpp();
    // Green 7 is below the step of 8, so it becomes 0 in the first pixel, and the error passed on
    // lifts it to 8 in the other three. Red 255 stays at 0xF8, and alpha is untouched.
    EXPECT_EQ(pixelsOf(image), (std::vector<uint32_t>{0x80F80008, 0x80F80808, 0x80F80810, 0x80F80810}));
}

// ---- Refusals: failed assertions, checked in a child process ----

namespace {

// One forbidden call. The action receives a fresh 4 x 4 image, and the statement is the text of
// the condition that must fail, so rewording that condition in the image class means updating it
// here.
struct Refusal {
    const char* label;
    std::function<void(MemoryImageFile&)> act;
    const char* statement;
};

// The foreign-data rows set the flag by hand on an image that is otherwise fine, so nothing but
// the flag can cause the refusal.
const Refusal refusals[] = {
    {"HalveForeign", [](MemoryImageFile& i) { i.bForeignData = true, i.halveSize(); }, "!bForeignData"},
    {"ClearForeign", [](MemoryImageFile& i) { i.bForeignData = true, i.clear(); }, "!bForeignData"},
    {"Dither12Foreign", [](MemoryImageFile& i) { i.bForeignData = true, i.ditherDiffusion12bpp(); }, "!bForeignData"},
    {"Dither15Foreign", [](MemoryImageFile& i) { i.bForeignData = true, i.ditherDiffusion15bpp(); }, "!bForeignData"},
    {"BlitIntoForeign",
     [](MemoryImageFile& i) {
         // A 1 x 1 source fits in the 4 x 4 image, which rules out the size checks as the cause.
         MemoryImageFile source(1, 1);
         i.bForeignData = true, i.blit(&source);
     },
     "!bForeignData"},
    {"BlitSourceOutside",
     [](MemoryImageFile& i) {
         MemoryImageFile source(2, 2);
         // In the order left, top, bottom, right this asks for 3 columns of a source only 2 wide.
         IntRect rect{0, 0, 2, 3};
         i.blit(&source, &rect);
     },
     "sourceRect->left >= 0 && sourceRect->top >= 0 && sourceRect->right <= sourceData->width && "
     "sourceRect->bottom <= sourceData->height"},
    {"BlitDestinationOutside",
     [](MemoryImageFile& i) {
         MemoryImageFile source(2, 2);
         // Breaks the condition twice: y is negative, and 3 + 2 = 5 columns exceed the width of 4.
         IntPoint at{3, -1};
         i.blit(&source, nullptr, &at);
     },
     "destPoint->x >= 0 && destPoint->y >= 0 && destPoint->x + sourceRect->width() <= width && "
     "destPoint->y + sourceRect->height() <= height"},
    {"BlitTooWide",
     [](MemoryImageFile& i) {
         // Without a point or rectangle the whole source goes to (0, 0), and its 5 columns do not
         // fit in 4.
         MemoryImageFile source(5, 1);
         i.blit(&source);
     },
     "destPoint->x + sourceRect->width() <= width"},
};

class ImageRefusal : public testing::TestWithParam<Refusal> {};

}  // namespace

TEST_P(ImageRefusal, IsAFailedAssertion) {
    const Refusal& r = GetParam();
    imagetest::ChildOutcome outcome = runCatchingFatal([&] {
        // Created inside the child, so the parent's images and counter are unaffected by the
        // failed call.
        MemoryImageFile image(4, 4);
        r.act(image);
    });
    EXPECT_EQ(outcome.status, 255);
    EXPECT_NE(outcome.errorText.find("Assertion failed."), std::string::npos) << outcome.errorText;
    EXPECT_NE(outcome.errorText.find(r.statement), std::string::npos) << outcome.errorText;
}

INSTANTIATE_TEST_SUITE_P(MemoryImageFile, ImageRefusal, testing::ValuesIn(refusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return info.param.label; });

// ---- Files: written by the image, read back through the file manager ----

namespace {

// An engine whose file manager reads the data files from its temporary current folder.
struct DiskEngine : filetest::FileEngine {
    DiskEngine() { files->bForceDisk = true; }
};

// An image of the sample pixels, written to a file in the engine's current folder.
void writeSample(const std::u16string& name, int32_t w, int32_t h,
                 void (MemoryImageFile::*save)(const std::u16string&)) {
    // The image is destroyed on return, so its bytes have left the counter before the caller takes
    // a reading. The member pointer selects the format, independently of the name's ending.
    MemoryImageFile image(w, h);
    fill(image, samplePixels(w, h));
    (image.*save)(name);
}

}  // namespace

TEST(MemoryImageFile, TgaAndBmpFilesReadBackEqual) {
    DiskEngine engine;
    writeSample(u"shot.tga", 5, 3, &MemoryImageFile::saveTGA);
    writeSample(u"shot.bmp", 5, 3, &MemoryImageFile::saveBMP);
    int32_t imageBytesBefore = memoryImageFileBytes;
    int32_t fileBytesBefore = memoryFileBytes;

    // The first argument selects how to load: 0 decodes at once, 1 allows delayed loading and 2
    // asks for the size only, as the tests below show.
    MemoryImageFile tga(0, u"shot.tga");
    EXPECT_EQ(pixelsOf(tga), samplePixels(5, 3));
    EXPECT_TRUE(tga.hasAlpha);
    MemoryImageFile bmp(0, u"shot.bmp");
    std::vector<uint32_t> opaque = samplePixels(5, 3);
    // BMP files hold no alpha, so the pixels come back opaque and hasAlpha is false.
    for (uint32_t& p : opaque) p |= 0xFF000000;
    EXPECT_EQ(pixelsOf(bmp), opaque);
    EXPECT_FALSE(bmp.hasAlpha);

    // Only the pixels stay resident; the file bytes were freed after decoding.
    EXPECT_EQ(memoryImageFileBytes, imageBytesBefore + 2 * 5 * 3 * 4);
    EXPECT_EQ(memoryFileBytes, fileBytesBefore);
}

TEST(MemoryImageFile, JpegFileReadsBackClose) {
    DiskEngine engine;
    MemoryImageFile shot(8, 8);
    // Red climbs by one per pixel from 48 to 111 while green and blue stay constant, a smooth
    // picture that JPEG keeps within the allowed 16 levels.
    for (int32_t i = 0; i < 64; ++i) shot.pixels[size_t(i)] = 0xFF000000u | uint32_t(0x30 + i) << 16 | 0x8000u | 0x60u;
    shot.saveJPG(60, u"crash.jpg");
    MemoryImageFile back(0, u"crash.jpg");
    ASSERT_EQ(back.width, 8);
    ASSERT_EQ(back.height, 8);
    for (int32_t i = 0; i < 64; ++i) {
        for (int shift : {0, 8, 16}) {
            int diff = int(back.pixels[size_t(i)] >> shift & 0xFF) - int(shot.pixels[size_t(i)] >> shift & 0xFF);
            EXPECT_LE(std::abs(diff), 16) << "pixel " << i << " shift " << shift;
        }
    }
}

TEST(MemoryImageFile, PurgeAndUnpurgeMoveThePixelsAndTheCount) {
    DiskEngine engine;
    writeSample(u"tex.tga", 4, 2, &MemoryImageFile::saveTGA);
    int32_t before = memoryImageFileBytes;
    {
        MemoryImageFile image(0, u"tex.tga");
        image.onQELmodeChange(1, 2);  // only the step from PAUSED to FROZEN purges
        EXPECT_NE(image.pixels, nullptr);
        image.onQELmodeChange(2, 1);
        EXPECT_EQ(image.pixels, nullptr);
        // Purging takes the pixels' 4 * 2 * 4 = 32 bytes off the counter; unpurge decodes the file
        // again and adds them back, so the file must still exist.
        EXPECT_EQ(memoryImageFileBytes, before);
        image.unpurge();
        EXPECT_EQ(pixelsOf(image), samplePixels(4, 2));
        EXPECT_EQ(memoryImageFileBytes, before + 4 * 2 * 4);
    }
    EXPECT_EQ(memoryImageFileBytes, before);
}

TEST(MemoryImageFile, SizeOnlyReadsNoTgaOrJpegPixelsButAlwaysBmpPixels) {
    DiskEngine engine;
    writeSample(u"a.tga", 6, 2, &MemoryImageFile::saveTGA);
    writeSample(u"a.bmp", 6, 2, &MemoryImageFile::saveBMP);
    MemoryImageFile jpegSource(6, 2);
    jpegSource.saveJPG(60, u"a.jpg");
    int32_t before = memoryImageFileBytes;
    MemoryImageFile tga(2, u"a.tga");
    MemoryImageFile jpg(2, u"a.jpg");
    for (const MemoryImageFile* image : {&tga, &jpg}) {
        EXPECT_EQ(image->width, 6);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(image->pixels, nullptr);
    }
    // hasAlpha follows the format and is set even though no pixels were decoded.
    EXPECT_TRUE(tga.hasAlpha);
    EXPECT_FALSE(jpg.hasAlpha);
    EXPECT_EQ(memoryImageFileBytes, before);
    // The BMP decoder has no size-only mode, so the same request still loads 48 bytes of pixels.
    MemoryImageFile bmp(2, u"a.bmp");
    EXPECT_NE(bmp.pixels, nullptr);
    EXPECT_EQ(memoryImageFileBytes, before + 6 * 2 * 4);
}

TEST(MemoryImageFile, FormatIsChosenByTheFirstMatchingTextInTheName) {
    DiskEngine engine;
    // Holds TGA data under a name containing both endings, so it loads correctly only if ".tga"
    // wins.
    writeSample(u"both.tga.bmp", 2, 2, &MemoryImageFile::saveTGA);
    MemoryImageFile both(0, u"both.tga.bmp");  // ".tga" is tested first
    EXPECT_EQ(pixelsOf(both), samplePixels(2, 2));

    // Saving does not look at the name, but loading does, and the match is case-sensitive: a valid
    // TGA file named in capitals is refused.
    writeSample(u"LOUD.TGA", 2, 2, &MemoryImageFile::saveTGA);
    writeSample(u"broken.tga", 2, 2, &MemoryImageFile::saveTGA);
    std::vector<uint8_t> cut = testsupport::readFileBytes(engine.dir.file("broken.tga"));
    // One missing byte is enough to make the last pixel incomplete.
    cut.resize(cut.size() - 1);
    testsupport::writeFileBytes(engine.dir.file("broken.tga"), cut);
    struct {
        std::u16string name;
        const char* message;
    } fatalCases[] = {
        {u"LOUD.TGA", "Unknown image format (LOUD.TGA).\n Function: MemoryImageFile::unpurge()"},
        {u"broken.tga", "Damaged image file (broken.tga): pixel data cut short."},
    };
    for (const auto& c : fatalCases) {
        imagetest::ChildOutcome outcome = runCatchingFatal([&] { MemoryImageFile image(0, c.name); });
        EXPECT_EQ(outcome.status, 255);
        EXPECT_NE(outcome.errorText.find(c.message), std::string::npos) << outcome.errorText;
    }
}

TEST(MemoryImageFile, DelayedLoadingDecodesOnFirstUnpurge) {
    DiskEngine engine;
    writeSample(u"late.tga", 3, 3, &MemoryImageFile::saveTGA);
    // Must be set before the image is constructed, since the constructor decides whether to decode
    // now or leave the pixels null until unpurge.
    qel->bEnableDelayedLoad = true;
    MemoryImageFile image(1, u"late.tga");
    EXPECT_EQ(image.pixels, nullptr);
    image.unpurge();
    EXPECT_EQ(pixelsOf(image), samplePixels(3, 3));
}

TEST(MemoryImageFile, UnwritablePathIsSkipped) {
    DiskEngine engine;
    MemoryImageFile image(2, 2);
    std::u16string folderless = u"no-such-folder/x";
    // A file that cannot be opened is no fatal error for any of the three formats: the calls
    // return, and the missing folder is not created.
    image.saveTGA(folderless + u".tga");
    image.saveBMP(folderless + u".bmp");
    image.saveJPG(60, folderless + u".jpg");
    EXPECT_FALSE(testsupport::pathExists(engine.dir.file("no-such-folder")));
}
