// The option rows: the arrows' steps and clamps for both reading directions, which arrows show, the
// navigation points, the value labels, the slider's ticks and its applying click, the country list's
// order, letter jump and what it stores, and the key button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/media/QelGraphics.h"
#include "frontend/MenuFixture.h"
#include "frontend/options/OptionItem.h"
#include "frontend/options/OptionList.h"
#include "frontend/options/OptionSlider.h"
#include "frontend/options/OptionValueItem.h"
#include "frontend/widgets/KeyButton.h"
#include "language/CountryTable.h"

namespace {

using frontendtest::nearPoint;

// Runs the rows on a menu screen, where a tap passes through the same frames and hit tests as real
// input.
class OptionRowTest : public frontendtest::MenuScreenTest {
protected:
    void TearDown() override {
        // Some tests switch the language to right-to-left. It is put back here, even after a
        // failed check, so that later menus don't come out mirrored.
        fe.language.bRTL = 0;
        MenuScreenTest::TearDown();
    }
};

// Left subtracts the step and right adds it, with the two swapped for right-to-left. The result is
// clamped once at the end, first up to the minimum and then down to the maximum. From 27, left
// gives 22 and then 25. With crossed bounds 10 and 0, the value 5 is raised to 10 and then cut to
// 0. Clamping between the two steps would turn 25 with both arrows into 30.
TEST(OptionItem, ArrowStepsClampMinimumFirstAndSwapForRightToLeft) {
    struct Case {
        int32_t value;
        bool left, right, rightToLeft;
        int32_t minimum, maximum;
        int32_t expected;
    };
    const Case cases[] = {
        {50, true, false, false, 25, 125, 45},    // left steps down
        {50, false, true, false, 25, 125, 55},    // right steps up
        {50, true, false, true, 25, 125, 55},     // right-to-left: left steps up
        {50, false, true, true, 25, 125, 45},     // and right steps down
        {125, false, true, false, 25, 125, 125},  // at the maximum the right arrow does nothing
        {30, true, false, false, 25, 125, 25},
        {25, true, false, false, 25, 125, 25},
        {27, true, false, false, 25, 125, 25},    // clamped, not stepped back
        {50, true, true, false, 25, 125, 50},     // both arrows: down and up again
        {125, true, true, false, 25, 125, 125},   // down to 120, up to 125
        {25, true, true, false, 25, 125, 25},     // down to 20, up to 25: the clamp comes last
        {50, false, false, false, 25, 125, 50},   // a press between the arrows
        {200, false, false, false, 25, 125, 125}, // an outside value is brought into range by any press
        {5, false, false, false, 10, 0, 0},       // crossed bounds: the maximum wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(OptionItem::pressedValue(c.value, c.left, c.right, 5, c.rightToLeft, c.minimum, c.maximum), c.expected)
            << c.value << " left " << c.left << " right " << c.right << " rtl " << c.rightToLeft;
}

// The arrow that steps down shows while the value is above the minimum, the one that steps up
// while it is below the maximum. Reading direction only decides which side each is on: at 25, the
// minimum, only the right arrow shows, or only the left one for right-to-left.
TEST(OptionItem, ArrowsShowOnlyWhereTheyCanStillStep) {
    struct Case {
        int32_t value;
        bool rightToLeft, left, right;
    };
    const Case cases[] = {
        {25, false, false, true}, {50, false, true, true}, {125, false, true, false},
        {25, true, true, false},  {50, true, true, true},  {125, true, false, true},
    };
    for (const Case& c : cases) {
        bool left = false;
        bool right = false;
        OptionItem::visibleArrows(c.value, 25, 125, c.rightToLeft, left, right);
        EXPECT_EQ(left, c.left) << c.value << " rtl " << c.rightToLeft;
        EXPECT_EQ(right, c.right) << c.value << " rtl " << c.rightToLeft;
    }
}

// The distance is measured in a straight line and has to be below 50. The offset (30, 40) is
// exactly 50 long and misses, while (30, 39.9) is about 49.92 and counts.
TEST(OptionItem, APressCountsNearAnArrowWithinFiftyUnits) {
    EXPECT_TRUE(OptionItem::isNearArrow(Vector3(49.9f, 0, 0), Vector3()));
    EXPECT_FALSE(OptionItem::isNearArrow(Vector3(50, 0, 0), Vector3()));
    EXPECT_TRUE(OptionItem::isNearArrow(Vector3(30, 39.9f, 0), Vector3()));
    EXPECT_FALSE(OptionItem::isNearArrow(Vector3(30, 40, 0), Vector3()));
}

TEST_F(OptionRowTest, TheFrameRateRowStepsByFiveAndEveryPressClicks) {
    // The row works on this variable through its address, so the test can set it between taps and
    // read back each result at once.
    int32_t fps = 30;
    auto* row = add(new OptionItem(0, 0, 0, &fps, 25, 125, 5, u"Frame rate", u""));
    // The tap positions depend on this width: half of 256 is 128, less 24 gives arrows at -104 and
    // 104.
    EXPECT_EQ(row->pSkin->width, 256);
    // The arrows' hit points are 24 units in from the frame's ends.
    tapAt(-104, 0);
    EXPECT_EQ(fps, 25);
    EXPECT_TRUE(row->bClicked);
    EXPECT_TRUE(clickPlayed());
    row->bClicked = false;
    // The middle is 104 units from either arrow, well beyond the 50 unit reach, so the press
    // counts for neither.
    tapAt(0, 0);
    EXPECT_EQ(fps, 25) << "between the arrows";
    EXPECT_TRUE(row->bClicked) << "still a click";
    fps = 125;
    tapAt(104, 0);
    EXPECT_EQ(fps, 125);
    tapAt(60, 0);
    EXPECT_EQ(fps, 125) << "44 units from the right arrow: near it";
    // At the maximum the tap before could not show a step, so it is repeated from 100, where being
    // near the right arrow must give 105.
    fps = 100;
    tapAt(60, 0);
    EXPECT_EQ(fps, 105);
    tapAt(-400, 0);
    EXPECT_EQ(fps, 105) << "a press off the row changes nothing";
    row->bDisabled = true;
    tapAt(104, 0);
    EXPECT_EQ(fps, 105) << "disabled";
}

TEST_F(OptionRowTest, RightToLeftTheLeftArrowStepsUp) {
    // The direction is set before the row is made, because the row mirrors its position from 100
    // to -100. Its arrows then lie at -100 - 104 = -204 and -100 + 104 = 4.
    fe.language.bRTL = 1;
    int32_t value = 10;
    auto* row = add(new OptionItem(100, 0, 0, &value, 0, 20, 1, u"Value", u""));
    EXPECT_FLOAT_EQ(row->position.x, -100) << "the row mirrors itself";
    tapAt(-204, 0);
    EXPECT_EQ(value, 11);
    tapAt(4, 0);
    EXPECT_EQ(value, 10);
}

// Index 0 is the left arrow and index 1 the right one, so the keys can reach both. The world
// position (0, 50) is pointer (400, 290), with the arrows 104 units to either side.
TEST_F(OptionRowTest, EachArrowIsANavigationTargetOfItsOwn) {
    int32_t value = 0;
    auto* row = add(new OptionItem(0, 50, 0, &value, 0, 10, 1, u"Value", u""));
    Vector3 point;
    row->getNavigationPoint(point, 0);
    EXPECT_TRUE(nearPoint(point, Vector3(400 - 104, 290, 0)));
    row->getNavigationPoint(point, 1);
    EXPECT_TRUE(nearPoint(point, Vector3(400 + 104, 290, 0)));
    // An index past the last arrow gives (-1, -1, -1), a point off the screen, and doesn't leave
    // the earlier value in place.
    row->getNavigationPoint(point, 2);
    EXPECT_EQ(point, Vector3(-1, -1, -1));
}

TEST_F(OptionRowTest, ValueRowsShowTheirTextsAndNothingOutsideTheList) {
    int32_t detail = 1;
    // This row is given only the first text id. A label is the text that many ids further on, so
    // the ids of one setting have to follow each other without a gap.
    auto* texts = add(new OptionValueItem(0, 0, 0, &detail, 0, 1, int32_t(TextId::ENUMDETAIL0), u"Detail", u""));
    EXPECT_EQ(texts->getLabel(0), fe.language.getText(TextId::ENUMDETAIL0));
    EXPECT_EQ(texts->getLabel(1), fe.language.getText(TextId::ENUMDETAIL1));
    const std::vector<std::u16string> modes = {u"640x480", u"800x600"};
    int32_t mode = 0;
    auto* list = add(new OptionValueItem(0, -50, 0, &mode, 0, 1, &modes, u"Mode", u""));
    EXPECT_EQ(list->step, 1);
    EXPECT_EQ(list->getLabel(1), u"800x600");
    // An index on either side of the list gives an empty text, so a stored value that no longer
    // fits the list can still be shown.
    EXPECT_EQ(list->getLabel(2), u"");
    EXPECT_EQ(list->getLabel(-1), u"");
    tapAt(104, -50);
    EXPECT_EQ(mode, 1);
    // Set directly and so not clamped, as a press would do. Drawing has to cope with it, because
    // the value is brought into range only by a press.
    mode = 7;  // drawn as the empty text, not read past the list
    frame();
    fe.stack().draw();
}

// Ticks 0 and 24 lie 84 units to either side of the middle and change places for right-to-left, so
// the low end is where reading starts.
TEST_F(OptionRowTest, TheSliderAppliesAtOnceAndGrowsItsTicksFromTheReadingStart) {
    EXPECT_FLOAT_EQ(OptionSlider::tickOffset(0, false), -84);
    EXPECT_FLOAT_EQ(OptionSlider::tickOffset(24, false), 84);
    EXPECT_FLOAT_EQ(OptionSlider::tickOffset(0, true), 84);
    EXPECT_FLOAT_EQ(OptionSlider::tickOffset(24, true), -84);
    // The setting and the graphics flag are made to disagree, so the flag can only turn true if
    // the tap on the slider applies the configuration.
    fe.global->gameConfiguration.detail = 1;
    fe.drawing.graphics->bHighDetail = false;
    int32_t volume = 10;
    auto* slider = add(new OptionSlider(0, 0, 0, &volume, 0, 24, u"Volume", u""));
    tapAt(104, 0);
    EXPECT_EQ(volume, 11);
    EXPECT_TRUE(slider->bClicked);
    EXPECT_TRUE(fe.drawing.graphics->bHighDetail) << "the settings were applied";
}

// The order maps a position in the list to a record in the country table. Position 0 is held for
// record 0, whose code is "--", and the rest follow by code.
TEST(OptionList, TheCountryOrderKeepsNoCountryFirstAndSortsTheRestByCode) {
    OptionList::rebuildCountryOrder();
    const auto& order = OptionList::countryOrder;
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(std::u16string(CountryTable::get(order[0]).code), u"--");
    std::vector<int32_t> records(order.begin(), order.end());
    // Sorting a copy and comparing it with 0, 1, 2 and so on shows that each record occurs once,
    // with none lost or doubled.
    std::sort(records.begin(), records.end());
    for (int32_t i = 0; i < CountryTable::kCount; ++i) ASSERT_EQ(records[size_t(i)], i) << "a permutation";
    // Starts at 2 so that the first pair compared is positions 1 and 2, which leaves the fixed
    // first entry out. The strict comparison also rules out equal codes.
    for (int32_t p = 2; p < CountryTable::kCount; ++p)
        EXPECT_LT(std::u16string(CountryTable::get(order[size_t(p - 1)]).code),
                  std::u16string(CountryTable::get(order[size_t(p)]).code));
    EXPECT_EQ(std::u16string(CountryTable::get(order[1]).code), u"AD");
    EXPECT_EQ(std::u16string(CountryTable::get(order[240]).code), u"ZW");
}

TEST(OptionList, ATypedLetterJumpsToTheNextCodeWithItAndWraps) {
    // The order is shared and static. Building it here keeps the test independent of the one
    // before it, which may not have run.
    OptionList::rebuildCountryOrder();
    auto codeAt = [](int32_t p) { return std::u16string(CountryTable::get(OptionList::countryOrder[size_t(p)]).code); };
    // Lets the cases name codes instead of positions. A code that is not in the table gives -1,
    // which is no valid position for findByLetter, so the cases have to use existing codes.
    auto positionOf = [&](const std::u16string& code) {
        for (int32_t p = 0; p < CountryTable::kCount; ++p)
            if (codeAt(p) == code) return p;
        return -1;
    };
    struct Case {
        const char16_t* from;
        char16_t typed;
        const char16_t* to;
    };
    // The search starts behind the current position and wraps at the end. That is why d on DE goes
    // on to DJ, and d on DZ, the last of them, comes back to DE.
    const Case cases[] = {
        {u"--", u'd', u"DE"}, {u"DE", u'd', u"DJ"}, {u"DZ", u'd', u"DE"},  // wraps to the first D
        {u"ZW", u'a', u"AD"}, {u"DE", u'D', u"DJ"},                         // upper case matches too
        {u"FR", u'f', u"FX"}, {u"ZA", u'z', u"ZM"}, {u"ZW", u'z', u"ZA"},
    };
    for (const Case& c : cases) EXPECT_EQ(codeAt(OptionList::findByLetter(positionOf(c.from), c.typed)), c.to) << int(c.typed);
    // No code begins with a digit or with an X: the position stays.
    EXPECT_EQ(OptionList::findByLetter(positionOf(u"DE"), u'1'), positionOf(u"DE"));
    EXPECT_EQ(OptionList::findByLetter(positionOf(u"DE"), u'x'), positionOf(u"DE"));
    // The search ends where it began, so a match on the current position and no match at all give
    // the same result.
    EXPECT_EQ(OptionList::findByLetter(0, u'-'), 0) << "only the current position has it";
}

// The first argument is the latitude and the second the longitude, in degrees. The results fit x =
// cos(lat) * sin(lon), y = sin(lat), z = -cos(lat) * cos(lon): a latitude of 90 points straight
// up, and (0, 0) points along negative z.
TEST(OptionList, TheGlobeVectorTurnsWithLongitudeAndLatitude) {
    EXPECT_TRUE(nearPoint(OptionList::globeVector(0, 0), Vector3(0, 0, -1)));
    EXPECT_TRUE(nearPoint(OptionList::globeVector(90, 0), Vector3(0, 1, 0)));
    EXPECT_TRUE(nearPoint(OptionList::globeVector(-90, 0), Vector3(0, -1, 0)));
    EXPECT_TRUE(nearPoint(OptionList::globeVector(0, 90), Vector3(1, 0, 0)));
    EXPECT_TRUE(nearPoint(OptionList::globeVector(0, -90), Vector3(-1, 0, 0)));
}

TEST_F(OptionRowTest, TheCountryListStoresTheCodeAndDirectionOnAPressAndOnATypedLetter) {
    GameConfiguration& c = fe.global->gameConfiguration;
    // Filled with a value that is not zero, so the zeros found behind the code later must have
    // been written by the row.
    std::fill(std::begin(c.countryCode), std::end(c.countryCode), uint8_t(0x55));
    auto* row = add(new OptionList(0, 0, 0, &c.countryIndex, u"Country", u""));
    EXPECT_EQ(row->pSkin->width, 512);
    c.countryIndex = 0;
    // Half of 512 is 256, less the 24 units of the arrow's inset gives 232.
    tapAt(232, 0);  // the right arrow of the 512-wide row
    EXPECT_EQ(c.countryIndex, 1);
    // The length is passed along with the literal, because without it the string would end at the
    // first zero and the padding would go unchecked.
    EXPECT_EQ(std::string(c.countryCode, c.countryCode + 4), std::string("AD\0\0", 4)) << "the code, then zeros";
    // The stored index is a position in the sorted order, not a record number, so the record is
    // looked up through countryOrder.
    const CountryRecord& andorra = CountryTable::get(OptionList::countryOrder[1]);
    EXPECT_TRUE(nearPoint(Vector3(c.countryVector[0], c.countryVector[1], c.countryVector[2]),
                          OptionList::globeVector(andorra.latitude, andorra.longitude)));
    row->bClicked = false;
    // A typed letter is meant for the row under the pointer, so the pointer is put on it first.
    pointAt(0, 0);
    fe.input.typedChar = u'g';
    frame();
    // The character is cleared by hand after each frame, so that it isn't taken as typed again in
    // the next one.
    fe.input.typedChar = 0;
    EXPECT_TRUE(row->bClicked);
    EXPECT_EQ(std::string(c.countryCode, c.countryCode + 2), "GA");
    row->bClicked = false;
    // No code starts with this character, so the position and the stored code stay, but the row
    // still reports a click.
    fe.input.typedChar = u'#';
    frame();
    fe.input.typedChar = 0;
    EXPECT_TRUE(row->bClicked) << "no match, still a click";
    EXPECT_EQ(std::string(c.countryCode, c.countryCode + 2), "GA");
    row->bClicked = false;
    // The pointer is now 100 units above the row. With z typed there, neither the code nor the
    // click flag may change.
    pointAt(0, 100);
    fe.input.typedChar = u'z';
    frame();
    fe.input.typedChar = 0;
    EXPECT_FALSE(row->bClicked) << "typing while the pointer is elsewhere";
    EXPECT_EQ(std::string(c.countryCode, c.countryCode + 2), "GA");
}

TEST_F(OptionRowTest, AKeyButtonTypesItsCharacterIntoTheSlot) {
    // Zero stands for no character, as with typedChar above. The button writes through the address
    // it was given, so the variable has to exist for as long as the button can be pressed.
    char16_t slot = 0;
    auto* key = add(new KeyButton(0, 0, 0, &slot, u'q', u"Q", u""));
    tapAt(0, 0);
    EXPECT_EQ(slot, u'q');
    EXPECT_TRUE(key->bClicked);
    EXPECT_TRUE(clickPlayed());
}

}  // namespace
