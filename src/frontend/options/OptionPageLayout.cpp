/*
 * Gives the option pages their common look and building steps. A page calls setup in its
 * constructor, then adds a title, rows and BACK; push hands a further page to the context manager.
 * Lookups of the language and the global object allow for either being absent.
 */
#include "frontend/options/OptionPageLayout.h"

#include "engine/foundation/core/Qel.h"
#include "frontend/app/Global.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/menus/ContextMenu.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/widgets/TextLabel.h"
#include "language/Language.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kHalfLineDown = 16;
constexpr int32_t kCornerButtonWidth = 160;
// Behind a page while no shared backdrop exists.
constexpr uint32_t kPlainBackground = 0xFF001030u;

// flag lays a bool over a one-byte field, so a wider bool would overwrite the neighbouring byte;
// such a platform stops compiling here.
static_assert(sizeof(bool) == sizeof(uint8_t));

}  // namespace

void OptionPageLayout::setup(ContextMenu& page) {
    page.deleteWhenClosed = true;
    Global* global = getGlobal();
    if (global && global->pIntroBackdrop)
        page.preHook = global->pIntroBackdrop.get();
    else
        page.clearColor = UColor(kPlainBackground);
}

TextLabel* OptionPageLayout::addTitle(ContextMenu& page, TextId title) {
    Global* global = getGlobal();
    auto* label = new TextLabel(0, float(page.layoutHalfHeight), 0, text(title), global ? global->pFontLarge : nullptr,
                                UColor(kWhite));
    // Or-ed in to keep the flags the label already has.
    label->textFlags |= kHalfLineDown;
    page.appendChild(label);
    return label;
}

MenuButtonClose* OptionPageLayout::addBackButton(ContextMenu& page, TextId caption) {
    // 80 is half the button's width: with a layout half width of 400 the centre is at -320 and the
    // left edge at -400.
    auto* back = new MenuButtonClose(float(80 - page.layoutHalfWidth), float(-page.layoutHalfHeight), 0,
                                     text(caption), u"");
    back->setWidth(kCornerButtonWidth);
    addItem(page, back);
    return back;
}

void OptionPageLayout::addItem(ContextMenu& page, Renderable* row) {
    page.addItem(row);
}

std::u16string OptionPageLayout::text(TextId id) {
    return qel && qel->pLanguage ? qel->pLanguage->getText(id) : u"";
}

bool* OptionPageLayout::flag(uint8_t& field) {
    return reinterpret_cast<bool*>(&field);
}

void OptionPageLayout::push(Context* screen) {
    Global* global = getGlobal();
    if (global && global->pContextManager) global->pContextManager->push(screen);
}
