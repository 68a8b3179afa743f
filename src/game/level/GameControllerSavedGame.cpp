// The level screen's saved game: the stream of a level in play (the level number, the fingerprint of the
// level's layout, every track's train sets,
// the screen's own fields, an end marker), written whole through a temporary file and read back into a
// freshly built screen. The file is outside input: every read is checked, and any failure leaves the level
// to start afresh. A file that cannot be read or is damaged is set aside as the other user files are, so
// that the next save does not replace the player's copy.
#include <string>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/files/DiskFile.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"
#include "frontend/players/ProfileData.h"
#include "game/app/Game.h"
#include "game/cargo/Launcher.h"
#include "game/level/GameController.h"
#include "game/level/LevelBase.h"
#include "game/level/LevelDesign.h"
#include "game/level/SavedGameChecks.h"
#include "game/track/Track.h"
#include "game/worldmap/WorldManager.h"
#include "platform/AtomicFile.h"
#include "platform/UserFiles.h"

namespace {

// Persistent, and properties marked transient stay out.
constexpr uint32_t kPacketFlags = Packet::PERSISTENT | Packet::TRANSFER;
constexpr int32_t kWriteCapacity = 65536;
constexpr uint32_t kEndMarker = 0x12345678u;
// A real saved game is a few kilobytes; anything far larger is not one of ours and is not read into memory.
constexpr uint32_t kLargestFile = 1u << 20;

// A double travels as a raw float word and is widened again when read.
void doNarrowed(Packet& packet, double& value) {
    float narrow = static_cast<float>(value);
    packet.doRaw32(narrow);
    if (packet.isWriting()) return;
    savedgame::checkFinite(packet, {narrow});
    value = narrow;
}

void doFloat(Packet& packet, float& value) {
    packet.doRaw32(value);
    savedgame::checkFinite(packet, {value});
}

// The whole file into bytes. False when it cannot be had; why then says what is wrong with a file that is
// there (it stays empty when there is none).
bool readFile(const std::u16string& path, std::vector<uint8_t>& bytes, std::u16string& why) {
    DiskFile file(path, DiskFile::kRead);
    if (!file.bOpen) {
        if (platform::pathExists(wstringToSystemUtf8(path))) why = u"cannot be opened";
        return false;
    }
    if (file.size > kLargestFile) {
        why = u"is too large to be a saved game";
        return false;
    }
    bytes.resize(file.size);
    if (file.read(bytes.data(), int32_t(file.size)) == int32_t(file.size)) return true;
    why = u"cannot be read";
    return false;
}

}  // namespace

void GameController::serialize(Packet& packet) {
    if (level)
        for (Track* track : level->getTracks()) {
            track->serialize(packet);
            if (packet.hasError()) return;
        }
    serializeFields(packet);
}

void GameController::serializeFields(Packet& packet) {
    doNarrowed(packet, time);
    doNarrowed(packet, worldLayer->time);
    for (float* f : {&trainSpeedMax, &trainSpeedMin, &dangerAssist, &mixedWagonChance}) doFloat(packet, *f);
    for (double* d : {&slowUntil, &stopUntil, &reverseUntil}) doNarrowed(packet, *d);
    for (float* f : {&pushFar, &pushNear, &sprintPush, &crowdPush, &sprintFraction, &refillFraction})
        doFloat(packet, *f);
    for (int32_t* i : {&shotsFired, &correctPlacements, &incorrectPlacements, &placementStreak, &bonusesSpawned,
                       &bonusesCollected})
        packet.doInt(*i);
    for (double* d : {&startTime, &endTime}) doNarrowed(packet, *d);
    for (float* f : {&difficulty, &progress}) doFloat(packet, *f);
    for (int32_t* i : {&trainsTotal, &trainsSent, &slotBudget, &slotsCreated, &slotsDone}) packet.doInt(*i);
    for (double* d : {&bonusInterval, &nextBonusTime}) doNarrowed(packet, *d);
}

std::vector<uint8_t> GameController::saveToBytes() {
    Packet packet(kPacketFlags, kWriteCapacity);
    int32_t levelNumber = WorldManager::getCurrentLevel();
    packet.doInt(levelNumber);
    uint32_t layout = levelLayoutStamp(levelNumber);
    packet.doRaw32(layout);
    serialize(packet);
    uint32_t marker = kEndMarker;
    packet.doRaw32(marker);
    packet.rewindToRead();
    return std::vector<uint8_t>(packet.getData(), packet.getData() + packet.getSize());
}

bool GameController::save() {
    ProfileData* profile = getCurrentProfile();
    if (!profile) return false;
    const std::u16string path = profile->getSavedGamePath();
    logMethod("GameController::save", format(u"Saving game to %s...", path));
    logMethod("GameController::save", format(u"level=%d", WorldManager::getCurrentLevel()));
    const std::vector<uint8_t> bytes = saveToBytes();
    std::string reason;
    if (!platform::writeFileAtomically(wstringToSystemUtf8(path), bytes.data(), bytes.size(), reason)) {
        logMethod("GameController::save", u"Can't open file, aborting save.");
        logMethod("GameController::save", format(u"The old file stays: %s", systemUtf8ToWString(reason)));
        noteUserDataNotKept(path, systemUtf8ToWString(reason));
        return false;
    }
    profile->bHasSavedGame = 1;
    return true;
}

bool GameController::load() {
    ProfileData* profile = getCurrentProfile();
    if (!profile) return false;
    const std::u16string path = profile->getSavedGamePath();
    logMethod("GameController::load", format(u"Loading game from %s...", path));
    // Cleared on disk before the file is read: a file that fails to load is never tried again.
    profile->bHasSavedGame = 0;
    if (Game* game = getGame()) game->profileManager.save();
    prepareForSavedGame();
    std::vector<uint8_t> bytes;
    std::u16string unreadable;
    if (!readFile(path, bytes, unreadable)) {
        logMethod("GameController::load", u"Can't open file, aborting load.");
        if (!unreadable.empty()) FileManager::rejectUserFile(path, unreadable);
        abandonSavedGame();
        return false;
    }
    const SavedGameRead read = readSavedGame(bytes);
    if (read == SavedGameRead::Damaged) FileManager::rejectUserFile(path, u"is damaged");
    return read == SavedGameRead::Loaded;
}

bool GameController::loadFromBytes(const std::vector<uint8_t>& bytes) {
    prepareForSavedGame();
    return readSavedGame(bytes) == SavedGameRead::Loaded;
}

void GameController::prepareForSavedGame() {
    setupLevel();
    gotoState(STATE_PLAYING, 0);
    if (launcher->state == Launcher::STATE_IDLE) launcher->gotoState(Launcher::STATE_READY, 0);
}

GameController::SavedGameRead GameController::readSavedGame(const std::vector<uint8_t>& bytes) {
    Packet packet(kPacketFlags, int32_t(bytes.size()));
    packet.doRaw(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
    packet.rewindToRead();
    int32_t levelNumber = 0;
    packet.doInt(levelNumber);
    logMethod("GameController::load", format(u"level=%d", levelNumber));
    const int32_t wanted = WorldManager::getCurrentLevel();
    if (!packet.hasError() && levelNumber != wanted) {
        logMethod("GameController::load",
                  format(u"Error: was looking for level %d but found %d.", wanted, levelNumber));
        abandonSavedGame();
        return SavedGameRead::OtherLevel;
    }
    // Trains saved on another layout of this level (a design or mirror changed since) stand on tracks that
    // are no longer there.
    uint32_t layout = 0;
    packet.doRaw32(layout);
    if (!packet.hasError() && layout != levelLayoutStamp(wanted)) {
        logMethod("GameController::load", u"The saved level was laid out differently; the level starts afresh.");
        abandonSavedGame();
        return SavedGameRead::OtherLevel;
    }
    serialize(packet);
    uint32_t marker = 0;
    packet.doRaw32(marker);
    if (packet.hasError() || marker != kEndMarker) {
        logMethod("GameController::load", u"The saved game is damaged; the level starts afresh.");
        abandonSavedGame();
        return SavedGameRead::Damaged;
    }
    return SavedGameRead::Loaded;
}

void GameController::abandonSavedGame() {
    // The screen is discarded by its creator: out of the playing state its destructor saves nothing, so the
    // failed file is neither replaced by a half-read level nor marked to be resumed again.
    state = STATE_CREATED;
    stateGoto = STATE_CREATED;
    stateLeft = 0;
}
