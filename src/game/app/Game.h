#pragma once
// The game's application object: the front end's application object with the two screens every piece of
// gameplay finds through it, the world map and the level in play, and the game's main menu as first screen.
#include "frontend/app/Global.h"

class GameController;
class PlayLevel;
class WorldManager;

class Game : public Global {
public:
    // The front end's part; no world map and no level screen yet.
    Game();
    // Deletes the level screen (which saves a level in play), then the world map, then the front end's part
    // saves the user data.
    ~Game() override;

    // Pushes the game's main menu; the screens pushed after it lie above it.
    void createFirstContexts() override;
    // The level screen as the play-field objects and the screens over it reach it; null while none exists.
    PlayLevel* getLevelScreen() const;

    WorldManager* worldManager = nullptr;      // the world map while it exists; it registers itself
    GameController* gameController = nullptr;  // the level screen while one exists; cleared by its destructor
};

// The application object as the game sees it; null while none exists or when it is not the game's.
Game* getGame();
