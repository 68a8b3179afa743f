// The saved game read into a fresh level screen, as the world map resumes it: the level the bytes name (when
// it is one of the game's) becomes the profile's level so the reader gets past the level check, then the
// stream is read; a level that loads plays a few frames on. Damaged input must end in false, never in a
// fatal error, a crash or a read past the bytes.
#include <vector>

#include "FuzzSupport.h"
#include "SavedGameLevels.h"
#include "engine/foundation/serialise/Packet.h"
#include "game/worldmap/WorldManager.h"

namespace {

fuzz::SavedGameLevels& levels() {
    static fuzz::SavedGameLevels instance;
    return instance;
}

// The level number at the head of the bytes, or -1 when it names none of the game's levels.
int32_t namedLevel(const std::vector<uint8_t>& bytes) {
    Packet packet(Packet::PERSISTENT | Packet::TRANSFER, int32_t(bytes.size()));
    packet.doRaw(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
    packet.rewindToRead();
    int32_t level = -1;
    packet.doInt(level);
    return !packet.hasError() && level >= 0 && level <= WorldManager::getLastLevel() ? level : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    const int32_t named = namedLevel(bytes);
    GameController* level = levels().fresh(named >= 0 ? named : 0);
    // Not refusing(): the reader refuses by returning false, so a fatal error here is a finding.
    if (level->loadFromBytes(bytes)) fuzz::SavedGameLevels::run(*level, 10);
    levels().discard(level);
    return 0;
}
