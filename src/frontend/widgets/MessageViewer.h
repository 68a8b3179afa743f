#pragma once
// A small scrolling log on screen: the online wizards append progress lines, and it shows the most recent
// ones one under another, optionally fading out a while after the last message. Every message is also
// written to the log. It draws its text itself at a fixed position, with no transform.
#include <cstdint>
#include <list>
#include <string>

#include "engine/foundation/maths/UColor.h"
#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"

class FontQuad;

class MessageViewer : public QelBase {
public:
    // Nine white lines, centred, wrapped to the virtual screen's width less 10, in the medium font.
    MessageViewer();
    ~MessageViewer() override = default;

    // Logs the text, wraps it and appends every coloured run of every line as a line of its own; the
    // oldest lines go once more than maxLines are kept.
    void addMessage(const std::u16string& text);
    // The opacity from the engine clock; no state machine and no children.
    void tick(double time, double dt) override;
    // The kept lines, oldest first, from origin on.
    void render() override;

    int32_t wrapWidth = 0;
    uint32_t maxLines = 9;
    Vector3 origin;
    float lineSpacing = 0;  // added to y after each line; negative goes down
    UColor colour{0xFFFFFFFFu};
    int32_t textFlags = 4;
    double showTime = 0;  // > 0: the lines fade out during the last second of this time after a message
    bool bottomAligned = false;
    bool dimOlderLines = false;
    bool suppressed = false;
    FontQuad* font = nullptr;  // not owned
    std::list<std::u16string> lines;
    double lastMessageTime = 0;
    float opacity = 0;
};
