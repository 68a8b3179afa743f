#pragma once
// The replies of the network test: the framed reply (tag, payload length, MD5 of the payload, settings
// text) and the test for a plain-text reply.
#include <memory>

#include "engine/foundation/ByteBuffer.h"

// The payload of a valid frame, or null when reply is not one. The caller owns the result.
std::unique_ptr<ByteBuffer> decodeNetTestReply(const ByteBuffer& reply);
// Whether the reply counts as text: its first (up to four) bytes all lie in 0x20..0x7F.
bool isPrintableReply(const ByteBuffer& reply);

// The first four bytes of a framed reply, as a little-endian value.
constexpr uint32_t kNetTestTag = 0x01020304;
