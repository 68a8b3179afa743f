// A settings file: parsed, every key read as each type, written out and parsed again.
#include "FuzzSupport.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"

// No result is checked here, so an input counts as bad only through a crash, a hang or a sanitizer
// report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly 1 MiB (1048576 bytes) still passes; the cap also keeps the size's cast to uint32_t
    // lossless.
    if (size > 1u << 20) return 0;
    ByteBuffer bytes;
    bytes.append(data, uint32_t(size));
    MemoryIniFile ini(bytes);
    for (auto& [section, keys] : ini.sections) {
        for (auto& [key, value] : keys) {
            ini.getInt(section, key);
            ini.getDouble(section, key);
            ini.getBool(section, key);
        }
    }
    const std::string written = ini.toFileBytes();
    ByteBuffer again;
    again.append(reinterpret_cast<const uint8_t*>(written.data()), uint32_t(written.size()));
    // Reading back the writer's own output is the whole test: reread is never compared with ini.
    MemoryIniFile reread(again);
    fuzz::touch(written.data(), written.size());
    return 0;
}
