// The network layer: addresses, connections real and emulated, statistics windows, the service's settings
// and error names, and a role counting its calls in its connection's window.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/objects/ClassInfo.h"
#include "engine/foundation/replication/NetRole.h"
#include "engine/foundation/replication/RPC.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/foundation/text/TextUtils.h"
#include "online/NetAddress.h"
#include "online/NetConnection.h"
#include "online/QelNetwork.h"

namespace {

// The text is taken byte for byte, so callers write the CR LF line ends themselves.
MemoryIniFile settingsOf(const std::string& text) {
    ByteBuffer bytes;
    bytes.append(text.data(), uint32_t(text.size()));
    return MemoryIniFile(bytes);
}

}  // namespace

TEST(NetAddress, DefaultIsAnyAddressOnTheGamePortInSocketLayout) {
    const NetAddress address;
    // Family 2 comes first with its low byte leading, then the port with its high byte leading:
    // 0x59DE is 23006. Four address bytes and eight zeros fill up the 16.
    const std::array<uint8_t, 16> expected{2, 0, 0x59, 0xDE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(address.bytes, expected);
    EXPECT_EQ(address.toString(), u"0.0.0.0:23006");
}

TEST(NetAddress, ParsesHostAndPort) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    // Without a readable port the result is 0, not the default 23006. A port too large is cut
    // instead of refused: 70000 - 65536 = 4464. An empty host gives the local address and drops
    // the port after it, so ":80" ends with port 0.
    const Case cases[] = {
        {u"localhost:5000", u"127.0.0.1:5000"},
        {u"LOCALHOST:5000", u"127.0.0.1:5000"},  // through the resolver (the hosts file)
        {u"10.1.2.3", u"10.1.2.3:0"},
        {u"10.0.0.5:23006", u"10.0.0.5:23006"},
        {u"192.168.1.200:70000", u"192.168.1.200:4464"},  // the low 16 bits of the port
        {u"1.2.3.4:x", u"1.2.3.4:0"},
        {u":80", u"127.0.0.1:0"},  // nothing to resolve
        {u"255.255.255.255:65535", u"255.255.255.255:65535"},
    };
    for (const Case& c : cases) EXPECT_EQ(NetAddress(c.text).toString(), c.expected) << wstringToUtf8(c.text);
    const NetAddress parsed(u"10.0.0.5:23006");
    const std::array<uint8_t, 16> bytes{2, 0, 0x59, 0xDE, 10, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(parsed.bytes, bytes);
}

TEST(QelNetwork, SettingWrittenWhenMissingThenRead) {
    MemoryIniFile missing = settingsOf("");
    // The constructor itself writes the default into the empty settings, and the next line reads
    // it back; a value already there decides instead, as the second half shows.
    EXPECT_TRUE(QelNetwork(&missing).bEmulateLocalhost);
    EXPECT_TRUE(missing.getBool(u"QelNetwork", u"bEmulateLocalhost"));
    MemoryIniFile off = settingsOf("[QelNetwork]\r\nbEmulateLocalhost=No\r\n");
    EXPECT_FALSE(QelNetwork(&off).bEmulateLocalhost);
}

TEST(QelNetwork, NamesSocketErrors) {
    EXPECT_EQ(QelNetwork::getWSAErrorString(EADDRINUSE), u"EADDRINUSE");
    EXPECT_EQ(QelNetwork::getWSAErrorString(ECONNRESET), u"ECONNRESET");
    EXPECT_EQ(QelNetwork::getWSAErrorString(99999), u"");
}

TEST(NetConnection, LocalConnectionsAreEmulatedWithNumberedPorts) {
    // With null settings emulation is on. An emulated connection gives up the port it was asked
    // for and takes the next number from the network, so both requests for 23006 end up at 1 and 2
    // and the counter stands at 3.
    QelNetwork network(nullptr);
    const NetAddress local(u"127.0.0.1:23006");
    NetConnection first(local, &network);
    NetConnection second(local, &network);
    EXPECT_TRUE(first.bEmulated && second.bEmulated);
    EXPECT_EQ(first.address.toString(), u"127.0.0.1:1");
    EXPECT_EQ(second.address.toString(), u"127.0.0.1:2");
    EXPECT_EQ(network.nextEmulatedPort, 3);
}

TEST(NetConnection, EmulatedConnectionFlushesItsOwnPacketsOnly) {
    QelNetwork network(nullptr);
    auto connection = std::make_unique<NetConnection>(NetAddress(u"127.0.0.1:9"), &network);
    NetAddress other = connection->address;
    // Port 7 differs from the number the connection was given (1, not the requested 9), so the
    // middle packet belongs to someone else.
    other.setPort(7);
    network.emulatedQueue.push_back({connection->address, {1}});
    network.emulatedQueue.push_back({other, {2}});
    network.emulatedQueue.push_back({connection->address, {3}});
    // Destruction removes the queued packets that carry the connection's address. The network is
    // declared first and so outlives the connection that reaches into its queue.
    connection.reset();
    ASSERT_EQ(network.emulatedQueue.size(), 1u);
    EXPECT_EQ(network.emulatedQueue.front().bytes, std::vector<uint8_t>{2});
}

TEST(NetConnection, RealSocketBindsAndReadsBackItsAddress) {
    MemoryIniFile off = settingsOf("[QelNetwork]\r\nbEmulateLocalhost=No\r\n");
    QelNetwork network(&off);
    // Port 0 lets the system pick a free port, so the test cannot collide with a running program;
    // the real number is read back after binding.
    NetConnection first(NetAddress(u"127.0.0.1:0"), &network);
    ASSERT_TRUE(first.isOpen()) << wstringToUtf8(first.failedStep);
    EXPECT_FALSE(first.bEmulated);
    EXPECT_EQ(first.address.getAddress(), NetAddress::kLocalhost);
    EXPECT_NE(first.address.getPort(), 0);

    // The same port again: the bind fails and the caller is told, nothing ends the program.
    NetConnection second(first.address, &network);
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(second.error, EADDRINUSE);
    EXPECT_EQ(second.failedStep, u"bind");
}

TEST(NetConnection, StatisticsWindowsAreContiguousSecondsOverTenSeconds) {
    NetConnection connection(NetAddress(u"127.0.0.1:0"), nullptr);
    NetStats& first = connection.getCurrentStats(100.0);
    first.counters[0] = 5;
    first.kindCounters[3] = 2;
    // Still the same window: it covers 100.0 to 101.0, and 100.9 lies inside.
    EXPECT_EQ(&connection.getCurrentStats(100.9), &first);
    struct Step {
        double now;
        double start;
        size_t windows;
        uint32_t total;
    };
    // 2.5 s later the first window closes into the totals and the next one follows it directly; each call
    // advances by one window only.
    const Step steps[] = {{102.5, 101.0, 2, 5}, {102.5, 102.0, 3, 5}, {102.5, 102.0, 3, 5}};
    // The windows run from 101 to 102, then from 102 to 103, which contains 102.5, so the third
    // call opens nothing. The 5 enters the totals once, when the first window closes; the empty
    // window after it adds nothing.
    for (const Step& step : steps) {
        const NetStats& current = connection.getCurrentStats(step.now);
        EXPECT_EQ(current.startTime, step.start);
        EXPECT_EQ(current.endTime, step.start + 1.0);
        EXPECT_EQ(connection.statsWindows.size(), step.windows);
        EXPECT_EQ(connection.statsTotal.counters[0], step.total);
        EXPECT_EQ(connection.statsTotal.kindCounters[3], 2u);
    }
    // Thirty calls advance thirty windows at most, far short of 200 but enough to push out the old
    // ones: ten stay, and their span of exactly 10.0 shows no gap.
    for (int call = 0; call < 30; ++call) connection.getCurrentStats(200.0);
    EXPECT_EQ(connection.statsWindows.size(), 10u);
    EXPECT_EQ(connection.statsWindows.back().endTime - connection.statsWindows.front().startTime, 10.0);
}

TEST(NetStats, AddAndReset) {
    NetStats a(3.0), b;
    EXPECT_EQ(a.endTime, 4.0);
    EXPECT_EQ(a.duration, 1.0);
    a.counters[9] = 1;
    b.counters[9] = 2;
    b.kindCounters[15] = 7;
    a.add(b);
    EXPECT_EQ(a.counters[9], 3u);
    EXPECT_EQ(a.kindCounters[15], 7u);
    a.reset();
    EXPECT_EQ(a.counters[9] + a.kindCounters[15], 0u);
}

TEST(NetRole, SentCallsCountInTheConnectionsCurrentWindow) {
    ClassRegistry::instance().finalize();
    NetRole role;
    NetConnection connection(NetAddress(u"127.0.0.1:0"), nullptr);
    role.connection = &connection;
    RPC call;
    role.send(call);
    role.send(call);
    // Both calls have to fall in one window for the count of 2, so a second window stops the test
    // here, before back() is read.
    ASSERT_EQ(connection.statsWindows.size(), 1u);
    EXPECT_EQ(connection.statsWindows.back().kindCounters[NetRole::KIND_RPC], 2u);
}
