/*
 * Checks how objects are registered under names and found again, both by plain look-up and by
 * look-up for a given class. The tests register addresses of stack objects, so a result is right
 * only if it is the very same pointer. Two small classes, one derived from the other, supply the
 * class records for the typed look-up. Cases that end the process go through runFatal, which
 * returns the exit status, 255 here, and fills a string that is then searched for the message.
 */
#include <gtest/gtest.h>

#include "engine/foundation/FileTestFixtures.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/objects/ResourceManager.h"

using filetest::runFatal;

namespace {

// Two resource classes of the test's own, one derived from the other, in a registry of the test's.
ClassRegistry testClasses;
// The fourth argument is the base class's record. Labelled passes its own address and so ends the
// chain, while Sublabelled passes Labelled's. Objects in one file are initialised in order of
// definition, so the registry must stay above the records that take it.
ClassInfo labelledRecord(testClasses, ClassInfo::hashName(u"Labelled"), u"Labelled", &labelledRecord, nullptr);
ClassInfo sublabelledRecord(testClasses, ClassInfo::hashName(u"Sublabelled"), u"Sublabelled", &labelledRecord,
                            nullptr);

struct Labelled : QelBase {
    // A reference rather than a copy, so that classInfo and getClass() both lead to the one
    // registered record.
    static inline ClassInfo& classInfo = labelledRecord;
    const ClassInfo* getClass() const override { return &classInfo; }
};

struct Sublabelled : Labelled {
    static inline ClassInfo& classInfo = sublabelledRecord;
    const ClassInfo* getClass() const override { return &classInfo; }
};

TEST(ResourceManager, FindsByExactNameAndNamesByFirstRegistration) {
    QelBase a, b;
    ResourceManager resources;
    resources.addResource(&a, u"mousePointer");
    // The same object under a second name: both names find it, but getName keeps answering the
    // first.
    resources.addResource(&a, u"mousePointer:0");
    resources.addResource(&b, u"gui-game-progressBar");
    EXPECT_EQ(resources.resourceCount, 3);
    EXPECT_EQ(resources.find(true, u"mousePointer"), &a);
    EXPECT_EQ(resources.find(true, u"mousePointer:0"), &a);
    EXPECT_EQ(resources.getName(&a), u"mousePointer");
    EXPECT_EQ(resources.getName(&b), u"gui-game-progressBar");
    // Only the case of the first letter differs, which is enough to miss. With false a miss gives
    // null instead of ending the process.
    EXPECT_EQ(resources.find(false, u"MousePointer"), nullptr);
    QelBase stranger;
    EXPECT_EQ(resources.getName(&stranger), u"");
}

TEST(ResourceManager, DuplicateAndMissingNamesAreFatal) {
    std::string output;
    EXPECT_EQ(runFatal(
                  [] {
                      QelBase a, b;
                      ResourceManager resources;
                      resources.addResource(&a, u"font");
                      resources.addResource(&b, u"font");
                  },
                  output),
              255);
    // The text is the source of the failed condition, so rewording that check in the manager
    // breaks this line too.
    EXPECT_NE(output.find("map.find(key) == map.end()"), std::string::npos) << output;
    EXPECT_EQ(runFatal([] { ResourceManager().find(true, u"font1"); }, output), 255);
    EXPECT_NE(output.find("Could not find resource 'font1'."), std::string::npos) << output;
}

TEST(ResourceManager, TypedLookUpAnswersTheObjectOfThatClassAndTreatsAMissAsTheUntypedOne) {
    Labelled labelled;
    Sublabelled sublabelled;
    ResourceManager resources;
    resources.addResource(&labelled, u"logo:0");
    resources.addResource(&sublabelled, u"bear:0");
    EXPECT_EQ(resources.find<Labelled>(true, u"logo:0"), &labelled);
    EXPECT_EQ(resources.find<Labelled>(true, u"bear:0"), &sublabelled) << "a class derived from the one asked for";
    EXPECT_EQ(resources.find<Sublabelled>(false, u"logoHoliday:0"), nullptr);

    std::string output;
    EXPECT_EQ(runFatal([] { ResourceManager().find<Labelled>(true, u"logoHoliday:0"); }, output), 255);
    EXPECT_NE(output.find("Could not find resource 'logoHoliday:0'."), std::string::npos) << output;
    EXPECT_EQ(runFatal(
                  [] {
                      QelBase other;
                      ResourceManager manager;
                      manager.addResource(&other, u"musicMenu");
                      // Passing false excuses a missing name only; a name held by an object of an
                      // unrelated class is still fatal.
                      manager.find<Labelled>(false, u"musicMenu");
                  },
                  output),
              255);
    EXPECT_NE(output.find("resource 'musicMenu' is of the class asked for"), std::string::npos) << output;
}

}  // namespace
