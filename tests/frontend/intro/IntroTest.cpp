// The start-up screens: the splash's timing and the intro's timeline (each event once, also when a tick
// lands exactly on its time), the camera's pan over the backdrop, and the logo handed to the logo layer
// once, on closing, also when the intro is skipped.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/media/BlendCamera.h"
#include "engine/media/CameraMove.h"
#include "engine/media/Skin.h"
#include "frontend/MenuFixture.h"
#include "frontend/app/ScreenFader.h"
#include "frontend/intro/ContextIntro.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/loading/ContextSplash.h"
#include "frontend/widgets/FadeElement.h"
#include "frontend/widgets/TextLabel.h"
#include "language/Language.h"

namespace {

using frontendtest::MenuTest;

// Prepares what the intro works with: start pictures, the backdrop whose camera it pans, and the
// logo layer that receives the logo when it closes. Timeline tests call tickContents() with a
// clock of their own; the tests of opening, closing and skipping run through the stack.
class IntroTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        fe.addStartPictures();
        fe.global->pIntroBackdrop = std::make_unique<IntroBackdrop>();
        // An empty layer, so its child count tells how many logos were handed over.
        fe.global->pLogoLayer = std::make_unique<Context>();
    }
    Skin* skin(const std::u16string& name) { return fe.resources.find<Skin>(true, name); }
    std::u16string text(TextId id) { return fe.language.getText(id); }
    BlendCamera* camera() { return fe.global->pIntroBackdrop->blendCamera(); }
};

// One label as it first appeared: the clock of that tick and what it shows.
struct Appearance {
    double time;
    std::u16string text;
    float y;
    // Stored with the label's text and place, so one comparison covers all that an event sets up.
    double lifetime;
    bool large;
    // Compares the members exactly, doubles included. That works for the time because the expected
    // value is built with the time that was seen; the time itself is checked as a range.
    bool operator==(const Appearance&) const = default;
};

// Runs the intro's timeline from 0 in steps of dt until the clock passes `until`, noting every label that
// appears in the text layer.
std::vector<Appearance> runTimeline(ContextIntro& intro, double dt, double until, FontQuad* large) {
    // Ticks the intro without a stack and compares the labels alive now with those of the tick
    // before; a pointer that is new is an appearance. The last tick may lie past `until`: with
    // steps of 0.5 and 34.9 the clock ends at 35.
    std::vector<Appearance> seen;
    std::set<TextLabel*> present;
    double clock = 0;
    while (clock < until) {
        clock += dt;
        intro.tickContents(clock, dt);
        std::set<TextLabel*> now;
        for (BasicLink* node = intro.pTextLayer->firstChild; node; node = node->next) {
            auto* label = static_cast<TextLabel*>(node);
            // A label whose time is over may still hang in the layer for a while, so it is left
            // out by its flag.
            if (label->dead) continue;
            now.insert(label);
            if (!present.count(label))
                seen.push_back({clock, label->text, label->position.y, label->lifetime, label->font == large});
        }
        // Replaced and not added to, so a later label at the address of one that has gone is
        // counted as new.
        present = now;
    }
    return seen;
}

TEST_F(IntroTest, EveryEventFiresOnceInTheTickThatPassesItsTimeAlsoWhenTheTickLandsOnIt) {
    struct Expected {
        double time;
        TextId id;
        float y;
        double lifetime;
        bool large;
    };
    // In the order in which the labels are added; lines that share a time follow each other from
    // top to bottom.
    const Expected expected[] = {
        {2, TextId::INTRO11, 0, 3, true},      {6, TextId::INTRO21, 45, 8, false},
        {6, TextId::INTRO22, 15, 8, false},    {6, TextId::INTRO23, -15, 8, false},
        {6, TextId::INTRO24, -45, 8, false},   {15, TextId::INTRO31, 15, 5, false},
        {15, TextId::INTRO32, -15, 5, false},  {21, TextId::INTRO41, 45, 8, false},
        {21, TextId::INTRO42, 15, 8, false},   {21, TextId::INTRO43, -15, 8, false},
        {21, TextId::INTRO44, -45, 8, false},  {30, TextId::INTRO51, 0, 4, false},
    };
    // 0.5 lands exactly on every time; 0.3 and 0.7 pass them between ticks.
    for (double dt : {0.5, 0.3, 0.7}) {
        // The three runs share one backdrop camera. The check for a single pan after each run
        // holds only if no pan is left from the run before.
        fe.global->pIntroBackdrop->placeCamera(0);
        ContextIntro intro;
        std::vector<Appearance> seen = runTimeline(intro, dt, 34.9, fe.global->pFontLarge);
        // Fatal, because the loop below uses the same index for both lists.
        ASSERT_EQ(seen.size(), std::size(expected)) << dt;
        for (size_t i = 0; i < seen.size(); ++i) {
            const Expected& e = expected[i];
            // The event belongs to the first tick at or after its time. For time 2, steps of 0.7
            // show it at 2.1 with the tick before at 1.4, and steps of 0.5 show it at exactly 2.0
            // with 1.5 before.
            EXPECT_GE(seen[i].time, e.time) << dt << " " << i;
            EXPECT_LT(seen[i].time - dt, e.time) << dt << " " << i;
            EXPECT_EQ(seen[i], (Appearance{seen[i].time, text(e.id), e.y, e.lifetime, e.large})) << dt << " " << i;
        }
        EXPECT_EQ(camera()->countChildren(), 1) << "one pan, started once";
    }
}

TEST_F(IntroTest, StoryTextsAreCentredUnshadowedAndFadeInAndOut) {
    ContextIntro intro;
    // The arguments are height, lifetime, text and whether the large font is used; the large text
    // is white and the other black.
    intro.addText(45, 8, u"medium", false);
    intro.addText(0, 3, u"large", true);
    // Texts are appended, so the first one added is the first child.
    auto* medium = static_cast<TextLabel*>(intro.pTextLayer->firstChild);
    auto* large = static_cast<TextLabel*>(intro.pTextLayer->lastChild);
    for (TextLabel* label : {medium, large}) {
        EXPECT_EQ(label->textFlags, 21);
        EXPECT_FALSE(label->shadowed);
        EXPECT_EQ(label->fadeIn, 0.25);
        EXPECT_EQ(label->fadeOut, 0.5);
    }
    EXPECT_EQ(medium->color.value, 0xFF000000u);
    EXPECT_EQ(medium->font, fe.global->pFontMedium);
    EXPECT_EQ(large->color.value, 0xFFFFFFFFu);
    EXPECT_EQ(large->font, fe.global->pFontLarge);
}

TEST_F(IntroTest, TheCameraStartsHighPansHomeOverTwentyFiveSecondsAndTheLogoEndsTheTimeline) {
    auto* intro = new ContextIntro();
    fe.stack().push(intro);
    // One frame is enough for the stack to set the fader's target to open, while the amount has
    // hardly moved from shut.
    frame();
    EXPECT_EQ(intro->preHook, fe.global->pIntroBackdrop.get());
    EXPECT_EQ(intro->postHook, fe.global->pLogoLayer.get());
    EXPECT_FALSE(intro->showPointer);
    EXPECT_TRUE(intro->skipKeyCloses);
    EXPECT_FLOAT_EQ(fe.stack().pFader->target, 0) << "the stack opens the fader the intro shut";
    EXPECT_GT(fe.stack().pFader->amount, 0.9f);
    // The pan changes the height alone: z is -400 here and again in the target of the move below.
    EXPECT_FLOAT_EQ(camera()->homePosition.y, ContextIntro::kStartHeight);
    EXPECT_FLOAT_EQ(camera()->homePosition.z, -400);

    // The clock jumps straight to 15, over the events in between; the pan must be running by then.
    intro->tickContents(15, 0.1);
    auto* pan = static_cast<CameraMove*>(camera()->firstChild);
    ASSERT_NE(pan, nullptr);
    EXPECT_FLOAT_EQ(pan->position.y, 0);
    EXPECT_FLOAT_EQ(pan->position.z, -400);
    EXPECT_EQ(pan->duration, 25);

    intro->tickContents(35, 0.1);
    FadeElement* logo = nullptr;
    TextLabel* copyright = nullptr;
    for (BasicLink* node = intro->firstChild; node; node = node->next) {
        if (auto* element = dynamic_cast<FadeElement*>(node)) logo = element;
        if (auto* label = dynamic_cast<TextLabel*>(node)) copyright = label;
    }
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->pSkin, skin(u"logo:0"));
    EXPECT_FLOAT_EQ(logo->position.y, 140);
    EXPECT_EQ(logo->fadeIn, 0.5);
    ASSERT_NE(copyright, nullptr);
    EXPECT_EQ(copyright->text, text(TextId::COPYRIGHT));
    EXPECT_FLOAT_EQ(copyright->position.x, -390);
    EXPECT_FLOAT_EQ(copyright->position.y, -230);
    EXPECT_EQ(copyright->textFlags, 34);
    EXPECT_DOUBLE_EQ(copyright->delay, 0.9) << "a second's delay, one step of which has passed";

    intro->tickContents(40, 0.1);
    // At exactly 40 the intro stays open; the limit must be passed.
    EXPECT_FALSE(intro->closeRequested);
    intro->tickContents(40.05, 0.05);
    EXPECT_TRUE(intro->closeRequested) << "closes once past 40 seconds";
    frame();
    // Nothing lay under the intro, so the stack is empty once it has closed.
    EXPECT_EQ(fe.stack().getTop(), nullptr);
    // The logo outlives the intro by being handed to this layer.
    EXPECT_EQ(fe.global->pLogoLayer->countChildren(), 1);
}

TEST_F(IntroTest, SkippingEarlyLeavesOneLogoOverTheMenuTheCameraHomeAndNoLaterEvents) {
    // A screen below the intro, to show what is left on top after the skip.
    auto* menu = new Context();
    menu->deleteWhenClosed = true;
    fe.stack().push(menu);
    auto* intro = new ContextIntro();
    fe.stack().push(intro);
    // Three frames are a twentieth of a second, long before the first text at 2 seconds, so the
    // intro is skipped with its timeline still to come.
    frames(3);
    keyDown(ContextManager::kEscapeKey);
    // The key is held for one frame so that the stack sees the press.
    frame();
    keyUp(ContextManager::kEscapeKey);
    frames(2);
    EXPECT_EQ(fe.stack().getTop(), menu);
    Context& layer = *fe.global->pLogoLayer;
    ASSERT_EQ(layer.countChildren(), 1);
    auto* logo = static_cast<Renderable*>(layer.firstChild);
    EXPECT_EQ(logo->pSkin, skin(u"logo:0"));
    EXPECT_FLOAT_EQ(logo->position.y, 140);
    // The skip came before the pan could start, so closing itself must bring the camera down from
    // its starting height.
    EXPECT_FLOAT_EQ(camera()->homePosition.y, 0) << "the camera is home";
    EXPECT_EQ(camera()->countChildren(), 0) << "no pan begins";

    // Being covered hands nothing over; only closing does, and the logo goes first in the layer.
    auto* marker = new Renderable();
    layer.appendChild(marker);
    // Lives in the test and is not pushed; onDeactivate() is called by hand with false for being
    // covered and true for closing.
    ContextIntro covered;
    covered.onDeactivate(false);
    // Two are the logo from the skip above and the marker, so nothing was added.
    EXPECT_EQ(layer.countChildren(), 2);
    covered.onDeactivate(true);
    EXPECT_EQ(layer.countChildren(), 3);
    EXPECT_NE(layer.firstChild, marker);
}

TEST_F(IntroTest, TheHolidayEditionUsesItsLogoWhenTheDataHasOneAndThePlainLogoOtherwise) {
    fe.qel().bHoliday = false;
    EXPECT_EQ(ContextIntro::logoSkin(), skin(u"logo:0"));
    fe.qel().bHoliday = true;
    // With the flag set but no such picture loaded, the lookup must fall back and not return null.
    EXPECT_EQ(ContextIntro::logoSkin(), skin(u"logo:0")) << "no holiday logo is loaded: the plain one";
    // The choice is made anew at each call, so a picture added later is found without any reset.
    fe.addTexture(u"logoHoliday", {0xFF00C000u});
    EXPECT_EQ(ContextIntro::logoSkin(), skin(u"logoHoliday:0"));
    fe.qel().bHoliday = false;
}

TEST_F(IntroTest, TheSplashShowsTheMakersLogoOnBlackAndClosesAfterItsTimeOrOnAPress) {
    auto* splash = new ContextSplash();
    EXPECT_EQ(splash->clearColor.value, 0xFF000000u);
    EXPECT_FALSE(splash->showPointer);
    EXPECT_TRUE(splash->deleteWhenClosed);
    auto* logo = static_cast<FadeElement*>(splash->firstChild);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->pSkin, skin(u"vantorellogo:0"));
    EXPECT_EQ(logo->scaleMode, 1);
    // The logo's 2.5 seconds end a second before the splash does, which leaves plain black at the
    // end.
    EXPECT_EQ(logo->lifetime, 2.5);
    EXPECT_EQ(logo->fadeIn, 0.25);
    EXPECT_EQ(logo->fadeOut, 0.5);
    fe.stack().push(splash);
    // 3.5 seconds are 210 frames at 60 a second.
    frames(205);
    // 205 frames are about 3.42 seconds and 215 about 3.58, so both checks stand five frames away
    // from the limit and rounding in the clock does not decide them.
    EXPECT_EQ(fe.stack().getTop(), splash);
    frames(10);
    EXPECT_EQ(fe.stack().getTop(), nullptr);

    // A press during the fade-in dismisses it at once.
    fe.stack().push(new ContextSplash());
    // 0.05 seconds, well inside the quarter-second fade-in.
    frames(3);
    // The press is held for two frames and then lifted through the pointer that pressAt()
    // returned.
    TouchPoint* touch = pressAt(0, 0);
    frames(2);
    lift(touch);
    frame();
    EXPECT_EQ(fe.stack().getTop(), nullptr);
}

}  // namespace
