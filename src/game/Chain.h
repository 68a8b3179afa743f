#pragma once
// The claw the launcher fires to grab wrong items and bonuses out of slots.
#include "engine/media/Renderable.h"

class Cargo;
class Launcher;

class Chain : public Renderable {
public:
    // At rest by its launcher.
    explicit Chain(Launcher* launcher) : pLauncher(launcher) {}

    Launcher* pLauncher = nullptr;  // the owner
    Cargo* pItem = nullptr;         // the item the claw carries
};
