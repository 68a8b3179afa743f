#pragma once
// What the text classes of the media layer read of the current language: the code-page text, the
// composite-characters text and the reading direction. The language service of the layer above installs
// itself here when it is created and leaves when it goes; without one, the answers are English's.
#include <string_view>

class LanguageServices {
public:
    virtual ~LanguageServices() = default;
    // The current language's code-page text ("1252", "Korean", ...), compared exactly by the fonts.
    virtual std::u16string_view getCodePageText() const = 0;
    // The current language's composite-characters text; exactly "Yes" makes the fonts build accented letters.
    virtual std::u16string_view getCompositeCharsText() const = 0;
    // Whether the current language reads from right to left.
    virtual bool isRightToLeft() const = 0;
};

// Installs the language's answers (null: back to the English defaults); the caller keeps ownership.
void setLanguageServices(const LanguageServices* services);

// The installed language's answers, or English's: code page "1252", composite characters "Yes", left to right.
std::u16string_view currentCodePageText();
std::u16string_view currentCompositeCharsText();
bool currentReadsRightToLeft();
