#pragma once
// The world map's play button: starts the current level, or continues the level screen the game keeps.
#include "frontend/menus/MenuButton.h"

class WorldMapPlayButton : public MenuButton {
public:
    // An empty button at the place the world map gives; the caption follows the game every tick.
    WorldMapPlayButton(float x, float y, float z);
    ~WorldMapPlayButton() override = default;

    // The button's tick, then newGame and the caption: CONTINUELEVEL, PLAY at level 0, else PLAYNEXTLEVEL.
    void tick(double time, double dt) override;
    // The item, and its children only while highlighted.
    void render() override;
    // Pushes the level screen the game keeps and continues it, or, when there is none now, a new one and
    // starts it.
    void onClick() override;

    bool newGame = true;  // the game holds no level screen (as of the last tick)
};
