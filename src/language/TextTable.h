#pragma once

#include <span>

#include "language/TextId.h"

// Language numbers.
inline constexpr int kLanguageEnglish = 0;
inline constexpr int kLanguageFrench = 1;
inline constexpr int kLanguageGerman = 2;
inline constexpr int kLanguageItalian = 3;
inline constexpr int kLanguageSpanish = 4;
inline constexpr int kLanguageCount = 5;

// The one empty text: the text of NULL, of every unlisted number and of an unknown key.
inline constexpr char16_t kEmptyText[] = u"";

// One built-in text: a constant, zero-terminated UTF-16 text for one identifier.
struct TextTableEntry {
    TextId id;
    const char16_t* text;
};

using TextTable = std::span<const TextTableEntry>;

// The empty text, the per-language settings and the key names (identifiers 0 to 198) of one language.
TextTable englishKeyNameTexts();
TextTable frenchKeyNameTexts();
TextTable germanKeyNameTexts();
TextTable italianKeyNameTexts();
TextTable spanishKeyNameTexts();

// Country names, common words and the interface, help and story texts (identifiers from 199) of one language.
TextTable englishTexts();
TextTable frenchTexts();
TextTable germanTexts();
TextTable italianTexts();
TextTable spanishTexts();
