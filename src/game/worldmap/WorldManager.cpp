/*
 * Runs the world map between levels: it shows the route and the worlds, moves a marker to the
 * profile's current level and resumes, restarts or ends a game. setMode() notes how a level ended
 * and changes the profile; the next onActivate() turns that into messages, high scores or restarts
 * and then clears it. Places on the map derive from two tables, kRoute for the curve and kWorlds
 * for levels and spacing, together with the level number in the profile, so changing that number
 * is enough to send the marker off.
 */
#include "game/worldmap/WorldManager.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/QelAudio.h"
#include "engine/media/QelInput.h"
#include "engine/media/Renderable.h"
#include "engine/media/Skin.h"
#include "engine/media/SoundStream.h"
#include "engine/media/VirtualSize.h"
#include "frontend/app/ScreenFader.h"
#include "frontend/highscores/ContextHighScores.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/widgets/TextLabel.h"
#include "game/app/Game.h"
#include "game/app/GameText.h"
#include "game/effects/SmokeEmitter.h"
#include "game/level/GameController.h"
#include "game/level/GameSound.h"
#include "game/level/HUD.h"
#include "game/screens/ContextBearMessage.h"
#include "game/track/Ladder.h"
#include "game/worldmap/ContextRestartConfirm.h"
#include "game/worldmap/WorldMapPlayButton.h"
#include "game/worldmap/WorldMarker.h"
#include "platform/UserFiles.h"

namespace {

// The route's control points and their handles; the route is the table scaled by kRouteScale.
constexpr float kRoute[22][4] = {
    {-103.9f, -10.3f, -71.0f, -12.0f}, {-23.6f, -27.4f, -1.5f, -34.5f},  {6.1f, -48.0f, 19.0f, -39.5f},
    {34.3f, -60.7f, 50.0f, -46.5f},    {59.6f, -79.8f, 62.5f, -91.5f},   {70.6f, -66.0f, 59.5f, -56.5f},
    {45.9f, -42.6f, 28.5f, -39.0f},    {-4.9f, -23.0f, -15.0f, -12.0f},  {-1.9f, 4.8f, -21.5f, 16.5f},
    {-57.8f, 14.5f, -76.0f, 15.0f},    {-101.1f, 30.7f, -80.0f, 55.0f},  {-23.9f, 29.5f, -3.0f, 25.0f},
    {42.9f, 4.2f, 57.0f, 11.0f},       {109.5f, -6.7f, 99.0f, 15.0f},    {95.7f, 20.1f, 85.0f, 22.0f},
    {66.4f, 18.7f, 60.0f, 31.0f},      {45.3f, 45.7f, 35.0f, 50.0f},     {21.3f, 29.7f, 14.0f, 48.0f},
    {-2.9f, 56.9f, -12.0f, 54.0f},     {-29.3f, 44.3f, -43.0f, 59.0f},   {-60.7f, 70.2f, -77.0f, 75.0f},
    {-106.0f, 75.0f, -106.0f, 75.0f}};
constexpr float kRouteScale = 3.125f;
constexpr UColor kLadderColour = 0xFFE9D28Cu;
constexpr double kTravelSpeed = 0.5;  // trips per second: every trip takes two seconds

// The pages of the ending: a title (or none) and the lines.
struct EndingPage {
    TextId title;
    std::vector<TextId> lines;
};
const EndingPage kEnding[] = {
    {TextId::WIN11, {TextId::WIN21, TextId::WIN31, TextId::WIN32, TextId::WIN33, TextId::WIN34}},
    {TextId::WIN11, {TextId::WIN41, TextId::WIN42}},
    {TextId::WIN61, {TextId::WIN51, TextId::WIN52, TextId::WIN53, TextId::WIN54}},
};
constexpr int32_t kEndingPages = int32_t(std::size(kEnding));

ProfileData* currentProfile() {
    Game* game = getGame();
    return game ? &game->profileManager.profiles[game->profileManager.currentProfile] : nullptr;
}

// Takes the screen over in either case: without a context manager it is destroyed here, so callers
// can pass a new object and forget it.
void push(Context* screen) {
    Game* game = getGame();
    if (game && game->pContextManager) game->pContextManager->push(screen);
    else screen->destroy();
}

}  // namespace

// The levels and the spacing of each world. The level counts add up to 83, so levels run from 0 to
// 82, and the spacings add up to 3105, where the last world's marker stands unless the route is
// shorter.
const std::array<WorldManager::WorldRow, WorldManager::kWorldCount> WorldManager::kWorlds = {{
    {4, 220}, {4, 220}, {4, 220}, {5, 220}, {5, 200}, {5, 240}, {6, 220}, {6, 220}, {6, 220},
    {7, 180}, {7, 160}, {7, 220}, {8, 220}, {8, 345}, {1, 0},
}};

WorldManager::WorldManager() {
    deleteWhenClosed = true;
    if (Game* game = getGame()) game->worldManager = this;
    mapLayer = new Context();
    appendChild(mapLayer);
    auto* picture = new Renderable();
    const Vector3 squash{1.0f, 0.8f, 1.0f};
    picture->setup(qel->pResourceManager->find<Skin>(true, u"worldMap:0"), nullptr, nullptr, &squash,
                   nullptr);
    mapLayer->appendChild(picture);
    uiMenu = new ContextMenu();
    appendChild(uiMenu);
    uiMenu->pNavigationOwner = this;
    uiMenu->appendChild(new HUD(false));
    // The markers are placed on the route, so it has to be built before them; positionMarker is
    // added after both and lies on top.
    buildRoute();
    buildMarkers();
    positionMarker = new Renderable();
    positionMarker->setup(qel->pResourceManager->find<Skin>(true, u"worldMapMarkers:0"), nullptr,
                          nullptr, nullptr, nullptr);
    mapLayer->appendChild(positionMarker);
    buildButtons();
    resumeSavedLevel();
}

WorldManager::~WorldManager() {
    Game* game = getGame();
    if (game && game->gameController) delete game->gameController;
    // Cleared only while it still points here, so that another manager registered in the meantime
    // stays known.
    if (game && game->worldManager == this) game->worldManager = nullptr;
}

// The table holds the handle as an absolute point, so the tangent is the difference: row 0 gives
// (32.9, -1.7), which buildRoute() scales to about (102.8, -5.3). The last row's handle equals its
// point and yields a zero tangent.
void WorldManager::routePoint(int32_t index, Vector3& point, Vector3& tangent) {
    const float* row = kRoute[index];
    point = Vector3(row[0], row[1], 0);
    tangent = Vector3(row[2] - row[0], row[3] - row[1], 0);
}

void WorldManager::buildRoute() {
    for (int32_t i = 0; i < int32_t(std::size(kRoute)); ++i) {
        Vector3 point, tangent;
        routePoint(i, point, tangent);
        route.points.push_back(point * kRouteScale);
        route.tangents.push_back(tangent * kRouteScale);
    }
    route.build();
    routeLadder = new Ladder();
    routeLadder->color = kLadderColour;
    routeLadder->build(route, route.length);
    mapLayer->appendChild(routeLadder);
}

void WorldManager::buildMarkers() {
    for (int32_t w = 0; w < kWorldCount; ++w) {
        auto* marker = new WorldMarker();
        marker->name = gameText(textIdAt(TextId::WORLD0, w));
        marker->distance = distanceOf(w);
        marker->firstLevel = firstLevelOf(w);
        marker->spacing = kWorlds[size_t(w)].spacing;
        marker->levelCount = kWorlds[size_t(w)].levels;
        Vector3 at;
        // The spacings are summed independently of the curve, so a sum beyond the route's end is
        // held at its end.
        route.pointAtDistance(std::clamp(marker->distance, 0.0f, route.length), at, nullptr, nullptr);
        marker->setup(nullptr, &at, nullptr, nullptr, nullptr);
        marker->alwaysShowName = w == kWorldCount - 1;
        mapLayer->appendChild(marker);
        addNavigationLink(marker);
        markers[size_t(w)] = marker;
    }
}

void WorldManager::buildButtons() {
    const VirtualSize screen = currentVirtualSize();
    // The origin is the centre of the screen: at 800 by 600, left is -230 and bottom is -300,
    // which puts the play button at y = -200 and the back button at -250.
    const float left = 170 - screen.width / 2, bottom = -screen.height / 2;
    uiMenu->addItem(new WorldMapPlayButton(left, 100 + bottom, 0));
    auto* back = new MenuButtonClose(left, 50 + bottom, 0, gameText(TextId::BACK), u"");
    back->setWidth(128);
    uiMenu->addItem(back);
}

void WorldManager::resumeSavedLevel() {
    Game* game = getGame();
    ProfileData* profile = currentProfile();
    if (!game || !profile || !profile->bHasSavedGame) return;
    const std::u16string path = profile->getSavedGamePath();
    // A missing file is not reported; one that is there but cannot be read goes to the load, which sets it
    // aside like a damaged one so that the next save does not replace it.
    if (!platform::pathExists(wstringToSystemUtf8(path))) return;
    logMethod("WorldManager::WorldManager", u"Found saved game. Loading...");
    // The controller is stored in game before load() runs, so a failed load has to delete it and
    // clear the pointer as well.
    game->gameController = new GameController();
    if (game->gameController->load()) {
        logMethod("WorldManager::WorldManager", u"...success.");
        return;
    }
    delete game->gameController;
    game->gameController = nullptr;
    logMethod("WorldManager::WorldManager", u"...failed!");
}

void WorldManager::tickContents(double time, double dt) {
    ContextMenu::tickContents(time, dt);
    updateTravel(dt);
    const float target = targetDistance(getCurrentLevel());
    // Comparing floats exactly works here because the same level yields the same value each time,
    // so a trip starts only when the target really moves.
    if (travelTo != target) {
        // A new trip starts where the marker stands, also in the middle of a trip.
        travelFrom = travelPosition;
        travelTo = target;
        travelProgress = 0;
    }
    updateSmoke(dt);
}

void WorldManager::updateTravel(double dt) {
    if (travelProgress >= 1) return;
    // The cap at 1 keeps a long frame from overshooting the target. On a trip from 660 to 704, one
    // second of travel gives progress 0.5 and position 682.
    travelProgress = std::min(1.0f, travelProgress + float(dt * kTravelSpeed));
    travelPosition = travelFrom + travelProgress * (travelTo - travelFrom);
    Vector3 at;
    route.pointAtDistance(travelPosition, at, nullptr, nullptr);
    const Vector3 raised{at.x, at.y - 10, at.z};
    // Four rocking swings per trip, level again at the end.
    const Vector3 roll{0, 0, 0.1f * std::sin(8.0f * float(M_PI) * travelProgress)};
    positionMarker->setup(nullptr, &raised, &roll, nullptr, nullptr);
    // The ladder was built over the full route at first; from here on it ends at the marker.
    routeLadder->build(route, travelPosition);
}

void WorldManager::updateSmoke(double dt) {
    Game* game = getGame();
    if (!game || game->gameConfiguration.detail < 1) return;
    smokeTimer += dt;
    if (smokeTimer < smokeInterval) return;
    // Reset to 0 rather than reduced by the interval, so a long frame gives one puff and not a
    // burst.
    smokeTimer = 0;
    const Vector3 chimney = positionMarker->local2world(Vector3(9, 15, 0));
    auto* smoke = new SmokeEmitter(chimney.x, chimney.y, chimney.z, 4, 1, 10, float(M_PI) / 2, float(M_PI) / 8, 0.6f,
                                   0xFFFFFFFFu);
    // Drawn behind the marker.
    mapLayer->insertChildBefore(smoke, positionMarker);
}

void WorldManager::setMode(int32_t mode) {
    outcome = mode;
    enteredNewWorld = false;
    ProfileData* profile = currentProfile();
    if (!profile) return;
    if (mode == 1) profile->lives.set(profile->lives.rekey() - 1);
    if (mode == 2) {
        // The world is read before and after the step, because only a change between the two calls
        // for a message: going from level 3 to 4 passes from world 0 to world 1, while 4 to 5
        // stays in world 1.
        const int32_t worldBefore = getCurrentWorld();
        profile->advanceLevel();
        enteredNewWorld = worldBefore != getCurrentWorld();
    }
}

void WorldManager::enterWorld(int32_t firstLevel) {
    ProfileData* profile = currentProfile();
    if (profile && profile->score.rekey() == 0) {
        restartAtLevel(firstLevel);
        return;
    }
    push(new ContextRestartConfirm(firstLevel));
}

void WorldManager::restartAtLevel(int32_t level) {
    Game* game = getGame();
    if (game && game->gameController) {
        delete game->gameController;
        game->gameController = nullptr;
    }
    ProfileData* profile = currentProfile();
    if (!profile) return;
    profile->resetGame();
    // Set after resetGame(), so the chosen level stands whatever the reset leaves there. If the
    // target changes with it, the marker sets off at the next tick.
    profile->level.set(level);
    GameSound::play(u"toot2");
}

void WorldManager::onActivate(bool first) {
    ContextMenu::onActivate(first);
    Game* game = getGame();
    if (game && game->pContextManager) {
        game->pContextManager->pFader->amount = 0;
        game->pContextManager->pFader->target = 0;
    }
    startMenuMusic();
    // Both handlers delete the finished level's controller and may push a screen. handleLoss() can
    // also change the level, so it has to run before the level is checked below.
    if (outcome == 1) handleLoss();
    if (outcome == 2) handleWin();
    // The last level was won (also in an earlier run): the ending, one page per activation.
    if (getCurrentLevel() > getLastLevel()) {
        // Score and level have to be entered before restartAtLevel() resets the profile. The
        // restart also brings the level back to 0, so this branch does not fire again when the map
        // is next activated.
        enterHighScore();
        restartAtLevel(0);
        endingPage = 0;
    }
    if (endingPage >= 0) showEndingPage();
    // Cleared so that coming back from a pushed screen does not handle the same result twice.
    outcome = 0;
    if (game) game->saveUserData();
}

void WorldManager::startMenuMusic() {
    QelAudio* audio = qel ? qel->pQelAudio : nullptr;
    auto* music = qel->pResourceManager->find<SoundStream>(false, u"musicMenu");
    // setMusic keeps a stream that is already the current music playing.
    if (audio && music) audio->setMusic(music);
}

void WorldManager::handleLoss() {
    Game* game = getGame();
    if (game && game->gameController) {
        delete game->gameController;
        game->gameController = nullptr;
    }
    ProfileData* profile = currentProfile();
    if (!profile || profile->lives.rekey() > 0) return;
    enterHighScore();
    // Goes back to the start of the world just lost, worked out before the reset: level 20 lies in
    // world 4, so the new game starts at level 17.
    restartAtLevel(firstLevelOf(getCurrentWorld()));
    showGameOver();
}

void WorldManager::handleWin() {
    Game* game = getGame();
    if (game && game->gameController) {
        delete game->gameController;
        game->gameController = nullptr;
    }
    const int32_t world = getCurrentWorld();
    // The last world gets no message. Level numbers past the last level also fall into it, so a
    // finished game goes to its ending without one.
    if (!enteredNewWorld || world >= kWorldCount - 1) return;
    auto* message = new ContextBearMessage();
    message->title = gameText(TextId::NEWWORLD);
    const bool touch = qel->pQelInput && qel->pQelInput->inputMode == QelInput::TOUCH;
    message->text = format(gameText(touch ? TextId::IOS_NEWWORLDTEXT : TextId::NEWWORLDTEXT),
                           gameText(textIdAt(TextId::WORLD0, world)));
    message->build();
    push(message);
    GameSound::play(u"extraLife");
    GameSound::playWithFrequency(u"toot", 1.5f);
}

void WorldManager::enterHighScore() {
    Game* game = getGame();
    ProfileData* profile = currentProfile();
    if (!game || !profile) return;
    const bool signedEntry = profile->unsignedMarks.rekey() == 0;
    game->lastHighScoreRank = game->gameConfiguration.addHighScore(profile->score.rekey(), profile->level.rekey(),
                                                                   signedEntry, profile->name.getText());
}

void WorldManager::showGameOver() {
    // Pushed first so that it lies under the message and appears when that closes.
    push(new ContextHighScores());
    Game* game = getGame();
    auto* message = new Context();
    message->preHook = game ? game->pIntroBackdrop.get() : nullptr;
    message->postHook = game ? game->pLogoLayer.get() : nullptr;
    message->duration = 5.0;
    message->skipKeyCloses = true;
    message->deleteWhenClosed = true;
    auto* label = new TextLabel(0, 0, 0, gameText(TextId::GAMEOVER), game ? game->pFontLarge : nullptr, 0xFFFFFFFFu);
    // Delay, lifetime and both fades add up to 4.75 seconds at most, so the label is done before
    // the screen's 5 seconds are over.
    label->delay = 1.0;
    label->lifetime = 3.0;
    label->fadeIn = 0.25;
    label->fadeOut = 0.5;
    message->appendChild(label);
    push(message);
}

void WorldManager::showEndingPage() {
    if (endingPage >= kEndingPages) {
        // The story is told: the score that ended it in the table.
        endingPage = -1;
        push(new ContextHighScores());
        return;
    }
    // The counter moves on as the page is picked, so the next activation finds the following one;
    // after pages 0 to 2 it stands at 3 and the branch above ends the story.
    const EndingPage& page = kEnding[endingPage++];
    auto* message = new ContextBearMessage();
    message->title = gameText(page.title);
    for (size_t i = 0; i < page.lines.size(); ++i) message->text += (i ? u"|" : u"") + gameText(page.lines[i]);
    message->build();
    push(message);
}

std::u16string WorldManager::getLevelName(int32_t level) {
    int32_t world = 0, stage = 0;
    // Worlds and stages count from 0 inside and from 1 on screen: level 13 is world 3, stage 1,
    // and reads 4-2 with the fallback pattern.
    level2WorldStage(level, world, stage);
    const std::u16string pattern = qel && qel->pLanguage ? gameText(TextId::LEVELX) : u"%d-%d";
    return format(pattern, world + 1, stage + 1);
}

std::u16string WorldManager::getCurrentLevelName() {
    return getLevelName(getCurrentLevel());
}

int32_t WorldManager::getCurrentLevel() {
    ProfileData* profile = currentProfile();
    return profile ? profile->level.rekey() : 0;
}

int32_t WorldManager::getCurrentWorld() {
    int32_t world = 0, stage = 0;
    level2WorldStage(getCurrentLevel(), world, stage);
    return world;
}

int32_t WorldManager::getCurrentStage() {
    int32_t world = 0, stage = 0;
    level2WorldStage(getCurrentLevel(), world, stage);
    return stage;
}

int32_t WorldManager::firstLevelOf(int32_t world) {
    int32_t first = 0;
    for (int32_t w = 0; w < world; ++w) first += kWorlds[size_t(w)].levels;
    return first;
}

float WorldManager::distanceOf(int32_t world) {
    float distance = 0;
    for (int32_t w = 0; w < world; ++w) distance += kWorlds[size_t(w)].spacing;
    return distance;
}

float WorldManager::targetDistance(int32_t level) {
    int32_t world = 0, stage = 0;
    level2WorldStage(level, world, stage);
    const WorldRow& row = kWorlds[size_t(world)];
    // Stages divide the stretch to the next world evenly: level 13 is one fifth into world 3, so
    // 660 + 220 * 0.2 = 704. The last world's spacing is 0, so levels past the end stay on its
    // marker.
    return distanceOf(world) + row.spacing * (row.levels == 0 ? 0.0f : float(stage) / float(row.levels));
}

void WorldManager::level2WorldStage(int32_t level, int32_t& world, int32_t& stage) {
    // Searching from the last world down finds the highest first level that is not above the given
    // one. Levels past the end land in the last world with a growing stage; only a negative level
    // matches nothing.
    for (int32_t w = kWorldCount - 1; w >= 0; --w)
        if (firstLevelOf(w) <= level) {
            world = w;
            stage = level - firstLevelOf(w);
            return;
        }
    QEL_FATAL("WorldManager::level2WorldStage", format(u"Could not convert level %d.", level));
}

int32_t WorldManager::getLastLevel() {
    // Levels count from 0, hence the -1: the last world starts at 82 and has one level, so the
    // result is 82.
    return firstLevelOf(kWorldCount - 1) + kWorlds[kWorldCount - 1].levels - 1;
}
