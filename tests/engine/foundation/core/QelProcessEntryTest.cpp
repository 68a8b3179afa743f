/*
 * Builds process trees from short flat lists of records and checks how they are linked, searched
 * and printed, then looks for this very process in the engine's system report. buildTree() accepts
 * parents and children in either order and returns a root with id -1 that the caller owns. shape()
 * writes a tree as text, so that a whole tree compares as one string. The dump and report tests
 * read the log, so they create a LoggedEngine first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/core/QelProcessEntry.h"

namespace {

using Records = std::vector<QelProcessEntry::Record>;

// The tree as "pid(children...)" text, children in list order.
std::string shape(QelProcessEntry* node) {
    // Recurses along firstChild and next: node 5 with the child 6 gives "5(6)", and a leaf gives
    // just its number.
    std::string text = std::to_string(node->processId);
    if (!node->firstChild) return text;
    text += "(";
    for (BasicLink* child = node->firstChild; child; child = child->next)
        text += shape(static_cast<QelProcessEntry*>(child)) + (child->next ? " " : "");
    return text + ")";
}

TEST(QelProcessEntryTest, ChildrenFindTheirParentWhicheverComesFirst) {
    struct Case {
        const char* name;
        Records records;
        std::string expected;
    };
    // A parent id that matches no record, such as 0 or 42, puts the entry under the root. In the
    // second case 7 is listed before 5 and so stays ahead of it under 1. In the last case 3 hangs
    // under 4, and 4 stays under the root, because placing it under 3 would close the loop.
    const Case cases[] = {
        {"parents first", {{1, 0, u"init"}, {5, 1, u"a"}, {6, 5, u"b"}, {7, 1, u"c"}}, "-1(1(5(6) 7))"},
        {"children first are adopted in order",
         {{6, 5, u"b"}, {8, 5, u"d"}, {7, 1, u"c"}, {5, 1, u"a"}, {1, 0, u"init"}},
         "-1(1(7 5(6 8)))"},
        {"parent ended: under the root", {{1, 0, u"init"}, {9, 42, u"orphan"}, {10, 9, u"x"}}, "-1(1 9(10))"},
        {"a reused id never closes a loop", {{3, 4, u"p"}, {4, 3, u"q"}}, "-1(4(3))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QelProcessEntry> root(QelProcessEntry::buildTree(c.records));
        EXPECT_EQ(shape(root.get()), c.expected);
    }
}

TEST(QelProcessEntryTest, FindSearchesDepthFirst) {
    std::unique_ptr<QelProcessEntry> root(
        QelProcessEntry::buildTree(Records{{1, 0, u"a"}, {2, 1, u"b"}, {3, 2, u"c"}}));
    EXPECT_EQ(root->find(3)->exeFile, u"c");
    EXPECT_EQ(root->find(-1), root.get());
    EXPECT_EQ(root->find(99), nullptr);
}

TEST(QelProcessEntryTest, DumpDrawsTheTreeWithPrefixes) {
    LoggedEngine logged;
    std::unique_ptr<QelProcessEntry> root(QelProcessEntry::buildTree(
        Records{{5, 3, u"child"}, {3, 0, u"parent"}, {7, 99, u"orphan"}, {8, 3, u"second"}, {9, 8, u"leaf"}}));
    root->dump(u"");
    auto lines = logged.logTexts();
    auto first = std::find(lines.begin(), lines.end(), "QelProcessEntry::dump(): |_ ");
    ASSERT_NE(first, lines.end());
    // The root has no name. A bar is carried down while a later sibling follows, so the children
    // of "parent" keep the bar that leads to "orphan". "second" is the last child of "parent", so
    // "leaf" gets blanks in its place.
    const std::vector<std::string> expected = {
        "QelProcessEntry::dump(): |_ ",           "QelProcessEntry::dump():   |_ parent",
        "QelProcessEntry::dump():   | |_ child",  "QelProcessEntry::dump():   | |_ second",
        "QelProcessEntry::dump():   |   |_ leaf", "QelProcessEntry::dump():   |_ orphan",
    };
    EXPECT_EQ(std::vector<std::string>(first, lines.end()), expected);
}

TEST(QelProcessEntryTest, SystemReportListsThisProcessAndSetsTheSystemName) {
    LoggedEngine logged;
    logged.engine.dumpSystemInfo();
    EXPECT_NE(logged.engine.osName, u"<unknown>");
    auto lines = logged.logTexts();
    for (const char* prefix :
         {"Qel::dumpSystemInfo(): Operating system version : ", "Qel::dumpSystemInfo(): Memory information:",
          "Qel::dumpSystemInfo(): dwTotalPhys: ", "Qel::dumpSystemInfo(): Process tree:"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            // rfind() with position 0 matches a prefix only; the rest of these lines depends on
            // the machine.
            return l.rfind(prefix, 0) == 0;
        })) << prefix;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("QelProcessEntry::dump(): ", 0) == 0 && l.find("|_ test_foundation") != std::string::npos;
    }));
}

}  // namespace
