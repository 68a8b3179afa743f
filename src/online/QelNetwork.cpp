#include "online/QelNetwork.h"

#include <chrono>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/text/TextUtils.h"
#include "online/HttpRequest.h"
#include "platform/HostNames.h"
#include "platform/HttpTransfer.h"

ClassInfo& QelNetwork::classInfo = engineClass(EngineClass::QelNetwork);

namespace {

const std::u16string kSection = u"QelNetwork";

// On the fatal path: the transfers end before the exit tears the libraries they use down.
void cancelTransfers() {
    HttpRequest::cancelAll(std::chrono::milliseconds(QelNetwork::kShutdownWaitMilliseconds));
}

}  // namespace

QelNetwork::QelNetwork(MemoryIniFile* settings) {
    const char* method = "QelNetwork::QelNetwork";
    logMethod(method, u"Starting...");
    ErrorManager::threadSteps.stopTransfers = cancelTransfers;
    transferReady = platform::HttpTransfer::globalInit();
    if (!transferReady) logMethod(method, u"The HTTP transfer library could not be set up.");
    if (settings) {
        if (!settings->hasKey(kSection, u"bEmulateLocalhost")) settings->setBool(kSection, u"bEmulateLocalhost", true);
        bEmulateLocalhost = settings->getBool(kSection, u"bEmulateLocalhost");
    }
    logMethod(method, u"Done.");
}

QelNetwork::~QelNetwork() {
    const char* method = "QelNetwork::~QelNetwork";
    logMethod(method, u"Cleaning up...");
    ErrorManager::threadSteps.stopTransfers = nullptr;
    // A worker still running after the wait keeps its own hold on the library's global state.
    if (!HttpRequest::cancelAll(std::chrono::milliseconds(kShutdownWaitMilliseconds)))
        logMethod(method, format(u"%d requests did not end in time.", HttpRequest::runningCount()));
    if (transferReady) platform::HttpTransfer::globalCleanup();
    logMethod(method, u"Done.");
}

QelNetwork* QelNetwork::current() {
    return qel ? qel->pQelNetwork : nullptr;
}

std::u16string QelNetwork::getWSAErrorString(int32_t code) {
    const std::string name = platform::errorName(code);
    if (name.empty()) logMethod("QelNetwork::getWSAErrorString", format(u"Unknown WSA error: %08x", uint32_t(code)));
    return utf8ToWString(name);
}

void QelNetwork::flushEmulatedPackets(const NetAddress& address) {
    emulatedQueue.remove_if([&address](const EmulatedPacket& packet) {
        return packet.peer.getAddress() == address.getAddress() && packet.peer.getPort() == address.getPort();
    });
    logMethod("QelNetwork::flushEmulatedPackets", format(u"Flushed packets for %s, queue length is now %d.",
                                                         address.toString(), int32_t(emulatedQueue.size())));
}
