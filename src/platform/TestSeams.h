#pragma once
// Switches that only the program's own tests set, read from the environment.

namespace platform {

// True when RIMO_LOG_FOR_TESTS is set: the program then logs what a test driving it from outside waits on
// before it acts (each screen that comes to the top, once its first frame there is drawn, and each change in
// how many keys and mouse buttons a frame reads as down), so that no key or click is sent before the game
// can take it and none is sent again before the game has seen the last one end.
bool loggingForTests();

}  // namespace platform
