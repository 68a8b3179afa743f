/*
 * Runs one level from set-up to close and builds the layers its objects live in. After startGame
 * schedules the set-up, onStateChange does each state's work on entry and usually schedules the
 * next state with a delay; play and the lost state instead wait for a gotoState from elsewhere.
 * Each frame tickContents recounts the slots before the play step. Much of the rest answers play
 * objects that reach the screen through PlayLevel, some of it before a level object exists.
 */
#include "game/level/GameController.h"

#include <algorithm>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/GroupNode.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/QelAudio.h"
#include "engine/media/QelInput.h"
#include "engine/media/VirtualSize.h"
#include "frontend/app/ScreenFader.h"
#include "frontend/widgets/TextLabel.h"
#include "game/app/Game.h"
#include "game/cargo/Launcher.h"
#include "game/level/DepthManager.h"
#include "game/level/GameSound.h"
#include "game/level/HUD.h"
#include "game/level/LevelBase.h"
#include "game/level/MousePointer.h"
#include "game/level/SpeechArrow.h"
#include "game/screens/ContextBearMessage.h"
#include "game/screens/ContextLevelComplete.h"
#include "game/worldmap/WorldManager.h"
#include "language/Language.h"

namespace {

void playResourceSound(const std::u16string& name) {
    GameSound::play(name.c_str());
}

QelAudio* audio() {
    return qel ? qel->pQelAudio : nullptr;
}

void fadeMusic(float volume, double seconds) {
    if (QelAudio* a = audio()) a->fadeMusic(volume, seconds);
}

}  // namespace

GameController::SoundPlayer GameController::playSound = playResourceSound;

GameController::GameController() {
    cargoStats.init();
    mousePointer = std::make_unique<MousePointer>();
    customPointer = mousePointer.get();
    buildLayers();
    // Comes last because the PlayLevel getters hand out what buildLayers creates; getWorldCamera,
    // for one, dereferences worldLayer.
    PlayLevel::setCurrent(this);
}

void GameController::buildLayers() {
    worldLayer = new Context();
    appendChild(worldLayer);
    levelGroup = new GroupNode();
    depthManager = new DepthManager();
    launcher = new Launcher();
    flightGroup = new GroupNode();
    effectsGroup = new GroupNode();
    tipArrow = new SpeechArrow();
    // The casts give the braced list one element type, which the loop needs; the order here is the
    // order of the world layer's children.
    for (QelBase* child : {levelGroup, static_cast<QelBase*>(depthManager), static_cast<QelBase*>(launcher),
                           flightGroup, effectsGroup, static_cast<QelBase*>(tipArrow)})
        worldLayer->appendChild(child);
    hudLayer = new Context();
    appendChild(hudLayer);
    hudLayer->appendChild(new HUD(true));
    messageLabel = new TextLabel(0, 100, 0, u"", getGlobal() ? getGlobal()->pFontLarge : nullptr, 0xFFFFFFFFu);
    messageLabel->fadeIn = 0.25;
    messageLabel->fadeOut = 0.25;
    // enterLostState writes to this label through the kept pointer, so it must not remove itself
    // once its text has run out.
    messageLabel->autoRemove = false;
    hudLayer->appendChild(messageLabel);
}

GameController::~GameController() {
    // Saving has to come before destroyChildren, while the objects to be written still exist.
    if (state == STATE_PLAYING) save();
    // Each pointer is cleared only if it still names this screen, so a successor that is already
    // in place is left alone.
    if (Game* game = getGame(); game && game->gameController == this) game->gameController = nullptr;
    if (PlayLevel::getCurrent() == this) PlayLevel::setCurrent(nullptr);
    // The layers go before the pointer and the statistics, so that slots leaving the statistics find them.
    destroyChildren();
    // This points at the object mousePointer owns. Members are destroyed before the base classes,
    // which would otherwise be left with a stale address.
    customPointer = nullptr;
}

void GameController::startGame() {
    logMethod("GameController::startGame", format(u"Starting level %d.", WorldManager::getCurrentLevel()));
    gotoState(STATE_SETUP, 0.001);
    fadeMusic(0, 1.0);
    if (Game* game = getGame(); game && game->pContextManager) {
        game->pContextManager->pFader->amount = 1;
        game->pContextManager->pFader->target = 1;
    }
}

// Schedules no state, unlike startGame: the flow goes on from the state the screen already has.
void GameController::continueGame() {
    logMethod("GameController::continueGame", format(u"Continuing level %d.", WorldManager::getCurrentLevel()));
    fadeMusic(0, 1.0);
    Game* game = getGame();
    if (game && game->gameConfiguration.bInGameMusic && audio()) audio()->setMusic(currentMusic);
}

void GameController::tickContents(double time, double dt) {
    if (state != STATE_CREATED) {
        // The counts are rebuilt from zero each frame, so no slot is carried over from the frame
        // before, and the play step starts from the current ones.
        cargoStats.reset();
        if (level) level->registerSlots();
        updateGame(time, dt);
    }
    Context::tickContents(time, dt);
}

// The delays from set-up to play add up to 1.0 + 0.25 + 1.5 = 2.75, those from the win to the
// close request to 3.0 + 0.5 + 1.5 = 5.0. A new state needs a case here that schedules its
// successor, or the flow stops in it.
void GameController::onStateChange() {
    switch (state) {
    case STATE_SETUP:
        setupLevel();
        gotoState(STATE_TIP, 1.0);
        break;
    case STATE_TIP:
        enterTipState();
        gotoState(STATE_WHISTLE, 0.25);
        break;
    case STATE_WHISTLE:
        playSound(u"whistle");
        gotoState(STATE_PLAYING, 1.5);
        break;
    case STATE_PLAYING:
        if (level && level->launchPoints.size() > 1) showLaunchPointHint();
        break;
    case STATE_LOST:
        enterLostState();
        break;
    case STATE_LOST_CLEARED:
        launcher->gotoState(Launcher::STATE_IDLE, 0);
        gotoState(STATE_FADE_OUT, 2.0);
        break;
    case STATE_WON:
        enterWonState();
        gotoState(STATE_RESULTS, 3.0);
        break;
    case STATE_RESULTS:
        pushScreen(new ContextLevelComplete());
        gotoState(STATE_FADE_OUT, 0.5);
        break;
    case STATE_FADE_OUT:
        if (Game* game = getGame()) {
            if (game->pContextManager) game->pContextManager->pFader->target = 1;
            if (game->gameConfiguration.bInGameMusic) fadeMusic(0, 1.0);
        }
        gotoState(STATE_CLOSE, 1.5);
        break;
    case STATE_CLOSE:
        closeRequested = true;
        break;
    default:
        break;
    }
}

void GameController::onTrainMissed() {
    // Once the level is won or lost its outcome stays.
    if (state == STATE_PLAYING && stateGoto == STATE_PLAYING) gotoState(STATE_LOST, 0);
}

void GameController::enterTipState() {
    if (!pendingTipScreen) return;
    Game* game = getGame();
    const bool tutorial = game && game->gameConfiguration.bTutorial;
    // A tip with the help toggle is shown only while the tutorial is on; one without it is always
    // shown.
    if (!pendingTipScreen->showHelpToggle || tutorial) {
        pendingTipScreen->build();
        // Ownership passes to pushScreen here, so the reset below deletes only a tip that was not
        // shown.
        pushScreen(pendingTipScreen.release());
    }
    pendingTipScreen.reset();
}

// Schedules no next state, so the level rests here until something else calls gotoState.
void GameController::enterLostState() {
    if (Game* game = getGame(); game && game->worldManager) game->worldManager->setMode(1);
    onLevelLost();
    if (qel && qel->pLanguage) messageLabel->setText(qel->pLanguage->getText(TextId::TRAINMISSED), 3.0, 0);
    fadeMusic(0, 1.0);
    playSound(u"toot2");
    playSound(u"loseRound");
}

void GameController::enterWonState() {
    if (Game* game = getGame(); game && game->worldManager) game->worldManager->setMode(2);
    // A launcher already idle or on its way there is not sent again.
    if (launcher->stateGoto != Launcher::STATE_IDLE) launcher->gotoState(Launcher::STATE_IDLE, 0);
    fadeMusic(0, 0.5);
    // Taken from the world layer's clock, as startTime is, so that the two can be subtracted.
    endTime = worldLayer->time;
    playSound(u"winRound");
}

void GameController::showLaunchPointHint() {
    Global* global = getGlobal();
    const bool touch = qel->pQelInput && qel->pQelInput->inputMode == QelInput::TOUCH;
    // The height is made signed before the subtraction because the result is normally negative: a
    // height of 768 gives 4 - 384 = -380.
    const float y = float(4 - int32_t(currentVirtualSize().height) / 2);
    const std::u16string text =
        qel->pLanguage ? qel->pLanguage->getText(touch ? TextId::IOS_SPACETOCYCLE : TextId::SPACETOCYCLE) : u"";
    auto* hint = new TextLabel(0, y, 0, text, global ? global->pFontMediumOutline : nullptr, 0xFFFFFFFFu);
    hint->textFlags += 0x80;
    hint->delay = 1.0;
    hint->shadowed = false;
    hint->fadeIn = 0.25;
    hint->fadeOut = 0.25;
    hint->lifetime = 10.0;
    // No pointer to the hint is kept, so it has to remove itself.
    hint->autoRemove = true;
    hudLayer->appendChild(hint);
}

// Takes the screen over in either case; the caller must not use it afterwards, as it may already
// be destroyed.
void GameController::pushScreen(Context* screen) {
    Game* game = getGame();
    if (game && game->pContextManager) {
        game->pContextManager->push(screen);
        return;
    }
    // Without a screen stack nothing would show or delete the screen.
    screen->destroy();
}

void GameController::onDeactivate(bool closing) {
    // A screen that is deactivated without closing keeps its sound.
    if (!closing) return;
    // Silences every playing channel, the level's music and effects included.
    if (QelAudio* a = audio()) {
        a->audioSystem().stopOutput();
        a->audioSystem().startOutput();
        // This is the audio object's own record of what plays, not this screen's currentMusic,
        // which continueGame starts again.
        a->currentMusic = nullptr;
    }
}

void GameController::onQELmodeChange(int32_t oldMode, int32_t newMode) {
    Context::onQELmodeChange(oldMode, newMode);
    if (state != STATE_PLAYING) return;
    if (oldMode == MODE_OK && newMode == PAUSED) save();
    // Play moves on from the moment saved at the pause, so that save no longer counts; the
    // destructor writes a new one if the level is left in play.
    if (oldMode == PAUSED && newMode == MODE_OK) {
        if (Game* game = getGame())
            game->profileManager.profiles[game->profileManager.currentProfile].bHasSavedGame = false;
    }
}

int32_t GameController::countDecorationsBelow(float depth) {
    return level ? level->countDecorationsBelow(depth) : 0;
}

// Without a level the answer is a diagonal of about unit length: 0.7071 squared is 0.5, twice
// over.
Vector3 GameController::getShadowDirection() {
    return level ? level->shadowDirection : Vector3(0.7071f, -0.7071f, 0);
}

ProfileData* GameController::getCurrentProfile() {
    Game* game = getGame();
    return game ? &game->profileManager.profiles[game->profileManager.currentProfile] : nullptr;
}

// The sum is capped at the budget: with 38 created and a budget of 40, a count of 4 gives 40.
void GameController::countCreatedSlots(int32_t count) {
    slotsCreated = std::min(slotsCreated + count, slotBudget);
}

Camera* GameController::getWorldCamera() {
    return worldLayer->camera;
}

Vector3 GameController::getWorldPointer() {
    return worldLayer->pointerPosition;
}

Vector3 GameController::getHudPointer() {
    return hudLayer->pointerPosition;
}

// The values are matched to the fields of PlayStats by position, so a change of order there must
// be repeated here.
PlayLevel::PlayStats GameController::getStats() const {
    return {shotsFired,  correctPlacements, incorrectPlacements, placementStreak, bonusesSpawned,
            bonusesCollected, slotBudget, startTime, endTime};
}

// Returns the streak after this placement: three correct ones give 1, 2, 3, a wrong one gives 0
// and the next correct one 1.
int32_t GameController::recordPlacement(bool correct) {
    if (!correct) {
        ++incorrectPlacements;
        return placementStreak = 0;
    }
    ++correctPlacements;
    return ++placementStreak;
}

void GameController::applyBonusFor(BonusTime which, double seconds) {
    // Indexed by BonusTime, so the order must match its enumerators. The end is replaced, not
    // extended: 5 seconds granted at 10 and again at 12 end at 17, not 20.
    double* const ends[] = {&slowUntil, &stopUntil, &reverseUntil};
    *ends[which] = time + seconds;
}

void GameController::updateHud(double t, double dt) {
    hudLayer->update(t, dt);
}
