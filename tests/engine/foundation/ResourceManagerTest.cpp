/*
 * Checks the name table that maps resource names to objects: what lookups in both directions
 * return, and that a name registered twice or a required name that is missing ends the program.
 * The fatal cases run in a child process, whose exit status and error output the test then reads.
 */
#include <gtest/gtest.h>

#include "FileTestFixtures.h"
#include "engine/foundation/QelBase.h"
#include "engine/foundation/ResourceManager.h"

using filetest::runFatal;

namespace {

TEST(ResourceManager, FindsByExactNameAndNamesByFirstRegistration) {
    QelBase a, b;
    ResourceManager resources;
    resources.addResource(&a, u"mousePointer");
    resources.addResource(&a, u"mousePointer:0");
    resources.addResource(&b, u"gui-game-progressBar");
    // Names are counted, not objects: a holds two of the three.
    EXPECT_EQ(resources.resourceCount, 3);
    EXPECT_EQ(resources.find(true, u"mousePointer"), &a);
    EXPECT_EQ(resources.find(true, u"mousePointer:0"), &a);
    EXPECT_EQ(resources.getName(&a), u"mousePointer");
    EXPECT_EQ(resources.getName(&b), u"gui-game-progressBar");
    // Case counts in names. With false as first argument a miss gives nullptr, while a miss with
    // true is fatal.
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
    EXPECT_NE(output.find("map.find(key) == map.end()"), std::string::npos) << output;
    EXPECT_EQ(runFatal([] { ResourceManager().find(true, u"font1"); }, output), 255);
    EXPECT_NE(output.find("Could not find resource 'font1'."), std::string::npos) << output;
}

}  // namespace
