/*
 * Fills one row of text pointers per language, proves that no slot is left null, and then serves
 * texts from the row of the current language. Construction runs in a fixed order: identifiers, the
 * five tables, the check, and only then the registration with the media layer, which therefore
 * never sees a partly filled table. Choosing a language also refreshes the reading direction and
 * the input key names, since both are derived from its texts.
 */
#include "language/Language.h"

#include <algorithm>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/QelInput.h"
#include "language/KeyboardKeyNames.h"

Language::Language() {
    // Null means "not filled yet"; checkTexts relies on it to find gaps.
    for (auto& row : texts) std::fill(std::begin(row), std::end(row), nullptr);
    registerTextIds();
    initEnglish();
    initFrench();
    initGerman();
    initItalian();
    initSpanish();
    checkTexts();
    setLanguageServices(this);
}

Language::~Language() {
    setLanguageServices(nullptr);
}

void Language::registerTextIds() {
    stringIdentifiers.reserve(kTextIdCount);
    for (const TextIdKey& entry : kTextIdKeys) stringIdentifiers.emplace(entry.key, static_cast<int32_t>(entry.id));
}

void Language::initEnglish() {
    storeTables(kLanguageEnglish, englishKeyNameTexts(), englishTexts());
}

void Language::initFrench() {
    storeTables(kLanguageFrench, frenchKeyNameTexts(), frenchTexts());
}

void Language::initGerman() {
    storeTables(kLanguageGerman, germanKeyNameTexts(), germanTexts());
}

void Language::initItalian() {
    storeTables(kLanguageItalian, italianKeyNameTexts(), italianTexts());
}

void Language::initSpanish() {
    storeTables(kLanguageSpanish, spanishKeyNameTexts(), spanishTexts());
}

// Fills one language's row: the empty text for numbers that are no identifier, then the language's own
// texts, in identifier order; a later entry for the same identifier wins.
void Language::storeTables(int language, TextTable keyNames, TextTable otherTexts) {
    const char16_t** row = texts[language];
    for (int number = 0; number < kTextSlotCount; ++number) {
        // Numbers without an identifier get the empty text, so a null left after both tables is a
        // real missing text.
        if (textIdKey(number) == nullptr) row[number] = kEmptyText;
    }
    for (const TextTableEntry& entry : keyNames) row[static_cast<int>(entry.id)] = entry.text;
    for (const TextTableEntry& entry : otherTexts) row[static_cast<int>(entry.id)] = entry.text;
}

void Language::checkTexts() const {
    for (int language = 0; language < kLanguageCount; ++language) {
        for (int number = 0; number < kTextSlotCount; ++number) {
            if (texts[language][number] != nullptr) continue;
            // Without its English text the identifier is named by its key.
            const char16_t* name = texts[kLanguageEnglish][number];
            // In the English row the name just read is the missing slot itself, hence the key.
            if (language == kLanguageEnglish || name == nullptr) name = textIdKey(number);
            QEL_FATAL("Language::Language",
                      format(u"String %d ('%s') is missing from language %d.", number, name, language));
        }
    }
}

void Language::setLanguage(int32_t language) {
    currentLanguage = language;
    // The range is tested apart from the mask because an empty mask allows every number: 7 would
    // pass the mask but has no row. English is the fallback even when the mask leaves it out.
    if (language < 0 || language >= kLanguageCount || !isLanguageEnabled(language)) currentLanguage = kLanguageEnglish;
    // getText reads the row of currentLanguage, so this and the key names must follow the
    // assignment above.
    bRTL = std::u16string_view(getText(TextId::LANGUAGEREADINGORDER)) == u"RTL" ? 1 : 0;
    localizeKeyNames();
}

bool Language::isLanguageEnabled(int32_t language) const {
    if (qel == nullptr || qel->languageMask.empty()) return true;
    const std::u16string& mask = qel->languageMask;
    // The cast turns a negative number into a huge one, so this one test covers both ends. With
    // the mask "101", languages 0 and 2 are enabled, 1 is not, and 3 lies past the end.
    if (static_cast<uint32_t>(language) >= mask.size()) return false;
    return mask[static_cast<uint32_t>(language)] == u'1';
}

const char16_t* Language::getTextByString(const std::u16string& key, bool mustExist) const {
    auto found = stringIdentifiers.find(key);
    if (found != stringIdentifiers.end()) return getText(static_cast<TextId>(found->second));
    if (mustExist) QEL_FATAL("Language::getTextByString", format(u"Unknown string identifier '%s'", key));
    return kEmptyText;
}

bool Language::hasString(const std::u16string& key) const {
    return stringIdentifiers.contains(key);
}

namespace {

constexpr const char16_t* kJoystickFormats[QelInput::kJoystickCount] = {u"(1) %s", u"(2) %s", u"(3) %s", u"(4) %s"};
constexpr int kJoystickDirections = 4;    // offsets 0 to 3 of a controller block
constexpr int kJoystickFirstButton = 16;  // offset of button 0
constexpr int kJoystickButtons = 32;
constexpr int kMouseCodes = 8;

}  // namespace

void Language::localizeKeyNames() {
    // Without an input object nothing is written, so the names need another call once it exists.
    if (qel == nullptr || qel->pQelInput == nullptr) return;
    auto& names = qel->pQelInput->keyNames;
    const char16_t* unknown = getText(TextId::DIK_UNKNOWN);
    // Every code first gets a fallback such as the unknown text followed by "-200"; the steps
    // below overwrite the codes that have a real name. Code 0 ends up empty.
    for (int code = 0; code < QelInput::kKeyCount; ++code) formatTo(names[code], u"%s-%d", unknown, code);
    names[0].clear();
    for (const KeyboardKeyName& key : kKeyboardKeyNames) names[key.code] = getText(key.id);
    for (int pad = 0; pad < QelInput::kJoystickCount; ++pad) {
        // Each controller has its own block of codes. For pad 2 the base is the first joystick
        // code plus two blocks, its button 5 sits at base + 21 and is shown as "(3) " and the
        // button's text. Offsets 4 to 15 keep the fallback name.
        int base = QelInput::kFirstJoystickCode + QelInput::kJoystickBlockSize * pad;
        for (int k = 0; k < kJoystickDirections; ++k)
            formatTo(names[base + k], kJoystickFormats[pad], getText(textIdAt(TextId::DIK_JOYUP, k)));
        for (int k = 0; k < kJoystickButtons; ++k)
            formatTo(names[base + kJoystickFirstButton + k], kJoystickFormats[pad],
                     getText(textIdAt(TextId::DIK_JOYBUTTON0, k)));
    }
    for (int k = 0; k < kMouseCodes; ++k)
        names[QelInput::kFirstMouseCode + k] = getText(textIdAt(TextId::DIK_MOUSEUP, k));
}
