// The level screen's saved game: the stream of a level in play (the level number, the fingerprint of the
// level's layout, every track's train sets,
// the screen's own fields, an end marker), written whole through a temporary file and read back into a
// freshly built screen. The file is outside input: every read is checked, every value must be one play can
// give, and any failure leaves the level to start afresh. A file that cannot be read or is damaged is set
// aside as the other user files are, so that the next save does not replace the player's copy.
#include <algorithm>
#include <cmath>
#include <initializer_list>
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
#include "game/level/LiveChildren.h"
#include "game/level/SavedGameChecks.h"
#include "game/track/Car.h"
#include "game/track/Track.h"
#include "game/track/TrainSet.h"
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

// How long a level can be in play. Its clock runs only while the level screen is on top and in play; left
// alone, a level is lost within minutes, as the trains are pushed on towards the tunnel, and a player holds
// them back only with bonuses of a few seconds each. A day of play in one level is beyond anyone; a clock
// far past it (one a frame's step no longer moves) would stop the level for good.
constexpr double kLongestClock = 24.0 * 60 * 60;
// Clocks and end times travel as floats, each rounded on its own: below kLongestClock the rounding of two of
// them stays far below this.
constexpr double kRoundingSlack = 0.125;
// How long the timed bonuses run (slow, stop, reverse, in the order of PlayLevel::BonusTime).
constexpr double kBonusSeconds[] = {8.0, 5.0, 5.0};
// Between two throws the launcher reloads for at least an eighth of a second of the level's clock (the speed
// shot's rate). Only a launcher made ready without a reload, at the level's start and each time the level is
// resumed, throws sooner; this allows for more resumes of one level than anyone makes.
constexpr double kThrowsPerSecond = 8.0;
constexpr double kThrowsWithoutReload = 100.0;
// A wagon carries at most three slots, so the last wagon a train set adds ends at most two past its plan.
constexpr int32_t kMostSlotsPastPlan = Car::kTypeCount - 2;

// A value read from a saved game and the range play keeps it in.
struct PlayRange {
    double value;
    double low;
    double high;
};

bool holds(const PlayRange& range) {
    return range.value >= range.low && range.value <= range.high;
}

bool holdAll(std::initializer_list<PlayRange> ranges) {
    return std::all_of(ranges.begin(), ranges.end(), holds);
}

// Whether a value read back is the one the same formula gives here: another build of the game may round a
// float computation in its last bit differently. Not a number is never the same.
bool sameValue(double read, double given) {
    return std::abs(read - given) <= 1e-6 * std::max(1.0, std::abs(given));
}

bool sameValues(const std::vector<double>& read, const std::vector<double>& given) {
    return read.size() == given.size() && std::equal(read.begin(), read.end(), given.begin(), sameValue);
}

// Whether a file whose header was just read can be a saved game of any level, from this build or another:
// the header is whole, the level is one with a design (no other is ever played), the layout stamp is not the
// 0 of a level without a design, and the file ends with the end marker, as every save the game writes does.
bool couldBeSavedGame(Packet& packet, int32_t levelNumber, uint32_t layout, const std::vector<uint8_t>& bytes) {
    const uint8_t marker[] = {uint8_t(kEndMarker), uint8_t(kEndMarker >> 8), uint8_t(kEndMarker >> 16),
                              uint8_t(kEndMarker >> 24)};
    const bool endMarkerLast = bytes.size() >= size_t(packet.getPosition()) + sizeof marker &&
                               std::equal(bytes.end() - sizeof marker, bytes.end(), marker);
    return savedgame::checkRange(packet, levelNumber, 0, levelDesignCount() - 1) && layout != 0 && endMarkerLast;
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
    uint32_t layout = 0;
    packet.doRaw32(layout);
    // Only a file that could be a save of some level is taken for another level's or layout's: anything
    // else (zeros left by a power cut, another file in its place) is damaged.
    if (!couldBeSavedGame(packet, levelNumber, layout, bytes)) return refuseDamaged();
    const int32_t wanted = WorldManager::getCurrentLevel();
    if (levelNumber != wanted) {
        logMethod("GameController::load",
                  format(u"Error: was looking for level %d but found %d.", wanted, levelNumber));
        abandonSavedGame();
        return SavedGameRead::OtherLevel;
    }
    // Trains saved on another layout of this level (a design or mirror changed since) stand on tracks that
    // are no longer there.
    if (layout != levelLayoutStamp(wanted)) {
        logMethod("GameController::load", u"The saved level was laid out differently; the level starts afresh.");
        abandonSavedGame();
        return SavedGameRead::OtherLevel;
    }
    // The set-up has just given this level its tuning; the stream must hold the very same.
    const std::vector<double> setUp = tuning();
    serialize(packet);
    uint32_t marker = 0;
    packet.doRaw32(marker);
    if (packet.hasError() || marker != kEndMarker || !sameValues(tuning(), setUp) || !holdsPlayValues())
        return refuseDamaged();
    return SavedGameRead::Loaded;
}

GameController::SavedGameRead GameController::refuseDamaged() {
    logMethod("GameController::load", u"The saved game is damaged; the level starts afresh.");
    abandonSavedGame();
    return SavedGameRead::Damaged;
}

// The set-up gives these from the level number and the level's design (its tracks), and no rule of play
// changes them, so a level in play holds what the set-up gives: its speed limits (1000 forwards, 2000
// backwards, the least below the greatest), drives, sprint and refill markers, difficulty, bonus interval,
// trains and slots to send. The tracks were built with them, too.
std::vector<double> GameController::tuning() const {
    return {trainSpeedMax, trainSpeedMin,       mixedWagonChance,  pushFar,        pushNear,
            sprintPush,    crowdPush,           sprintFraction,    refillFraction, difficulty,
            bonusInterval, double(trainsTotal), double(slotBudget)};
}

// The level's own fields as play leaves them; called once the tuning is known to be the set-up's, so the
// budget and the bonus interval are above 0.
bool GameController::holdsPlayValues() const {
    // Every train set plans at most the level's budget and ends at most kMostSlotsPastPlan beyond it.
    const double slotsMade = double(trainsTotal) * (slotBudget + kMostSlotsPastPlan);
    const double clockAndSlack = time + kRoundingSlack;
    const bool ranges = holdAll({
        {time, 0, kLongestClock},
        // The play field ticks inside the level screen by the same steps: the two clocks are one.
        {worldLayer->time, time, time},
        // A timed bonus ends its run after the clock it was collected at, or has never run (0).
        {slowUntil, 0, clockAndSlack + kBonusSeconds[BONUS_SLOW]},
        {stopUntil, 0, clockAndSlack + kBonusSeconds[BONUS_STOP]},
        {reverseUntil, 0, clockAndSlack + kBonusSeconds[BONUS_REVERSE]},
        {double(shotsFired), 0, kThrowsPerSecond * time + kThrowsWithoutReload},
        // A correct placement fills an open slot for good (matched slots take nothing, the claw takes only
        // wrong items); a wrong one is a thrown item docking, once per throw.
        {double(correctPlacements), 0, slotsMade},
        {double(incorrectPlacements), 0, double(shotsFired)},
        {double(placementStreak), 0, double(correctPlacements)},
        // The bonus timer waits at least half its interval between bonuses; its first turn only schedules.
        {double(bonusesSpawned), 0, 2 * time / bonusInterval + 1},
        {double(bonusesCollected), 0, double(bonusesSpawned)},
        // The first arrival on the play field's clock; the win's time is taken when the level leaves play,
        // and only a level in play is saved.
        {startTime, 0, worldLayer->time},
        {endTime, 0, 0},
        {double(trainsSent), 0, double(trainsTotal)},
        {double(slotsCreated), 0, double(slotBudget)},
        {double(slotsDone), 0, slotsMade},
        // The timer's next turn lies at most one and a half intervals after the clock it was drawn at.
        {nextBonusTime, 0, clockAndSlack + 1.5 * bonusInterval},
    });
    // Set every frame from the danger: none, or with trains near the tunnel a share that falls with difficulty.
    const bool assist = dangerAssist == 0 || sameValue(dangerAssist, 0.75f - 0.25f * difficulty);
    // Set whenever a car is done, from the slots done.
    const bool done = sameValue(progress, std::min(float(slotsDone) / float(slotBudget), 1.0f));
    return ranges && assist && done && setsHoldPlayValues();
}

// A train set plans at most the budget (the last one what is left of it), adds wagons until its plan is
// met, and each reaction of a chain joins two of its pieces, of which the first is the set itself and each
// other one split off where a car left it (one engine at most, the rest wagons of a slot or more).
bool GameController::setsHoldPlayValues() const {
    int32_t sets = 0;
    for (Track* track : level ? level->getTracks() : std::vector<Track*>())
        for (TrainSet* set = track->firstTrainSet(); set; set = LiveChildren<TrainSet>::after(*set), ++sets)
            if (!holdAll({{double(set->plannedSlots), 0, double(slotBudget)},
                          {double(set->createdSlots), 0, double(set->plannedSlots) + kMostSlotsPastPlan},
                          {double(set->comboCount), 0, double(set->createdSlots) + 1}}))
                return false;
    // Every set on the tracks was sent.
    return sets <= trainsSent;
}

void GameController::abandonSavedGame() {
    // The screen is discarded by its creator: out of the playing state its destructor saves nothing, so the
    // failed file is neither replaced by a half-read level nor marked to be resumed again.
    state = STATE_CREATED;
    stateGoto = STATE_CREATED;
    stateLeft = 0;
}
