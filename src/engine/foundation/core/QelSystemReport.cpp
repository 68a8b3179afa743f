// The system report the engine writes into the log at start-up.
#include <memory>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/QelProcessEntry.h"
#include "platform/Processes.h"
#include "platform/SystemInfo.h"

namespace {

void logReport(const std::u16string& text) {
    logMethod("Qel::dumpSystemInfo", text);
}

void reportOperatingSystem(std::u16string& osName) {
    platform::OperatingSystemInfo os = platform::operatingSystemInfo();
    if (!os.name.empty()) osName = systemUtf8ToWString(os.name);
    logReport(format(u"Operating system version : %s", osName));
    logReport(format(u"dwMajorVersion: %08x", os.major));
    logReport(format(u"dwMinorVersion: %08x", os.minor));
    logReport(format(u"dwBuildNumber: %08x", os.patch));
    logReport(format(u"szCSDVersion: %s",
                     systemUtf8ToWString(os.kernelName + " " + os.kernelRelease + " " + os.kernelVersion)));
}

// The memory lines keep their usual labels: the page file stands for the swap space and the virtual
// space for the memory the system lets processes commit.
void reportMemory() {
    platform::MemoryInfo memory = platform::memoryInfo();
    uint64_t load = memory.totalPhysical == 0 ? 0 : 100 - memory.availablePhysical * 100 / memory.totalPhysical;
    uint64_t availableCommit = memory.commitLimit > memory.committed ? memory.commitLimit - memory.committed : 0;
    logReport(u"Memory information:");
    logReport(format(u"dwMemoryLoad: %d", load));
    logReport(format(u"dwTotalPhys: %dK", memory.totalPhysical / 1024));
    logReport(format(u"dwAvailPhys: %dK", memory.availablePhysical / 1024));
    logReport(format(u"dwTotalPageFile: %dK", memory.totalSwap / 1024));
    logReport(format(u"dwAvailPageFile: %dK", memory.availableSwap / 1024));
    logReport(format(u"dwTotalVirtual: %dK", memory.commitLimit / 1024));
    logReport(format(u"dwAvailVirtual: %dK", availableCommit / 1024));
}

}  // namespace

void Qel::dumpSystemInfo() {
    reportOperatingSystem(osName);
    reportMemory();
    std::vector<platform::ProcessRecord> processes = platform::listProcesses();
    if (processes.empty()) return;  // no process list: the tree is left out
    logReport(u"Process tree:");
    std::vector<QelProcessEntry::Record> records;
    for (const platform::ProcessRecord& process : processes)
        records.push_back({process.processId, process.parentProcessId, systemUtf8ToWString(process.executableName)});
    std::unique_ptr<QelProcessEntry> root(QelProcessEntry::buildTree(records));
    root->dump(u"");
}
