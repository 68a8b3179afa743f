/*
 * Builds the page with the shared option page layout, giving each link button its target once its
 * row has been added.
 */
#include "frontend/menus/ContextHelp.h"

#include "engine/foundation/core/ProgramEntry.h"
#include "engine/foundation/core/Qel.h"
#include "frontend/menus/MenuButtonUrl.h"
#include "frontend/options/OptionPageLayout.h"

ContextHelp::ContextHelp() {
    OptionPageLayout::setup(*this);
    OptionPageLayout::addTitle(*this, TextId::HELPTITLE);
    auto text = OptionPageLayout::text;
    auto* manual = OptionPageLayout::addRow(
        *this, new MenuButtonUrl(0, float(itemSpacing), 0, text(TextId::DOCUMENTATION), text(TextId::DOCUMENTATIONHINT)));
    manual->url = kLocalDocument;
    auto* online = OptionPageLayout::addRow(
        *this, new MenuButtonUrl(0, 0, 0, text(TextId::ONLINEHELP), text(TextId::ONLINEHELPHINT)));
    // Without qel the server part is empty and the url is the bare path, so the page can still be
    // built.
    online->url = (qel ? qel->onlineServerUrl : std::u16string()) + kOnlineHelpPath;
    OptionPageLayout::addBackButton(*this);
}
