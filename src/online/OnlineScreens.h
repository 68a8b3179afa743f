#pragma once
// The online layer's screens in the front end's screen registry: the error report, the network wizard and
// the score upload.
class OnlineScreens {
public:
    // Registers the three factories; the program calls it before each engine start.
    static void registerAll();
};
