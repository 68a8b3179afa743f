#include "online/OnlinePageLayout.h"

#include <cmath>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/FontQuad.h"
#include "engine/media/TextMarkup.h"
#include "frontend/menus/ContextMenu.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/options/OptionPageLayout.h"
#include "frontend/widgets/MessageViewer.h"
#include "frontend/widgets/SquareButton.h"
#include "online/HttpRequest.h"

namespace {

constexpr int32_t kPanelWidth = 720;
constexpr int32_t kPanelMargin = 20;
constexpr float kLineStepFactor = 1.2f;

}  // namespace

void OnlinePageLayout::setup(ContextMenu& page, TextId title) {
    OptionPageLayout::setup(page);
    OptionPageLayout::addTitle(page, title);
}

MessageViewer* OnlinePageLayout::addViewer(ContextMenu& page) {
    auto* viewer = new MessageViewer();
    // Lines a little apart, on a panel that keeps them readable over the backdrop's scenery.
    if (viewer->font) viewer->lineSpacing = -std::round(float(viewer->font->fontHeight) * kLineStepFactor);
    viewer->wrapWidth = kPanelWidth - 2 * kPanelMargin;
    const float height = float(viewer->maxLines) * std::fabs(viewer->lineSpacing);
    page.appendChild(new SquareButton(0, 0, 0, float(kPanelWidth), height + 2 * kPanelMargin, u""));
    // The line step is negative (lines go down), so the first line stands above the middle.
    viewer->origin = Vector3(0, -(float(viewer->maxLines) * viewer->lineSpacing) / 2, 0);
    page.appendChild(viewer);
    return viewer;
}

MenuButtonClose* OnlinePageLayout::addCancelButton(ContextMenu& page) {
    return OptionPageLayout::addBackButton(page, TextId::CANCEL);
}

MenuButton* OnlinePageLayout::addCornerButton(ContextMenu& page, float x, TextId caption) {
    auto* button = new MenuButton(x, float(-page.layoutHalfHeight), 0, text(caption), u"");
    button->setWidth(kCornerButtonWidth);
    page.addItem(button);
    return button;
}

MenuButton* OnlinePageLayout::addNextButton(ContextMenu& page) {
    return addCornerButton(page, float(page.layoutHalfWidth - 80), TextId::NEXT);
}

std::shared_ptr<HttpRequest> OnlinePageLayout::serverRequest(const std::u16string& path) {
    auto request = HttpRequest::create(qel ? qel->onlineServerUrl : std::u16string(), path);
    request->addStandardFields();
    return request;
}

int32_t OnlinePageLayout::takeOutcome(HttpRequest* request) {
    if (!request) return HttpRequest::IDLE;
    const int32_t state = request->state.load(std::memory_order_acquire);
    if (state != HttpRequest::FAILED && state != HttpRequest::DONE) return HttpRequest::IDLE;
    request->state.store(HttpRequest::IDLE);
    return state;
}

void OnlinePageLayout::addReplyLines(MessageViewer& viewer, const ByteBuffer& reply) {
    for (const std::u16string& line : splitLines(reply.toText())) viewer.addMessage(dropUnreadableMarkup(line));
}

void OnlinePageLayout::showUploadOutcome(MessageViewer& viewer, const HttpRequest& request, int32_t outcome,
                                         MenuButton& next) {
    if (outcome == HttpRequest::FAILED) {
        viewer.addMessage(request.message);
        viewer.addMessage(text(TextId::CHECKCONNECTION));
        viewer.addMessage(text(TextId::FAILED));
    } else if (outcome == HttpRequest::DONE) {
        viewer.addMessage(text(TextId::CONNECTED));
        addReplyLines(viewer, request.reply);
        viewer.addMessage(text(TextId::DONEDOT));
        next.caption = text(TextId::FINISH);
        next.bDisabled = false;
    }
}

bool OnlinePageLayout::tickUpload(ContextMenu& page, MessageViewer& viewer, HttpRequest* request, MenuButton& next) {
    if (const int32_t outcome = takeOutcome(request)) showUploadOutcome(viewer, *request, outcome, next);
    if (!takeClick(&next)) return false;
    if (!request) return true;
    // Only a finished upload enables NEXT again, as FINISH.
    page.closeRequested = true;
    return false;
}

bool OnlinePageLayout::takeClick(MenuButton* button) {
    if (!button || !button->bClicked) return false;
    button->bClicked = false;
    return true;
}

std::u16string OnlinePageLayout::text(TextId id) {
    return OptionPageLayout::text(id);
}
