// The stack's widgets and the timed texts: label and fade-element timing, the fader's pace and iris, the
// pointer's visibility, and the message box's layout and answer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frontend/FrontEndFixture.h"
#include "frontend/app/MenuPointer.h"
#include "frontend/app/ScreenFader.h"
#include "frontend/menus/ContextMessageBox.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/widgets/FadeElement.h"
#include "frontend/widgets/SquareButton.h"
#include "frontend/widgets/TextLabel.h"

namespace {

using frontendtest::FrontEnd;

// The alpha passed in is 0x80, not full, so a label that overwrote its alpha when it has no fades
// would be caught here.
TEST(TextLabel, ShowsAtOnceNeverFadesAndLivesLongByDefault) {
    TextLabel label(1, 2, 3, u"x", nullptr, 0x80FFFFFFu);
    EXPECT_TRUE(label.autoRemove);
    EXPECT_TRUE(label.shadowed);
    EXPECT_EQ(label.delay, 0);
    EXPECT_EQ(label.lifetime, 999999);
    EXPECT_EQ(label.textFlags, 5);
    // Ten steps of 1000 add up to an age of 10000, far beyond any normal display time yet well
    // under the 999999 lifetime, so the label must still be alive.
    for (int i = 0; i < 10; ++i) label.tick(0, 1000);
    EXPECT_EQ(label.color.value, 0x80FFFFFFu) << "without fades the creator's alpha stays";
    EXPECT_FALSE(label.dead);
}

// One tick of length dt and the state expected right after it. The rows are cumulative: they run
// in order on the same label, so changing or moving one shifts the expected ages of those below
// it.
struct AlphaStep {
    double dt;
    double age;
    int alpha;
    bool dead;
};

// Alpha is the faded share of 255 with the fraction cut off. At age 0.375 the 0.5 s fade-in gives
// 0.75 * 255 = 191.25, so 191; at age 1.75 the remaining 0.25 s of the 0.5 s fade-out gives 127.5,
// so 127.
TEST(TextLabel, FadesInAndOutOverItsLifetimeAndThenGoes) {
    TextLabel label(0, 0, 0, u"x", nullptr, 0xFFFFFFFFu);
    label.fadeIn = 0.5;
    label.fadeOut = 0.5;
    label.lifetime = 2;
    label.delay = 0.25;
    const AlphaStep steps[] = {
        {0.125, 0, 255, false},   // waiting: nothing ages
        {0.375, 0.375, 191, false},  // the delay runs out and the label ages by the whole step
        {0.125, 0.5, 255, false},  {1.0, 1.5, 255, false}, {0.25, 1.75, 127, false},
        {1.0, 2.0, 0, false},     // clamped to the lifetime
        {0.1, 2.0, 0, true},      // dead one tick later
    };
    for (const AlphaStep& s : steps) {
        label.tick(0, s.dt);
        EXPECT_DOUBLE_EQ(label.age, s.age) << s.age;
        EXPECT_EQ(label.color.getA(), s.alpha) << s.age;
        EXPECT_EQ(label.dead, s.dead) << s.age;
    }
    // The label died in the last row, so the flag is lowered by hand before the label is used
    // again.
    label.dead = false;
    label.setText(u"again", 1, 0);
    EXPECT_EQ(label.age, 0);
    // The fade-in of 0.5 s survives setText: 0.25 s into it the alpha is half of 255, cut to 127.
    // A label that kept its old age of 2 would be at its end instead.
    label.tick(0, 0.25);
    EXPECT_EQ(label.color.getA(), 127) << "shown again for the new lifetime";
}

// Two differences from TextLabel are pinned here: without fades the alpha is overwritten with 255
// rather than kept, and the age may run past the lifetime.
TEST(FadeElement, AgesWithoutClampAndIsForcedOpaqueWithoutFades) {
    FadeElement element;
    element.color = 0x40FFFFFFu;
    element.tick(0, 0.1);
    EXPECT_EQ(element.color.getA(), 255);

    FadeElement fading;
    fading.fadeIn = 1;
    fading.fadeOut = 1;
    fading.lifetime = 3;
    fading.delay = 0.5;
    fading.tick(0, 0.25);
    EXPECT_EQ(fading.age, 0);
    // The first tick left 0.25 s of delay. This one uses it up, yet the age grows by the full 0.75
    // rather than the 0.5 left over.
    fading.tick(0, 0.75);  // delay over, ages by the whole step
    EXPECT_DOUBLE_EQ(fading.age, 0.75);
    EXPECT_EQ(fading.color.getA(), 191);
    fading.tick(0, 1.75);
    EXPECT_DOUBLE_EQ(fading.age, 2.5);
    EXPECT_EQ(fading.color.getA(), 127);
    // The age passes the lifetime of 3 in this tick, but death is only decided on the following
    // one, as with the label.
    fading.tick(0, 1.0);
    EXPECT_DOUBLE_EQ(fading.age, 3.5) << "no clamp";
    EXPECT_FALSE(fading.dead);
    fading.tick(0, 0.1);
    EXPECT_TRUE(fading.dead);
}

TEST(ScreenFader, MovesOneUnitPerSecondWithoutOvershoot) {
    ScreenFader fader;
    fader.target = 1;
    // Sixty additions of a rounded 1/60 need not sum to exactly 1, hence the tolerance below. The
    // next tick must then land on the target exactly.
    for (int i = 0; i < 60; ++i) fader.tick(0, 1.0 / 60);
    EXPECT_NEAR(fader.amount, 1.0f, 1e-4f) << "closed in one second";
    fader.tick(0, 0.5);
    EXPECT_EQ(fader.amount, 1.0f);
    fader.target = 0.25f;
    fader.tick(0, 0.5);
    EXPECT_EQ(fader.amount, 0.5f);
    // A full step of 0.5 would go from 0.5 down to 0, so the fader has to stop at the target of
    // 0.25.
    fader.tick(0, 0.5);
    EXPECT_EQ(fader.amount, 0.25f);
}

// The outer radius is half the diagonal of the 800 by 480 screen plus a margin of 32, about 498.5,
// so an open iris lies wholly outside the picture.
TEST(ScreenFader, TheIrisShrinksAlongASineFromBeyondTheCorners) {
    const float outer = ScreenFader::outerRadius();
    EXPECT_NEAR(outer, std::sqrt(400.0f * 400.0f + 240.0f * 240.0f) + 32, 1e-3f);
    EXPECT_NEAR(ScreenFader::irisRadius(0), outer, 1e-3f);
    // The radius follows outer * (1 - sin(amount * 90 degrees)); halfway that is 1 - 0.7071 =
    // 0.2929.
    EXPECT_NEAR(ScreenFader::irisRadius(0.5f) / outer, 0.2929f, 1e-3f);
    EXPECT_NEAR(ScreenFader::irisRadius(1), 0, 1e-3f);
    EXPECT_NEAR(ScreenFader::irisRadius(2), 0, 1e-3f) << "clamped";
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<drawingtest::CapturingGpuDevice>();
        // The raw pointer has to be taken before the move, which leaves the local unique_ptr
        // empty; from then on the front end owns the device.
        recorder = device.get();
        fe.start(std::move(device));
    }
    void TearDown() override { fe.stop(); }

    // The box laid out; its frame is the first child.
    std::unique_ptr<ContextMessageBox> layoutBox(const std::u16string& message, const std::u16string& one,
                                                 const std::u16string& two, const std::u16string& title = u"") {
        // The texts must be set before layout(), which builds the children from them. An empty
        // button text means that button is not created and its pointer stays null.
        auto box = std::make_unique<ContextMessageBox>();
        box->message = message;
        box->button1Text = one;
        box->button2Text = two;
        box->title = title;
        box->layout();
        return box;
    }
    // The cast is unchecked and relies on layout() adding the frame before any other child.
    static SquareButton* frameOf(ContextMessageBox& box) { return static_cast<SquareButton*>(box.firstChild); }
    // Collects direct children only, in child order, which the tests rely on when they index the
    // result: the title first, then the message runs.
    static std::vector<TextLabel*> labelsOf(ContextMessageBox& box) {
        std::vector<TextLabel*> labels;
        for (BasicLink* node = box.firstChild; node; node = node->next)
            if (auto* label = dynamic_cast<TextLabel*>(node)) labels.push_back(label);
        return labels;
    }

    FrontEnd fe;
    drawingtest::CapturingGpuDevice* recorder = nullptr;
};

TEST_F(WidgetTest, TheIrisDrawsTwoStripsInHighDetailAndOneInLowDetailAndNothingWhenOpen) {
    ScreenFader& fader = *fe.stack().pFader;
    struct Case {
        float amount;
        bool highDetail;
        size_t strips;
    };
    const Case cases[] = {{0, true, 0}, {0.5f, true, 2}, {0.5f, false, 1}, {1, true, 2}};
    for (const Case& c : cases) {
        fader.amount = c.amount;
        fe.drawing.graphics->bHighDetail = c.highDetail;
        // Draws pile up in the recorder, so they are dropped here to count only those of this
        // render.
        recorder->draws.clear();
        fader.render();
        // An assertion rather than an expectation, because back() and front() below must not be
        // called on an empty list.
        ASSERT_EQ(recorder->draws.size(), c.strips) << c.amount;
        if (c.strips == 0) continue;
        EXPECT_FALSE(recorder->draws.back().state.alphaBlend) << "the solid ring is drawn opaque";
        if (c.strips == 2) {
            EXPECT_TRUE(recorder->draws.front().state.alphaBlend) << "the soft edge blends";
        }
    }
}

TEST_F(WidgetTest, ThePointerFollowsThePointerAndHidesInTouchModeInTheReleaseBuild) {
    MenuPointer& pointer = *fe.stack().pPointer;
    // The layer lives on this test's stack, so currentContext has to be cleared before the test
    // returns; otherwise TearDown would run with a dangling pointer.
    Context layer;
    fe.qel().currentContext = &layer;
    layer.pointerPosition = {12, -34, 5};
    struct Case {
        bool release;
        int mode;
        bool hidden;
        uint8_t alpha;
    };
    // The pointer is hidden only for touch in a release build. Touch in other builds shows it at
    // alpha 0x40, about a quarter, and the last row checks that mouse mode brings it back to full.
    const Case cases[] = {{true, QelInput::TOUCH, true, 0xFF},
                          {true, QelInput::MOUSE, false, 0xFF},
                          {false, QelInput::TOUCH, false, 0x40},
                          {false, QelInput::MOUSE, false, 0xFF}};
    for (const Case& c : cases) {
        fe.qel().bRelease = c.release;
        fe.input.inputMode = c.mode;
        pointer.tick(0, 0);
        EXPECT_EQ(pointer.hidden, c.hidden) << c.release << " " << c.mode;
        EXPECT_EQ(pointer.color.getA(), c.alpha) << c.release << " " << c.mode;
        // The layer's z of 5 is dropped; only x and y are followed.
        EXPECT_EQ(pointer.position, Vector3(12, -34, 0));
    }
    fe.qel().currentContext = nullptr;
}

TEST_F(WidgetTest, AnOkBoxIsWideSquareAndDismissedBySkipWithoutAnAnswer) {
    auto box = layoutBox(u"Hi", fe.language.getText(TextId::OK), u"");
    EXPECT_TRUE(box->deleteWhenClosed);
    EXPECT_TRUE(box->skipKeyCloses);
    ASSERT_NE(box->button1, nullptr);
    EXPECT_EQ(box->button2, nullptr);
    EXPECT_EQ(box->button1->position.x, 0) << "a single button is centred";
    SquareButton* frame = frameOf(*box);
    // The frame has a minimum width of 430, which a message as short as this one cannot reach by
    // itself.
    EXPECT_GE(frame->pSkin->width, 430);
    EXPECT_GE(frame->pSkin->width, frame->pSkin->height) << "never taller than wide";
    EXPECT_EQ(box->navigationLinks.countChildren(), 1);
}

// Buttons are 160 wide and centred on x = -85 and 85, so a pair spans -165 to 165 with a gap of
// 10. The second button keeps its place when alone, unlike a lone first button, which moves to the
// centre.
TEST_F(WidgetTest, ASecondButtonAloneStandsRightAndTwoButtonsFlankTheCentre) {
    auto single = layoutBox(u"Question?", u"", u"No");
    ASSERT_NE(single->button2, nullptr);
    EXPECT_EQ(single->button1, nullptr);
    EXPECT_EQ(single->button2->position.x, 85);
    auto both = layoutBox(u"Question?", u"Yes", u"No");
    EXPECT_EQ(both->button1->position.x, -85);
    EXPECT_EQ(both->button2->position.x, 85);
    EXPECT_FALSE(both->skipKeyCloses);
    EXPECT_EQ(both->button1->pSkin->width, 160);
    EXPECT_EQ(both->button1->position.y, both->button2->position.y);
}

TEST_F(WidgetTest, TheMessageIsLaidOutInColouredRunsCentredPerLineUnderAWideTitle) {
    // Medium glyphs are 8 wide plus one of spacing; the large title's are 12 plus one.
    auto box = layoutBox(u"ab\x1e{FF0000}cd", u"OK", u"", u"A title wider than the row of buttons");
    // The colour code splits the message into two labels and appears in neither text; the run
    // before it stays white.
    std::vector<TextLabel*> labels = labelsOf(*box);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0]->text, u"A title wider than the row of buttons");
    EXPECT_EQ(labels[0]->font, fe.global->pFontLarge);
    EXPECT_EQ(labels[1]->text, u"ab");
    EXPECT_EQ(labels[2]->text, u"cd");
    EXPECT_EQ(labels[1]->color.value, 0xFFFFFFFFu);
    EXPECT_EQ(labels[2]->color.value & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_EQ(labels[1]->textFlags, 3);
    // The line of four medium glyphs is about 36 wide and centred as a whole, so its first run
    // begins left of the centre and the second follows on the same height.
    EXPECT_LT(labels[1]->position.x, 0);
    EXPECT_GT(labels[2]->position.x, labels[1]->position.x);
    EXPECT_EQ(labels[1]->position.y, labels[2]->position.y);
    float titleWidth = 0;
    float titleHeight = 0;
    fe.global->pFontLarge->getTextSize(titleWidth, titleHeight, false, nullptr, 0, u"A title wider than the row of buttons");
    // Guards the premise of the test: 330 plus the 100 of margin equals the minimum width of 430,
    // so only a wider title can show that the frame grows with it.
    ASSERT_GT(titleWidth, 330);
    EXPECT_NEAR(frameOf(*box)->pSkin->width, titleWidth + 100, 0.5f);
}

// The starting value of 7 is neither the -1 of a pending question nor an answer, so the check for
// -1 proves that the box wrote to the owner.
TEST_F(WidgetTest, TheAnswerGoesToTheCreatorAndNeverIntoAnOwnerThatIsGone) {
    struct Owner : QelBase {
        int32_t answer = 7;
    };
    auto owner = std::make_unique<Owner>();
    auto box = std::make_unique<ContextMessageBox>();
    box->button1Text = u"Yes";
    box->button2Text = u"No";
    // An address alone cannot tell whether the memory behind it still exists, so the box is also
    // given the object that contains it.
    box->setResult(&owner->answer, owner.get());
    box->layout();
    EXPECT_EQ(owner->answer, -1);
    box->button1->bClicked = true;
    box->button2->bClicked = true;
    box->tickContents(0, 0);
    EXPECT_EQ(owner->answer, 1) << "both in one tick: the second wins";
    EXPECT_TRUE(box->closeRequested);
    // The tick consumes the click, so one press is not answered again on the next frame.
    EXPECT_FALSE(box->button1->bClicked);

    // The owner goes while the box is still up: the answer has nowhere to go.
    owner.reset();
    box->button1->bClicked = true;
    box->tickContents(0, 0);  // AddressSanitizer would see a write into the freed owner
    EXPECT_TRUE(box->closeRequested);
}

}  // namespace
