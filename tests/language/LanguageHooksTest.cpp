/*
 * Has the hooks create the language service on a bare engine object, reads a German text through
 * engine.pLanguage, then destroys the service and expects the pointer to be null again.
 */
#include <gtest/gtest.h>

#include "engine/foundation/core/Qel.h"
#include "language/Language.h"
#include "language/LanguageHooks.h"
#include "language/TextId.h"

namespace {

TEST(LanguageHooks, TheEngineBuildsTheTextTablesAsItsLanguageServiceAndDestroysThem) {
    Qel engine;
    LanguageHooks hooks;
    hooks.createService(engine, QelService::Language);
    ASSERT_NE(engine.pLanguage, nullptr);
    engine.pLanguage->setLanguage(2);
    EXPECT_EQ(std::u16string(engine.pLanguage->getText(TextId::LANGUAGEISOCODE)), u"de");
    hooks.destroyService(engine, QelService::Language);
    EXPECT_EQ(engine.pLanguage, nullptr);
}

}  // namespace
