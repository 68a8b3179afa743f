// The checked container of the user-data files, unpacked as the loaders do: with the key of a file name
// and the record size of the configuration, of the profiles, and with no expected size.
#include "FuzzSupport.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/serialise/CheckedBlob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 22) return 0;
    static const int32_t key = FileManager::hashName(u"Vivadevi.hst1.47");
    for (uint32_t expected : {3120u, 18484u, 0u}) {
        CheckedBlob blob;
        if (blob.unpack(data, int32_t(size), key, expected)) fuzz::touch(blob.data.data(), blob.size);
    }
    return 0;
}
