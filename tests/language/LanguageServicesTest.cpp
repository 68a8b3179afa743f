/*
 * Checks the functions through which the media layer asks for code page, composite characters and
 * reading direction. They answer from the living Language object and fall back to English values
 * when there is none.
 */
#include <gtest/gtest.h>

#include "engine/foundation/core/Qel.h"
#include "engine/media/LanguageServices.h"
#include "engine/media/QelInput.h"
#include "language/Language.h"

namespace {

TEST(LanguageServicesTest, WithoutALanguageTheMediaLayerReadsEnglish) {
    EXPECT_EQ(currentCodePageText(), u"1252");
    EXPECT_EQ(currentCompositeCharsText(), u"Yes");
    EXPECT_FALSE(currentReadsRightToLeft());
}

TEST(LanguageServicesTest, TheLanguageAnswersWhileItLivesAndLeavesWithIt) {
    Qel engine;
    QelInput input;
    engine.pQelInput = &input;
    {
        // The inner scope ends the language's life before the engine's, so the fallback can be
        // checked afterwards.
        Language language;
        language.setLanguage(kLanguageGerman);
        EXPECT_EQ(currentCodePageText(), u"1252");
        EXPECT_EQ(currentCompositeCharsText(), u"Yes");
        EXPECT_FALSE(currentReadsRightToLeft());

        // The seam reads the current table and direction each time it is asked.
        language.texts[kLanguageGerman][int(TextId::LANGUAGECODEPAGE)] = u"1250";
        language.texts[kLanguageGerman][int(TextId::LANGUAGECOMPOSITECHARS)] = u"No";
        language.bRTL = 1;
        EXPECT_EQ(currentCodePageText(), u"1250");
        EXPECT_EQ(currentCompositeCharsText(), u"No");
        EXPECT_TRUE(currentReadsRightToLeft());
    }
    // The changed 1250 and right-to-left flag must not outlive the object that held them.
    EXPECT_EQ(currentCodePageText(), u"1252");
    EXPECT_FALSE(currentReadsRightToLeft());
    engine.pQelInput = nullptr;
}

}  // namespace
