// The client's handling of a server reply: the network test's frame and its settings payload, the
// printable test, and the reply as text split into lines.
#include "FuzzSupport.h"
#include "engine/foundation/ByteBuffer.h"
#include "engine/foundation/MemoryIniFile.h"
#include "engine/foundation/TextUtils.h"
#include "online/NetTestReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    ByteBuffer reply;
    reply.append(data, uint32_t(size));
    if (std::unique_ptr<ByteBuffer> payload = decodeNetTestReply(reply)) {
        MemoryIniFile settings(*payload);
        const std::u16string master = settings.getString(u"", u"masterServer");
        const std::u16string message = settings.getString(u"", u"message");
        fuzz::touch(master.data(), master.size() * 2);
        fuzz::touch(message.data(), message.size() * 2);
    }
    if (isPrintableReply(reply)) {
        for (const std::u16string& line : splitLines(reply.toText())) fuzz::touch(line.data(), line.size() * 2);
    }
    return 0;
}
