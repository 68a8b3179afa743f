/*
 * Compares the process list, the launching of programs and the system description with facts the
 * test can know for itself, such as its own parent, and expects to run on Linux.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/Processes.h"
#include "platform/SystemInfo.h"

namespace {

TEST(Processes, ListsThisProcessWithItsParentAndFileName) {
    int found = 0;
    for (const platform::ProcessRecord& process : platform::listProcesses()) {
        if (process.processId != platform::currentProcessId()) continue;
        ++found;
        EXPECT_EQ(process.parentProcessId, static_cast<int32_t>(getppid()));
        // The name of the test's own executable; renaming that breaks this check.
        EXPECT_EQ(process.executableName, "test_platform");
    }
    // Zero would mean this process is missing, two that it is listed twice.
    EXPECT_EQ(found, 1);
}

TEST(Processes, StartingAMissingProgramFails) {
    EXPECT_FALSE(platform::startDetached("rimo-no-such-program-here", {"x"}));
}

TEST(SystemInfo, NamesTheSystemAndItsMemory) {
    platform::OperatingSystemInfo os = platform::operatingSystemInfo();
    EXPECT_FALSE(os.name.empty());
    EXPECT_EQ(os.kernelName, "Linux");
    platform::MemoryInfo memory = platform::memoryInfo();
    EXPECT_GT(memory.totalPhysical, 0u);
    EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
}

}  // namespace
