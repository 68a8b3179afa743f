#pragma once
// The language choice: one flag per enabled language in a grid at the centre of the screen. Picking a flag
// stores its language as the engine's default language and closes the screen; there is no other way out.
#include <cstdint>
#include <string>

#include "frontend/menus/ContextMenu.h"

class ContextLanguageSelect : public ContextMenu {
public:
    // The flags of the enabled languages, laid out, and the pointer placed clear of them.
    ContextLanguageSelect();
    ~ContextLanguageSelect() override = default;

    // The first enabled language whose ISO code equals the user's locale language exactly, else 0 (English).
    // Logs what it tries and what it found; never negative.
    static int32_t autodetectLanguage();
    // The frame of the code's flag in "languageFlags"; a code without a flag is a fatal error.
    static int32_t isoCode2skinIndex(const std::u16string& code);

    // The flag codes in frame order.
    static constexpr const char16_t* kFlagCodes[] = {u"en", u"fr", u"de", u"it", u"es", u"ru", u"he", u"el",
                                                     u"pl", u"ro", u"pt", u"ja", u"ko", u"cs", u"nl"};

private:
    void addFlags();
    void layoutFlags();
    void placePointer();
};
