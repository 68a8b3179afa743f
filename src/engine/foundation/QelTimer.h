#pragma once
// The engine's frame timer; the frame pacing fills it in.

class QelTimer {
public:
    QelTimer() = default;
};
