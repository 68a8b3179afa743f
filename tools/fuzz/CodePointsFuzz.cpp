// A font's code-point table (".codepointLUT").
#include <vector>

#include "FuzzSupport.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/CodePageTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    ByteBuffer bytes;
    bytes.append(data, uint32_t(size));
    std::vector<uint16_t> entries;
    // Entries are 16 bits wide, so the byte count is twice the entry count; a refused table is an
    // ordinary result, not a finding.
    if (parseCodePointLUT(bytes, entries)) fuzz::touch(entries.data(), entries.size() * 2);
    return 0;
}
