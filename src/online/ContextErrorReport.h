#pragma once
// The error report offered at the start after a crash: it explains what happened, has the player set up
// the network first when that was never done, sends every crash file that exists to the game's web
// server in one request, shows the server's answer, and deletes the crash files when it closes once the
// network is configured (otherwise they stay and the report is offered again at the next start).
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/menus/ContextMenu.h"

class HttpRequest;
class MenuButton;
class MessageViewer;

class ContextErrorReport : public ContextMenu {
public:
    // The title, the intro lines, CANCEL, NEXT and, while the network is not configured, the wizard lines
    // and the button that opens the network wizard. Neither Escape nor a pad's back button closes it.
    ContextErrorReport();
    // Drops the request (a running one ends on its own); deletes the crash files when the network is
    // configured.
    ~ContextErrorReport() override;

    // The menu's activation; then NEXT is usable exactly when the network is configured, and the wizard
    // button exactly when it is not (while no upload has started).
    void onActivate(bool first) override;
    // The menu's tick, then the wizard button, the upload's outcome and NEXT.
    void tickContents(double time, double dt) override;

    // One crash file: its path and the name of its form part.
    struct CrashFile {
        std::u16string (*path)();
        const char16_t* partName;
    };
    // In the order they are sent.
    static const CrashFile kCrashFiles[4];
    // Deletes the crash files that exist; one that cannot be deleted is passed over.
    static void deleteCrashFiles();

    MessageViewer* viewer = nullptr;  // children of the page
    std::shared_ptr<HttpRequest> request;
    MenuButton* nextButton = nullptr;
    MenuButton* wizardButton = nullptr;  // null when the network was configured when the page was built

    static constexpr char16_t kReportPath[] = u"/rimo/crashreport.php";

private:
    void startUpload();
    // Adds one part per crash file that can be read; the total of their sizes.
    int64_t addCrashFiles(HttpRequest& upload);
};
