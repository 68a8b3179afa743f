/*
 * Checks that an atomic file write either replaces the whole file or leaves the old one alone,
 * with no temporary file remaining. The plain tests write real files in a temporary folder. The
 * parameterised test writes once normally, then sets a simulated fault and writes again. That
 * fault outlives a single write, so the fixture resets it after each run.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/AtomicFile.h"
#include "support/TestSupport.h"

using platform::AtomicWriteFault;
using testsupport::readFileText;
using testsupport::TempDir;

namespace {

// Counts subfolders too, but does not look inside them.
size_t filesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

class AtomicFileFault : public testing::TestWithParam<AtomicWriteFault> {
protected:
    // Runs even when a fatal assertion ended the test early; a fault left set could reach later
    // tests.
    void TearDown() override { platform::setAtomicWriteFault(AtomicWriteFault::None); }
};

TEST(AtomicFile, CreatesAndReplacesWithoutLeftovers) {
    TempDir dir;
    std::string path = dir.file("user.dat"), error;
    ASSERT_TRUE(platform::writeFileAtomically(path, "first", 5, error)) << error;
    EXPECT_EQ(readFileText(path), "first");
    ASSERT_TRUE(platform::writeFileAtomically(path, "2nd", 3, error)) << error;
    EXPECT_EQ(readFileText(path), "2nd");
    // Writing zero bytes must leave an empty file, not remove it.
    ASSERT_TRUE(platform::writeFileAtomically(path, "", 0, error)) << error;
    EXPECT_EQ(readFileText(path), "");
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(AtomicFile, MissingFolderFailsWithReason) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(platform::writeFileAtomically(dir.file("no/such/file"), "x", 1, error));
    EXPECT_NE(error.find("temporary"), std::string::npos) << error;
}

TEST_P(AtomicFileFault, FailureMidwayKeepsOldContent) {
    TempDir dir;
    std::string path = dir.file("settings.ini"), error;
    ASSERT_TRUE(platform::writeFileAtomically(path, "old content", 11, error));
    platform::setAtomicWriteFault(GetParam());
    EXPECT_FALSE(platform::writeFileAtomically(path, "new content that is longer", 26, error));
    EXPECT_NE(error.find("simulated"), std::string::npos) << error;
    EXPECT_EQ(readFileText(path), "old content");
    EXPECT_EQ(filesIn(dir.path()), 1u) << "temporary file left behind";
}

INSTANTIATE_TEST_SUITE_P(Faults, AtomicFileFault,
                         testing::Values(AtomicWriteFault::AfterPartialWrite, AtomicWriteFault::BeforeRename));

}  // namespace
