#include "online/NetTestReply.h"

#include <algorithm>

#include "engine/foundation/MD5.h"

namespace {

constexpr uint32_t kHeaderBytes = 24;

uint32_t readLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

std::unique_ptr<ByteBuffer> decodeNetTestReply(const ByteBuffer& reply) {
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

bool isPrintableReply(const ByteBuffer& reply) {
    const uint32_t count = std::min<uint32_t>(reply.size(), 4);
    return std::all_of(reply.data(), reply.data() + count, [](uint8_t b) { return b >= 0x20 && b <= 0x7F; });
}
