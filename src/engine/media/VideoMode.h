#pragma once
// One display size offered to the player, with the aspect ratio its text shows.
#include <cstdint>
#include <string>

#include "engine/foundation/objects/QelBase.h"

class VideoMode : public QelBase {
public:
    // Names the aspect ratio of width x height.
    VideoMode(int32_t width, int32_t height);

    // "WxH (N:D)" when the ratio has a name of its own, else "WxH".
    std::u16string toString() const;

    int32_t width;
    int32_t height;
    int32_t aspectNum;
    int32_t aspectDen;
};
