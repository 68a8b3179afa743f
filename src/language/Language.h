#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/media/LanguageServices.h"
#include "language/TextId.h"
#include "language/TextTable.h"

// The texts of the five built-in languages, addressed by TextId or by key, and the language in use with
// its reading direction. The engine builds one at every start and owns it; while it lives, the fonts and
// text lines of the media layer read the code page, composite characters and direction through it.
class Language : public LanguageServices {
public:
    // Registers every identifier and fills all five tables; a missing text ends the process.
    Language();
    // Frees the identifier map and leaves the media layer's language seam; the texts are constants of the
    // program and stay.
    ~Language() override;
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;

    // Makes `language` current (English when it is outside 0 to 4 or not enabled), sets the reading
    // direction and rewrites the input key names in that language.
    void setLanguage(int32_t language);

    // Whether the edition's language mask allows `language`: an empty mask allows every number.
    bool isLanguageEnabled(int32_t language) const;

    // The current language's text of `id`, never null; the empty text for a number outside the table or
    // before the first setLanguage.
    const char16_t* getText(TextId id) const {
        auto slot = static_cast<uint32_t>(id);
        auto row = static_cast<uint32_t>(currentLanguage);
        if (slot >= static_cast<uint32_t>(kTextSlotCount) || row >= static_cast<uint32_t>(kLanguageCount))
            return kEmptyText;
        return texts[row][slot];
    }

    // The current language's text of the identifier whose key is `key` (exact, case-sensitive); for an
    // unknown key the empty text, or the fatal error when `mustExist` is set.
    const char16_t* getTextByString(const std::u16string& key, bool mustExist) const;

    // Whether an identifier has the key `key`.
    bool hasString(const std::u16string& key) const;

    // The current language's LANGUAGECODEPAGE and LANGUAGECOMPOSITECHARS texts and reading direction.
    std::u16string_view getCodePageText() const override { return getText(TextId::LANGUAGECODEPAGE); }
    std::u16string_view getCompositeCharsText() const override { return getText(TextId::LANGUAGECOMPOSITECHARS); }
    bool isRightToLeft() const override { return bRTL != 0; }

    // Rewrites all input key names of the engine's QelInput from the current language's texts.
    void localizeKeyNames();

    // Ends the process with the missing-text error at the first empty slot (language order, then
    // identifier order); returns when every slot of every language holds a text.
    void checkTexts() const;

    // Text slots by language and identifier number; other code reads a given language's row directly.
    const char16_t* texts[kLanguageCount][kTextSlotCount];
    // Key of every identifier to its number.
    std::unordered_map<std::u16string, int32_t> stringIdentifiers;
    // 0 to 4 once set; -1 until the first setLanguage.
    int32_t currentLanguage = -1;
    // 1 while the current language reads from right to left.
    int32_t bRTL = 0;

private:
    void registerTextIds();
    void initEnglish();
    void initFrench();
    void initGerman();
    void initItalian();
    void initSpanish();
    void storeTables(int language, TextTable keyNames, TextTable otherTexts);
};
