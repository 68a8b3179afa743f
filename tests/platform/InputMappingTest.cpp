#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/FingerIds.h"
#include "platform/InputDevices.h"
#include "platform/InputMapping.h"
#include "platform/KeyboardDevice.h"

using platform::FingerIds;
using platform::KeyboardDevice;

namespace {

// SDL scancodes are the USB keyboard usage numbers.
struct ScancodeCase {
    int32_t scancode;
    int32_t keyCode;
    const char* name;
};

const ScancodeCase kScancodeCases[] = {
    {4, 0x1E, "A"},         {29, 0x2C, "Z"},       {30, 0x02, "1"},         {39, 0x0B, "0"},
    {40, 0x1C, "Enter"},    {41, 0x01, "Escape"},  {42, 0x0E, "Backspace"}, {43, 0x0F, "Tab"},
    {44, 0x39, "Space"},    {58, 0x3B, "F1"},      {66, 0x43, "F9"},        {67, 0x44, "F10"},
    {68, 0x57, "F11"},      {69, 0x58, "F12"},     {70, 0xB7, "PrintScr"},  {72, 0xC5, "Pause"},
    {79, 0xCD, "Right"},    {80, 0xCB, "Left"},    {81, 0xD0, "Down"},      {82, 0xC8, "Up"},
    {88, 0x9C, "KP Enter"}, {98, 0x52, "KP 0"},    {84, 0xB5, "KP /"},      {100, 0x56, "Non-US \\"},
    {224, 0x1D, "LCtrl"},   {225, 0x2A, "LShift"}, {226, 0x38, "LAlt"},     {227, 0xDB, "LGui"},
    {228, 0x9D, "RCtrl"},   {229, 0x36, "RShift"}, {230, 0xB8, "RAlt"},     {231, 0xDC, "RGui"},
    {0, 0, "unknown"},      {1, 0, "unused"},      {-5, 0, "negative"},     {100000, 0, "out of range"},
};

TEST(InputMappingTest, ScancodesMapOntoKeyboardKeyCodes) {
    for (const ScancodeCase& c : kScancodeCases)
        EXPECT_EQ(platform::keyCodeFromScancode(c.scancode), c.keyCode) << c.name;
}

TEST(InputMappingTest, DistinctKeysGetDistinctCodes) {
    // Only keys that are one key under two names may share a code.
    const std::map<int32_t, int32_t> sameKey = {{50, 49}, {262, 127}, {154, 70}};
    std::map<int32_t, int32_t> owner;
    for (int32_t scancode = 0; scancode < 512; ++scancode) {
        int32_t key = platform::keyCodeFromScancode(scancode);
        if (key == 0) continue;
        EXPECT_LT(key, 256);
        auto alias = sameKey.find(scancode);
        auto [it, fresh] = owner.emplace(key, scancode);
        if (!fresh) {
            EXPECT_TRUE(alias != sameKey.end() && alias->second == it->second) << "scancode " << scancode;
        }
    }
    EXPECT_GE(owner.size(), 120u);
}

TEST(InputMappingTest, HatPositionsBecomePointOfViewAngles) {
    // SDL hat bits: up 1, right 2, down 4, left 8.
    const std::pair<uint8_t, int32_t> cases[] = {{0, -1},     {1, 0},     {3, 4500},  {2, 9000}, {6, 13500}, {4, 18000},
                                                 {12, 22500}, {8, 27000}, {9, 31500}, {5, -1},   {15, -1}};
    for (auto [hat, pov] : cases) EXPECT_EQ(platform::povFromHat(hat), pov) << int(hat);
}

TEST(InputMappingTest, AxisValuesScaleOntoTheRange) {
    EXPECT_EQ(platform::scaleAxis(-32768, -1000, 1000), -1000);
    EXPECT_EQ(platform::scaleAxis(32767, -1000, 1000), 1000);
    EXPECT_EQ(platform::scaleAxis(0, -1000, 1000), 0);
    EXPECT_EQ(platform::scaleAxis(16384, -1000, 1000), 500);
    EXPECT_EQ(platform::scaleAxis(-16384, -1000, 1000), -500);
}

TEST(KeyboardDeviceTest, ReadsOnlyWhileAcquiredAndFocused) {
    KeyboardDevice keyboard;
    uint8_t keys[256] = {};
    keys[5] = 0x55;
    keyboard.pushKey(0x1E, true);
    EXPECT_FALSE(keyboard.readState(keys));  // not acquired yet
    EXPECT_EQ(keys[5], 0x55);
    ASSERT_TRUE(keyboard.acquire());
    ASSERT_TRUE(keyboard.readState(keys));
    EXPECT_EQ(keys[0x1E], 0x80);
    EXPECT_EQ(keys[5], 0);

    // Losing the focus releases the keys and the acquisition; acquiring fails until the focus returns.
    keyboard.setFocus(false);
    EXPECT_FALSE(keyboard.readState(keys));
    EXPECT_FALSE(keyboard.acquire());
    keyboard.setFocus(true);
    ASSERT_TRUE(keyboard.acquire());
    ASSERT_TRUE(keyboard.readState(keys));
    EXPECT_EQ(keys[0x1E], 0);
}

TEST(KeyboardDeviceTest, PushedEventsSetAndClearKeys) {
    KeyboardDevice keyboard;
    keyboard.acquire();
    keyboard.pushScancode(43, true);   // Tab
    keyboard.pushScancode(229, true);  // right Shift
    keyboard.pushKey(0x44, true);
    keyboard.pushScancode(229, false);
    keyboard.pushKey(0, true);    // not a key
    keyboard.pushKey(256, true);  // outside the keyboard
    keyboard.pushScancode(1, true);
    uint8_t keys[256] = {};
    // Right Shift went down and up before the read: down for this read only.
    ASSERT_TRUE(keyboard.readState(keys));
    for (int code = 0; code < 256; ++code) {
        const bool down = code == 0x0F || code == 0x44 || code == 0x36;
        EXPECT_EQ(keys[code], down ? 0x80 : 0) << code;
    }
    ASSERT_TRUE(keyboard.readState(keys));
    for (int code = 0; code < 256; ++code) {
        const bool down = code == 0x0F || code == 0x44;
        EXPECT_EQ(keys[code], down ? 0x80 : 0) << code;
    }
}

TEST(KeyboardDeviceTest, APressSinceTheLastReadIsSeenOnce) {
    // Events between two reads, and what the two reads show of key 0x1E.
    struct Case {
        std::vector<bool> events;
        uint8_t first, second;
    } cases[] = {
        {{true, false}, 0x80, 0},           // a tap shorter than a frame
        {{true}, 0x80, 0x80},               // held
        {{true, false, true}, 0x80, 0x80},  // tapped, then held
        {{false}, 0, 0},                    // a release alone
    };
    for (const Case& c : cases) {
        KeyboardDevice keyboard;
        keyboard.acquire();
        for (bool down : c.events) keyboard.pushKey(0x1E, down);
        uint8_t keys[256] = {};
        ASSERT_TRUE(keyboard.readState(keys));
        EXPECT_EQ(keys[0x1E], c.first) << c.events.size();
        ASSERT_TRUE(keyboard.readState(keys));
        EXPECT_EQ(keys[0x1E], c.second) << c.events.size();
    }
    // Losing the focus forgets a press not yet read.
    KeyboardDevice keyboard;
    keyboard.acquire();
    keyboard.pushKey(0x1E, true);
    keyboard.pushKey(0x1E, false);
    keyboard.setFocus(false);
    keyboard.setFocus(true);
    keyboard.acquire();
    uint8_t keys[256] = {};
    ASSERT_TRUE(keyboard.readState(keys));
    EXPECT_EQ(keys[0x1E], 0);
}

TEST(FingerIdsTest, ContactsGetTheSmallestFreeIdFromOne) {
    FingerIds ids;
    EXPECT_EQ(ids.begin(0), 1);  // the system's id 0 must not look like the mouse
    EXPECT_EQ(ids.begin(-1), 2);
    EXPECT_EQ(ids.begin(987654321012LL), 3);
    EXPECT_EQ(ids.begin(-1), 2);  // still open: same id
    EXPECT_EQ(ids.find(987654321012LL), 3);
    EXPECT_EQ(ids.end(0), 1);
    EXPECT_EQ(ids.find(0), 0);
    EXPECT_EQ(ids.end(0), 0);
    EXPECT_EQ(ids.begin(77), 1);  // the freed id is used again
    EXPECT_EQ(ids.begin(78), 4);
}

TEST(InputDevicesTest, BaseHasItsOwnKeyboardAndNoGamePads) {
    platform::InputDevices devices;
    std::string error;
    EXPECT_TRUE(devices.listGamePads().empty());
    EXPECT_EQ(devices.openGamePad(0, error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_NE(&devices.keyboard(), &KeyboardDevice::system());
}

}  // namespace
