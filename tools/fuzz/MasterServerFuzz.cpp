// The master server's address as the network test's reply gives it: the text read as UTF-16 units and as
// UTF-8, each scanned into an address.
#include <string>

#include "FuzzSupport.h"
#include "engine/foundation/text/TextUtils.h"
#include "online/NetAddress.h"
#include "online/NetTestReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16) return 0;
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2) units.push_back(char16_t(data[i] | data[i + 1] << 8));
    std::u16string decoded = utf8ToWString(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::u16string* text : {&units, &decoded}) {
        NetAddress address;
        if (scanMasterServer(*text, address)) fuzz::touch(address.bytes.data(), address.bytes.size());
    }
    return 0;
}
