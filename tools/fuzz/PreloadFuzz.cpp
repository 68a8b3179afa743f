// The skin-table record of a picture (".preload"): parsed and checked as a texture checks it before
// anything is sized from it.
#include "FuzzSupport.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    ByteBuffer bytes;
    bytes.append(data, uint32_t(size));
    SkinTable table;
    if (!table.parse(bytes) || !table.isUsable()) return 0;
    // What the texture then computes from a usable record, in the widths it uses.
    int64_t area = 0;
    for (const SkinTableEntry& e : table.skins) area += int64_t(e.left + e.width) * (e.top + e.height);
    volatile int64_t sink = area + int64_t(table.width) * table.height * 4;
    (void)sink;
    return 0;
}
