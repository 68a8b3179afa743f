// The level screen's set-up: difficulty, budgets and drives, the level's colours, bonuses and wagons, the
// level design and the tip shown before play.
#include <algorithm>
#include <array>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/Camera.h"
#include "engine/media/QelInput.h"
#include "engine/media/Skin.h"
#include "engine/media/SoundStream.h"
#include "engine/media/VirtualSize.h"
#include "game/app/Game.h"
#include "game/cargo/Launcher.h"
#include "game/level/GameController.h"
#include "game/level/LevelBase.h"
#include "game/level/LevelScene.h"
#include "game/screens/ContextBearMessage.h"
#include "game/worldmap/WorldManager.h"
#include "language/Language.h"

namespace {

// Colours in play, by world: worlds 0-2, 3-5, 6-8, 9-11, then 12 and above.
const std::array<std::vector<int32_t>, 5> kWorldColours = {{
    {CargoKind::kRed, CargoKind::kYellow, CargoKind::kCyan},
    {CargoKind::kRed, CargoKind::kGreen, CargoKind::kBlue, CargoKind::kPink},
    {CargoKind::kOrange, CargoKind::kYellow, CargoKind::kBlue, CargoKind::kPink, CargoKind::kWhite},
    {CargoKind::kRed, CargoKind::kOrange, CargoKind::kYellow, CargoKind::kCyan, CargoKind::kBlue, CargoKind::kWhite},
    {CargoKind::kRed, CargoKind::kOrange, CargoKind::kYellow, CargoKind::kGreen, CargoKind::kBlue, CargoKind::kPink,
     CargoKind::kWhite},
}};

// A bonus type with its weight from the level that introduces it; that level's first three bonuses are of it.
struct BonusIntroduction {
    int32_t type;
    float weight;
    int32_t firstLevel;
};
constexpr BonusIntroduction kBonuses[] = {
    {CargoKind::kSlowBonus, 0.75f, 2},
    {CargoKind::kStopBonus, 0.5f, 3},
    {CargoKind::kReverseBonus, 0.5f, 5},
    {CargoKind::kWildcardBonus, 0.75f, 6},
    {CargoKind::kSpeedShotBonus, 0.5f, 7},
    {CargoKind::kFireballBonus, 0.4f, 9},
    {CargoKind::kColourBombBonus, 0.25f, 10},
};
constexpr int32_t kForcedBonusCount = 3;

// Wagons with one, two and three slots, each from the world that introduces it.
struct WagonIntroduction {
    // Number of slots, and at the same time the index into wagonWeights.
    int32_t kind;
    int32_t firstWorld;
};
constexpr WagonIntroduction kWagons[] = {{1, 0}, {2, 1}, {3, 3}};

// The tip before a level: title, text (and its touch-mode form), picture (none when empty).
struct LevelTip {
    // Matched exactly; a level without a row here gets a tip from showRandomTip.
    int32_t level;
    TextId title;
    TextId text;
    // Repeats the ordinary text id where touch needs no wording of its own.
    TextId touchText;
    // Resource name of a Skin. It may be empty but not null, as its first character is read.
    const char16_t* picture;
};
constexpr LevelTip kTips[] = {
    {0, TextId::TIPHOWTOPLAYTITLE, TextId::TIPHOWTOPLAY, TextId::TIPHOWTOPLAYTOUCH, u"howToPlay:0"},
    {1, TextId::TIPCHAINREACTIONTITLE, TextId::TIPCHAINREACTION, TextId::TIPCHAINREACTION, u"howToPlay:1"},
    {2, TextId::TIPBONUSSLOWTITLE, TextId::TIPBONUSSLOW, TextId::TIPBONUSSLOW, u"howToPlay:2"},
    {3, TextId::TIPBONUSSTOPTITLE, TextId::TIPBONUSSTOP, TextId::TIPBONUSSTOP, u"bonus:0"},
    {4, TextId::TIPDOUBLECARRIAGETITLE, TextId::TIPDOUBLECARRIAGE, TextId::TIPDOUBLECARRIAGE, u"car:2"},
    {5, TextId::TIPBONUSREVERSETITLE, TextId::TIPBONUSREVERSE, TextId::TIPBONUSREVERSE, u"bonus:1"},
    {6, TextId::TIPBONUSWILDCARDTITLE, TextId::TIPBONUSWILDCARD, TextId::TIPBONUSWILDCARD, u"bonus:2"},
    {7, TextId::TIPBONUSSPEEDSHOTTITLE, TextId::TIPBONUSSPEEDSHOT, TextId::TIPBONUSSPEEDSHOT, u"bonus:5"},
    {8, TextId::TIPLAUNCHERSPOTSTITLE, TextId::TIPLAUNCHERSPOTS, TextId::IOS_TIPLAUNCHERSPOTS, u"launcher:0"},
    {9, TextId::TIPBONUSFIREBALLTITLE, TextId::TIPBONUSFIREBALL, TextId::TIPBONUSFIREBALL, u"bonus:4"},
    {10, TextId::TIPBONUSCOLORBOMBTITLE, TextId::TIPBONUSCOLORBOMB, TextId::TIPBONUSCOLORBOMB, u"bonus:3"},
    {12, TextId::TIPTREBBLECARRIAGETITLE, TextId::TIPTREBBLECARRIAGE, TextId::TIPTREBBLECARRIAGE, u"car:3"},
    {21, TextId::TIPTWINTRACKSTITLE, TextId::TIPTWINTRACKS, TextId::TIPTWINTRACKS, u""},
};
// Levels above this one get no random tip.
constexpr int32_t kLastRandomTipLevel = 27;
// The numbered tips run from TIP1 to TIP17.
constexpr int32_t kRandomTipCount = 17;

// Worlds take these in turn: world 5 plays musicGame2, as 5 % 4 is 1.
const char16_t* const kLevelMusic[4] = {u"musicGame1", u"musicGame2", u"musicGame3", u"musicGame4"};

bool isTouchMode() {
    return qel && qel->pQelInput && qel->pQelInput->inputMode == QelInput::TOUCH;
}

std::u16string text(TextId id) {
    return qel && qel->pLanguage ? qel->pLanguage->getText(id) : u"";
}

SoundStream* findMusic(const char16_t* name) {
    return qel->pResourceManager->find<SoundStream>(true, name);
}

}  // namespace

// Gives the level its tuning from the level number and its design alone. Loading a saved game runs
// this first and then demands the same tuning from the file, so a random draw among these values
// would make good saves fail. The order counts: cargoStats is initialised before createLevel fills
// its tables, the drives are set before the tracks are built, and the scaling by track count has
// to wait until the tracks exist.
void GameController::setupLevel() {
    const int32_t levelNumber = WorldManager::getCurrentLevel();
    const int32_t lastLevel = WorldManager::getLastLevel();
    // Difficulty runs from 0 on the first level to 1 on the last. A last level of 0 would divide
    // by zero, and the clamp holds levels past the last one at 1.
    const float d = lastLevel == 0 ? 0.0f : std::clamp(float(levelNumber) / float(lastLevel), 0.0f, 1.0f);
    difficulty = d;
    levelMusic = findMusic(kLevelMusic[WorldManager::getCurrentWorld() % 4]);
    hurryMusic = findMusic(u"musicHurry");
    currentMusic = levelMusic;
    cargoStats.init();
    progress = 0;
    trainsSent = 0;
    // The conversion drops the fraction: a difficulty of 0.5 gives 4 trains, not 4.5. The slot
    // budget below goes from 40 to 200.
    trainsTotal = int32_t(3.0f + 3.0f * d);
    slotBudget = int32_t(40.0f + 160.0f * d);
    // 0 tells runBonusTimer to schedule its first turn without spawning anything.
    nextBonusTime = 0;
    bonusInterval = 17.0;
    trainSpeedMax = 1000;
    trainSpeedMin = -2000;
    dangerAssist = 0;
    mixedWagonChance = 0;
    slowUntil = stopUntil = reverseUntil = 0;
    sprintPush = 2500;
    refillFraction = 0.75f;
    // From the first level to the last these go from 250 to 400, 75 to 150, -1200 to -2000 and
    // 0.35 to 0.5.
    pushFar = 250.0f + 150.0f * d;
    pushNear = 75.0f + 75.0f * d;
    crowdPush = -1200.0f - 800.0f * d;
    sprintFraction = 0.35f + 0.15f * d;
    createLevel();
    const int32_t tracks = int32_t(level->getTracks().size());
    // Each track gets a full number of trains but the slot budget is shared. At difficulty 0.5,
    // two tracks make 8 trains for the same 120 slots, and pushNear falls from 112.5 to 56.25.
    if (tracks > 0) {
        trainsTotal *= tracks;
        pushNear /= float(tracks);
    }
    const float halfWidth = float(int32_t(currentVirtualSize().width) / 2);
    // The distance follows the screen's width and the level's scale: 1024 wide at scale 1 puts the
    // camera at z -512. The target below keeps its own z.
    worldLayer->camera->position = {0, 16, -halfWidth * level->scale};
    worldLayer->camera->target = {0, 16, worldLayer->camera->target.z};
    // -1 is no launch point's index, so none counts as current when nextLaunchPoint makes its
    // choice.
    launcher->launchPointIndex = -1;
    launcher->nextLaunchPoint();
}

// Can run again on the same screen, since a level that is already there is destroyed first. The
// tables are filled before the design is built, and the new level is initialised before it joins
// levelGroup.
void GameController::createLevel() {
    const int32_t levelNumber = WorldManager::getCurrentLevel();
    if (level) {
        level->destroy();
        level = nullptr;
    }
    applyLevelTables(levelNumber, WorldManager::getCurrentWorld());
    buildLevelObject(levelNumber);
    chooseTipScreen(levelNumber);
    // buildLevelDesign may give null for a number without a design; this has to come before the
    // first use of level below.
    if (!level) QEL_FATAL("GameController::createLevel", format(u"Level %d doesn't exist.", levelNumber));
    level->init();
    levelGroup->appendChild(level);
}

// Apart from wagon weight 0 this only switches entries on and clears none, so it counts on the
// cargoStats.init call in setupLevel having run first.
void GameController::applyLevelTables(int32_t levelNumber, int32_t world) {
    // Three worlds share a row: world 7 gives row 2 with five colours, and world 20 would give 6
    // but is held at row 4.
    for (int32_t kind : kWorldColours[size_t(std::min(world / 3, 4))]) cargoStats.enabledColours[size_t(kind)] = true;
    for (const BonusIntroduction& bonus : kBonuses) {
        // Weights build up over the levels while the forced type belongs to one level alone. Level
        // 6 can give slow, stop, reverse and wildcard bonuses, and only the wildcard is forced
        // there.
        if (levelNumber >= bonus.firstLevel) cargoStats.bonusWeights[size_t(bonus.type)] = bonus.weight;
        if (levelNumber == bonus.firstLevel) {
            cargoStats.forcedBonusType = bonus.type;
            cargoStats.forcedBonusCount = kForcedBonusCount;
        }
    }
    // No wagon has 0 slots, so this index must never be drawn.
    cargoStats.wagonWeights[0] = 0;
    for (const WagonIntroduction& wagon : kWagons)
        if (world >= wagon.firstWorld) cargoStats.wagonWeights[size_t(wagon.kind)] = 1.0f;
}

// Replaces the marker setupLevel worked out from the difficulty, so it has to run after that and
// before the design is built.
void GameController::buildLevelObject(int32_t levelNumber) {
    // The builders' tracks read the sprint marker while they are built.
    if (levelNumber == 0 || levelNumber == 2 || levelNumber == 12) sprintFraction = 0.5f;
    level = buildLevelDesign(levelNumber);
}

// Leaves pendingTipScreen either filled or empty on every path, so a tip from an earlier set-up
// cannot linger.
void GameController::chooseTipScreen(int32_t levelNumber) {
    const auto tip = std::find_if(std::begin(kTips), std::end(kTips),
                                  [&](const LevelTip& t) { return t.level == levelNumber; });
    if (tip == std::end(kTips)) {
        showRandomTip();
        return;
    }
    Game* game = getGame();
    // The how-to-play tip of level 0 belongs to the tutorial and is left out when that is switched
    // off.
    if (levelNumber == 0 && !(game && game->gameConfiguration.bTutorial)) {
        pendingTipScreen.reset();
        return;
    }
    setPendingTipScreen(text(tip->title), text(isTouchMode() ? tip->touchText : tip->text));
    // Has to follow setPendingTipScreen, which turns the toggle on for every tip.
    if (levelNumber == 0) pendingTipScreen->showHelpToggle = false;
    if (tip->picture[0]) pendingTipScreen->picture = qel->pResourceManager->find<Skin>(true, tip->picture);
}

// Any earlier pending screen is freed by the assignment. The new one starts without a picture
// being set here; chooseTipScreen adds it.
void GameController::setPendingTipScreen(const std::u16string& title, const std::u16string& tipText) {
    pendingTipScreen = std::make_unique<ContextBearMessage>();
    pendingTipScreen->title = title;
    pendingTipScreen->text = tipText;
    pendingTipScreen->showHelpToggle = true;
}

// The tip depends on the level number alone, so a level shows the same one each time it is set up.
void GameController::showRandomTip() {
    const int32_t levelNumber = WorldManager::getCurrentLevel();
    if (levelNumber > kLastRandomTipLevel) {
        pendingTipScreen.reset();
        return;
    }
    // Level 11 gives TIP12, level 17 wraps round to TIP1 and level 27 gives TIP11.
    const std::u16string key = format(u"TIP%d", levelNumber % kRandomTipCount + 1);
    std::u16string tipText;
    if (qel && qel->pLanguage) {
        tipText = qel->pLanguage->getTextByString(key, false);
        // The touch wording is used only if the language has one; otherwise the ordinary text
        // stands.
        if (isTouchMode() && qel->pLanguage->hasString(u"IOS_" + key))
            tipText = qel->pLanguage->getTextByString(u"IOS_" + key, false);
    }
    setPendingTipScreen(text(TextId::TIP), tipText);
}
