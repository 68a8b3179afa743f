// The application object's program-wide helpers: grouped numbers, random colours, angle differences and the
// point where a ray leaves a rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/QelInput.h"
#include "frontend/app/Global.h"
#include "language/Language.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// An engine with the input service and the language, the way the engine wires them.
class Int2TextTest : public testing::Test {
protected:
    Int2TextTest() {
        engine.pQelInput = &input;
        engine.pLanguage = &language;
    }
    // The body runs before the members are destroyed, and they go in reverse order: language,
    // input, then engine. Without the reset the engine would be destroyed while still pointing at
    // services that no longer exist.
    ~Int2TextTest() override {
        engine.pQelInput = nullptr;
        engine.pLanguage = nullptr;
    }

    Qel engine;
    QelInput input;
    Language language;
};

struct GroupingCase {
    int language;
    int32_t value;
    const char16_t* text;
};

TEST_F(Int2TextTest, GroupsDigitsInThreesWithTheLanguagesSeparator) {
    // The values stand on both sides of the first separator, 999 and 1000, and at both ends of the
    // type. The lowest value is a case of its own because its magnitude, 2147483648, does not fit
    // an int32_t.
    const GroupingCase cases[] = {
        {0, 0, u"0"},
        {0, 100, u"100"},
        {0, 999, u"999"},
        {0, 1000, u"1,000"},
        {0, 100000, u"100,000"},
        {0, 1234567, u"1,234,567"},
        {0, 2147483647, u"2,147,483,647"},
        {1, 1234567, u"1 234 567"},
        {2, 1000, u"1 000"},
        {3, 1234567, u"1.234.567"},
        {4, 12345, u"12.345"},
        // The sign stands before the grouped digits, never split off by a separator.
        {0, -5, u"-5"},
        {0, -123, u"-123"},
        {0, -123456, u"-123,456"},
        {0, std::numeric_limits<int32_t>::min(), u"-2,147,483,648"},
    };
    for (const GroupingCase& c : cases) {
        language.setLanguage(c.language);
        EXPECT_EQ(Global::int2text(c.value), c.text) << "language " << c.language << ", value " << c.value;
    }
}

TEST(Int2TextWithoutLanguage, LeavesTheDigitsUngrouped) {
    EXPECT_EQ(Global::int2text(1234567), u"1234567");
    EXPECT_EQ(Global::int2text(-1234), u"-1234");
}

// The colour a seed gives, worked out from the generator's draws by hand.
TEST(RandomColor, DrawsTheMixThenOnlyTheChannelsThatAreNotFull) {
    Random reference;
    for (uint32_t seed : {1u, 7u, 12345u, 0xDEADBEEFu, 20261217u}) {
        reference.setSeed(seed);
        // The mix runs from 1 to 6, which leaves out 0, with no full channel, and 7, which would
        // be white. Bit 0 stands for red, bit 1 for green and bit 2 for blue, so 5 fills red and
        // blue.
        uint32_t mix = reference.next() % 6 + 1;
        uint32_t expected = 0xFF000000u;
        for (int channel = 0; channel < 3; ++channel) {
            // A draw happens only when the channel's bit is clear, and gives 0, 32, 64, 96 or 128.
            // A mix of 5 therefore costs one more draw, a mix of 1 two.
            uint32_t value = (mix & (1u << channel)) ? 255u : reference.next() % 5 * 32;
            expected |= value << (16 - 8 * channel);
        }
        sharedRandom.setSeed(seed);
        EXPECT_EQ(uint32_t(Global::randomColor()), expected) << "seed " << seed;
        // Equal states mean that the same number of draws was made, so later users of the shared
        // generator stay in step too.
        EXPECT_EQ(sharedRandom.getState(), reference.getState()) << "seed " << seed;
    }
}

TEST(RandomColor, IsOpaqueNeverWhiteNeverWithoutAFullChannel) {
    // The fixed seed makes the count at the end repeatable. The rarest colours come up once in 150
    // draws on average, so 2000 draws give each about 13 chances to be seen.
    sharedRandom.setSeed(99);
    std::set<uint32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        UColor colour = Global::randomColor();
        seen.insert(colour);
        ASSERT_EQ(colour.getA(), 255);
        int full = 0;
        for (uint8_t channel : {colour.getR(), colour.getG(), colour.getB()}) {
            if (channel == 255)
                ++full;
            else
                ASSERT_TRUE(channel % 32 == 0 && channel <= 128) << int(channel);
        }
        ASSERT_TRUE(full == 1 || full == 2) << std::hex << uint32_t(colour);
    }
    // Three colours with one full channel and 25 shades each, three with two and 5 shades each.
    EXPECT_EQ(seen.size(), 3u * 25u + 3u * 5u);
}

struct AngleCase {
    float a;
    float b;
    float difference;
};

TEST(AngleDifference, TakesTheShortWayRoundIntoMinusPiToPi) {
    // The result is b minus a, less whole turns. From 0.1 to 0.1 short of a full turn the plain
    // difference is about 6.08, and taking off one turn leaves -0.2. At exactly half a turn both
    // signs are equally short, so these cases pin down which one is returned.
    const AngleCase cases[] = {
        {0.0f, 0.0f, 0.0f},
        {0.1f, kTwoPi - 0.1f, -0.2f},
        {kTwoPi - 0.1f, 0.1f, 0.2f},
        {0.0f, kPi, -kPi},  // exactly half a turn with b ahead
        {kPi, 0.0f, kPi},   // exactly half a turn with a ahead
        {0.0f, 1.0f, 1.0f},
        {1.0f, 0.0f, -1.0f},
        {0.0f, 3 * kTwoPi + 0.5f, 0.5f},
        {-3 * kTwoPi - 0.5f, 0.0f, 0.5f},
        {-0.25f, 0.25f, 0.5f},
    };
    for (const AngleCase& c : cases)
        EXPECT_NEAR(Global::angleDifference(c.a, c.b), c.difference, 1e-5f) << c.a << " -> " << c.b;
}

struct RayCase {
    const char* what;
    float x, y, angle;
    float ex, ey;
};

TEST(RayToRectEdge, LeavesTheScreenRectangleWhereTheRayMeetsItsEdge) {
    // The rectangle is 800 by 480 with y pointing up, so from the centre its upper right corner
    // lies at about 0.54 radians. An angle of 0.3 therefore meets the right edge, at a height of
    // about 124, and 1.2 meets the top edge, at x of about 93.
    const RayCase cases[] = {
        {"right", 0, 0, 0.0f, 400, 0},
        {"top", 0, 0, kPi / 2, 0, 240},
        {"left", 0, 0, kPi, -400, 0},
        {"bottom", 0, 0, -kPi / 2, 0, -240},
        {"bottom, given as three quarters of a turn", 0, 0, 1.5f * kPi, 0, -240},
        {"top, a whole turn later", 0, 0, kPi / 2 + 2 * kTwoPi, 0, 240},
        {"top right, steep", 0, 0, 1.2f, 240 / std::tan(1.2f), 240},
        {"right, shallow", 0, 0, 0.3f, 400, 400 * std::tan(0.3f)},
        {"from off-centre to the left", 300, 100, kPi, -400, 100},
        {"from off-centre upwards", 300, 100, kPi / 2, 300, 240},
    };
    for (const RayCase& c : cases) {
        Vector3 p = Global::rayToRectEdge(c.x, c.y, 7.0f, c.angle, -400, 240, 400, -240);
        EXPECT_NEAR(p.x, c.ex, 0.01f) << c.what;
        EXPECT_NEAR(p.y, c.ey, 0.01f) << c.what;
        // The ray runs within the plane, so z has to come back exactly as given.
        EXPECT_EQ(p.z, 7.0f) << c.what;
    }
}

TEST(RayToRectEdge, ANonFiniteAngleGivesTheOriginAndAHugeAngleStillEnds) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float angle : bad) {
        Vector3 p = Global::rayToRectEdge(10, 20, 3, angle, -400, 240, 400, -240);
        EXPECT_EQ(p, Vector3(10, 20, 3));
    }
    // Whole-turn steps alone would never bring these into range.
    for (float angle : {1e30f, -1e30f, 3e9f}) {
        Vector3 p = Global::rayToRectEdge(0, 0, 0, angle, -400, 240, 400, -240);
        // Neighbouring floats of this size lie much further apart than a whole turn, so the
        // direction left after reduction means nothing. The test asks only that the point lies on
        // one of the edge lines.
        bool onEdge = std::fabs(std::fabs(p.x) - 400) < 0.5f || std::fabs(std::fabs(p.y) - 240) < 0.5f;
        EXPECT_TRUE(onEdge) << angle << ": " << p.x << ", " << p.y;
    }
}

}  // namespace
