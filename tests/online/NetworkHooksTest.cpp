/*
 * Creates and destroys services through NetworkHooks on a bare engine: the network service must
 * appear in the engine, become the current one and write its missing setting, and a language
 * request must still produce a service.
 */
#include <gtest/gtest.h>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "online/NetworkHooks.h"
#include "online/QelNetwork.h"

namespace {

TEST(NetworkHooks, TheEngineBuildsTheNetworkServiceFromItsSettingsAndDestroysIt) {
    Qel engine;
    engine.pUserSettings = new MemoryIniFile(ByteBuffer{});
    NetworkHooks hooks;
    hooks.createService(engine, QelService::Network);
    ASSERT_NE(engine.pQelNetwork, nullptr);
    EXPECT_EQ(QelNetwork::current(), engine.pQelNetwork);
    EXPECT_EQ(engine.pQelNetwork->getClass()->getName(), u"QelNetwork");
    EXPECT_TRUE(engine.pUserSettings->getBool(u"QelNetwork", u"bEmulateLocalhost"));
    hooks.destroyService(engine, QelService::Network);
    EXPECT_EQ(engine.pQelNetwork, nullptr);
    // The other services still go to the layers below.
    hooks.createService(engine, QelService::Language);
    EXPECT_NE(engine.pLanguage, nullptr);
    hooks.destroyService(engine, QelService::Language);
    // Freed after both services are gone, since the network service was built from these settings.
    delete engine.pUserSettings;
    engine.pUserSettings = nullptr;
}

}  // namespace
