#include "online/OnlineScreens.h"

#include "frontend/app/ScreenRegistry.h"
#include "online/ContextErrorReport.h"
#include "online/ContextNetworkWizard1.h"
#include "online/ContextUploadScores.h"

void OnlineScreens::registerAll() {
    ScreenRegistry::add(kScreenErrorReport, [] { return static_cast<Context*>(new ContextErrorReport()); });
    ScreenRegistry::add(kScreenNetworkWizard, [] { return static_cast<Context*>(new ContextNetworkWizard1()); });
    ScreenRegistry::add(kScreenUploadScores, [] { return static_cast<Context*>(new ContextUploadScores()); });
}
