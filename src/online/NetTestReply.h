#pragma once
// The replies of the network test: the framed reply (tag, payload length, MD5 of the payload, settings
// text) and the test for a plain-text reply.
#include <memory>
#include <string_view>

#include "engine/foundation/serialise/ByteBuffer.h"
#include "online/NetAddress.h"

// The payload of a valid frame, or null when reply is not one. The caller owns the result.
std::unique_ptr<ByteBuffer> decodeNetTestReply(const ByteBuffer& reply);
// Whether the reply starts with the frame's tag (a frame that may still fail to decode).
bool isFramedReply(const ByteBuffer& reply);
// Reads a payload's "masterServer" value, four address bytes and a port as "%d.%d.%d.%d:%d"; false (address
// untouched) when the text is not that or a number is out of its range.
bool scanMasterServer(std::u16string_view text, NetAddress& address);
// Whether the reply counts as text: its first (up to four) bytes all lie in 0x20..0x7F.
bool isPrintableReply(const ByteBuffer& reply);

// The first four bytes of a framed reply, as a little-endian value.
constexpr uint32_t kNetTestTag = 0x01020304;
