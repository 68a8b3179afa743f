// The server's text as the online screens show it to the player: the reply as text, split into lines,
// each wrapped to the viewer's width with its colour markup split into runs.
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/FontQuad.h"
#include "engine/media/Skin.h"
#include "frontend/widgets/MessageViewer.h"
#include "online/OnlinePageLayout.h"

namespace {

// Glyphs of one size for every byte code, the blank narrow: shapes only, since laying out needs no device.
struct PlainFont {
    PlainFont() {
        std::vector<Skin*> skins;
        for (int i = 0; i < 256; ++i) {
            auto glyph = std::make_unique<Skin>();
            glyph->width = i == ' ' ? 4.0f : 8.0f;
            glyph->height = i == ' ' ? 0.0f : 14.0f;
            skins.push_back(glyph.get());
            glyphs.push_back(std::move(glyph));
        }
        font.addSourceSkins(skins, 0);
        font.onPresentationChange();
    }
    std::vector<std::unique_ptr<Skin>> glyphs;
    FontQuad font;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16) return 0;
    static PlainFont font;
    ByteBuffer reply;
    reply.append(data, uint32_t(size));
    MessageViewer viewer;
    viewer.font = &font.font;
    viewer.wrapWidth = 200 + int32_t(size % 7) * 50;
    viewer.lineSpacing = -16;
    OnlinePageLayout::addReplyLines(viewer, reply);
    for (const std::u16string& line : viewer.lines) fuzz::touch(line.data(), line.size() * 2);
    return 0;
}
