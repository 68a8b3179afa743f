#pragma once
// The screen of one level in play. It holds the play field and the heads-up display as two layers, runs
// the level's flow as a timed state machine (set-up, tip, whistle, play, lost or won, results, fade-out,
// close), sets the level up from the current profile's level, turns the player's input into one action per
// frame, applies the play rules every frame and serves the game objects (new trains, bonuses, scores,
// progress). The play-field objects reach it through the PlayLevel interface; its public fields are
// written by the level's own rules, the saved game and the tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/Context.h"
#include "game/cargo/CargoTypeStats.h"
#include "game/level/PlayLevel.h"

class Car;
class CargoSlot;
class ContextBearMessage;
class DepthManager;
class Launcher;
class LevelBase;
class MousePointer;
class Packet;
class QelBase;
class SoundStream;
class SpeechArrow;
class TextLabel;
class Track;

class GameController : public Context, public PlayLevel {
public:
    // Level flow states.
    enum FlowState : int32_t {
        STATE_CREATED = 0,
        STATE_SETUP = 1,
        STATE_TIP = 2,
        STATE_WHISTLE = 3,
        STATE_PLAYING = 4,
        STATE_LOST = 5,
        STATE_LOST_CLEARED = 6,
        STATE_WON = 7,
        STATE_RESULTS = 8,
        STATE_FADE_OUT = 9,
        STATE_CLOSE = 10,
    };

    // Builds the two layers with the play field's groups, the launcher, the tip arrow, the HUD and the
    // centre message, and makes itself the level in play (PlayLevel). The creator sets
    // Game::gameController.
    GameController();
    // Saves a level in play, clears Game::gameController and the level in play; the layers go with it.
    ~GameController() override;

    // Begins a new level: set-up after a moment, the front end's music out, the screen black at once.
    virtual void startGame();
    // Resumes a level that was left or loaded in play; its music starts again from the beginning.
    virtual void continueGame();
    // The play step of one frame with this screen's clock and step.
    virtual void updateGame(double t, double dt);
    // The level's saved-game fields; written by the saved game.
    virtual void serialize(Packet& packet);

    // Writes the level in play to the current profile's saved game, replacing the file whole; sets the
    // profile's has-saved-game flag. False (logged, the old file kept) when the file cannot be written.
    bool save();
    // Reads the current profile's saved game into this freshly built screen; false when it cannot (missing,
    // for another level or damaged), and the creator then discards the screen. The has-saved-game flag is
    // cleared on disk before the file is read, so a file that fails is never tried again; one that is there
    // but cannot be read, or is damaged, is set aside (FileManager::rejectUserFile) before a save replaces it.
    bool load();
    // The saved game's bytes for the level in play: the level number, this screen's stream, the end marker.
    std::vector<uint8_t> saveToBytes();
    // Sets this freshly built screen up for the current profile's level and reads saved-game bytes into it,
    // as load does with the file's bytes; false when the bytes are for another level or damaged, or hold a
    // value play cannot give (logged).
    bool loadFromBytes(const std::vector<uint8_t>& bytes);

    // Difficulty, music, budgets and drives from the current profile's level, the level itself, the camera
    // and the launcher's first launch point.
    void setupLevel();
    // Colours, bonus and wagon weights, the level design and the tip screen for the current level; a level
    // without a design is a fatal error.
    void createLevel();
    // Sets inputAction from this frame's input: the first rule that applies wins.
    void handleInput();

    // A track asks for its next train; nothing unless playing and trains are left.
    void spawnTrain(Track* track) override;
    // Puts a bonus into a random open slot when the drawn slot is empty and the level has bonuses.
    void spawnBonus();
    // A score event: the floating text at the position ("+%d" when text is empty) and the points added to
    // the current profile's score, which never falls below 0.
    void addScore(float x, float y, float z, int32_t points, const std::u16string& text = u"");
    // A car whose slots are all served reports itself done: progress grows by its slots.
    void onCarDone(Car* car) override;
    // A train set's run-in ended: the launcher gets ready, the play clock starts, the music starts.
    void onTrainArrived() override;
    // On entering the lost state: the trains stop, the launcher goes idle, flying items go.
    void onLevelLost();
    // A slot reached the tunnel unserved: the level is lost, unless it is no longer being played (a won or
    // lost level keeps its outcome).
    void onTrainMissed() override;

    // Keeps a tip screen to show before play (replacing one kept before).
    void setPendingTipScreen(const std::u16string& title, const std::u16string& text);
    // A tip from the numbered tips for levels up to 27; none above.
    void showRandomTip();

    // Whether the HUD layer's pointer lies in the top-right corner where the HUD draws MENU.
    bool isPointerInPauseCorner() const;
    // Whether the throwing mouse button (left, right with the buttons swapped) went down in this frame.
    bool isPrimaryButtonPressed() const;

    // The slots the train with this number (0 first) of the level carries: growing from 0.75 to 1.33 times
    // the mean (budget / trains - 1), the last train taking what is left of the budget.
    int32_t trainSlotCount(int32_t trainNumber) const;
    // The delay to the next bonus for a 16-bit draw: uniform over [interval / 2, 3 interval / 2).
    static double bonusDelay(double interval, uint32_t draw16);
    // The hurry music above danger 0.95, the level music below 0.9 (in-game music on).
    void updateMusic(float danger);

    // The screen's overrides.
    void tickContents(double time, double dt) override;
    void onStateChange() override;
    void onDeactivate(bool closing) override;
    void onQELmodeChange(int32_t oldMode, int32_t newMode) override;

    // The level in play, as the play-field objects see it.
    DepthManager* getDepthManager() override { return depthManager; }
    int32_t countDecorationsBelow(float depth) override;
    float getSprintFraction() override { return sprintFraction; }
    float getRefillFraction() override { return refillFraction; }
    float getTrainSpeedMax() override { return trainSpeedMax; }
    float getTrainSpeedMin() override { return trainSpeedMin; }
    float getPushFar() override { return pushFar; }
    float getPushNear() override { return pushNear; }
    float getSprintPush() override { return sprintPush; }
    float getCrowdPush() override { return crowdPush; }
    float getMixedWagonChance() override { return mixedWagonChance; }
    double getClock() override { return time; }
    double getSlowUntil() override { return slowUntil; }
    double getStopUntil() override { return stopUntil; }
    double getReverseUntil() override { return reverseUntil; }
    Vector3 getShadowDirection() override;
    CargoTypeStats& getCargoStats() override { return cargoStats; }
    QelBase* getEffectsGroup() override { return effectsGroup; }
    QelBase* getFlightGroup() override { return flightGroup; }
    ProfileData* getCurrentProfile() override;
    void countCreatedSlots(int32_t count) override;
    void addScore(const Vector3& position, int32_t points, const std::u16string& text) override {
        addScore(position.x, position.y, position.z, points, text);
    }
    LevelBase* getLevel() override { return level; }
    Launcher* getLauncher() override { return launcher; }
    MousePointer* getMousePointer() override { return mousePointer.get(); }
    Camera* getWorldCamera() override;
    Vector3 getWorldPointer() override;
    Vector3 getHudPointer() override;
    int32_t getInputAction() override { return inputAction; }
    float getDangerAssist() override { return dangerAssist; }
    float getProgress() override { return progress; }
    PlayStats getStats() const override;
    void onShotFired() override { ++shotsFired; }
    int32_t recordPlacement(bool correct) override;
    void recordFireballFill() override { ++correctPlacements; }
    void breakStreak() override { placementStreak = 0; }
    void onBonusCollected() override { ++bonusesCollected; }
    void applyBonusFor(BonusTime which, double seconds) override;
    void requestClose() override { closeRequested = true; }
    void updateHud(double t, double dt) override;

    // How sounds are played: by name from the resources, once. Tests put their own in.
    using SoundPlayer = void (*)(const std::u16string& name);
    static SoundPlayer playSound;

    LevelBase* level = nullptr;             // child of levelGroup
    SpeechArrow* tipArrow = nullptr;        // sixth child of the world layer
    TextLabel* messageLabel = nullptr;      // child of the HUD layer
    Context* worldLayer = nullptr;          // first child: the play field
    Context* hudLayer = nullptr;            // second child: the heads-up display
    QelBase* levelGroup = nullptr;          // first child of the world layer
    DepthManager* depthManager = nullptr;   // second child of the world layer
    Launcher* launcher = nullptr;           // third child of the world layer
    QelBase* flightGroup = nullptr;         // fourth child of the world layer: thrown items
    QelBase* effectsGroup = nullptr;        // fifth child of the world layer: score texts, particle bursts
    float trainSpeedMax = 0;
    float trainSpeedMin = 0;
    float dangerAssist = 0;
    float mixedWagonChance = 0;
    double slowUntil = 0;
    double stopUntil = 0;
    double reverseUntil = 0;
    float pushFar = 0;
    float pushNear = 0;
    float sprintPush = 0;
    float crowdPush = 0;
    float sprintFraction = 0;
    float refillFraction = 0;
    int32_t shotsFired = 0;
    int32_t correctPlacements = 0;
    int32_t incorrectPlacements = 0;
    int32_t placementStreak = 0;
    int32_t bonusesSpawned = 0;
    int32_t bonusesCollected = 0;
    double startTime = 0;  // world-layer clock at the first train's arrival
    double endTime = 0;    // world-layer clock at the win
    CargoTypeStats cargoStats;
    std::unique_ptr<MousePointer> mousePointer;
    int32_t inputAction = ACTION_NONE;
    float difficulty = 0;
    float progress = 0;
    int32_t trainsTotal = 0;
    int32_t trainsSent = 0;
    int32_t slotBudget = 0;
    int32_t slotsCreated = 0;
    int32_t slotsDone = 0;
    double bonusInterval = 0;
    double nextBonusTime = 0;
    int32_t throwTipsLeft = 5;
    int32_t clawTipsLeft = 5;
    int32_t bonusTipsLeft = 5;
    CargoSlot* tipTarget = nullptr;                         // not owned
    std::unique_ptr<ContextBearMessage> pendingTipScreen;  // owned until pushed
    SoundStream* levelMusic = nullptr;                      // not owned
    SoundStream* hurryMusic = nullptr;                      // not owned
    SoundStream* currentMusic = nullptr;                    // not owned

private:
    void buildLayers();
    void enterTipState();
    void enterLostState();
    void enterWonState();
    void showLaunchPointHint();
    void pushScreen(Context* screen);
    void runBonusTimer(double t);
    void updateTutorialArrow();
    bool offerTip(CargoSlot* target, int32_t& budget, const std::u16string& text, uint32_t colour);
    void applyPlayingRules();
    bool isNextLaunchPointTouched() const;
    bool isClawTouched() const;
    void applyLevelTables(int32_t levelNumber, int32_t world);
    void buildLevelObject(int32_t levelNumber);
    void chooseTipScreen(int32_t levelNumber);
    // What reading a saved game came to: a level in play, a save of another level or layout (logged, the
    // file stays), or a damaged one.
    enum class SavedGameRead { Loaded, OtherLevel, Damaged };

    void prepareForSavedGame();
    SavedGameRead readSavedGame(const std::vector<uint8_t>& bytes);
    // Logs the damaged line and leaves the level to start afresh.
    SavedGameRead refuseDamaged();
    void abandonSavedGame();
    void serializeFields(Packet& packet);
    // The level's tuning as the set-up gives it, in one list.
    std::vector<double> tuning() const;
    // Whether the fields read from a saved game, and its train sets' counters, are ones play can give.
    bool holdsPlayValues() const;
    bool setsHoldPlayValues() const;
};
