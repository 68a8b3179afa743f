// The level screen's play rules: the per-frame play step, the input actions and the services the game
// objects call.
#include <algorithm>
#include <cmath>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/QelAudio.h"
#include "engine/media/QelInput.h"
#include "engine/media/VirtualSize.h"
#include "game/app/Game.h"
#include "game/cargo/Cargo.h"
#include "game/cargo/CargoSlot.h"
#include "game/cargo/Chain.h"
#include "game/cargo/Launcher.h"
#include "game/effects/FloatingScoreText.h"
#include "game/level/GameController.h"
#include "game/level/LevelBase.h"
#include "game/level/SpeechArrow.h"
#include "game/screens/ContextPause.h"
#include "game/track/Car.h"
#include "game/track/Track.h"
#include "game/track/Train.h"
#include "game/track/TrainSet.h"
#include "game/worldmap/WorldManager.h"
#include "language/Language.h"

namespace {

// DirectInput codes of the keys the level reads.
constexpr int kKeyReturn = 0x1C;
constexpr int kKeySpace = 0x39;
constexpr int kKeyPause = 0xC5;
// Mouse buttons.
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr int kMiddleButton = 2;

// A touch on a launch point counts this close to it.
constexpr float kLaunchPointReach = 110.0f;
// The pause corner's extent from the top-right corner of the screen.
constexpr int32_t kPauseCornerWidth = 150;
constexpr int32_t kPauseCornerHeight = 40;

// Danger above which the trains count as close to the tunnel, and below which they no longer do.
constexpr float kHurryDanger = 0.95f;
constexpr float kCalmDanger = 0.9f;

// The tutorial arrow's colours.
constexpr uint32_t kClawTipColour = 0xFFFF8040u;
constexpr uint32_t kThrowTipColour = 0xFFFFECBFu;
constexpr uint32_t kBonusTipColour = 0xFFC0FF80u;

// Null until the engine and its input exist; the helpers below then report nothing as pressed.
QelInput* input() {
    return qel ? qel->pQelInput : nullptr;
}

// Bit 0x80 marks a key that is down. It has to be set in this frame's state and clear in the
// previous one, so a key held for many frames counts once.
bool keyPressed(int key) {
    QelInput* in = input();
    return in && (in->keyState[size_t(key)] & 0x80) && !(in->keyStatePrev[size_t(key)] & 0x80);
}

bool buttonPressed(int button) {
    QelInput* in = input();
    return in && in->mouseButtons[size_t(button)] && !in->mouseButtonsPrev[size_t(button)];
}

bool contactPressed() {
    QelInput* in = input();
    return in && in->isTouchPressed(0);
}

bool touchMode() {
    QelInput* in = input();
    return in && in->inputMode == QelInput::TOUCH;
}

bool swapMouse() {
    Game* game = getGame();
    return game && game->gameConfiguration.bSwapMouse;
}

bool inGameMusic() {
    Game* game = getGame();
    return game && game->gameConfiguration.bInGameMusic;
}

// An empty string when no language is loaded, so callers need no check of their own.
std::u16string text(TextId id) {
    return qel && qel->pLanguage ? qel->pLanguage->getText(id) : u"";
}

void switchMusic(SoundStream* music) {
    QelAudio* audio = qel ? qel->pQelAudio : nullptr;
    if (!audio) return;
    audio->fadeMusic(0, 0.5);
    audio->setMusic(music);
}

}  // namespace

// The pointers are updated before handleInput because its hit tests read their positions. Pausing
// is the one action carried out here; the rest stays in inputAction. The danger is read once and
// serves both the assist and the music.
void GameController::updateGame(double t, double) {
    worldLayer->updatePointer();
    hudLayer->updatePointer();
    handleInput();
    if (inputAction == ACTION_PAUSE) pushScreen(new ContextPause());
    runBonusTimer(t);
    if (Game* game = getGame(); game && game->gameConfiguration.bTutorial) updateTutorialArrow();
    const float danger = level ? level->getDanger() : 0.0f;
    // Above the hurry threshold the assist runs from 0.75 at difficulty 0 down to 0.5 at
    // difficulty 1; otherwise it is 0. Loading a saved game accepts just these two outcomes, so a
    // change to the formula has to be made there too.
    dangerAssist = danger > kHurryDanger ? 0.75f - 0.25f * difficulty : 0.0f;
    const int32_t trainSets = level ? level->countTrainSets() : 0;
    if (state == STATE_PLAYING) {
        // Won once every train has been sent and no train set is left on the tracks. The stateGoto
        // test keeps a change that is already pending from being requested again on the next
        // frame.
        if (trainsSent >= trainsTotal && trainSets == 0 && stateGoto != STATE_WON) gotoState(STATE_WON, 0);
        if (inGameMusic()) updateMusic(danger);
    } else if (state == STATE_LOST) {
        if (trainSets == 0 && stateGoto != STATE_LOST_CLEARED) gotoState(STATE_LOST_CLEARED, 0);
    }
}

// Two thresholds keep the music from flipping back and forth: at a danger of 0.92 neither branch
// applies and whichever stream is current plays on. currentMusic is also what onTrainArrived
// starts, so it has to follow each switch.
void GameController::updateMusic(float danger) {
    if (danger > kHurryDanger && currentMusic != hurryMusic) {
        currentMusic = hurryMusic;
        switchMusic(currentMusic);
    } else if (danger < kCalmDanger && currentMusic != levelMusic) {
        currentMusic = levelMusic;
        switchMusic(currentMusic);
    }
}

// The set-up leaves nextBonusTime at 0, which stands for "not scheduled yet". Each later turn
// draws a fresh delay, whether or not spawnBonus found a slot to fill.
void GameController::runBonusTimer(double t) {
    if (nextBonusTime >= t) return;
    // The first time the timer is due, right after the set-up, it only schedules.
    if (nextBonusTime > 0) spawnBonus();
    nextBonusTime = t + bonusDelay(bonusInterval, sharedRandom.next());
}

// Spreads the draw evenly from half the interval to one and a half times it. With an interval of
// 17 the delay runs from 8.5 up to just under 25.5, and a draw of 32768 gives 17. The draw is
// expected to be below 65536; the saved game's check on nextBonusTime relies on that upper bound.
double GameController::bonusDelay(double interval, uint32_t draw16) {
    const float shortest = float(interval / 2);
    const float longest = float(3 * interval / 2);
    const float r = float(draw16) / 65536.0f;
    return double(shortest + r * (longest - shortest));
}

// Shows at most one tip a frame, in order of priority: on level 0 a wrong item to take back comes
// before a throw, and level 2 has only the bonus tip. Other levels leave the arrow alone.
void GameController::updateTutorialArrow() {
    const int32_t levelNumber = WorldManager::getCurrentLevel();
    if (levelNumber == 0) {
        auto* wrongSlot = dynamic_cast<CargoSlot*>(cargoStats.findWrongItemSlot());
        if (offerTip(wrongSlot, clawTipsLeft, text(touchMode() ? TextId::TUTORIALTOUCH : TextId::TUTORIALRMB),
                     kClawTipColour))
            return;
        if (!launcher->pChain->pItem) {
            // An item already in flight decides the slot to point at; the loaded one counts only
            // when nothing is flying.
            auto* item = dynamic_cast<Cargo*>(flightGroup->firstChild);
            if (!item) item = launcher->getLoadedItem();
            auto* freeSlot = item ? dynamic_cast<CargoSlot*>(cargoStats.findSlotFor(*item)) : nullptr;
            if (offerTip(freeSlot, throwTipsLeft, text(touchMode() ? TextId::TUTORIALTOUCH : TextId::TUTORIALLMB),
                         kThrowTipColour))
                return;
        }
        // Reached when no tip was offered, so that the text of an earlier frame does not stay up.
        tipArrow->setText(u"");
    } else if (levelNumber == 2) {
        auto* bonusSlot = dynamic_cast<CargoSlot*>(cargoStats.findBonusSlot());
        if (offerTip(bonusSlot, bonusTipsLeft, text(TextId::TUTORIALRMBBONUS), kBonusTipColour)) return;
        tipArrow->setText(u"");
    }
}

// Returns true when this tip has claimed the frame, which stops the caller from trying the next
// one. The budget is the caller's own counter and is lowered in place. tipTarget is shared by all
// the tips and remembers only the latest slot, so going back to an earlier slot spends again.
bool GameController::offerTip(CargoSlot* target, int32_t& budget, const std::u16string& tipText, uint32_t colour) {
    if (budget <= 0 || !target) return false;
    // A new target spends the budget before the arrow shows, so a budget of n points at n - 1 slots.
    if (target != tipTarget) {
        tipTarget = target;
        --budget;
    }
    if (budget > 0) {
        tipArrow->setText(tipText);
        tipArrow->pointAt(target->boundsCentre.x, target->boundsCentre.y, target->boundsCentre.z);
        tipArrow->color = colour;
        tipArrow->arrow.color = colour;
    }
    return true;
}

// Leaves exactly one action per frame, the first that matches. The order matters for touch, where
// one contact could mean several things: the pause corner comes first, then another launch point,
// then an item to take back, and only what is left over is a throw.
void GameController::handleInput() {
    inputAction = ACTION_NONE;
    const bool contact = contactPressed();
    if ((contact || keyPressed(kKeyPause) || keyPressed(kKeyReturn)) && isPointerInPauseCorner())
        inputAction = ACTION_PAUSE;
    else if (touchMode() && contact && isNextLaunchPointTouched())
        inputAction = ACTION_NEXT_LAUNCH_POINT;
    else if (keyPressed(kKeySpace) || buttonPressed(kMiddleButton))
        inputAction = ACTION_NEXT_LAUNCH_POINT;
    else if (touchMode() && contact && isClawTouched())
        inputAction = ACTION_CLAW;
    else if (buttonPressed(swapMouse() ? kLeftButton : kRightButton))
        inputAction = ACTION_CLAW;
    else if (contact || isPrimaryButtonPressed())
        inputAction = ACTION_THROW;
}

// HUD coordinates have their origin at the screen's centre with y pointing up. On a 1024 by 768
// screen the corner is x above 362 and y above 344.
bool GameController::isPointerInPauseCorner() const {
    const VirtualSize size = currentVirtualSize();
    const Vector3& pointer = hudLayer->pointerPosition;
    return pointer.x > float(int32_t(size.width) / 2 - kPauseCornerWidth) &&
           pointer.y > float(int32_t(size.height) / 2 - kPauseCornerHeight);
}

bool GameController::isPrimaryButtonPressed() const {
    return buttonPressed(swapMouse() ? kRightButton : kLeftButton);
}

// The launch point in use never counts, so a touch near it falls through to the claw or the throw.
// With fewer than two points there is nothing to change to.
bool GameController::isNextLaunchPointTouched() const {
    if (!level || level->launchPoints.size() < 2) return false;
    const Vector3& pointer = worldLayer->pointerPosition;
    for (size_t i = 0; i < level->launchPoints.size(); ++i) {
        const Vector3 d = level->launchPoints[i] - pointer;
        // Compares squared distances, 110 * 110 = 12100, which spares the square root.
        if (d.x * d.x + d.y * d.y + d.z * d.z < kLaunchPointReach * kLaunchPointReach &&
            int32_t(i) != launcher->launchPointIndex)
            return true;
    }
    return false;
}

// True only over a visible slot that holds an item of the wrong kind. Empty and matched slots are
// passed over, so a touch on them still throws.
bool GameController::isClawTouched() const {
    Vector3 pointer = worldLayer->pointerPosition;
    for (CargoStatsSlot* open : cargoStats.openSlots) {
        auto* slot = dynamic_cast<CargoSlot*>(open);
        if (slot && slot->isPointInsideBounds(pointer, 2.0f) && slot->pItem && !slot->bHidden && !slot->isMatched())
            return true;
    }
    return false;
}

int32_t GameController::trainSlotCount(int32_t trainNumber) const {
    // The last train takes whatever remains, which evens out the rounding of the earlier ones.
    // Returning here also keeps a level with a single train from dividing by zero below.
    if (trainNumber >= trainsTotal - 1) return slotBudget - slotsCreated;
    const float mean = float(slotBudget) / float(trainsTotal) - 1.0f;
    const float fewest = 0.75f * mean;
    const float most = 1.33f * mean;
    return int32_t((fewest + (most - fewest) * float(trainNumber) / float(trainsTotal - 1)) + 0.5f);
}

// trainsSent goes up only at the end, so until then it is this train's number counted from 0. The
// plan is set before the set joins the track.
void GameController::spawnTrain(Track* track) {
    if (state != STATE_PLAYING || trainsSent >= trainsTotal) return;
    auto* trainSet = new TrainSet(nullptr);
    trainSet->plannedSlots = trainSlotCount(trainsSent);
    track->addTrainSet(trainSet);
    Train* train = trainSet->firstTrain();
    if (Car* first = train ? train->firstCar() : nullptr) first->trackFront = track->createLambda;
    ++trainsSent;
}

void GameController::spawnBonus() {
    if (!cargoStats.hasBonusWeights() || cargoStats.openSlots.empty()) return;
    // The check for empty openSlots above keeps this divisor from being 0.
    const size_t index = sharedRandom.next() % cargoStats.openSlots.size();
    auto* slot = dynamic_cast<CargoSlot*>(cargoStats.openSlots[index]);
    // A slot that holds an item gets nothing; the timer waits for its next turn.
    if (!slot || slot->pItem) return;
    slot->setItem(Cargo::createByType(cargoStats.pickBonusType()));
    ++bonusesSpawned;
}

// A given text replaces only what is shown; the profile receives the points either way. Without
// one, 50 points show as "+50". With no current profile the text still floats up but nothing is
// credited.
void GameController::addScore(float x, float y, float z, int32_t points, const std::u16string& scoreText) {
    const std::u16string shown = scoreText.empty() ? format(u"+%d", points) : scoreText;
    effectsGroup->appendChild(new FloatingScoreText(x, y, z, shown));
    if (ProfileData* profile = getCurrentProfile()) profile->addScore(points);
}

// Wagons can overshoot the planned slots, so slotsDone may pass the budget: 202 of 200 still gives
// a progress of 1.
void GameController::onCarDone(Car* car) {
    slotsDone += car->countSlots();
    if (slotBudget > 0) progress = std::min(float(slotsDone) / float(slotBudget), 1.0f);
}

// May run for every train. A launcher that is ready or about to be is left alone, and startTime is
// taken only while it is 0, so it keeps the first arrival's time.
void GameController::onTrainArrived() {
    if (launcher->state == Launcher::STATE_IDLE && launcher->stateGoto != Launcher::STATE_READY)
        launcher->gotoState(Launcher::STATE_READY, 0);
    if (startTime == 0) startTime = worldLayer->time;
    if (state == STATE_PLAYING && inGameMusic() && qel && qel->pQelAudio) qel->pQelAudio->setMusic(currentMusic);
}

// Halts the tracks and idles the launcher before clearing the items in flight. The loop relies on
// destroy taking each item out of the group; otherwise lastChild would never become null.
void GameController::onLevelLost() {
    if (level) level->stopAllTracks();
    if (launcher->stateGoto != Launcher::STATE_IDLE) launcher->gotoState(Launcher::STATE_IDLE, 0);
    while (flightGroup->lastChild) static_cast<QelBase*>(flightGroup->lastChild)->destroy();
}
