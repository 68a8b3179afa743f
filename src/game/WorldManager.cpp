/*
 * Turns flat level numbers into worlds and stages and writes level outcomes into the current
 * profile. Levels, worlds and stages count from 0 inside, and only the displayed name adds 1. The
 * level itself lives in the profile, so the static getters look it up on each call.
 */
#include "game/WorldManager.h"

#include "engine/foundation/ErrorManager.h"
#include "engine/foundation/Qel.h"
#include "engine/foundation/TextUtils.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "language/Language.h"

namespace {

// Levels per world.
constexpr int32_t kWorldLevels[WorldManager::kWorldCount] = {4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 1};

// Null without an application object, so callers must test the result.
ProfileData* currentProfile() {
    Game* game = getGame();
    return game ? &game->profileManager.profiles[game->profileManager.currentProfile] : nullptr;
}

}  // namespace

WorldManager::WorldManager() {
    if (Game* game = getGame()) game->worldManager = this;
}

WorldManager::~WorldManager() {
    Game* game = getGame();
    if (!game) return;
    // The level screen goes while Game::worldManager is still set, so its destructor can still
    // find the pointer.
    if (game->gameController) delete game->gameController;
    // Another manager may have registered since; its pointer is left alone.
    if (game->worldManager == this) game->worldManager = nullptr;
}

void WorldManager::setMode(int32_t mode) {
    outcome = mode;
    ProfileData* profile = currentProfile();
    if (!profile) return;
    if (mode == 1) profile->lives.set(profile->lives.rekey() - 1);
    if (mode == 2) profile->advanceLevel();
}

std::u16string WorldManager::getLevelName(int32_t level) {
    int32_t world = 0, stage = 0;
    level2WorldStage(level, world, stage);
    // The plain pattern stands in when there is no language service. Level 9 is world 2, stage 1,
    // and shows as 3-2.
    const std::u16string pattern = qel && qel->pLanguage ? qel->pLanguage->getText(TextId::LEVELX) : u"%d-%d";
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

void WorldManager::level2WorldStage(int32_t level, int32_t& world, int32_t& stage) {
    int32_t first[kWorldCount] = {};
    for (int32_t w = 1; w < kWorldCount; ++w) first[w] = first[w - 1] + kWorldLevels[w - 1];
    // Searching from the last world down, the first start not above the level is its world. Starts
    // run 0, 4, 8, 12, 17, so level 13 gives world 3, stage 1.
    for (int32_t w = kWorldCount - 1; w >= 0; --w)
        if (first[w] <= level) {
            world = w;
            stage = level - first[w];
            return;
        }
    QEL_FATAL("WorldManager::level2WorldStage", format(u"Could not convert level %d.", level));
}

int32_t WorldManager::getLastLevel() {
    int32_t total = 0;
    for (int32_t levels : kWorldLevels) total += levels;
    // The table sums to 83 levels, and numbering from 0 makes the last one 82.
    return total - 1;
}
