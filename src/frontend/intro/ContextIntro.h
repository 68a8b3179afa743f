#pragma once
// The story intro over the panning backdrop: texts appear page by page on a fixed timeline, the camera
// pans down the picture, the game logo arrives at the end, and the screen closes after 40 seconds. Escape,
// the skip key or a pointer press ends it at once; either way the logo stays over the main menu.
#include <cstdint>
#include <span>
#include <string>

#include "engine/media/Context.h"
#include "language/TextId.h"

class IntroBackdrop;
class Skin;

class ContextIntro : public Context {
public:
    enum EventKind : int32_t { TEXT_LARGE, TEXT_MEDIUM, PAN_CAMERA, SHOW_LOGO };

    // One step of the timeline: what happens when the screen's clock passes time.
    struct Event {
        double time;
        EventKind kind;
        TextId text;      // the texts
        float y;          // the texts' height; the camera's destination
        double lifetime;  // the texts' lifetime; the camera pan's duration
    };

    // The text layer as first child; the shared backdrop behind and the logo layer in front.
    ContextIntro();

    // Shuts the screen fader at once (the stack then opens it) and puts the camera at the top of the picture.
    void onActivate(bool first) override;
    // On closing: the game logo goes into the logo layer, over the main menu, and the camera returns home.
    void onDeactivate(bool closing) override;
    // Fires the events whose time the clock passed in this step, closes after the end, then the children.
    void tickContents(double time, double dt) override;

    // A centred story text in the text layer: large in white or medium in black, fading in and out.
    void addText(float y, double lifetime, const std::u16string& text, bool large);

    // The timeline, in order of time.
    static std::span<const Event> events();
    // The game logo's picture: "logoHoliday:0" in the holiday edition when the data has it, else "logo:0".
    static Skin* logoSkin();

    static constexpr double kCloseTime = 40.0;
    static constexpr float kStartHeight = 424.0f;

    QelBase* pTextLayer = nullptr;  // owned as the first child

private:
    void fire(const Event& event);
    void showLogo();
    IntroBackdrop* backdrop() const;
};
