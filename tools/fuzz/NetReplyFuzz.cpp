// The client's handling of a server reply: the network test's frame and its settings payload, the
// printable test, and the reply as text split into lines.
#include "FuzzSupport.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/foundation/text/TextUtils.h"
#include "online/NetTestReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    ByteBuffer reply;
    reply.append(data, uint32_t(size));
    if (std::unique_ptr<ByteBuffer> payload = decodeNetTestReply(reply)) {
        // As the game reads it: a key is only fetched once it is known to be there.
        MemoryIniFile settings(*payload);
        for (const char16_t* key : {u"masterServer", u"message"}) {
            if (!settings.hasKey(u"", key)) continue;
            const std::u16string value = settings.getString(u"", key);
            fuzz::touch(value.data(), value.size() * 2);
        }
    }
    if (isPrintableReply(reply)) {
        for (const std::u16string& line : splitLines(reply.toText())) fuzz::touch(line.data(), line.size() * 2);
    }
    return 0;
}
