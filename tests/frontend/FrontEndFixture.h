#pragma once
// An engine with the services the front end's screens use (graphics on a recording device or a real
// window, input, language, resources, pointer router) and an application object with fixture resources made
// here: the pointer, frame and button pictures as plain coloured textures, and a font whose glyphs are
// untextured blocks (drawn in the text's colour), so the screens can be built and drawn before the data set
// exists.
#include <algorithm>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/core/ProgramEntry.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/DrawingFixture.h"
#include "engine/media/FontQuad.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/PointerTracker.h"
#include "engine/media/QelInput.h"
#include "engine/media/Quad.h"
#include "engine/media/Texture.h"
#include "frontend/app/Global.h"
#include "language/Language.h"

namespace frontendtest {

// The application object of the tests: no first screens of its own.
class TestGlobal : public Global {
public:
    void createFirstContexts() override { ++firstContextCalls; }
    int firstContextCalls = 0;
};

// Glyph sizes of the fixture fonts: every character a block of glyphWidth x height.
struct FixtureFont {
    FixtureFont(int32_t glyphWidth, int32_t height) {
        std::vector<Skin*> skins;
        for (int i = 0; i < 256; ++i) {
            auto glyph = std::make_unique<Quad>();
            // The blank stays narrow and empty, as a space is.
            if (i == ' ')
                glyph->setSize(float(glyphWidth) / 2, 0);
            else
                glyph->setSize(float(glyphWidth), float(height));
            skins.push_back(glyph.get());
            glyphs.push_back(std::move(glyph));
        }
        font.addSourceSkins(skins, 0);
        font.onPresentationChange();
    }
    std::vector<std::unique_ptr<Quad>> glyphs;
    FontQuad font;
};

// The services and the application object (TestGlobal, or the game's own); call start() with the device the
// test draws on.
template <class GlobalType>
class BasicFrontEnd {
public:
    BasicFrontEnd() {
        qel().pResourceManager = &resources;
        qel().pQelInput = &input;
        qel().pLanguage = &language;
        qel().pPointerTracker = &tracker;
        language.setLanguage(0);
    }
    ~BasicFrontEnd() { stop(); }

    void start(std::unique_ptr<platform::GpuDevice> device) {
        drawing.start(std::move(device));
        qel().hq2x = 1;
        global = std::make_unique<GlobalType>();
        pGame = global.get();
        global->pRoot = std::make_unique<QelBase>();
        // Glyph quads need the graphics device.
        small = std::make_unique<FixtureFont>(6, 10);
        medium = std::make_unique<FixtureFont>(8, 14);
        large = std::make_unique<FixtureFont>(12, 20);
        global->pFontSmall = &small->font;
        global->pFontMedium = &medium->font;
        global->pFontLarge = &large->font;
        global->pFontMediumOutline = &medium->font;
        addTexture(u"mousePointer", {0xFFFF00FFu});
        addTexture(u"gui-game-square", {0xFF203060u});
        addTexture(u"gui-game-button", {0xFF306020u, 0xFF60A040u});
        addTexture(u"gui-game-editbox", {0xFF404040u, 0xFF808080u});
        global->pContextManager = std::make_unique<ContextManager>();
    }
    void stop() {
        if (global) {
            // Screens the test made itself are the test's to destroy.
            global.reset();
            pGame = nullptr;
        }
        small.reset();
        medium.reset();
        large.reset();
        drawing.stop();
        qel().pResourceManager = nullptr;
        qel().pQelInput = nullptr;
        qel().pLanguage = nullptr;
        qel().pPointerTracker = nullptr;
    }

    // A texture of 32 x 32 frames under name with one skin per colour (skin i filled with colour i), eight
    // frames a row so that the picture stays within the engine's 256-pixel texture rule, each registered
    // as "name:i", owned by the resource root.
    Texture* addTexture(const std::u16string& name, const std::vector<uint32_t>& colours) {
        const int32_t side = 32, perRow = 8;
        const int32_t count = int32_t(colours.size());
        const int32_t columns = std::min(count, perRow), rows = (count + perRow - 1) / perRow;
        auto* texture = new Texture(side * columns, side * rows, Texture::kKeepSource);
        MemoryImageFile* picture = texture->getSavedSourceData();
        for (int32_t y = 0; y < picture->height; ++y)
            for (int32_t x = 0; x < picture->width; ++x) {
                const int32_t frame = (y / side) * perRow + x / side;
                const bool inside = x < side * columns && y < side * rows && frame < count;
                picture->pixels[y * picture->width + x] = inside ? colours[size_t(frame)] : 0u;
            }
        texture->copyImageData(picture);
        for (Skin* skin : texture->skins) delete skin;
        texture->skins.clear();
        for (int32_t i = 0; i < count; ++i) {
            const int32_t column = i % perRow, row = i / perRow;
            auto* quad = new Quad();
            quad->texture = texture;
            quad->setSourceRect(column * side, row * side, (row + 1) * side, (column + 1) * side);
            texture->skins.push_back(quad);
        }
        global->pRoot->appendChild(texture);
        resources.addResource(texture, name);
        for (int32_t i = 0; i < count; ++i)
            resources.addResource(texture->skins[size_t(i)], name + u":" + std::u16string(1, char16_t(u'0' + i)));
        return texture;
    }

    // Stand-ins for the pictures of the splash, the intro and its backdrop, which the loader registers.
    void addStartPictures() {
        addTexture(u"vantorellogo", {0xFFE0E0E0u});
        addTexture(u"logo", {0xFFC04020u});
        addTexture(u"intro", {0xFF3070C0u});
        addTexture(u"intro-bear", {0xFF805020u});
    }

    Qel& qel() { return drawing.e.engine; }
    ContextManager& stack() { return *global->pContextManager; }

    // Holds the key down in this frame (up in the previous one), or releases it.
    void press(int key) {
        input.keyStatePrev = input.keyState;
        input.keyState[size_t(key)] = 0x80;
    }
    void release(int key) {
        input.keyStatePrev = input.keyState;
        input.keyState[size_t(key)] = 0;
    }
    // One frame with no key changes: what was down stays down.
    void settle() { input.keyStatePrev = input.keyState; }

    drawingtest::DrawingEngine drawing;
    ResourceManager resources;
    QelInput input;
    Language language;
    PointerTracker tracker;
    std::unique_ptr<FixtureFont> small;
    std::unique_ptr<FixtureFont> medium;
    std::unique_ptr<FixtureFont> large;
    std::unique_ptr<GlobalType> global;
};

using FrontEnd = BasicFrontEnd<TestGlobal>;

}  // namespace frontendtest
