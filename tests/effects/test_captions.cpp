// Captions: creation, the timing of every stage, removal at the end, and the
// praise-word spacing rules.
#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "progression/screen/caption.h"
#include "test_support.h"

namespace hl = plat::headless;

namespace {

float S90(float q) { return float(std::sin(q * M_PI / 2)); }

class CaptionsTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::SeedRnd(3);
        hl::AdvanceClock(20000);
        FrameDelta = 1;
        ClearCaptions();
        // Pictures with sizes only: the rules read their width and height.
        CaptionImages.clear();
        for (int k = 0; k < 11; k++) {
            auto im = std::make_shared<TImg>();
            im->w = 250;
            im->h = 80;
            CaptionImages.push_back(im);
        }
    }
    void TearDown() override {
        ClearCaptions();
        CaptionImages.clear();
        HeadlessTest::TearDown();
    }
    // Advances the clock to `ms` after `t0` and runs one pass.
    static void PassAt(int t0, int ms) {
        hl::AdvanceClock(double(t0 + ms - plat::Millisecs()));
        UpdateDrawCaptions();
    }
    static bool Listed(const TCaptionPtr& c) {
        return std::find(Captions.begin(), Captions.end(), c) != Captions.end();
    }
};

TEST_F(CaptionsTest, BeginBannerWaitsSlidesDriftsAndLeaves) {
    int t0 = plat::Millisecs();
    AddBeginCaption();
    ASSERT_EQ(Captions.size(), 1u);
    auto c = Captions[0];
    EXPECT_EQ(c->StartTime, t0 + 750);
    EXPECT_EQ(c->LifeTime, 3000);

    PassAt(t0, 749);
    EXPECT_EQ(c->BeginTime, 0);   // not active yet: neither updated nor drawn
    EXPECT_FLOAT_EQ(c->x, 512);

    struct Step { int ms; float x, alpha; };
    const Step steps[] = {
        {750, -488, 0},                                 // begins off the left edge
        {750 + 375, -488 + 950 * S90(0.5f), 0.5f},      // sliding in
        {750 + 750, 462, 1},                            // boundary: still the first stage
        {750 + 1500, 512, 1},                           // drifting right
        {750 + 2250, 562, 1},
        {750 + 2625, 562 + 950 * S90(0.5f), 0.5f},      // sliding out, fading
        {750 + 3000, 1512, 0},
    };
    for (const Step& s : steps) {
        PassAt(t0, s.ms);
        EXPECT_NEAR(c->x, s.x, 0.01) << s.ms;
        EXPECT_NEAR(c->alpha, s.alpha, 1e-4) << s.ms;
        EXPECT_TRUE(Listed(c)) << s.ms;
    }
    PassAt(t0, 3751);   // the pass after the end removes it
    EXPECT_FALSE(Listed(c));
}

TEST_F(CaptionsTest, WinBannerSpinsPistolsFirstThenRestsSmallAndStays) {
    int t0 = plat::Millisecs();
    AddWinCaption();
    auto w = std::dynamic_pointer_cast<TWinCaption>(Captions.at(0));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->StartTime, t0 + 750);

    PassAt(t0, 750);   // becomes active
    PassAt(t0, 750 + 1000);   // per 0.2: the pistols are half-way in, the words hidden
    EXPECT_FLOAT_EQ(w->alpha, 0);
    EXPECT_FLOAT_EQ(w->DownAlpha, 0);
    EXPECT_NEAR(w->pistolAlpha[0], S90(0.5f), 1e-4);
    EXPECT_NEAR(w->pistolRot[0], -1440 * S90(0.5f), 1e-2);
    EXPECT_NEAR(w->pistolRot[1], 1440 * S90(0.5f), 1e-2);
    EXPECT_FLOAT_EQ(w->pistolx[0], 512 + 256);
    EXPECT_FLOAT_EQ(w->pistolx[1], 512 - 256);
    EXPECT_FLOAT_EQ(w->pistolY[0], 320 + 50);

    PassAt(t0, 750 + 2500);   // per 0.5: words dropping in
    EXPECT_NEAR(w->alpha, S90(0.5f), 1e-4);
    EXPECT_NEAR(w->UpY, 60 + 200 * S90(0.5f), 1e-2);
    float down = (S90(0.5f) - 0.2f) / 0.8f;
    EXPECT_NEAR(w->DownAlpha, down, 1e-4);
    EXPECT_NEAR(w->downY, 580 - 200 * S90(down), 1e-2);
    EXPECT_FLOAT_EQ(w->pistolRot[0], -1440);   // four full turns done

    PassAt(t0, 750 + 4500);   // per 0.9: at rest, half size at y 135
    EXPECT_NEAR(w->y, 135, 1e-3);
    EXPECT_NEAR(w->scalex, 0.5f, 1e-5);
    EXPECT_NEAR(w->UpY, 105, 1e-3);
    EXPECT_NEAR(w->downY, 165, 1e-3);
    EXPECT_NEAR(w->PistolScale, 0.5f, 1e-5);

    PassAt(t0, 750 + 9000);   // long after its end it is still listed and shown
    PassAt(t0, 750 + 9100);
    EXPECT_TRUE(Listed(w));
    EXPECT_FLOAT_EQ(w->alpha, 1);
    EXPECT_FLOAT_EQ(w->y, 135);
    ClearCaptions();
    EXPECT_TRUE(Captions.empty());
}

TEST_F(CaptionsTest, GunfightBannersPopUpDriftAndShrinkAway) {
    int t0 = plat::Millisecs();
    AddBeginGunFightCaption();
    AddWinGunFightCaption();
    auto begin = Captions.at(0), win = Captions.at(1);
    EXPECT_EQ(begin->StartTime, t0 + 750);
    EXPECT_EQ(win->StartTime, t0);
    EXPECT_EQ(win->n, 8);

    PassAt(t0, 0);
    PassAt(t0, 250);   // the win banner: per 0.125
    EXPECT_NEAR(win->scalex, S90(0.5f), 1e-4);
    EXPECT_NEAR(win->y, 200 + 100 * S90(0.5f), 1e-3);
    PassAt(t0, 500);
    EXPECT_NEAR(win->y, 300, 1e-3);
    float before = win->y;
    PassAt(t0, 517);   // drifting: one frame unit per pass
    EXPECT_NEAR(win->y, before - 1, 1e-4);
    PassAt(t0, 1800);  // per 0.9: half-way through hiding
    EXPECT_NEAR(win->alpha, std::cos(M_PI / 4), 1e-4);
    EXPECT_NEAR(win->scalex, 1 - S90(0.5f), 1e-4);
    PassAt(t0, 2000);
    EXPECT_TRUE(Listed(win));
    PassAt(t0, 2001);
    EXPECT_FALSE(Listed(win));
    // The opening banner became active at the first pass after its start
    // time (1800 ms) and runs its 2000 ms from there.
    EXPECT_EQ(begin->BeginTime, t0 + 1800);
    PassAt(t0, 3800);
    EXPECT_TRUE(Listed(begin));
    PassAt(t0, 3801);
    EXPECT_FALSE(Listed(begin));
}

TEST_F(CaptionsTest, MoneyWonRisesAndMoneyLostFallsSpinningNoFasterThanFive) {
    int t0 = plat::Millisecs();
    AddCashCaption(400, 300);
    AddCashDownCaption(820, 55);
    auto cash = std::dynamic_pointer_cast<TCashCaption>(Captions.at(0));
    auto down = std::dynamic_pointer_cast<TCashDownCaption>(Captions.at(1));
    ASSERT_TRUE(cash && down);
    EXPECT_EQ(cash->n, 7);
    EXPECT_EQ(down->n, 10);

    PassAt(t0, 0);
    EXPECT_FLOAT_EQ(cash->rot, 180);
    EXPECT_FLOAT_EQ(cash->alpha, 0);
    float maxSpeed = 0;
    for (int ms = 17; ms <= 1500; ms += 17) {
        PassAt(t0, ms);
        maxSpeed = std::max(maxSpeed, down->rSpeed);
    }
    EXPECT_FLOAT_EQ(maxSpeed, 5);
    EXPECT_LT(cash->y, 300 - 100);   // rose
    EXPECT_GT(down->y, 55 + 100);    // fell
    EXPECT_EQ(cash->Pe[0], 1);       // stages left behind read as done
    PassAt(t0, 1600);   // reaches its end: drawn once more at its final state
    EXPECT_EQ(Captions.size(), 2u);
    EXPECT_NEAR(cash->alpha, 0, 1e-6);
    PassAt(t0, 1601);
    EXPECT_TRUE(Captions.empty());
}

TEST_F(CaptionsTest, LoseBannerFadesInAndStaysFullyShown) {
    int t0 = plat::Millisecs();
    AddLoseCaption();
    auto c = Captions.at(0);
    EXPECT_FLOAT_EQ(c->alpha, 0);
    EXPECT_FLOAT_EQ(c->y, 250);
    PassAt(t0, 0);
    PassAt(t0, 1000);
    EXPECT_NEAR(c->alpha, S90(0.5f), 1e-4);
    for (int ms : {2000, 2100, 5000, 60000}) {
        PassAt(t0, ms);
        EXPECT_FLOAT_EQ(c->alpha, 1) << ms;
        EXPECT_TRUE(Listed(c)) << ms;
    }
}

TEST_F(CaptionsTest, PraiseWordsKeepTheirDistanceAndStayOnScreen) {
    AddExtraCaption(300, 300);
    AddExtraCaption(500, 300);   // 200 away: too close
    EXPECT_EQ(Captions.size(), 1u);
    AddExtraCaption(600, 300);   // 300 away from the first
    EXPECT_EQ(Captions.size(), 2u);
    for (auto& c : Captions) {
        EXPECT_GE(c->n, 3);
        EXPECT_LE(c->n, 5);
    }

    ClearCaptions();
    AddExtraCaption(10, 10);     // pushed in so its picture touches the corner
    EXPECT_FLOAT_EQ(Captions.at(0)->x, 125);
    EXPECT_FLOAT_EQ(Captions.at(0)->y, 40);
    ClearCaptions();
    AddExtraCaption(1020, 765);
    EXPECT_FLOAT_EQ(Captions.at(0)->x, 1024 - 125);
    EXPECT_FLOAT_EQ(Captions.at(0)->y, 768 - 40);

    // Any other caption keeps praise away too.
    ClearCaptions();
    AddBeginCaption();   // at (512, 384)
    AddExtraCaption(600, 400);
    EXPECT_EQ(Captions.size(), 1u);
}

TEST_F(CaptionsTest, PraiseWordGrowsWaitsThenSpinsAway) {
    int t0 = plat::Millisecs();
    AddExtraCaption(500, 400);
    auto c = Captions.at(0);
    PassAt(t0, 0);
    PassAt(t0, 240);   // per 0.2
    EXPECT_NEAR(c->scalex, 0.25f + 0.75f * S90(0.5f), 1e-4);
    EXPECT_NEAR(c->scaley, 0.5f + 0.5f * S90(0.5f), 1e-4);
    float sx = c->scalex;
    PassAt(t0, 600);   // per 0.5: nothing but the drift changes
    EXPECT_FLOAT_EQ(c->scalex, sx);
    PassAt(t0, 960);   // per 0.8
    EXPECT_NEAR(c->rot, 180, 1e-3);
    EXPECT_NEAR(c->alpha, std::cos(M_PI / 4), 1e-4);
    EXPECT_NEAR(c->y, 400 - 0.3f * 4, 1e-4);   // four passes, 0.3 up each
    PassAt(t0, 1200);
    PassAt(t0, 1201);
    EXPECT_TRUE(Captions.empty());
}

TEST_F(CaptionsTest, RemovalDuringThePassKeepsTheOthersInTurn) {
    int t0 = plat::Millisecs();
    AddCashCaption(100, 100);
    PassAt(t0, 0);
    PassAt(t0, 1500);   // at its end
    AddCashCaption(600, 100);
    auto second = Captions.at(1);
    hl::AdvanceClock(1);
    // The first leaves in this pass; the second, right behind it, still starts.
    UpdateDrawCaptions();
    EXPECT_EQ(Captions.size(), 1u);
    EXPECT_EQ(Captions.at(0), second);
    EXPECT_EQ(second->BeginTime, plat::Millisecs());

    // A summary's own list is walked but never shrunk by removals.
    std::vector<TCaptionPtr> own = {second};
    hl::AdvanceClock(5000);
    UpdateDrawCaptions(&own);
    UpdateDrawCaptions(&own);
    EXPECT_EQ(own.size(), 1u);
    EXPECT_TRUE(Captions.empty());
}

}  // namespace
