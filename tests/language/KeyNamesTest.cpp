/*
 * Checks that choosing a language rewrites the names of the keyboard, controller and mouse codes.
 * The fixture hangs an input service on an engine object, setLanguage fills its keyNames through
 * that engine, and the tests read the table by code. The input pointer therefore has to be set
 * before a language is chosen.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/core/Qel.h"
#include "engine/media/QelInput.h"
#include "language/Language.h"

namespace {

class KeyNamesTest : public testing::Test {
protected:
    KeyNamesTest() { engine.pQelInput = &input; }
    // The pointer is cleared before the members go, so the engine does not point at a destroyed
    // input service.
    ~KeyNamesTest() override { engine.pQelInput = nullptr; }

    int countStartingWith(const std::u16string& prefix) const {
        int count = 0;
        for (const std::u16string& name : input.keyNames) count += name.starts_with(prefix) ? 1 : 0;
        return count;
    }

    Qel engine;
    QelInput input;
    Language language;
};

struct NameCase {
    int language;
    int code;
    const char16_t* name;
};

// Controllers take four blocks of 48 codes from 256 on: offsets 0 to 3 are directions, 4 to 15
// have no name, 16 to 47 are buttons 0 to 31. Code 351 is 304 + 47, button 31 of controller 2. The
// mouse follows at 448, its buttons at 452.
constexpr NameCase kNames[] = {
    // English
    {0, 0, u""},
    {0, 1, u"Esc"},
    {0, 84, u"UNKNOWN-84"},
    {0, 255, u"UNKNOWN-255"},
    {0, 256, u"(1) JOYUP"},
    {0, 259, u"(1) JOYRIGHT"},
    {0, 260, u"UNKNOWN-260"},
    {0, 271, u"UNKNOWN-271"},
    {0, 272, u"(1) JOYBUTTON0"},
    {0, 351, u"(2) JOYBUTTON31"},
    {0, 400, u"(4) JOYUP"},
    {0, 415, u"UNKNOWN-415"},
    {0, 447, u"(4) JOYBUTTON31"},
    {0, 448, u"MOUSEUP"},
    {0, 452, u"MOUSE BUTTON 0"},
    {0, 455, u"MOUSE BUTTON 3"},
    {0, 0xC8, u"\x05"},
    {0, 0xCB, u"\x03"},
    // French: AZERTY letters, a key name with a per cent sign, spelled-out arrows
    {1, 0, u""},
    {1, 84, u"INCONNUE-84"},
    {1, 0x10, u"A"},
    {1, 0x11, u"Z"},
    {1, 0x1E, u"Q"},
    {1, 0x2C, u"W"},
    {1, 0x27, u"M"},
    {1, 0x32, u", ?"},
    {1, 0x28, u"ù %"},
    {1, 0xC8, u"HAUT"},
    {1, 304, u"(2) MANETTE HAUT"},
    {1, 452, u"BOUTON SOURIS 0"},
    // German: QWERTZ, umlauts, icons in the Num Lock name
    {2, 0x15, u"Z"},
    {2, 0x2C, u"Y"},
    {2, 0x27, u"Ö"},
    {2, 0x28, u"Ä"},
    {2, 0x1A, u"Ü"},
    {2, 0x45, u"Num \x09\x09"},
    {2, 0xC8, u"HOCH"},
    {2, 308, u"UNBEKANNT-308"},
    {2, 368, u"(3) JOYSTICK TASTE 0"},
    // Italian
    {3, 0x27, u"ò"},
    {3, 0x28, u"à"},
    {3, 0x1A, u"è"},
    {3, 0xC8, u"SU"},
    {3, 255, u"SCONOSCIUTO-255"},
    {3, 449, u"MOUSE GIÙ"},
    // Spanish
    {4, 0xC8, u"FLECHA ARRIBA"},
    {4, 84, u"DESCONOCIDO-84"},
    {4, 416, u"(4) JOYSTICK BOTÓN 0"},
    {4, 453, u"BOTÓN RATÓN 1"},
};

TEST_F(KeyNamesTest, NamesFollowTheLanguage) {
    for (const NameCase& c : kNames) {
        language.setLanguage(c.language);
        EXPECT_EQ(input.keyNames[c.code], c.name) << "language " << c.language << " code " << c.code;
    }
}

TEST_F(KeyNamesTest, CodesWithoutIdentifierKeepTheDefaultName) {
    language.setLanguage(0);
    // 111 keyboard codes and offsets 4 to 15 of each of the four controller blocks.
    EXPECT_EQ(countStartingWith(u"UNKNOWN-"), 111 + 4 * 12);
    // Code 0 alone may have an empty name; a code without a text of its own still shows its
    // number.
    for (int code = 0; code < QelInput::kKeyCount; ++code)
        EXPECT_FALSE(input.keyNames[code].empty() && code != 0) << code;
}

TEST_F(KeyNamesTest, RebuildingRewritesEveryName) {
    language.setLanguage(0);
    // A copy, not a reference, so it survives the two rebuilds that follow.
    auto english = input.keyNames;
    language.setLanguage(1);
    // A single English name left over would show here, as the French default uses another word.
    EXPECT_EQ(countStartingWith(u"UNKNOWN-"), 0);
    EXPECT_EQ(countStartingWith(u"INCONNUE-"), 111 + 4 * 12);
    language.setLanguage(0);
    EXPECT_EQ(input.keyNames, english);
}

}  // namespace
