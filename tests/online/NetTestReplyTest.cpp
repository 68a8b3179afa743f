// The network test's reply frame and the printable test.
#include <gtest/gtest.h>

#include <string>

#include "RimoServer.h"
#include "engine/foundation/text/TextUtils.h"
#include "online/NetTestReply.h"

namespace {

// The size is passed explicitly, so replies with zero bytes inside, such as a frame's length
// field, arrive whole.
ByteBuffer bufferOf(const std::string& bytes) {
    ByteBuffer buffer;
    buffer.append(bytes.data(), uint32_t(bytes.size()));
    return buffer;
}

// Overwrites bytes 4 to 7 with the length, lowest byte first, and leaves the rest alone; the input
// needs at least eight bytes.
std::string withLength(std::string bytes, uint32_t length) {
    for (int i = 0; i < 4; ++i) bytes[size_t(4 + i)] = char(length >> (8 * i));
    return bytes;
}

std::string flipped(std::string bytes, size_t at) {
    bytes[at] = char(bytes[at] ^ 1);
    return bytes;
}

}  // namespace

TEST(NetTestReply, FrameDecodesOnlyWhenEveryFieldAgrees) {
    const std::string payload = "message=Hello\r\n";
    const std::string frame = RimoServer::netTestFrame(payload);
    // The tag takes four bytes and the length the next four, lowest byte first: "message=Hello"
    // plus CR LF is 15 bytes, hence 0F 00 00 00. The count 8 keeps the zeros in the literal.
    ASSERT_EQ(frame.substr(0, 8), std::string("\x04\x03\x02\x01\x0F\x00\x00\x00", 8));
    struct Case {
        const char* what;
        std::string reply;
        bool decodes;
    };
    // Each false case spoils the valid frame in one place. Offset 8 lies in the digest and offset
    // 30 in the payload, while the added "x" leaves the length field at 15 with 16 payload bytes
    // present.
    const Case cases[] = {
        {"valid", frame, true},
        {"empty payload", RimoServer::netTestFrame(""), true},
        {"shorter than the header", frame.substr(0, 23), false},
        {"only the tag", frame.substr(0, 4), false},
        {"negative length field", withLength(frame, 0xFFFFFFFFu), false},
        {"wrong tag", flipped(frame, 0), false},
        {"length disagrees", frame + "x", false},
        {"digest disagrees", flipped(frame, 8), false},
        {"payload changed", flipped(frame, 30), false},
    };
    for (const Case& c : cases) {
        const auto decoded = decodeNetTestReply(bufferOf(c.reply));
        EXPECT_EQ(decoded != nullptr, c.decodes) << c.what;
        if (decoded && c.reply == frame) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded->data()), decoded->size()), payload);
        }
    }
}

TEST(NetTestReply, AFrameIsToldByItsTagAlone) {
    EXPECT_TRUE(isFramedReply(bufferOf(std::string("\x04\x03\x02\x01", 4))));
    EXPECT_FALSE(isFramedReply(bufferOf(std::string("\x04\x03\x02", 3))));
    EXPECT_FALSE(isFramedReply(bufferOf("Thank you")));
}

TEST(NetTestReply, PrintableLooksAtTheFirstFourBytes) {
    // CR and LF count as unprintable, so "OK\r\n" fails, but the \x01 after "Thank you" is the
    // tenth byte and is not looked at. 0x7F passes and 0x80 does not; an empty reply has nothing
    // to reject.
    const std::pair<std::string, bool> cases[] = {
        {"", true},        {"a", true},       {"OK\r\n", false}, {"Thank you\x01", true}, {"\xEF\xBB\xBFx", false},
        {" ~\x7F!", true}, {"ab\x80", false},
    };
    for (const auto& [reply, printable] : cases) EXPECT_EQ(isPrintableReply(bufferOf(reply)), printable) << reply;
}

TEST(NetTestReply, MasterServerReadsFourAddressBytesAndAPort) {
    struct Case {
        const char16_t* text;
        bool read;
        uint32_t address;
        uint16_t port;
    };
    const Case cases[] = {
        {u"10.0.0.5:23006", true, 0x0A000005, 23006},
        {u" 192.168.1.200: 80", true, 0xC0A801C8, 80},
        {u"255.255.255.255:65535", true, 0xFFFFFFFF, 65535},
        {u"master.example:23006", false, 0, 0},
        {u"10.0.0.5", false, 0, 0},
        {u"10.0.0:23006", false, 0, 0},
        {u"256.0.0.1:23006", false, 0, 0},
        {u"10.0.0.5:65536", false, 0, 0},
        {u"10.0.0.5:-1", false, 0, 0},
        {u"", false, 0, 0},
    };
    for (const Case& c : cases) {
        NetAddress address;
        // A fresh address already carries port 23006, so it is cleared; otherwise the first case
        // could pass without the port being read.
        address.setPort(0);
        EXPECT_EQ(scanMasterServer(c.text, address), c.read) << wstringToUtf8(c.text);
        if (!c.read) continue;
        EXPECT_EQ(address.getAddress(), c.address);
        EXPECT_EQ(address.getPort(), c.port);
        EXPECT_EQ(address.bytes[0], 2) << "IPv4 family";
    }
}
