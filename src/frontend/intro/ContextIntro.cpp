/*
 * Plays a fixed table of timed events. Each tick compares the screen's clock with the table and
 * passes the events just crossed to fire, which adds a text, starts a camera move on the shared
 * backdrop or shows the logo. onActivate sets the starting state of the fader and the camera. The
 * backdrop and the logo layer belong to Global and outlive this screen, so onDeactivate leaves
 * them as the menu needs them.
 */
#include "frontend/intro/ContextIntro.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Skin.h"
#include "engine/media/VirtualSize.h"
#include "frontend/app/Global.h"
#include "frontend/app/ScreenFader.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/widgets/FadeElement.h"
#include "frontend/widgets/TextLabel.h"

namespace {

using Event = ContextIntro::Event;

// The times depend on each other. Each text page's time plus its lifetime ends one second before
// the next step of texts or logo: 6 + 8 = 14, and the next page starts at 15. The pan runs from 15
// for 25 seconds and so ends at 40, which is kCloseTime. The lines of a page stand 30 units apart
// around the centre.
constexpr Event kEvents[] = {
    {2, ContextIntro::TEXT_LARGE, TextId::INTRO11, 0, 3},
    {6, ContextIntro::TEXT_MEDIUM, TextId::INTRO21, 45, 8},
    {6, ContextIntro::TEXT_MEDIUM, TextId::INTRO22, 15, 8},
    {6, ContextIntro::TEXT_MEDIUM, TextId::INTRO23, -15, 8},
    {6, ContextIntro::TEXT_MEDIUM, TextId::INTRO24, -45, 8},
    {15, ContextIntro::PAN_CAMERA, TextId::NULL_, 0, 25},
    {15, ContextIntro::TEXT_MEDIUM, TextId::INTRO31, 15, 5},
    {15, ContextIntro::TEXT_MEDIUM, TextId::INTRO32, -15, 5},
    {21, ContextIntro::TEXT_MEDIUM, TextId::INTRO41, 45, 8},
    {21, ContextIntro::TEXT_MEDIUM, TextId::INTRO42, 15, 8},
    {21, ContextIntro::TEXT_MEDIUM, TextId::INTRO43, -15, 8},
    {21, ContextIntro::TEXT_MEDIUM, TextId::INTRO44, -45, 8},
    {30, ContextIntro::TEXT_MEDIUM, TextId::INTRO51, 0, 4},
    {35, ContextIntro::SHOW_LOGO, TextId::NULL_, 0, 0},
};

// The logo's height over the centre: 100 units below the top edge.
float logoHeight() {
    // Positions count from the screen centre, so a virtual height of 480 gives 240 - 100 = 140.
    return currentVirtualSize().height / 2 - 100;
}

}  // namespace

ContextIntro::ContextIntro() {
    Global* global = getGlobal();
    preHook = global ? global->pIntroBackdrop.get() : nullptr;
    postHook = global ? global->pLogoLayer.get() : nullptr;
    deleteWhenClosed = true;
    skipKeyCloses = true;
    showPointer = false;
    pTextLayer = new QelBase();
    appendChild(pTextLayer);
}

std::span<const Event> ContextIntro::events() {
    return kEvents;
}

Skin* ContextIntro::logoSkin() {
    ResourceManager* resources = qel->pResourceManager;
    // No loading step makes a holiday logo, so the holiday edition falls back to the plain one.
    if (qel->bHoliday)
        if (Skin* holiday = resources->find<Skin>(false, u"logoHoliday:0")) return holiday;
    // Passing true makes a missing picture fatal, whereas the holiday lookup passes false and just
    // moves on to this line.
    return resources->find<Skin>(true, u"logo:0");
}

// The cast holds because the constructor puts Global's backdrop into preHook. It is null when
// there was no Global, so callers test it first.
IntroBackdrop* ContextIntro::backdrop() const {
    return static_cast<IntroBackdrop*>(preHook);
}

void ContextIntro::onActivate(bool first) {
    Context::onActivate(first);
    Global* global = getGlobal();
    if (global && global->pContextManager) {
        ScreenFader* fader = global->pContextManager->pFader;
        // With amount equal to target the fader has no way left to travel, so it is shut from the
        // first frame instead of closing gradually.
        fader->amount = 1;
        fader->target = 1;
    }
    if (backdrop()) backdrop()->placeCamera(kStartHeight);
}

void ContextIntro::onDeactivate(bool closing) {
    Context::onDeactivate(closing);
    // Covering the intro leaves everything as it is; only its end hands the logo over, so it is added once.
    if (!closing) return;
    if (postHook) {
        // A new picture is made because the one from showLogo is a child of this screen and goes
        // with it. This also covers an intro ended before 35 seconds, when showLogo has not run
        // yet.
        auto* logo = new Renderable();
        const Vector3 at(0, logoHeight(), 0);
        logo->setup(logoSkin(), &at, nullptr, nullptr, nullptr);
        postHook->prependChild(logo);
    }
    // Other screens share this camera; placing it also cancels a pan that is still running when
    // the intro is skipped.
    if (backdrop()) backdrop()->placeCamera(0);
}

void ContextIntro::tickContents(double time, double dt) {
    // An event fires when it lies after the previous clock value and not after the current one.
    // With time 6.01 and dt 0.02 the step covers 5.99 to 6.01 and the events at 6 fire; the next
    // step starts at 6.01 and does not repeat them. A long step fires everything it crossed, in
    // table order. This runs before the base class, so new children are ticked in the same step.
    for (const Event& event : kEvents)
        if (time >= event.time && time - dt < event.time) fire(event);
    if (time > kCloseTime) closeRequested = true;
    Context::tickContents(time, dt);
}

void ContextIntro::fire(const Event& event) {
    switch (event.kind) {
        case TEXT_LARGE:
        case TEXT_MEDIUM:
            addText(event.y, event.lifetime, Global::getText(event.text), event.kind == TEXT_LARGE);
            break;
        case PAN_CAMERA:
            // For this kind y is the destination and lifetime the duration: the camera travels
            // from kStartHeight, 424, to 0 in 25 seconds.
            if (backdrop()) backdrop()->moveCamera(event.y, event.lifetime);
            break;
        case SHOW_LOGO:
            showLogo();
            break;
    }
}

void ContextIntro::addText(float y, double lifetime, const std::u16string& line, bool large) {
    Global* global = getGlobal();
    FontQuad* font = global ? (large ? global->pFontLarge : global->pFontMedium) : nullptr;
    auto* label = new TextLabel(0, y, 0, line, font, large ? 0xFFFFFFFFu : 0xFF000000u);
    // Adds one bit to the label's default flags, the bit the high-score screen names
    // kVerticalCentre.
    label->textFlags |= 16;
    label->lifetime = lifetime;
    label->fadeIn = 0.25;
    label->fadeOut = 0.5;
    label->shadowed = false;
    pTextLayer->appendChild(label);
}

void ContextIntro::showLogo() {
    auto* logo = new FadeElement();
    const Vector3 at(0, logoHeight(), 0);
    logo->setup(logoSkin(), &at, nullptr, nullptr, nullptr);
    logo->fadeIn = 0.5;
    appendChild(logo);
    const VirtualSize size = currentVirtualSize();
    Global* global = getGlobal();
    // Ten units in from the lower left corner: a virtual screen of 800 by 480 gives (-390, -230).
    // The delay of 1 brings the line in after the logo has finished its half-second fade.
    auto* copyright = new TextLabel(10 - size.width / 2, 10 - size.height / 2, 0, Global::getText(TextId::COPYRIGHT),
                                    global ? global->pFontSmall : nullptr, 0xFF000000u);
    copyright->delay = 1;
    copyright->fadeIn = 0.25;
    // Assigned, not combined, so the label's default flags are replaced here.
    copyright->textFlags = 34;
    copyright->shadowed = false;
    appendChild(copyright);
}
