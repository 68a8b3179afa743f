/*
 * Builds the crash report page and drives its upload. The constructor lays out the texts and
 * buttons, onActivate() decides which button can be used, and tickContents() watches them; when
 * tickUpload() returns true, startUpload() packs the crash files into a new request, which later
 * ticks pass back to tickUpload(). A held request therefore marks that an upload has begun. The
 * network setting is read again on activation and on closing, since it may change while the page
 * exists.
 */
#include "online/ContextErrorReport.h"

#include <cstdio>
#include <vector>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/text/TextUtils.h"
#include "frontend/app/Global.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/options/OptionPageLayout.h"
#include "frontend/widgets/MessageViewer.h"
#include "online/ContextNetworkWizard1.h"
#include "online/HttpRequest.h"
#include "online/OnlinePageLayout.h"
#include "platform/UserFiles.h"

namespace {

// A null Global counts as not configured, so the crash files are then kept.
bool networkConfigured() {
    const Global* global = getGlobal();
    return global && global->gameConfiguration.bNetworkConfigured;
}

// The whole file, or false when it cannot be read (then it is left out of the report).
bool readWholeFile(const std::u16string& path, std::vector<uint8_t>& bytes) {
    std::FILE* file = platform::openRegularFileForReading(wstringToSystemUtf8(path));
    if (!file) return false;
    uint8_t block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
    // fread returns 0 both at the end and on an error, so the error flag tells them apart; it must
    // be read before fclose ends the stream.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace

const ContextErrorReport::CrashFile ContextErrorReport::kCrashFiles[4] = {
    {getCrashLogPath, u"crashLog"},
    {getCrashMiniDumpPath, u"crashMiniDump"},
    {getCrashScreenshotPath, u"crashScreenshot"},
    {getCrashNetTrafficPath, u"crashNetTraffic"},
};

ContextErrorReport::ContextErrorReport() {
    OnlinePageLayout::setup(*this, TextId::ERRORREPORTTITLE);
    escapeCloses = false;
    auto text = OnlinePageLayout::text;
    viewer = OnlinePageLayout::addViewer(*this);
    for (TextId line : {TextId::ERRORREPORTINTRO1, TextId::ERRORREPORTINTRO2, TextId::ERRORREPORTINTRO3})
        viewer->addMessage(text(line));
    OnlinePageLayout::addCancelButton(*this);
    nextButton = OnlinePageLayout::addNextButton(*this);
    if (networkConfigured()) return;
    viewer->addMessage(u"");
    viewer->addMessage(text(TextId::ERRORREPORTWIZARD1));
    viewer->addMessage(text(TextId::ERRORREPORTWIZARD2));
    wizardButton = new MenuButton(0, float(-layoutHalfHeight), 0, text(TextId::NETWORKWIZARDDOTS), u"");
    addItem(wizardButton);
}

ContextErrorReport::~ContextErrorReport() {
    request.reset();
    // Asked at closing time, so a network set up since the page was built counts.
    if (networkConfigured()) deleteCrashFiles();
}

void ContextErrorReport::deleteCrashFiles() {
    for (auto path : {getCrashLogPath, getCrashScreenshotPath, getCrashNetTrafficPath, getCrashMiniDumpPath})
        platform::removeUserFile(wstringToSystemUtf8(path()));
}

void ContextErrorReport::onActivate(bool first) {
    ContextMenu::onActivate(first);
    // Once an upload has begun the buttons stay as they are; otherwise a return to this page would
    // enable NEXT again after startUpload() disabled it.
    if (request) return;
    const bool configured = networkConfigured();
    nextButton->bDisabled = !configured;
    if (wizardButton) wizardButton->bDisabled = configured;
}

void ContextErrorReport::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    if (OnlinePageLayout::takeClick(wizardButton)) OptionPageLayout::push(new ContextNetworkWizard1());
    if (OnlinePageLayout::tickUpload(*this, *viewer, request.get(), *nextButton)) startUpload();
}

void ContextErrorReport::startUpload() {
    nextButton->bDisabled = true;
    request = OnlinePageLayout::serverRequest(kReportPath);
    // The parts go in before start(). With no readable file the request is still started, with a
    // total of 0.
    const int64_t total = addCrashFiles(*request);
    viewer->addMessage(format(OnlinePageLayout::text(TextId::ERRORREPORTUPLOADING), Global::int2text(int32_t(total))));
    viewer->addMessage(OnlinePageLayout::text(TextId::ERRORREPORTPLEASEWAIT));
    request->start();
}

int64_t ContextErrorReport::addCrashFiles(HttpRequest& upload) {
    int64_t total = 0;
    for (const CrashFile& crashFile : kCrashFiles) {
        const std::u16string path = crashFile.path();
        std::vector<uint8_t> bytes;
        if (!readWholeFile(path, bytes)) continue;
        // Sent under its bare name: the folder would tell the server the player's home path.
        upload.addPart(bytes.data(), uint32_t(bytes.size()), crashFile.partName, extractFileName(path));
        // Skipped files add nothing: sizes 1000 and 500 with two files missing give 1500.
        total += int64_t(bytes.size());
        if (qel && !qel->bRelease) viewer->addMessage(format(u"DEBUG: Adding %s", std::u16string(crashFile.partName)));
    }
    return total;
}
