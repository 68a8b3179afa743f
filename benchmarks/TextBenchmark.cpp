// Text throughput: a screen of the game's texts in its five fonts, drawn by the engine's normal path (a
// screen of text lines, each drawn by its font from the font's text cache) against SDL's own 2D renderer
// drawing the same glyphs from the same glyph pages, one copy per glyph, as a program with a bitmap font on
// SDL_Renderer would. Both sides draw an 800 x 480 frame and present it without waiting for the retrace.
//
//   text_benchmark [--data FOLDER] [--seconds 1.5] [--rounds 3] [--only engine|sdl --frames F]
//
// FOLDER holds the built code-page archive "Vivadevi.dat.1252" (by default the folder above the program's).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkTiming.h"
#include "EngineWindow.h"
#include "SdlWindow.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/Context.h"
#include "engine/media/FontCache.h"
#include "engine/media/FontQuad.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/Quad.h"
#include "engine/media/Renderable.h"
#include "engine/media/Texture.h"
#include "frontend/loading/LoaderSteps.h"
#include "language/TextTable.h"

namespace {

constexpr uint32_t kBackground = 0xFF2E4A78u;
// As the game's loader reads them: page pictures kept in memory, the first-page-only font from code 33.
constexpr int32_t kPageFlags = 0xE;
constexpr uint16_t kFirstPageOnlyCode = 33;

struct Options {
    std::string data;
    bench::RunOptions run;
};

bool parse(int argc, char** argv, Options& o) {
    return bench::parseOptions(argc, argv, o.run, [&o](const std::string& name, const char* value) {
        if (name != "--data") return false;
        o.data = value;
        return true;
    });
}

// A font of the archive, built as the game's loader builds it.
struct LoadedFont {
    std::vector<std::unique_ptr<Texture>> pages;
    FontQuad font;
    ~LoadedFont() { font.pFontCache.reset(); }
};

std::unique_ptr<LoadedFont> loadFont(FileManager& files, const LoaderFont& row) {
    auto loaded = std::make_unique<LoadedFont>();
    auto pageFile = [&row](int n) {
        return u"gfx/font/1252/" + std::u16string(row.folder) + u"-" + utf8ToWString(std::to_string(n)) + u".tga";
    };
    for (int n = 1; files.fileExists(pageFile(n)); ++n)
        loaded->pages.push_back(std::make_unique<Texture>(kPageFlags, pageFile(n)));
    if (loaded->pages.empty()) return nullptr;
    FontQuad& font = loaded->font;
    font.bWhiteCacheBackground = row.bCacheClearToWhite;
    font.blankWidth = row.spaceWidth;
    font.spacing = row.symbolSpacing;
    font.fontUppercaseLineRaw = row.capitalTop;
    font.fontLowercaseLineRaw = row.lowercaseTop;
    font.bUseFontCache = row.bUseCache;
    if (row.bFirstPageOnly) {
        font.addSourceTexture(loaded->pages[0].get(), kFirstPageOnlyCode);
    } else {
        for (size_t i = 0; i < loaded->pages.size(); ++i)
            font.addSourceTexture(loaded->pages[i].get(), i > 0 ? 0xFFFF : 0);
    }
    if (row.bComposite) font.setCompositeChars();
    font.createFontCache();
    return loaded;
}

// The English texts that every font can show as they stand: printable ASCII, one line.
std::vector<std::u16string> plainTexts() {
    std::vector<std::u16string> texts;
    for (const TextTableEntry& entry : englishTexts()) {
        const std::u16string text = entry.text;
        const bool plain =
            std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F && c != u'|'; });
        if (plain && text.size() >= 8) texts.push_back(text);
    }
    return texts;
}

// A line of text drawn by its font from its top-left corner.
class PrintedLine : public Renderable {
public:
    PrintedLine(FontQuad* font, const std::u16string& text) : font(font), text(text) {}
    void render() override { font->drawText(this, 0, text); }
    FontQuad* font;
    std::u16string text;
};

struct PlacedLine {
    FontQuad* font;
    std::u16string text;
    int left, top;
};

// Fills the screen from the top with the texts, the fonts taking turns line by line, each line cut to the
// screen's width.
std::vector<PlacedLine> layOut(const std::vector<LoadedFont*>& fonts, const std::vector<std::u16string>& texts) {
    std::vector<PlacedLine> lines;
    int top = 4;
    for (size_t i = 0; !texts.empty(); ++i) {
        FontQuad& font = fonts[i % fonts.size()]->font;
        if (top + font.fontHeightRaw > EngineWindow::kHeight) break;
        std::u16string text = texts[(i * 7) % texts.size()];
        // Continue with more texts until the line is full.
        for (size_t more = 1; text.size() < 120; ++more) text += u" " + texts[(i * 7 + more) % texts.size()];
        int32_t width = 0, height = 0;
        for (;;) {
            font.getTextSizeRaw(width, height, false, nullptr, 0, text);
            if (width <= EngineWindow::kWidth - 20 && text.back() != u' ') break;
            text.pop_back();
        }
        lines.push_back({&font, text, 10, top});
        top += font.fontHeightRaw + 2;
    }
    return lines;
}

// The engine side: the lines on one screen.
class EngineSide {
public:
    EngineSide() {
        window.engine.pFileManager = &files;
    }
    ~EngineSide() {
        screen.destroyChildren();
        fonts.clear();
        window.engine.pFileManager = nullptr;
    }
    bool start(const std::string& archive) {
        if (!window.start("engine text")) return false;
        window.graphics->bEnableFontCache = true;
        files.useWad(utf8ToWString(archive));
        for (const LoaderFont& row : loadersteps::fonts()) {
            std::unique_ptr<LoadedFont> font = loadFont(files, row);
            if (!font) {
                std::fprintf(stderr, "text_benchmark: no pages of %s in %s\n", wstringToUtf8(row.folder).c_str(),
                             archive.c_str());
                return false;
            }
            fonts.push_back(std::move(font));
        }
        screen.clearColor = kBackground;
        return true;
    }
    std::vector<LoadedFont*> fontList() {
        std::vector<LoadedFont*> list;
        for (auto& font : fonts) list.push_back(font.get());
        return list;
    }
    void build(const std::vector<PlacedLine>& lines) {
        for (const PlacedLine& line : lines) {
            auto* printed = new PrintedLine(line.font, line.text);
            // World (0, 0) is the picture's centre, y upward.
            Vector3 at{static_cast<float>(line.left - EngineWindow::kWidth / 2),
                       static_cast<float>(EngineWindow::kHeight / 2 - line.top), 0};
            printed->setup(nullptr, &at, nullptr, nullptr, nullptr);
            screen.appendChild(printed);
        }
    }
    void drawFrame() { window.drawFrame(screen); }

private:
    EngineWindow window;
    FileManager files;
    std::vector<std::unique_ptr<LoadedFont>> fonts;
    Context screen;
};

// The yardstick: the glyph pages as SDL textures and one SDL_RenderCopy per glyph.
class SdlSide {
public:
    bool start() { return window.start("SDL_Renderer text"); }
    bool build(const std::vector<PlacedLine>& lines) {
        for (const PlacedLine& line : lines) {
            int x = line.left;
            for (char16_t c : line.text) {
                const FontSymbol* symbol = line.font->getSymbol(c);
                auto* glyph = symbol ? dynamic_cast<Quad*>(symbol->pBaseQuad) : nullptr;
                if (glyph) {
                    SDL_Texture* page = pageOf(dynamic_cast<Texture*>(glyph->texture));
                    if (!page) return false;
                    const IntRect& r = glyph->sourceRect;
                    copies.push_back({page, {r.left, r.top, r.width(), r.height()}, {x, line.top, r.width(), r.height()}});
                }
                if (symbol) x += line.font->advance(*symbol);
            }
        }
        return true;
    }
    void drawFrame() {
        SDL_Renderer* renderer = window.renderer;
        SDL_SetRenderDrawColor(renderer, (kBackground >> 16) & 0xFF, (kBackground >> 8) & 0xFF, kBackground & 0xFF,
                               0xFF);
        SDL_RenderClear(renderer);
        for (const Copy& copy : copies) SDL_RenderCopy(renderer, copy.page, &copy.source, &copy.dest);
        SDL_RenderPresent(renderer);
    }
    size_t glyphCount() const { return copies.size(); }

private:
    SDL_Texture* pageOf(Texture* texture) {
        if (!texture) return nullptr;
        auto found = pages.find(texture);
        if (found != pages.end()) return found->second;
        const MemoryImageFile* picture = texture->getSavedSourceData();
        if (!picture) return nullptr;
        SDL_Texture* page = window.addTexture(picture->pixels.get(), picture->width, picture->height);
        pages[texture] = page;
        return page;
    }

    struct Copy {
        SDL_Texture* page;
        SDL_Rect source, dest;
    };
    SdlWindow window;
    std::map<Texture*, SDL_Texture*> pages;
    std::vector<Copy> copies;
};

std::string defaultDataFolder() {
    char* base = SDL_GetBasePath();
    std::string folder = base ? std::string(base) + ".." : ".";
    SDL_free(base);
    return folder;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: text_benchmark [--data FOLDER] [--seconds S] [--rounds R] [--only engine|sdl --frames F]\n");
        return 2;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "text_benchmark: no display: %s\n", SDL_GetError());
        return 1;
    }
    const std::string archive = (options.data.empty() ? defaultDataFolder() : options.data) + "/Vivadevi.dat.1252";
    {
        EngineSide ours;
        SdlSide theirs;
        if (!ours.start(archive) || !theirs.start()) {
            std::fprintf(stderr, "text_benchmark: could not start a side: %s\n", SDL_GetError());
            return 1;
        }
        const std::vector<PlacedLine> lines = layOut(ours.fontList(), plainTexts());
        ours.build(lines);
        if (!theirs.build(lines)) {
            std::fprintf(stderr, "text_benchmark: a glyph without its page picture\n");
            return 1;
        }
        std::printf("%zu lines, %zu glyphs, five fonts\n", lines.size(), theirs.glyphCount());
        if (!options.run.only.empty()) {
            const double fps = options.run.only == "engine" ? bench::measure([&] { ours.drawFrame(); }, 0, options.run.frames)
                                                        : bench::measure([&] { theirs.drawFrame(); }, 0, options.run.frames);
            std::printf("%s: %.1f fps\n", options.run.only.c_str(), fps);
        } else {
            const bench::Comparison c =
                bench::compare([&] { ours.drawFrame(); }, [&] { theirs.drawFrame(); }, options.run.rounds, options.run.seconds);
            std::printf("%12s %12s %8s   (frames per second, median of %d alternating rounds)\n", "engine",
                        "SDL_Renderer", "ratio", options.run.rounds);
            std::printf("%12.1f %12.1f %7.2fx\n", c.engineFps, c.otherFps, c.ratio);
        }
    }
    return 0;
}
