#pragma once
// What the online pages share: the page set-up and title (as the option pages have them), the message
// viewer centred on the page, the CANCEL and NEXT buttons in the bottom corners, the request to the game's
// web server, and the way a finished upload is reported in the viewer.
#include <cstdint>
#include <memory>
#include <string>

#include "language/TextId.h"

class ByteBuffer;
class ContextMenu;
class HttpRequest;
class MenuButton;
class MenuButtonClose;
class MessageViewer;

class OnlinePageLayout {
public:
    // Delete-when-closed, the shared backdrop behind, and the title at the top edge.
    static void setup(ContextMenu& page, TextId title);
    // A viewer on a framed panel in the page's middle, its lines centred vertically about it.
    static MessageViewer* addViewer(ContextMenu& page);
    // The CANCEL button, 160 wide, in the bottom-left corner; it closes the page.
    static MenuButtonClose* addCancelButton(ContextMenu& page);
    // A button 160 wide at (x, bottom edge), registered for navigation; caption NEXT unless told.
    static MenuButton* addCornerButton(ContextMenu& page, float x, TextId caption);
    // addCornerButton in the bottom-right corner with NEXT.
    static MenuButton* addNextButton(ContextMenu& page);

    // A new request to the game's web server (the edition's server address) for the path, with the
    // four standard fields already added.
    static std::shared_ptr<HttpRequest> serverRequest(const std::u16string& path);
    // The request's outcome once: FAILED or DONE, after which its state goes back to IDLE; IDLE while it
    // runs, before it starts, or when there is none.
    static int32_t takeOutcome(HttpRequest* request);
    // Adds the reply's lines to the viewer, as text split at line ends.
    static void addReplyLines(MessageViewer& viewer, const ByteBuffer& reply);
    // An upload's outcome in the viewer: a failure's message with CHECKCONNECTION and FAILED (next stays
    // disabled); success as CONNECTED, the reply's lines and DONEDOT, and next becomes the enabled FINISH.
    static void showUploadOutcome(MessageViewer& viewer, const HttpRequest& request, int32_t outcome,
                                  MenuButton& next);
    // An upload page's part of the tick: the outcome into the viewer, then NEXT: true when it asks for the
    // upload to start (no request yet); once it reads FINISH it closes the page.
    static bool tickUpload(ContextMenu& page, MessageViewer& viewer, HttpRequest* request, MenuButton& next);
    // Reads and clears the button's clicked flag; false for a missing button.
    static bool takeClick(MenuButton* button);
    // The current language's text.
    static std::u16string text(TextId id);

    static constexpr int32_t kCornerButtonWidth = 160;
};
