#pragma once
// The world map, the screen between the main menu and play: the fifteen worlds as stations along a railway
// route, the train marker that travels to the current level, the play and back buttons. It owns the game's
// progression: the level screen reports each level's outcome to it; it takes lives, ends the game, greets a
// new world, shows the ending after the last level and saves the user data whenever it comes back on top.
#include <array>
#include <cstdint>
#include <string>

#include "frontend/menus/ContextMenu.h"
#include "game/track/SplinePath.h"

class Ladder;
class Renderable;
class WorldMarker;

class WorldManager : public ContextMenu {
public:
    static constexpr int32_t kWorldCount = 15;

    // One world of the table: its level count and the route length its stages share.
    struct WorldRow {
        int32_t levels;
        float spacing;
    };
    static const std::array<WorldRow, kWorldCount> kWorlds;

    // Builds the map, registers itself as Game::worldManager and resumes a saved level.
    WorldManager();
    // Deletes a level screen still kept (which saves a level in play), then clears Game::worldManager.
    ~WorldManager() override;

    // A level's outcome, reported by the level screen: 1 lost (a life goes), 2 won (the profile moves to the
    // next level; enteredNewWorld tells whether that left the world).
    void setMode(int32_t mode);
    // A world was picked on the map: a new game at its first level, asked first when the game has a score.
    void enterWorld(int32_t firstLevel);
    // A new game in the current profile at the level; a kept level screen goes.
    void restartAtLevel(int32_t level);

    // Navigation, children, the marker's travel and its smoke.
    void tickContents(double time, double dt) override;
    // Menu music, the outcome of the level that closed, the ending, then the user data is saved.
    void onActivate(bool first) override;

    // "World w - stage s" for a level.
    static std::u16string getLevelName(int32_t level);
    // The name of the current profile's level.
    static std::u16string getCurrentLevelName();
    // The current profile's level.
    static int32_t getCurrentLevel();
    // The world of the current profile's level.
    static int32_t getCurrentWorld();
    // The stage inside its world of the current profile's level.
    static int32_t getCurrentStage();
    // The world and the stage inside it of a level; a negative level is fatal.
    static void level2WorldStage(int32_t level, int32_t& world, int32_t& stage);
    // The first level of a world.
    static int32_t firstLevelOf(int32_t world);
    // The route distance of a world's first stage.
    static float distanceOf(int32_t world);
    // Where on the route the marker stands for a level.
    static float targetDistance(int32_t level);
    // The number of the last level: the last world's first level plus its level count, minus 1.
    static int32_t getLastLevel();
    // The route's control points as the table gives them, before the 3.125 scale: point, handle.
    static void routePoint(int32_t index, Vector3& point, Vector3& tangent);

    Context* mapLayer = nullptr;  // a child: map picture, sleeper strip, markers, position marker
    ContextMenu* uiMenu = nullptr;  // a child: the HUD and the two buttons
    int32_t outcome = 0;
    bool enteredNewWorld = false;
    SplinePath route;
    Ladder* routeLadder = nullptr;  // child of mapLayer
    std::array<WorldMarker*, kWorldCount> markers{};  // children of mapLayer
    float travelFrom = 0;
    float travelTo = 0;
    float travelPosition = 0;
    float travelProgress = 0;
    Renderable* positionMarker = nullptr;  // child of mapLayer
    double smokeTimer = 0;
    double smokeInterval = 0.1;
    int32_t endingPage = -1;  // the next page of the ending to show, -1 when none is due

private:
    void buildRoute();
    void buildMarkers();
    void buildButtons();
    void resumeSavedLevel();
    void updateTravel(double dt);
    void updateSmoke(double dt);
    void startMenuMusic();
    void handleLoss();
    void handleWin();
    void enterHighScore();
    void showGameOver();
    void showEndingPage();
};
