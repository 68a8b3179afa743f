/*
 * Sends the configuration's scores as one file part and reports the answer in a message list. Each
 * tick hands the request, the viewer and NEXT to OnlinePageLayout::tickUpload, and when that
 * returns true startUpload builds the record, puts it in a new request and starts the worker.
 */
#include "online/ContextUploadScores.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/text/TextUtils.h"
#include "frontend/app/Global.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/widgets/MessageViewer.h"
#include "online/HttpRequest.h"
#include "online/OnlinePageLayout.h"
#include "online/ScoreUploadData.h"

ContextUploadScores::ContextUploadScores() {
    OnlinePageLayout::setup(*this, TextId::UPLOADSCORES);
    viewer = OnlinePageLayout::addViewer(*this);
    for (TextId line : {TextId::UPLOADTEXT1, TextId::UPLOADTEXT2, TextId::UPLOADTEXT3})
        viewer->addMessage(OnlinePageLayout::text(line));
    if (qel && !qel->bRelease)
        viewer->addMessage(format(u"Debug: sizeof(ScoreUploadData)=%d, mod8=%d", int32_t(ScoreUploadData::kSize),
                                  int32_t(ScoreUploadData::kSize % 8)));
    OnlinePageLayout::addCancelButton(*this);
    nextButton = OnlinePageLayout::addNextButton(*this);
}

void ContextUploadScores::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    if (OnlinePageLayout::tickUpload(*this, *viewer, request.get(), *nextButton)) startUpload();
}

void ContextUploadScores::startUpload() {
    // Keeps a second click from replacing the request while its upload runs.
    nextButton->bDisabled = true;
    const GameConfiguration& configuration = getGlobal()->gameConfiguration;
    const ScoreUploadData record(configuration, GameConfiguration::systemTime(), qel ? qel->scoreUploadKey : 0);
    viewer->addMessage(OnlinePageLayout::text(TextId::STARTINGDOTS));
    request = OnlinePageLayout::serverRequest(kUploadPath);
    // addPart copies the bytes, so the record may go out of scope while the worker sends them. It
    // must come before start(), which writes the closing boundary.
    request->addPart(record.data(), ScoreUploadData::kSize, kPartName, GameConfiguration::getFileName());
    request->start();
}
