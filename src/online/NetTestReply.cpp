/*
 * Recognises and unpacks a framed server reply and checks the texts such a reply may bring. A
 * frame is a tag, a payload size and an MD5 digest, 24 bytes in all, and then the payload.
 * isFramedReply looks at the tag alone; decodeNetTestReply also checks size and digest before it
 * copies the payload out.
 */
#include "online/NetTestReply.h"

#include <algorithm>

#include "engine/foundation/serialise/MD5.h"

namespace {

constexpr uint32_t kHeaderBytes = 24;

uint32_t readLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

std::unique_ptr<ByteBuffer> decodeNetTestReply(const ByteBuffer& reply) {
    // Must come first: the unsigned subtraction below would wrap on a shorter reply.
    if (reply.size() < kHeaderBytes) return nullptr;
    const uint8_t* bytes = reply.data();
    const uint32_t payloadSize = reply.size() - kHeaderBytes;
    if (readLE32(bytes) != kNetTestTag || readLE32(bytes + 4) != payloadSize) return nullptr;
    const MD5Digest digest = MD5Digest::compute(bytes + kHeaderBytes, payloadSize);
    if (!std::equal(digest.bytes, digest.bytes + 16, bytes + 8)) return nullptr;
    auto payload = std::make_unique<ByteBuffer>();
    payload->append(bytes + kHeaderBytes, payloadSize);
    return payload;
}

bool isFramedReply(const ByteBuffer& reply) {
    return reply.size() >= 4 && readLE32(reply.data()) == kNetTestTag;
}

bool scanMasterServer(std::u16string_view text, NetAddress& address) {
    // As "%d" reads them: optional blanks, then decimal digits (a sign makes the value out of range here).
    uint32_t parts[5] = {};
    constexpr char16_t kSeparators[] = u"...:";
    constexpr uint32_t kLimits[] = {255, 255, 255, 255, 65535};
    size_t at = 0;
    for (size_t k = 0; k < 5; ++k) {
        if (k > 0 && (at >= text.size() || text[at++] != kSeparators[k - 1])) return false;
        while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
        const size_t start = at;
        // Stops once the limit is passed, so a long run of digits cannot overflow: "9999" stops at
        // 999 and is refused.
        for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9' && parts[k] <= kLimits[k]; ++at)
            parts[k] = parts[k] * 10 + uint32_t(text[at] - u'0');
        if (at == start || parts[k] > kLimits[k]) return false;
    }
    // Written only after all five numbers have passed, so a false return leaves address as it was.
    // Text after the port is ignored.
    address = NetAddress();
    address.setAddress(parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3]);
    address.setPort(uint16_t(parts[4]));
    return true;
}

bool isPrintableReply(const ByteBuffer& reply) {
    // Just the first four bytes, or fewer in a shorter reply, are tested.
    const uint32_t count = std::min<uint32_t>(reply.size(), 4);
    return std::all_of(reply.data(), reply.data() + count, [](uint8_t b) { return b >= 0x20 && b <= 0x7F; });
}
