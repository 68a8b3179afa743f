/*
 * Plays one level frame by frame under test and writes what happens into a text log, so that runs
 * can be compared line for line. A run starts through begin or resume, which put a world map and
 * then a level controller on the front end's screen stack. A step sets the input, updates and
 * draws the stack, then observes: changes become log lines, the first broken rule is kept, and a
 * closed level ends the run. The sound callbacks are static and reach the running simulation
 * through the active pointer, which SetUp sets and TearDown clears.
 */
#include "game/level/LevelSimulation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/foundation/maths/Random.h"
#include "engine/media/Camera.h"
#include "engine/media/QelAudio.h"
#include "engine/media/Quad.h"
#include "engine/media/Texture.h"
#include "engine/media/VirtualSize.h"
#include "game/cargo/Cargo.h"
#include "game/cargo/CargoSlot.h"
#include "game/cargo/Chain.h"
#include "game/cargo/Launcher.h"
#include "game/level/DepthManager.h"
#include "game/level/DepthSortedRenderable.h"
#include "game/level/LevelBase.h"
#include "game/track/Car.h"
#include "game/track/Track.h"
#include "game/track/Train.h"
#include "game/track/TrainSet.h"
#include "game/worldmap/WorldManager.h"

namespace simtest {

namespace {

// A snapshot of every train goes into the log this often.
constexpr int32_t kSnapshotFrames = 30;
// The key (DirectInput's Space) that moves the launcher on.
constexpr size_t kNextLaunchPointKey = 0x39;
// Frames a screen covering the level stays before the player closes it.
constexpr int32_t kReadingFrames = 60;

// Appends the separator and the float's bits as eight hex digits: runs compare exactly.
void appendBits(std::string& line, char separator, float value) {
    uint32_t bits = 0;
    // Copying the bytes keeps the exact value, which rounded decimal text could lose: 1.0f gives
    // 3f800000, and -0.0f (80000000) stays distinct from 0.0f.
    std::memcpy(&bits, &value, sizeof bits);
    char text[16];
    std::snprintf(text, sizeof text, "%c%08x", separator, bits);
    line += text;
}

// Cuts each UTF-16 unit to one char, so plain ASCII names come through unchanged and others do
// not.
std::string narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

// Reads a profile counter without disturbing the game's random sequence (a read re-keys the counter).
int32_t readCounter(MaskedInt& counter) {
    const uint32_t state = sharedRandom.getState();
    const int32_t value = counter.rekey();
    // noteCounters makes these reads on each observed frame; without putting the state back,
    // watching a run would change how it plays out.
    sharedRandom.setSeed(state);
    return value;
}

// The car pictures' frames as the game's atlas cuts them (left, top, width, height): the lead car, the
// wagons with one, two and three slots, and the coupling. A car's length on the track is its picture's
// width, so the fixture's square stand-ins would crowd the slots of neighbouring wagons together.
struct FrameRect {
    int32_t left, top, width, height;
};
// The order matters: a frame's index becomes the digit in its resource name, "car:0" to "car:4".
// The rectangles must stay inside the 256 x 128 texture; the fourth reaches 98 + 128 = 226 across
// and 46 + 44 = 90 down.
constexpr FrameRect kCarFrames[] = {{0, 0, 96, 44}, {98, 0, 64, 44}, {0, 46, 96, 44}, {98, 46, 128, 44},
                                    {164, 0, 36, 10}};

// Registers grey car pictures of the real frame sizes over the fixture's, owned by the resource root.
void addCarPictures(leveltest::GameFrontEnd& fe) {
    auto* texture = new Texture(256, 128, Texture::kKeepSource);
    MemoryImageFile* picture = texture->getSavedSourceData();
    for (int32_t i = 0; i < picture->width * picture->height; ++i) picture->pixels[i] = 0xFF808080u;
    texture->copyImageData(picture);
    // The skins the texture came with are freed before the list is cleared, as the list holds
    // plain pointers.
    for (Skin* skin : texture->skins) delete skin;
    texture->skins.clear();
    for (const FrameRect& r : kCarFrames) {
        auto* quad = new Quad();
        quad->texture = texture;
        // The bottom edge is passed before the right one: the fourth frame goes in as 98, 46, 90,
        // 226.
        quad->setSourceRect(r.left, r.top, r.top + r.height, r.left + r.width);
        texture->skins.push_back(quad);
    }
    fe.global->pRoot->appendChild(texture);
    // Assigning by key replaces an entry the fixture already had under that name, so later lookups
    // find these pictures.
    fe.resources.resources[u"car"] = texture;
    // One character is built from the index, which gives a proper digit for up to ten frames.
    for (size_t i = 0; i < texture->skins.size(); ++i)
        fe.resources.resources[u"car:" + std::u16string(1, char16_t(u'0' + i))] = texture->skins[i];
}

// Visits the children of a linked group in list order. The next pointer is read after the visit,
// so the visitor must not unlink or delete the node it is given. The cast is unchecked: the caller
// has to name the type the group really holds.
template <typename T, typename F>
void forEachChild(const QelBase& group, F visit) {
    for (BasicLink* node = group.firstChild; node; node = node->next) visit(static_cast<T*>(node));
}

}  // namespace

void LevelSimulation::SetUp() {
    auto quiet = std::make_unique<QuietGpuDevice>();
    // The raw pointer is taken first because start receives ownership of the device.
    device = quiet.get();
    start(std::move(quiet));
    addCarPictures(fe);
    // The two ticks are set one kFrameStep apart, so the timer starts with a fixed step instead of
    // one taken from the wall clock.
    fe.qel().frameTimer.previousTick = 0;
    fe.qel().frameTimer.currentTick = kFrameStep;
    fe.qel().pQelGraphics->bHighDetail = true;
    audio = std::make_unique<QelAudio>();
    // The engine borrows this pointer while the simulation owns the object; TearDown clears the
    // pointer before destroying it.
    fe.qel().pQelAudio = audio.get();
    game().gameConfiguration.detail = 1;
    game().gameConfiguration.bTutorial = 0;
    game().gameConfiguration.bInGameMusic = 0;
    active = this;
    GameController::playSound = onFlowSound;
    GameSound::listener = onFieldSound;
}

void LevelSimulation::TearDown() {
    // RIMO_SIMULATION_LOG names a file to keep the last run's event log in, to read after a failure.
    if (const char* path = std::getenv("RIMO_SIMULATION_LOG")) {
        // The log is written before finish runs, so events from closing the screens do not reach
        // the file. A file that cannot be opened is passed over silently.
        if (FILE* file = std::fopen(path, "w")) {
            for (const std::string& line : events) std::fprintf(file, "%s\n", line.c_str());
            std::fclose(file);
        }
    }
    // Screens are closed while the audio object and the active pointer are still in place, since
    // closing them runs game code that may use either.
    finish();
    active = nullptr;
    fe.qel().pQelAudio = nullptr;
    audio.reset();
    LevelTest::TearDown();
}

// Starts a new game on the given level. The controller is on the stack before startGame is called.
// Without a scripted player the steps feed neutral input, with no button and no key.
void LevelSimulation::begin(int32_t levelNumber, uint32_t seed, bool played) {
    prepareRun(levelNumber, seed);
    fe.stack().push(controller);
    controller->startGame();
    player = played ? std::make_unique<ScriptedPlayer>(*controller, pace) : nullptr;
}

// Continues a saved game. The bytes are loaded before the controller goes on the stack, so a
// failed load closes the map through finish and returns false with no run in progress.
bool LevelSimulation::resume(int32_t levelNumber, uint32_t seed, const std::vector<uint8_t>& bytes, bool played) {
    prepareRun(levelNumber, seed);
    if (!controller->loadFromBytes(bytes)) {
        finish();
        return false;
    }
    fe.stack().push(controller);
    controller->continueGame();
    player = played ? std::make_unique<ScriptedPlayer>(*controller, pace) : nullptr;
    return true;
}

// Clears what the previous run recorded and builds the screens for the next one; begin and resume
// both rely on it. It does not close an earlier run, so finish must have done that first.
void LevelSimulation::prepareRun(int32_t levelNumber, uint32_t seed) {
    events.clear();
    result = RunResult();
    firstViolation.clear();
    frameNumber = 0;
    // No game state has this value, so the first observed state is logged as an entry too.
    lastState = -1;
    highestState = 0;
    coveredFrames = 0;
    counters.clear();
    leveltest::playedSounds().clear();
    profile().resetGame();
    profile().level.set(levelNumber);
    // Seeding follows the profile writes, so random numbers drawn by those cannot shift the run.
    // The map and the controller are built afterwards and start from the seed.
    sharedRandom.setSeed(seed);
    startLives = readCounter(profile().lives);
    startLevel = levelNumber;
    map = new WorldManager();
    // The map goes on the stack before the level, which leaves it underneath and lets it become
    // active again when the level closes.
    fe.stack().push(map);
    controller = new GameController();
    // The game's own pointer must match ours: observe takes a difference between the two as the
    // sign that the level has closed.
    game().gameController = controller;
}

// The order is fixed: the player decides on what the previous frame left, the frame runs, and the
// outcome is then recorded under that frame's number.
void LevelSimulation::step() {
    prepareFrame();
    runFrame();
    observe();
}

void LevelSimulation::prepareFrame() {
    applyInput(player && controller ? player->decide() : PlayerInput());
    dismissCoveringScreen();
}

void LevelSimulation::runFrame() {
    // Counting before the update gives the first frame number 1; events logged while a run is
    // being set up carry 0.
    ++frameNumber;
    fe.stack().update(0, 0);
    fe.drawing.graphics->clearLetterbox();
    fe.stack().draw();
}

// The limit counts frames since the run was prepared, not since this call, so earlier steps use it
// up as well. Returns false when the limit is reached with the level still open.
bool LevelSimulation::runToEnd(int32_t maxFrames) {
    while (controller && frameNumber < maxFrames) step();
    result.frames = frameNumber;
    return !controller;
}

void LevelSimulation::finish() {
    // Makes a second call harmless, as when TearDown follows a resume that failed and has already
    // finished.
    if (!map) return;
    // All screens are marked first, so the single update that follows can close the whole stack.
    for (BasicLink* node = fe.stack().firstChild; node; node = node->next)
        static_cast<Context*>(node)->closeRequested = true;
    fe.stack().update(0, 0);
    map = nullptr;  // the world map deletes itself when it closes, and the level screen it keeps
    controller = nullptr;
    player.reset();
}

// Treats a top screen that is neither the level nor the map as one covering the level. The count
// starts again as soon as the level or the map is on top.
void LevelSimulation::dismissCoveringScreen() {
    Context* top = fe.stack().getTop();
    if (!controller || top == controller || top == map) {
        coveredFrames = 0;
        return;
    }
    // The player reads the results (or a tip) for a moment and closes them.
    if (++coveredFrames < kReadingFrames) return;
    addEvent("dismissed a covering screen");
    top->closeRequested = true;
    coveredFrames = 0;
}

void LevelSimulation::applyInput(const PlayerInput& input) {
    // The old state has to be saved before the new one is written: a press shows as the difference
    // between the two.
    fe.input.mouseButtonsPrev = fe.input.mouseButtons;
    fe.input.mouseButtons = {};
    if (input.button >= 0) fe.input.mouseButtons[size_t(input.button)] = 1;
    fe.input.keyStatePrev = fe.input.keyState;
    // DirectInput marks a held key with the high bit of its byte.
    fe.input.keyState[kNextLaunchPointKey] = input.nextLaunchPoint ? 0x80 : 0;
    if (!controller || !controller->worldLayer->camera) return;
    // The inverse of the world layer's pointer mapping: world units back to virtual screen units.
    const Camera& camera = *controller->worldLayer->camera;
    const ViewRect view = camera.getViewRect(camera.target.z);
    // World units per virtual unit. With a virtual width of 800 and the camera at z -200, k is 200
    // / 400 = 0.5; a pointer at world x 100 with the view's left edge at -200 then lands at 300 /
    // 0.5 = 600.
    const float k = -camera.position.z / float(currentVirtualSize().width / 2);
    // Keeps the division below from using zero or a mirrored scale; the pointer stays where it
    // was.
    if (k <= 0) return;
    leveltest::pointerInVirtualUnits() = {(input.pointer.x - view.left) / k, (input.pointer.y - view.bottom) / k, 0};
}

// Needs a level that was open when the step began, which is why runToEnd stops once controller is
// null.
void LevelSimulation::observe() {
    // Compares addresses without following them, as the old controller may already be deleted
    // here.
    if (game().gameController != controller) {
        // The level closed and the world map, active again, deleted it.
        controller = nullptr;
        if (player) {
            // The totals are copied out before the player is destroyed.
            result.throws = player->throws;
            result.claws = player->claws;
        }
        player.reset();
        result.closed = true;
        addEvent("closed");
        // A last look at the counters catches an outcome or a life that changed in the closing
        // frame.
        noteCounters();
        return;
    }
    if (controller->state != lastState) {
        lastState = controller->state;
        noteStateEntered(lastState);
    }
    // Must come before the invariant check, which reads the score from counters.
    noteCounters();
    if (frameNumber % kSnapshotFrames == 0) snapshot();
    // After the first violation the checks stop, so the message kept is the earliest one and not a
    // later consequence of it.
    if (firstViolation.empty()) {
        const std::string broken = checkInvariants();
        if (!broken.empty()) firstViolation = "frame " + std::to_string(frameNumber) + ": " + broken;
    }
}

// Runs once per observed change of state. Since observe looks at the end of a frame, a state
// entered and left within one frame is not recorded.
void LevelSimulation::noteStateEntered(int32_t state) {
    addEvent("state " + std::to_string(state));
    result.states.push_back(state);
    result.trainsTotal = controller->trainsTotal;
    if (state == GameController::STATE_LOST || state == GameController::STATE_WON) {
        result.progressAtEnd = controller->progress;
        result.trainsSentAtEnd = controller->trainsSent;
    }
    if (state == GameController::STATE_LOST && controller->level) {
        // Where the slots left open stood, to tell a slip of the player from a slot no one could reach.
        const ViewRect view = controller->worldLayer->camera->getViewRect(0);
        addEvent("view " + std::to_string(int(view.left)) + " " + std::to_string(int(view.bottom)) + " " +
                 std::to_string(int(view.right)) + " " + std::to_string(int(view.top)));
        // The open slots are listed by their base type; entries that are not a CargoSlot are
        // passed over.
        for (CargoStatsSlot* open : controller->cargoStats.openSlots)
            if (auto* slot = dynamic_cast<CargoSlot*>(open))
                addEvent("open slot " + std::to_string(slot->wantedKind) + " at " +
                         std::to_string(int(slot->boundsCentre.x)) + "," + std::to_string(int(slot->boundsCentre.y)) +
                         " track " + std::to_string(int(slot->trackPos)) + "/" +
                         std::to_string(int(slot->getTrack() ? slot->getTrack()->tunnelLambda : 0)) +
                         (slot->bHidden ? " hidden" : "") +
                         (slot->pItem ? " holding " + std::to_string(slot->pItem->type) : ""));
        result.setsLeftAtLoss = controller->level->countTrainSets();
        result.setsStoppedAtLoss = 0;
        for (Track* track : controller->level->getTracks())
            forEachChild<TrainSet>(*track->trainSets, [&](TrainSet* set) {
                // A set already changing to the lost state counts like one that has reached it.
                result.setsStoppedAtLoss += set->state == TrainSet::kLost || set->stateGoto == TrainSet::kLost;
            });
    }
}

// Logs the counters that changed since the last call; the first call of a run logs all eleven. The
// order of names must match the order of values: three from the profile, seven from the
// controller, then the map's outcome.
void LevelSimulation::noteCounters() {
    static const char* const names[] = {"lives",        "level",          "score",           "trainsSent",
                                        "shotsFired",   "correct",        "incorrect",       "bonusesSpawned",
                                        "bonusesTaken", "slotsDone",      "outcome"};
    std::vector<int32_t> now = {readCounter(profile().lives), readCounter(profile().level), readCounter(profile().score)};
    if (controller) {
        now.insert(now.end(), {controller->trainsSent, controller->shotsFired, controller->correctPlacements,
                               controller->incorrectPlacements, controller->bonusesSpawned,
                               controller->bonusesCollected, controller->slotsDone});
    } else if (counters.size() >= 10) {
        // With the controller gone, its seven values at indexes 3 to 9 are carried over, so
        // closing the level does not log false changes.
        now.insert(now.end(), counters.begin() + 3, counters.begin() + 10);
    } else {
        now.resize(10, 0);
    }
    now.push_back(map ? map->outcome : 0);
    for (size_t i = 0; i < now.size(); ++i)
        if (counters.empty() || counters[i] != now[i]) addEvent(std::string(names[i]) + " " + std::to_string(now[i]));
    counters = now;
    // The world map clears the outcome once it has acted on it.
    if (now.back() != 0) result.outcome = now.back();
    // Starting with 5 lives and now holding 4 gives 1; lives gained make it negative.
    result.livesLost = startLives - now[0];
    // After the last level the world map starts the game over; the advance is the one seen during the level.
    if (controller) result.levelsAdvanced = now[1] - startLevel;
}

// Writes a line with a bar per track, then "s state:createdSlots" per train set, followed by
// position/velocity bits per train. Exact bits make two runs differ in the log at the first
// snapshot where their motion differs at all.
void LevelSimulation::snapshot() {
    if (!controller->level) return;
    std::string line = "trains";
    char text[32];
    for (Track* track : controller->level->getTracks()) {
        line += " |";
        // Two full-length ints still fit the buffer: " s", 11 characters, a colon, 11 more and the
        // terminator make 26 of 32.
        forEachChild<TrainSet>(*track->trainSets, [&](TrainSet* set) {
            std::snprintf(text, sizeof text, " s%d:%d", int(set->state), int(set->createdSlots));
            line += text;
            forEachChild<Train>(*set->trains, [&](Train* train) {
                appendBits(line, ' ', train->body.position.x);
                appendBits(line, '/', train->body.velocity.x);
            });
        });
    }
    std::snprintf(text, sizeof text, " launcher %d", int(controller->launcher->state));
    line += text;
    appendBits(line, ' ', controller->launcher->aimAngle);
    line += " progress";
    appendBits(line, ' ', controller->progress);
    addEvent(line);
}

void LevelSimulation::addEvent(const std::string& line) {
    events.push_back(std::to_string(frameNumber) + " " + line);
}

// Flow sounds go to the shared list of played sounds as well as the log; field sounds go to the
// log alone.
void LevelSimulation::onFlowSound(const std::u16string& name) {
    leveltest::playedSounds().push_back(name);
    if (active) active->addEvent("sound " + narrow(name));
}

void LevelSimulation::onFieldSound(std::u16string_view name, int32_t semitones) {
    if (active) active->addEvent("sfx " + narrow(name) + " " + std::to_string(semitones));
}

// Returns the first broken rule as text, or an empty string when all hold.
std::string LevelSimulation::checkInvariants() {
    if (!controller) return "";
    // The braced list is built first, so all three checks run even when an earlier one fails;
    // their order decides which message is returned.
    for (const std::string& broken : {checkItemHolders(), checkDepthOrder(), checkBudgets()})
        if (!broken.empty()) return broken;
    if (controller->progress < 0 || controller->progress > 1) return "progress " + std::to_string(controller->progress);
    if (counters.size() > 2 && counters[2] < 0) return "score below 0";
    const int32_t state = controller->state;
    // Up to STATE_PLAYING the state may move either way. Once a higher one was seen it may stay or
    // rise, but not fall; a fall back to playing or earlier gets its own message.
    if (highestState > GameController::STATE_PLAYING && state <= GameController::STATE_PLAYING)
        return "state " + std::to_string(state) + " after " + std::to_string(highestState);
    if (highestState > GameController::STATE_PLAYING && state < highestState)
        return "state went back from " + std::to_string(highestState) + " to " + std::to_string(state);
    // The whole history is searched, because the current state alone cannot show that the other
    // ending came before.
    const bool lostOnce = std::count(result.states.begin(), result.states.end(), GameController::STATE_LOST) > 0;
    const bool wonOnce = std::count(result.states.begin(), result.states.end(), GameController::STATE_WON) > 0;
    if (lostOnce && wonOnce) return "the level was both lost and won";
    highestState = std::max(highestState, state);
    return "";
}

// Checks that an item has one holder at a time among the queue, the flight group, the claw and the
// slots. Links must agree with the holder: listed items name no slot, a slot's item names that
// slot, and items on the claw or in a slot have no parent list.
std::string LevelSimulation::checkItemHolders() {
    std::map<const Cargo*, std::string> holders;
    std::string broken;
    const auto hold = [&](const Cargo* item, const std::string& where) {
        // emplace leaves an existing entry alone, so a failed insert means the item was met
        // before, and the entry still names its first place.
        const auto [it, fresh] = holders.emplace(item, where);
        if (!fresh && broken.empty()) broken = "an item held by " + it->second + " and by " + where;
    };
    Launcher& launcher = *controller->launcher;
    forEachChild<Cargo>(launcher.queue, [&](Cargo* item) {
        hold(item, "the launcher's queue");
        if (item->pSlot && broken.empty()) broken = "a queued item still names a slot";
    });
    forEachChild<Cargo>(*controller->flightGroup, [&](Cargo* item) {
        hold(item, "the flight group");
        if (item->pSlot && broken.empty()) broken = "a flying item still names a slot";
    });
    if (launcher.pChain->pItem) {
        hold(launcher.pChain->pItem, "the claw");
        // The claw and the slots hold items by pointer, so a parent here would mean a list has the
        // item too.
        if (launcher.pChain->pItem->parent && broken.empty()) broken = "the claw's item is also in a list";
    }
    if (!controller->level) return broken;
    for (Track* track : controller->level->getTracks())
        forEachChild<TrainSet>(*track->trainSets, [&](TrainSet* set) {
            forEachChild<Train>(*set->trains, [&](Train* train) {
                forEachChild<Car>(*train->cars, [&](Car* car) {
                    forEachChild<CargoSlot>(car->slots, [&](CargoSlot* slot) {
                        if (!slot->pItem) return;
                        hold(slot->pItem, "a slot");
                        if (broken.empty() && slot->pItem->pSlot != slot) broken = "a slot's item names another slot";
                        if (broken.empty() && slot->pItem->parent) broken = "a slot's item is also in a list";
                    });
                });
            });
        });
    return broken;
}

// Depths must not increase along the list, and equal neighbours are allowed: 5, 3, 3, 1 passes,
// while 5, 1, 3 is reported at index 2.
std::string LevelSimulation::checkDepthOrder() {
    const std::vector<DepthSortedRenderable*>& list = controller->depthManager->depthList;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->depthManager != controller->depthManager) return "a listed object names another depth manager";
        if (i > 0 && list[i - 1]->depth < list[i]->depth)
            return "depth list out of order at " + std::to_string(i) + ": " + std::to_string(list[i - 1]->depth) +
                   " before " + std::to_string(list[i]->depth);
    }
    return "";
}

std::string LevelSimulation::checkBudgets() {
    const GameController& s = *controller;
    if (s.trainsSent > s.trainsTotal) return "trains sent " + std::to_string(s.trainsSent) + " of " + std::to_string(s.trainsTotal);
    if (s.slotsCreated > s.slotBudget) return "slots created beyond the budget";
    // Sets on other tracks may still be adding wagons when the last train takes what is left of the budget,
    // so the slots on the tracks are not bounded by it; the progress shown is, and it follows the slots done.
    const float expected = s.slotBudget > 0 ? std::min(float(s.slotsDone) / float(s.slotBudget), 1.0f) : 0.0f;
    // The comparison is exact, with no tolerance, so the game's progress must come out of the same
    // float arithmetic as the line above.
    if (s.progress != expected && !(s.slotBudget == 0 && s.progress == 0))
        return "progress " + std::to_string(s.progress) + " for " + std::to_string(s.slotsDone) + " slots done";
    return "";
}

}  // namespace simtest
