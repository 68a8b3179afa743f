// The contact sheet: every frame of every picture drawn through the engine on a real window, filtered as in
// the game, each in a cell with its name under it, written as pictures into the build folder's
// "contact-sheet" folder as PNG pages for people to look at. The test itself checks that every drawn frame shows.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PictureTable.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/Context.h"
#include "engine/media/DrawingFixture.h"
#include "engine/media/FontGDI.h"
#include "engine/media/Renderable.h"
#include "engine/media/Skin.h"
#include "engine/media/Texture.h"
#include "support/TestSupport.h"

namespace {

using namespace datatest;

constexpr int32_t kColumns = 8;
constexpr int32_t kRows = 4;
constexpr int32_t kCellWidth = 100;
constexpr int32_t kCellHeight = 120;
constexpr int32_t kArt = 88;                // the largest side a frame is shown at
constexpr uint32_t kBackground = 0xFF6D7F99u;  // mid-tone, so both white and dark art show

struct Cell {
    std::string label;
    Skin* skin;
    bool blank;  // a stand-in frame with nothing to show
};

// A frame's name, drawn in the screen's pass like the frames.
class Label : public Renderable {
public:
    Label(FontGDI& font, const std::string& text) : font(font), text(utf8ToWString(text)) {}
    void render() override { font.drawText(this, FontGDI::flagCentre, text); }

private:
    FontGDI& font;
    std::u16string text;
};

class ContactSheet : public drawingtest::PixelDrawingTest {
protected:
    void SetUp() override {
        engine.settings.setBool(u"QelGraphics", u"bBilinearFilter", true);
        PixelDrawingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        files = std::make_unique<FileManager>();
        files->bUseWad = true;
        qel->pFileManager = files.get();
        qel->hq2x = 1;
        for (const char* archive : {"Vivadevi.dat", "Vivadevi.dat.language.v2"})
            files->useWad(utf8ToWString(testsupport::buildPath(archive)));
        screen.clearColor = kBackground;
    }
    void TearDown() override {
        screen.destroyChildren();
        textures.clear();
        if (files) {
            qel->pFileManager = nullptr;
            files.reset();
            std::filesystem::current_path(oldCwd);
        }
        PixelDrawingTest::TearDown();
    }

    // Every frame of every picture, centred on its cell whatever its anchor or origin adjustment.
    std::vector<Cell> loadCells() {
        std::vector<Cell> cells;
        for (const PictureRow& row : pictures()) {
            textures.push_back(std::make_unique<Texture>(row.flags, utf8ToWString(row.file)));
            const std::string base = *row.name ? row.name : std::filesystem::path(row.file).stem().string();
            const bool standIn = std::string(row.file).find("decoration-") != std::string::npos;
            for (size_t i = 0; i < textures.back()->skins.size(); ++i) {
                Skin* skin = textures.back()->skins[i];
                skin->setAnchor(5);
                cells.push_back({base + ":" + std::to_string(i), skin, standIn});
            }
        }
        return cells;
    }

    // Draws one page of cells and writes it; returns the frame's pixels.
    std::vector<uint32_t> drawPage(const std::vector<Cell>& cells, size_t first, FontGDI& font, int page) {
        screen.destroyChildren();
        for (size_t i = first; i < std::min(cells.size(), first + kColumns * kRows); ++i) {
            const Vector3 centre = cellCentre(i - first);
            const Skin& skin = *cells[i].skin;
            const float s = std::min({1.0f, kArt / std::max(skin.width, 1.0f), kArt / std::max(skin.height, 1.0f)});
            const Vector3 scale{s, s, 1};
            auto* r = new Renderable;
            r->setup(cells[i].skin, &centre, nullptr, &scale, nullptr);
            screen.appendChild(r);
            auto* label = new Label(font, cells[i].label);
            const Vector3 under{centre.x, centre.y - kArt / 2.0f - 4, 0};
            label->setup(nullptr, &under, nullptr, nullptr, nullptr);
            screen.appendChild(label);
        }
        graphics().clearLetterbox();
        screen.render();
        std::vector<uint32_t> pixels = readBack();
        writePng(testsupport::buildPath("contact-sheet/page-" + std::to_string(page) + ".png"), pixels);
        return pixels;
    }

    static void writePng(const std::string& path, std::vector<uint32_t>& pixels) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_RGB24, 800, 480, 800 * 4);
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
        cairo_surface_destroy(surface);
    }

    // World point of a cell's art centre: cells fill the 800 x 480 screen from the top-left.
    static Vector3 cellCentre(size_t index) {
        const float x = -400.0f + kCellWidth * (float(index % kColumns) + 0.5f);
        const float y = 240.0f - kCellHeight * float(index / kColumns) - 4 - kArt / 2.0f;
        return {x, y, 0};
    }

    // Whether the cell's art square holds a pixel that differs from the background.
    static bool cellShowsArt(const std::vector<uint32_t>& pixels, size_t index) {
        const Vector3 c = cellCentre(index);
        const int32_t left = int32_t(400 + c.x) - kArt / 2, top = int32_t(240 - c.y) - kArt / 2;
        for (int32_t y = top; y < top + kArt; ++y)
            for (int32_t x = left; x < left + kArt; ++x)
                if (rgb(pixels, x, y) != (kBackground & 0xFFFFFFu)) return true;
        return false;
    }

    Context screen;
    testsupport::TempDir dir;
    std::filesystem::path oldCwd;
    std::unique_ptr<FileManager> files;
    std::vector<std::unique_ptr<Texture>> textures;
};

TEST_F(ContactSheet, EveryFrameIsDrawnWithItsName) {
    const std::vector<Cell> cells = loadCells();
    FontGDI font(11, {1, 1, 1}, u"DejaVu Sans");
    int page = 0;
    for (size_t first = 0; first < cells.size(); first += kColumns * kRows, ++page) {
        const std::vector<uint32_t> pixels = drawPage(cells, first, font, page);
        for (size_t i = first; i < std::min(cells.size(), first + kColumns * kRows); ++i) {
            if (!cells[i].blank) {
                EXPECT_TRUE(cellShowsArt(pixels, i - first)) << cells[i].label << " draws nothing";
            }
        }
    }
}

}  // namespace
