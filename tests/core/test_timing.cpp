/*
 * Exercises frame timing and mouse input on the headless backend, where the test moves the clock
 * and the pointer by hand. FrameDelta is measured in 60-Hz frame units, and the FPS counter
 * reports the updates of the previous second. Mouse state is sampled once per update, so clicks
 * that fall between updates, held buttons and cleared presses are checked across several update
 * calls. Pointer coordinates go through the letterbox, which maps window pixels onto the 1024 x
 * 768 design space.
 */
#include <cmath>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/timing.h"
#include "test_support.h"

namespace hl = plat::headless;

// Each test gets a fresh 60-Hz DeltaTime and mouse, which are torn down before the headless
// backend.
class TimingTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        DeltaTime = TDeltaTime::Create(60);
        Mouse = std::make_shared<TMouse>();
    }
    void TearDown() override {
        // Destroy is called before the shared pointer is dropped, so the timer is shut down even
        // if something else still holds it.
        DeltaTime->Destroy();
        DeltaTime.reset();
        Mouse.reset();
        HeadlessTest::TearDown();
    }
};

TEST_F(TimingTest, FrameDeltaFollowsTheClock) {
    struct Case { double ms; float delta; };
    // At 60 units per second, 33.3 ms gives 2, 16.7 ms gives 1, and 50 ms gives 3; the tick before
    // each clock move takes up any earlier elapsed time.
    for (Case c : {Case{1000.0 / 30, 2.0f}, Case{1000.0 / 60, 1.0f}, Case{50, 3.0f}}) {
        TickTimer();
        hl::AdvanceClock(c.ms);
        TickTimer();
        EXPECT_NEAR(FrameDelta, c.delta, 0.07f) << c.ms;
    }
    // A flush after loading: 101 ticks in a row leave almost nothing.
    hl::AdvanceClock(3000);
    // The 3000 ms gap is spread over the ticks, so by the 101st tick almost nothing of it is left
    // in FrameDelta.
    for (int i = 0; i < 101; i++) TickTimer();
    EXPECT_NEAR(FrameDelta, 0.f, 1e-6);
}

TEST_F(TimingTest, FpsCountsUpdatesOfThePreviousSecond) {
    // 60 updates a second: the counter shows the updates minus one.
    for (int i = 0; i < 200; i++) {
        hl::AdvanceClock(1000.0 / 60);
        DeltaTime->Update();
    }
    // Two hundred steps of 1/60 s cover more than three seconds, so a full previous second has
    // been counted.
    EXPECT_NEAR(DeltaTime->FPS(), 59, 1);
}

TEST_F(TimingTest, ClickBetweenFramesAndHeldButton) {
    plat::OpenGraphics({1024, 768, false, 60});
    SetLetterbox(1024, 768, 2);
    hl::MouseMoveTo(100, 200);
    hl::MousePress(1);
    hl::MouseRelease(1);
    // Press and release both happened before this single update, yet both flags are set at once.
    Mouse->update();
    // A tap between two updates is a whole click: pressed and released.
    EXPECT_EQ(Mouse->leftPressed, 1);
    EXPECT_EQ(Mouse->leftHolded, 0);
    EXPECT_EQ(Mouse->leftReleased, 1);
    EXPECT_FLOAT_EQ(Mouse->x, 100);
    EXPECT_FLOAT_EQ(Mouse->y, 200);

    Mouse->update();
    EXPECT_EQ(Mouse->leftReleased, 0) << "the tap counts once";

    // Held over three updates, then let go.
    hl::MousePress(1);
    // Pressed is set only on the first update after the press, and released only on the update
    // after the release.
    int presses[4], releases[4];
    for (int i = 0; i < 4; i++) {
        if (i == 3) hl::MouseRelease(1);
        Mouse->update();
        presses[i] = Mouse->leftPressed;
        releases[i] = Mouse->leftReleased;
    }
    EXPECT_EQ(presses[0], 1);
    EXPECT_EQ(presses[1] + presses[2] + presses[3], 0);
    EXPECT_EQ(releases[0] + releases[1] + releases[2], 0);
    EXPECT_EQ(releases[3], 1);

    // A press cleared away (a modal closed on it) does not click on its release.
    hl::MousePress(1);
    Mouse->update();
    // Clearing after the press drops it, so the later release produces no click.
    Mouse->clear();
    hl::MouseRelease(1);
    Mouse->update();
    EXPECT_EQ(Mouse->leftReleased, 0);
}

TEST_F(TimingTest, ClearAndRectangles) {
    Mouse->x = 10;
    Mouse->y = 10;
    // A rectangle of width and height zero still contains its own corner point, but not a point
    // half a pixel off it.
    EXPECT_EQ(Mouse->inRect(10, 10, 0, 0), 1);
    Mouse->x = 10.5f;
    EXPECT_EQ(Mouse->inRect(10, 10, 0, 0), 0);
    Mouse->clear();
    EXPECT_FLOAT_EQ(Mouse->x, -1000);
    EXPECT_EQ(Mouse->inRect(-2000, -2000, 5000, 5000) , 1);
    EXPECT_EQ(Mouse->inRect(0, 0, 1024, 768), 0);
}

TEST_F(TimingTest, OverImageUsesHandleAndScale) {
    auto img = plat::CreateImage(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
    plat::MidHandleImage(img);
    // The 64 x 32 image is mid-handled at (100,100), so it spans x 68..132 and y 84..116; 68 is
    // inside and 67 is not.
    Mouse->x = 68;
    Mouse->y = 84;
    EXPECT_EQ(Mouse->OverImage(img, 100, 100), 1);
    Mouse->x = 67;
    EXPECT_EQ(Mouse->OverImage(img, 100, 100), 0);
    plat::SetScale(-2, 1);   // flipped and doubled: covers 36..164
    // A scale of -2 doubles the width to 128 around the handle, so it spans 36..164 and x 40 now
    // hits.
    Mouse->x = 40;
    EXPECT_EQ(Mouse->OverImage(img, 100, 100), 1);
    plat::SetScale(1, 1);
}

TEST_F(TimingTest, MouseUnderKeepAspectLetterbox) {
    plat::OpenGraphics({1366, 768, false, 60});
    SetLetterbox(1024, 768, 2);
    // A 1366-wide window showing 1024 design pixels leaves (1366 - 1024) / 2 = 171 pixels on each
    // side, and the pointer is shifted back by that offset.
    EXPECT_FLOAT_EQ(CurrentLetterbox.offsetX, 171);
    hl::MouseMoveTo(0, 0);
    Mouse->update();
    EXPECT_FLOAT_EQ(Mouse->x, -171);
    hl::MouseMoveTo(171 + 512, 384);
    Mouse->update();
    EXPECT_FLOAT_EQ(Mouse->x, 512);
    EXPECT_FLOAT_EQ(Mouse->y, 384);
    // Stretch on an 800 x 600 window maps the corners onto 1024 x 768.
    plat::OpenGraphics({800, 600, false, 60});
    // Mode 0 stretches the window, so its corner at (800, 600) maps onto the design corner at
    // (1024, 768).
    SetLetterbox(1024, 768, 0);
    hl::MouseMoveTo(800, 600);
    Mouse->update();
    EXPECT_FLOAT_EQ(Mouse->x, 1024);
    EXPECT_FLOAT_EQ(Mouse->y, 768);
}
