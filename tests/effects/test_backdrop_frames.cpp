// The six backdrops drawn for real on the headless backend with their
// ambient effects running, one captured frame each in <build>/frames/ for a
// person to look at; plus a frame of particles and captions over a backdrop.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <utility>
#include <vector>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/timing.h"
#include "effects/background.h"
#include "effects/particles.h"
#include "progression/screen/caption.h"
#include "test_support.h"
#include "ui/layer_cache.h"

namespace hl = plat::headless;
namespace fs = std::filesystem;

namespace {

uint8_t R(uint32_t p) { return uint8_t(p >> 24); }
uint8_t G(uint32_t p) { return uint8_t(p >> 16); }
uint8_t B(uint32_t p) { return uint8_t(p >> 8); }
int Luma(uint32_t p) { return (R(p) * 3 + G(p) * 6 + B(p)) / 10; }

class BackdropFramesTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::SeedRnd(5);
        hl::AdvanceClock(40000);
        DeltaTime = TDeltaTime::Create(60);
        Mouse = std::make_shared<TMouse>();
        DataRoot = std::string(DUSTRIDER_BUILD_DIR) + "/game/";
        OpenDisplay(0, 0);   // 1366 x 768: the whole backdrop, margins too
        ResetBackgrounds();
        ClearCaptions();
        out_ = std::string(DUSTRIDER_BUILD_DIR) + "/frames";
        fs::create_directories(out_);
    }
    void TearDown() override {
        ResetBackgrounds();
        ClearCaptions();
        DefaultParticlePackage.reset();
        DeltaTime->Destroy();
        DeltaTime.reset();
        Mouse.reset();
        HeadlessTest::TearDown();
    }
    bool ContentBuilt() const { return fs::exists(DataRoot + "gfx/backgrounds"); }
    // One frame as the match-3 screen runs it: update, then draw, then present.
    static void RunFrame(const TBackgroundPtr& b, const std::function<void()>& extra = {}) {
        FrameDelta = 1;
        b->update();
        b->Draw();
        if (extra) extra();
        FrameFlip();
    }
    std::string out_;
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
};

TEST_F(BackdropFramesTest, EachBackdropFillsTheWideScreenAndMoves) {
    if (!ContentBuilt()) GTEST_SKIP() << "content not built in " << DataRoot;
    TBackground::InitUniversal();
    ASSERT_EQ(BackdropCloudImages.size(), 4u);
    for (auto& c : BackdropCloudImages) ASSERT_TRUE(c);
    ASSERT_TRUE(WaterImage);

    const int levels[6] = {1, 8, 17, 28, 37, 48};
    for (int k = 0; k < 6; k++) {
        auto b = GetBackgroundForLevel(levels[k]);
        ASSERT_TRUE(b->back) << levels[k];
        ASSERT_TRUE(b->firstPlan) << levels[k];
        EXPECT_EQ(plat::ImageWidth(b->back), 1366);
        EXPECT_EQ(plat::ImageHeight(b->back), 768);
        EXPECT_EQ(plat::ImageWidth(b->firstPlan), 1366);
        // The entry zoom has its own test; here it is skipped so the frame
        // shows the backdrop at rest with its clouds, smoke and water going.
        b->Begin(1);
        b->ContinueAnim();
        for (int f = 0; f < 40; f++) RunFrame(b);
        int w, h;
        std::vector<uint8_t> before = hl::PresentedFrame(w, h);
        ASSERT_EQ(w, 1366);
        RunFrame(b);
        RunFrame(b);
        std::string file = out_ + "/backdrop-" + std::to_string(k + 1) + ".png";
        ASSERT_TRUE(hl::SavePresentedFrame(file)) << file;

        // Nothing of the wide screen is left black: backdrop and foreground
        // cover the margins too, even while the train's landscape wraps.
        int dark = 0, samples = 0;
        for (int y = 4; y < 768; y += 24)
            for (int x = 2; x < 1366; x += 24) {
                samples++;
                if (Luma(hl::PresentedPixel(x, y)) < 3) dark++;
            }
        EXPECT_LT(dark, samples / 50) << "backdrop " << k + 1;

        // Clouds drift, the water falls, the landscape scrolls: two frames apart
        // the picture has changed.
        std::vector<uint8_t> after = hl::PresentedFrame(w, h);
        size_t changed = 0;
        for (size_t i = 0; i < after.size(); i += 4)
            if (std::abs(int(after[i]) - int(before[i])) > 2) changed++;
        EXPECT_GT(changed, 500u) << "backdrop " << k + 1;
    }
}

// At rest, the rows of a town or prairie backdrop below its sky clouds are
// copied from a picture composed once. Frame after frame (drawn directly,
// composed, then copied) that must give the very picture of painting it all,
// in the 1366 x 768 window, and within a shade scaled to a 1920 x 1080
// screen, where rows fall between device pixels; and it must paint less.
TEST_F(BackdropFramesTest, ARestingBackdropCopiedBelowItsCloudsIsTheSamePicture) {
    if (!ContentBuilt()) GTEST_SKIP() << "content not built in " << DataRoot;
    TBackground::InitUniversal();
    for (int fullscreen : {0, 1}) {
        SCOPED_TRACE(fullscreen ? "1920 x 1080" : "1366 x 768");
        OpenDisplay(fullscreen, 0);
        auto b = GetBackgroundForLevel(8);
        b->Begin(1);
        for (int f = 0; f < 3; f++) RunFrame(b);
        const float moving = b->MovingBottom();
        ASSERT_GT(moving, 0) << "the sky clouds reach down somewhere";
        ASSERT_LT(moving, 500) << "and leave rows below them";
        // Something the screen keeps still on top of the backdrop.
        auto over = [] {
            plat::SetColor(40, 90, 200);
            plat::SetAlpha(0.5f);
            plat::DrawRect(100, 300, 700, 300);
            plat::SetColor(255, 255, 255);
            plat::SetAlpha(1);
        };
        TLayerCache still;
        for (int f = 0; f < 5; f++) {
            std::vector<std::pair<float, float>> clouds;
            for (auto& c : SkyClouds) clouds.emplace_back(c->x, c->rot);
            FrameDelta = 1;
            plat::ResetFilledPixels();
            b->update();
            b->Draw();
            over();
            const uint64_t paintedFill = plat::FilledPixels();
            FrameFlip();
            int w = 0, h = 0;
            const std::vector<uint8_t> painted = hl::PresentedFrame(w, h);
            for (size_t i = 0; i < clouds.size(); i++) std::tie(SkyClouds[i]->x, SkyClouds[i]->rot) = clouds[i];
            plat::ResetFilledPixels();
            b->update();
            b->DrawWithStill(still, over);
            const uint64_t stillFill = plat::FilledPixels();
            FrameFlip();
            const std::vector<uint8_t> copied = hl::PresentedFrame(w, h);
            ASSERT_EQ(painted.size(), copied.size());
            size_t differ = 0;
            int most = 0;
            for (size_t i = 0; i < painted.size(); i++) {
                differ += painted[i] != copied[i];
                most = std::max(most, std::abs(int(painted[i]) - int(copied[i])));
            }
            if (!fullscreen) {
                EXPECT_EQ(differ, 0u) << "frame " << f;
            }
            // Scaled, this software renderer samples a clipped picture a
            // fraction of a pixel off (a GL one clips without resampling):
            // a shade at most, never a gap.
            EXPECT_LE(most, 24) << "frame " << f << ", " << differ << " bytes differ";
            if (f >= 2) {
                EXPECT_TRUE(still.cached()) << "frame " << f;
                EXPECT_LT(stillFill, paintedFill) << "frame " << f << ": " << stillFill << " vs " << paintedFill;
            }
        }
        // Zooming in again, it is all painted.
        b->Begin(2000);
        b->update();
        EXPECT_LT(b->MovingBottom(), 0);
    }
}

TEST_F(BackdropFramesTest, TrainLandscapeHasNoGapAtAnyScrollPosition) {
    if (!ContentBuilt()) GTEST_SKIP() << "content not built in " << DataRoot;
    auto t = GetTrainBackground();
    ASSERT_TRUE(t->back);
    t->ContinueAnim();
    t->firstPlan = nullptr;   // the landscape alone
    int w = plat::ImageWidth(t->back);
    for (int step = 0; step < w / 10 + 2; step += 7) {
        t->offsetX = -171 - float(step * 10);
        t->SY = 0.5f;   // no jolt this frame
        t->Draw();
        FrameFlip();
        for (int x = 0; x < 1366; x += 5) {
            uint32_t p = hl::PresentedPixel(x, 384);
            ASSERT_GT(Luma(p), 2) << "gap at device x " << x << " offset " << t->offsetX;
        }
    }
}

TEST_F(BackdropFramesTest, EffectsOverTheTownFrame) {
    if (!ContentBuilt()) GTEST_SKIP() << "content not built in " << DataRoot;
    TBackground::InitUniversal();
    LoadParticleImages(DataRoot + "gfx/particles/particlesList.txt");
    ASSERT_EQ(ParticleImages.size(), 13u);
    LoadCaptionImages();
    LoadQueuedResources();
    for (auto& im : CaptionImages) ASSERT_TRUE(im && im->image);
    for (auto& im : WinCaptionPistols) ASSERT_TRUE(im && im->image);

    auto b = GetBackgroundForLevel(3);
    b->Begin(1);
    AddWinCaption();
    hl::AdvanceClock(750);
    UpdateDrawCaptions();     // the banner starts here ...
    hl::AdvanceClock(2600);   // ... and its words are in by the frames below
    auto pkg = CreateParticlePackage(3000);
    EmitRingBurst(60, 230, 110, 0, 900, 90, pkg);
    EmitRays(960, 560, 120, 0, 700, 20, 255, 240, 120, 1, pkg);
    EmitShotFlash(300, 120, 20, 1, 400, pkg);
    EmitSmokeWisps(-60, 600, 90, 4, 1500, 600, 20, pkg);
    EmitSmoke(1100, 300, 60, 1200, 100, 4, pkg);
    int t0 = plat::Millisecs();
    for (int f = 0; f < 30; f++) {
        if (f % 3 == 0) {
            for (int k = 0; k < 5; k++) {
                EmitFire(60 + plat::RandInt(-24, 24), 660, 1.5f, float(plat::RandInt(-110, -70)), 70, 0,
                         700, pkg);
                EmitSparks(330 + plat::RandInt(-24, 24), 620, 90, 200, 255, 16, 500, 0, pkg);
                EmitRisingSpark(1080 + plat::RandInt(-40, 40), 700, 1000, 252, 237, 157, 64, 0, pkg);
            }
            EmitFlame(200, 700, 600, 1, pkg);
            EmitGlowPulse(1000, 140, 800, 2, pkg, 0.8f);
        }
        RunFrame(b, [&] {
            pkg->draw();
            UpdateDrawCaptions();
        });
    }
    ASSERT_GT(pkg->liveCount(), 50);
    EXPECT_GE(plat::Millisecs() - t0, 490);
    ASSERT_TRUE(hl::SavePresentedFrame(out_ + "/effects-town.png"));
    // The fire is lit well above the dim porch corner around it, and the
    // upper banner word is drawn over the middle of the screen.
    int lit = 0;
    for (int y = 600; y < 660; y += 6) lit += Luma(hl::PresentedPixel(171 + 60, y)) > 170;
    EXPECT_GT(lit, 4);
    auto w = std::dynamic_pointer_cast<TWinCaption>(Captions.at(0));
    ASSERT_TRUE(w);
    EXPECT_GT(w->alpha, 0.9f);
}

}  // namespace
