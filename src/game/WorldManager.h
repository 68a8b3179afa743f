#pragma once
// The world map, the screen between the main menu and play, and the owner of the game's progression: the
// level screen reports each level's outcome to it. It registers itself with the application object.
#include <cstdint>
#include <string>

#include "engine/media/Context.h"

class WorldManager : public Context {
public:
    static constexpr int32_t kWorldCount = 15;

    // Registers itself as Game::worldManager.
    WorldManager();
    // Deletes a level screen still kept, then clears Game::worldManager.
    ~WorldManager() override;

    // A level's outcome: 1 lost (a life goes), 2 won (the profile moves to the next level).
    void setMode(int32_t mode);
    // "World w - stage s" for a level.
    static std::u16string getLevelName(int32_t level);
    // The name of the current profile's level.
    static std::u16string getCurrentLevelName();
    // The current profile's level.
    static int32_t getCurrentLevel();
    // The world of the current profile's level.
    static int32_t getCurrentWorld();
    // The world and the stage inside it of a level; a negative level is fatal.
    static void level2WorldStage(int32_t level, int32_t& world, int32_t& stage);
    // The number of the last level: the last world's first level plus its level count, minus 1.
    static int32_t getLastLevel();

    int32_t outcome = 0;
};
