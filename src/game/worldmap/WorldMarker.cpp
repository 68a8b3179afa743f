/*
 * Each tick compares the station's first level with the current profile's highest level, and only
 * an open station reacts to the pointer. A press is handed to the world map, which decides about
 * the new game; the sparkles are children appended here, so the base class ticks and draws them.
 */
#include "game/worldmap/WorldMarker.h"

#include <cmath>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Context.h"
#include "engine/media/FontQuad.h"
#include "engine/media/QelInput.h"
#include "engine/media/Skin.h"
#include "frontend/menus/ContextMenu.h"
#include "game/app/Game.h"
#include "game/effects/FlareEmitter.h"
#include "game/worldmap/WorldManager.h"

WorldMarker::WorldMarker() {
    setup(qel->pResourceManager->find<Skin>(true, u"worldMapMarkers:1"), nullptr, nullptr, nullptr,
          nullptr);
    collisionSensitivity = 1.8f;
}

void WorldMarker::tick(double time, double dt) {
    Game* game = getGame();
    ProfileData* profile = game ? &game->profileManager.profiles[game->profileManager.currentProfile] : nullptr;
    // The comparison is inclusive: with firstLevel 20 the world opens once the highest level is
    // 20. Without a game there is no profile and the station stays locked.
    unlocked = profile && firstLevel <= profile->highestLevel.rekey();
    const auto* screen = static_cast<const Context*>(findContext());
    if (unlocked && screen) {
        if (!isPointInsideCollisionBounds(screen->pointerPosition)) {
            setScale(1.0f);
        } else {
            if (qel->pQelInput && qel->pQelInput->isAnyTouchPressed() && game->worldManager)
                game->worldManager->enterWorld(firstLevel);
            if (game->gameConfiguration.detail >= 1) {
                sparkleTimer += dt;
                if (sparkleTimer >= sparkleInterval) {
                    // Starting again from zero drops any overshoot, so a long frame gives one
                    // flare and not a burst.
                    sparkleTimer = 0;
                    appendChild(new FlareEmitter(position.x, position.y, position.z, 5, 50, 55, 0,
                                                 2 * float(M_PI), 1.0f, 0xFFFFFFFFu));
                }
            }
            // The sine swings the scale between 0.85 and 1.15, one full pulse taking 2 pi / 8,
            // about 0.79, of the time unit.
            setScale(1 + 0.15f * std::sin(8 * float(time)));
        }
    }
    QelBase::tick(time, dt);
}

void WorldMarker::render() {
    // The children come first, so the sparkles lie behind the sprite.
    QelBase::render();
    Renderable::render();
    if (!unlocked && !alwaysShowName) return;
    Global* global = getGlobal();
    if (!global || !global->pFontMediumOutline) return;
    const Vector3 anchor = nameAnchor(position);
    global->pFontMediumOutline->print(anchor.x, anchor.y, anchor.z, 0xFFFFFFFFu, 4, name);
}

Vector3 WorldMarker::nameAnchor(const Vector3& station) {
    return Vector3(station.x, station.y - 10, station.z);
}

void WorldMarker::getNavigationPoint(Vector3& point, int32_t index) {
    // A station offers a single point; (-1, -1, -1) answers any other index.
    if (index != 0) {
        point = Vector3(-1, -1, -1);
        return;
    }
    point = ContextMenu::worldToPointer(static_cast<const Context*>(findContext()), position);
}
