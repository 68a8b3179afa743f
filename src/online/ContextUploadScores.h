#pragma once
// The score upload: on Next the configuration's head and the ten local entries go to the game's web
// server as one signed record (ScoreUploadData), and the server's answer is listed line by line.
#include <memory>

#include "frontend/menus/ContextMenu.h"

class HttpRequest;
class MenuButton;
class MessageViewer;

class ContextUploadScores : public ContextMenu {
public:
    // The title, the intro lines (and the record's size outside release mode), CANCEL and NEXT.
    ContextUploadScores();
    // Drops the request; a running one ends on its own and leaves the local table as it is.
    ~ContextUploadScores() override = default;

    // The menu's tick, then the upload's outcome and NEXT (start, or close once it reads FINISH).
    void tickContents(double time, double dt) override;

    MessageViewer* viewer = nullptr;  // children of the page
    std::shared_ptr<HttpRequest> request;
    MenuButton* nextButton = nullptr;

    // The upload's path on the game's web server and the name of its file part.
    static constexpr char16_t kUploadPath[] = u"/rimo/highscoreupload.php";
    static constexpr char16_t kPartName[] = u"HSTfile";

private:
    void startUpload();
};
