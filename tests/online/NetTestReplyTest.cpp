// The network test's reply frame and the printable test.
#include <gtest/gtest.h>

#include <string>

#include "RimoServer.h"
#include "online/NetTestReply.h"

namespace {

ByteBuffer bufferOf(const std::string& bytes) {
    ByteBuffer buffer;
    buffer.append(bytes.data(), uint32_t(bytes.size()));
    return buffer;
}

std::string flipped(std::string bytes, size_t at) {
    bytes[at] = char(bytes[at] ^ 1);
    return bytes;
}

}  // namespace

TEST(NetTestReply, FrameDecodesOnlyWhenEveryFieldAgrees) {
    const std::string payload = "message=Hello\r\n";
    const std::string frame = RimoServer::netTestFrame(payload);
    ASSERT_EQ(frame.substr(0, 8), std::string("\x04\x03\x02\x01\x0F\x00\x00\x00", 8));
    struct Case {
        const char* what;
        std::string reply;
        bool decodes;
    };
    const Case cases[] = {
        {"valid", frame, true},
        {"empty payload", RimoServer::netTestFrame(""), true},
        {"shorter than the header", frame.substr(0, 23), false},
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

TEST(NetTestReply, PrintableLooksAtTheFirstFourBytes) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},        {"a", true},       {"OK\r\n", false}, {"Thank you\x01", true}, {"\xEF\xBB\xBFx", false},
        {" ~\x7F!", true}, {"ab\x80", false},
    };
    for (const auto& [reply, printable] : cases) EXPECT_EQ(isPrintableReply(bufferOf(reply)), printable) << reply;
}
