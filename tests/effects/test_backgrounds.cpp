// Backdrops: one object per kind, regions left behind freed, the entry zoom, the train's drive, clouds,
// the forest's smoke and waterfall, and the map's fly-in pictures.
#include <algorithm>
#include <cmath>
#include <set>

#include "core/globals.h"
#include "effects/background.h"
#include "test_support.h"

namespace hl = plat::headless;

namespace {

class BackgroundsTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::SeedRnd(11);
        hl::AdvanceClock(30000);
        FrameDelta = 1;
        // No pictures: the rules must run on their own.
        DataRoot = dir_.str() + "/";
        ResetBackgrounds();
        BackdropCloudImages.clear();
        WaterImage = nullptr;
    }
    void TearDown() override {
        ResetBackgrounds();
        HeadlessTest::TearDown();
    }
    // One 60-Hz frame; the clock moves in whole milliseconds so that frame
    // 120 lands exactly on 2000 ms.
    void Frame(const TBackgroundPtr& b) {
        frames_++;
        int target = t0_ + int(std::lround(frames_ * 1000.0 / 60.0));
        hl::AdvanceClock(target - plat::Millisecs());
        b->update();
        b->Draw();
    }
    void StartFrames() {
        t0_ = plat::Millisecs();
        frames_ = 0;
    }
    int t0_ = 0, frames_ = 0;
    TempDir dir_;
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
};

TEST_F(BackgroundsTest, EachKindIsMadeOnceAndLevelsPickTheirKind) {
    auto t1 = GetTown1Background();
    EXPECT_EQ(GetTown1Background(), t1);
    EXPECT_EQ(GetTrainBackground(), GetTrainBackground());
    EXPECT_EQ(GetForestBackground(), GetForestBackground());

    struct Case { int level; TBackgroundPtr kind; };
    const Case cases[] = {
        {1, t1}, {7, t1}, {8, GetPraireBackground()}, {16, GetPraireBackground()},
        {17, GetTown2Background()}, {27, GetTown2Background()}, {28, GetTrainBackground()},
        {36, GetTrainBackground()}, {37, GetTown3Background()}, {47, GetTown3Background()},
        {48, GetForestBackground()}, {53, GetForestBackground()}, {0, t1}, {54, t1}, {-3, t1},
    };
    for (const Case& c : cases) EXPECT_EQ(GetBackgroundForLevel(c.level), c.kind) << c.level;
    // Six distinct objects in all.
    std::set<TBackground*> kinds;
    for (const Case& c : cases) kinds.insert(c.kind.get());
    EXPECT_EQ(kinds.size(), 6u);
}

TEST_F(BackgroundsTest, ARegionLeftBehindIsFreedTheCurrentOneKept) {
    std::weak_ptr<TBackground> town = GetBackgroundForLevel(5);
    // Nobody holds it, but it is the one asked for last: the next level of
    // the same region finds it made.
    ASSERT_FALSE(town.expired());
    EXPECT_EQ(GetBackgroundForLevel(6), town.lock());
    // The story rides on to the prairie: the town's pictures go.
    std::weak_ptr<TBackground> prairie = GetBackgroundForLevel(8);
    EXPECT_TRUE(town.expired());
    EXPECT_FALSE(prairie.expired());
    // A backdrop a screen still holds stays the same object.
    TBackgroundPtr held = GetBackgroundForLevel(30);
    GetBackgroundForLevel(40);
    EXPECT_EQ(GetBackgroundForLevel(28), held);
    EXPECT_TRUE(prairie.expired());
    // Asked for again, a freed region is made afresh.
    std::weak_ptr<TBackground> again = GetBackgroundForLevel(1);
    EXPECT_FALSE(again.expired());
    EXPECT_TRUE(town.expired());
}

TEST_F(BackgroundsTest, EntryZoomReachesRestAfter120FramesEasingOut) {
    auto b = GetTown2Background();
    StartFrames();
    b->Begin(2000);
    b->update();
    EXPECT_FLOAT_EQ(b->backS, 1.1f);
    EXPECT_FLOAT_EQ(b->planS, 1.25f);
    std::vector<float> plan = {b->planS};
    for (int f = 1; f <= 120; f++) {
        Frame(b);
        plan.push_back(b->planS);
        if (f == 60) {
            EXPECT_NEAR(b->backS, 1.1f - 0.1f * std::sin(M_PI / 4), 1e-3);
        }
        if (f == 119) {
            EXPECT_GT(b->planS, 1.f);
        }
    }
    EXPECT_FLOAT_EQ(b->backS, 1.f);
    EXPECT_FLOAT_EQ(b->planS, 1.f);
    EXPECT_GT(plan[0] - plan[10], 10 * (plan[110] - plan[120]));   // fast first, slow at the end
    Frame(b);
    EXPECT_FLOAT_EQ(b->planS, 1.f);
}

TEST_F(BackgroundsTest, ForestDoesNotZoom) {
    auto f = GetForestBackground();
    f->Begin(2000);
    f->update();
    EXPECT_FLOAT_EQ(f->backS, 1);
    EXPECT_FLOAT_EQ(f->planS, 1);
}

TEST_F(BackgroundsTest, TrainStartsFromStandstillOrRunsAtFullSpeed) {
    auto t = GetTrainBackground();
    t->Begin(2000);
    EXPECT_FLOAT_EQ(t->driveSpeed, 0);
    t->update();
    EXPECT_FLOAT_EQ(t->planS, 1);   // no zoom on the train
    for (int f = 2; f <= 999; f++) t->update();
    EXPECT_LT(t->driveSpeed, 1);
    t->update();
    EXPECT_FLOAT_EQ(t->driveSpeed, 1);   // full speed after 1000 frame units

    t->Begin(2000);
    t->ContinueAnim();
    EXPECT_FLOAT_EQ(t->driveSpeed, 1);
    t->Stop();
    t->update();
    EXPECT_LT(t->driveSpeed, 1);
}

TEST_F(BackgroundsTest, TrainJoltsAndScrollsWithinOnePictureWidth) {
    auto t = GetTrainBackground();
    // A small landscape stands in for the real one.
    std::vector<uint8_t> px(size_t(1400) * 8 * 4, 200);
    t->back = plat::CreateImage(1400, 8, px);
    plat::SetImageHandle(t->back, -171, 0);
    t->ContinueAnim();
    float lastY = 0;
    int jolts = 0;
    for (int f = 0; f < 400; f++) {
        t->_DrawBack();
        EXPECT_LE(t->offsetX, -171);
        EXPECT_GT(t->offsetX, -171 - 1400);
        EXPECT_LE(std::fabs(t->SY), 5);
        if (t->SY != lastY && std::fabs(t->SY) > std::fabs(lastY)) jolts++;
        lastY = t->SY;
    }
    EXPECT_GT(jolts, 10);
    EXPECT_EQ(t->SX, 0);
}

TEST_F(BackgroundsTest, CloudLeavingRightReappearsAtLeftAtTheSameHeight) {
    std::vector<uint8_t> px(size_t(100) * 50 * 4, 255);
    BackdropCloudImages = {plat::CreateImage(100, 50, px)};
    auto c = TCloud::CreateNew(0, 2, 33, 2, 0);
    EXPECT_EQ(c->MinX, -(171 + 100 + 5));
    EXPECT_EQ(c->MaxX, 1366 + 100 + 5);
    EXPECT_GT(c->x, c->MinX);
    EXPECT_LT(c->x, c->MaxX);
    EXPECT_GE(c->a, 0.25f);
    EXPECT_LE(c->a, 0.4f);
    c->x = float(c->MaxX) - 3;
    c->draw();
    EXPECT_FLOAT_EQ(c->x, float(c->MaxX) - 1);
    c->draw();   // moves past the bound and jumps to the left one
    EXPECT_FLOAT_EQ(c->x, float(c->MinX));
    EXPECT_FLOAT_EQ(c->y, 33);

    auto t = GetTown1Background();
    EXPECT_EQ(SkyClouds.size(), 20u);
    for (auto& cl : SkyClouds) {
        EXPECT_LE(cl->n, 1);
        EXPECT_GE(cl->y, 0);
        EXPECT_LE(cl->y, 50);
    }
    // Setting up another kind rebuilds the shared sky.
    auto before = SkyClouds;
    GetPraireBackground();
    EXPECT_EQ(SkyClouds.size(), 20u);
    EXPECT_NE(SkyClouds[0], before[0]);
}

TEST_F(BackgroundsTest, ForestSmokeRisesFromTheChimneyAndPuffsLeaveWhenFaded) {
    auto f = GetForestBackground();
    ASSERT_EQ(ForestSmokePuffs.size(), 5u);
    for (auto& p : ForestSmokePuffs) {
        EXPECT_NEAR(p->x, 674, 10);
        EXPECT_LE(p->y, 480 - 20);   // already risen at least 20 units
        EXPECT_GT(p->a, 0.9f);               // 20 steps of 0.05
    }
    // Over a few seconds new puffs keep coming and old ones go.
    auto first = ForestSmokePuffs[0];
    size_t most = 0;
    StartFrames();
    for (int k = 0; k < 600; k++) {
        Frame(f);
        most = std::max(most, ForestSmokePuffs.size());
    }
    EXPECT_EQ(std::find(ForestSmokePuffs.begin(), ForestSmokePuffs.end(), first),
              ForestSmokePuffs.end());
    EXPECT_GT(most, 10u);
    EXPECT_LT(most, 60u);
    for (auto& p : ForestSmokePuffs) EXPECT_LE(p->s, 2.f);
}

TEST_F(BackgroundsTest, WaterDropsFallFromTheSpoutsAndLeaveAfterTheirLastDraw) {
    auto f = GetForestBackground();
    ASSERT_EQ(ForestWaterDrops.size(), 20u);
    hl::AdvanceClock(10);
    f->update();   // the first batch
    EXPECT_EQ(ForestWaterDrops.size(), 60u);
    f->update();   // not again before 25 ms have passed
    EXPECT_EQ(ForestWaterDrops.size(), 60u);
    for (auto& d : ForestWaterDrops) {
        EXPECT_GE(d->x1, 218 - 15);
        EXPECT_LE(d->x1, 264 + 15);
        EXPECT_GE(d->y2, 404 - 4);
        EXPECT_LE(d->y2, 456 + 4);
        EXPECT_FLOAT_EQ(d->mx, d->x1);
    }

    auto d = TBackWater::CreateNew();
    d->pSpeed = 0.5f;
    ForestWaterDrops = {d};
    d->Draw();
    EXPECT_FLOAT_EQ(d->a, 1);
    d->Draw();   // reaches the pool
    EXPECT_FLOAT_EQ(d->per, 1);
    EXPECT_NEAR(d->y, d->y2, 1e-3);
    EXPECT_EQ(ForestWaterDrops.size(), 1u);
    f->_drawWater();   // drawn once more, then gone
    EXPECT_TRUE(ForestWaterDrops.empty());

    // Drops ending in the middle of the pass do not hold up the ones after them.
    auto a = TBackWater::CreateNew(), b = TBackWater::CreateNew(), c = TBackWater::CreateNew();
    a->per = 1;
    b->per = 1;
    c->per = 0;
    ForestWaterDrops = {a, b, c};
    f->_drawWater();
    ASSERT_EQ(ForestWaterDrops.size(), 1u);
    EXPECT_EQ(ForestWaterDrops[0], c);
    EXPECT_GT(c->per, 0);
}

TEST_F(BackgroundsTest, FlyInPictureWaitsForItsDelayThenArrivesIn40Frames) {
    auto o = CreatePanelObj(DataRoot + "gfx/map/none.png", 0, 0, 0, 0, 400, 200, 0, 200, -30, 10,
                            500, 0);
    o->Show();
    int t0 = plat::Millisecs();
    o->Draw();
    EXPECT_FLOAT_EQ(o->per, 0);   // nothing before the delay
    hl::AdvanceClock(t0 + 500 - plat::Millisecs());
    for (int f = 1; f <= 40; f++) {
        o->Draw();
        if (f == 39) {
            EXPECT_LT(o->per, 1);
        }
    }
    EXPECT_FLOAT_EQ(o->per, 1);
    EXPECT_FLOAT_EQ(o->x, 400);
    EXPECT_FLOAT_EQ(o->y, 200);
    EXPECT_FLOAT_EQ(o->Rot, 10);
    EXPECT_TRUE(PanelObjsShowed({o}));
    ShowPanelObjs({o});
    EXPECT_FALSE(PanelObjsShowed({o}));
}

}  // namespace
