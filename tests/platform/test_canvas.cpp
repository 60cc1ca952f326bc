// Canvases and the cheap paths of the drawing: a composed still layer must
// look exactly like drawing its pictures, and skipped work must never show.
#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/timing.h"
#include "test_support.h"
#include "ui/layer_cache.h"
#include "ui/screen.h"

namespace hl = plat::headless;

namespace {

plat::Image Gradient(int w, int h, uint8_t a) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / w);
            p[1] = uint8_t(y * 255 / h);
            p[2] = uint8_t((x + y) & 255);
            p[3] = a == 0 ? uint8_t((x * 7 + y * 3) & 255) : a;   // 0: varying alpha
        }
    return plat::CreateImage(w, h, px);
}

class CanvasTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        DeltaTime = TDeltaTime::Create(60);
        Mouse = std::make_shared<TMouse>();
        OpenDisplay(0, 0);   // 1366 x 768 with the letterbox origin
        sky_ = Gradient(1100, 700, 255);
        cutout_ = Gradient(300, 200, 0);
        plat::MidHandleImage(cutout_);
    }
    void TearDown() override {
        DeltaTime->Destroy();
        DeltaTime.reset();
        Mouse.reset();
        HeadlessTest::TearDown();
    }
    // Still pictures of every kind of drawing: an opaque picture (copied
    // without blending when at full alpha), the same at half alpha, a
    // rotated and scaled cut-out, additive light, a shaded rectangle, text.
    void Scene() {
        SetScaledOrigin(0, 0);
        SetDrawDefaults();
        plat::DrawImage(sky_, -60, 20);
        plat::SetAlpha(0.5f);
        plat::DrawImage(sky_, 300, 300);
        plat::SetAlpha(0.8f);
        plat::SetRotation(30);
        plat::SetScale(1.5f, 1.2f);
        plat::DrawImage(cutout_, 500, 300);
        SetDrawDefaults();
        plat::SetBlend(plat::LIGHTBLEND);
        plat::DrawImage(cutout_, 800, 500);
        plat::SetBlend(plat::SHADEBLEND);
        plat::SetColor(200, 120, 60);
        plat::DrawRect(100, 400, 300, 200);
        SetDrawDefaults();
        plat::DrawText("Howdy, rider", 40, 700);
    }
    std::vector<uint8_t> Presented() {
        int w, h;
        return hl::PresentedFrame(w, h);
    }
    plat::Image sky_, cutout_;
};

TEST_F(CanvasTest, ComposedLayerLooksExactlyLikeDrawingIt) {
    plat::Cls();
    Scene();
    FrameFlip();
    const auto direct = Presented();

    auto canvas = plat::CreateCanvas(0, 0, plat::VirtualWidth(), plat::VirtualHeight());
    ASSERT_TRUE(plat::CanvasValid(canvas));
    ASSERT_TRUE(plat::BeginCanvas(canvas));
    Scene();
    plat::EndCanvas();
    // The canvas is copied over whatever the frame held: nothing beneath shows.
    plat::SetColor(255, 0, 0);
    plat::DrawRect(-500, -500, 3000, 3000);
    SetDrawDefaults();
    plat::DrawCanvas(canvas);
    FrameFlip();
    EXPECT_TRUE(Presented() == direct) << "the copied layer differs from the drawn one";

    // Clipped to a patch, the copy touches only the patch.
    plat::SetColor(0, 0, 255);
    plat::DrawRect(-500, -500, 3000, 3000);
    int vx, vy, vw, vh;
    plat::GetViewport(vx, vy, vw, vh);
    plat::SetViewport(600, 300, 50, 40);
    SetDrawDefaults();
    plat::DrawCanvas(canvas);
    plat::SetViewport(vx, vy, vw, vh);
    FrameFlip();
    EXPECT_EQ(hl::PresentedPixel(10, 10), 0x0000FFFFu);
    const uint32_t inPatch = hl::PresentedPixel(620, 320);
    int w, h;
    hl::PresentedFrame(w, h);
    const size_t at = (size_t(320) * w + 620) * 4;
    EXPECT_EQ(inPatch, (uint32_t(direct[at]) << 24) | (uint32_t(direct[at + 1]) << 16) |
                           (uint32_t(direct[at + 2]) << 8) | direct[at + 3]);
}

TEST_F(CanvasTest, CanvasGoesStaleWhenTheDisplayChanges) {
    auto canvas = plat::CreateCanvas(0, 0, plat::VirtualWidth(), plat::VirtualHeight());
    ASSERT_TRUE(plat::CanvasValid(canvas));
    OpenDisplay(0, 1);   // 1024 x 768: a new target
    EXPECT_FALSE(plat::CanvasValid(canvas));
    EXPECT_FALSE(plat::BeginCanvas(canvas));
    plat::DrawCanvas(canvas);   // harmless
    EXPECT_FALSE(plat::CanvasValid(nullptr));
}

TEST_F(CanvasTest, AClearIsNeverSkippedWhereItShows) {
    // Headless paints the buffer loud after each present: any skipped clear shows.
    FrameFlip();
    EXPECT_EQ(hl::PresentedPixel(700, 400), 0x000000FFu) << "an empty frame is black";
    plat::SetColor(255, 255, 255);
    plat::DrawRect(0, 0, 10, 10);
    FrameFlip();
    EXPECT_EQ(hl::PresentedPixel(700, 400), 0x000000FFu) << "a small drawing still clears the rest";
    // An opaque picture over most, not all, of the window: the rest is cleared.
    SetDrawDefaults();
    SetScaledOrigin(0, 0);
    plat::DrawImageRect(sky_, -171, 0, 1366, 700);
    FrameFlip();
    EXPECT_EQ(hl::PresentedPixel(700, 740), 0x000000FFu);
    // Fully transparent drawing changes nothing, an opaque picture at half alpha blends.
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(0);
    plat::DrawRect(-500, 0, 3000, 768);
    plat::SetAlpha(0.5f);
    auto white = plat::CreateImage(4, 4, std::vector<uint8_t>(64, 255));
    plat::DrawImageRect(white, 0, 0, 100, 100);
    FrameFlip();
    EXPECT_EQ(hl::PresentedPixel(700, 400), 0x000000FFu);
    EXPECT_NEAR(int(hl::PresentedPixel(171 + 50, 50) >> 24), 128, 2);
}

TEST_F(CanvasTest, APictureLoadedTwiceIsDecodedOnceAndKeepsEachHandle) {
    TempDir dir;
    const std::string path = dir.str() + "/sign.png";
    std::vector<uint8_t> px(size_t(20) * 10 * 4, 0);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++) {   // the left half red and opaque, the right half clear
            uint8_t* p = &px[(size_t(y) * 20 + x) * 4];
            p[0] = 255;
            p[3] = 255;
        }
    ASSERT_TRUE(plat::SavePNG(path, px, 20, 10, 5));
    auto first = plat::LoadImage(path);
    auto second = plat::LoadImage(path);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    plat::SetImageHandle(second, 10, 0);
    SetDrawDefaults();
    plat::SetOrigin(0, 0);
    EXPECT_EQ(plat::ImageHandleX(first), 0.f) << "handles stay each image's own";
    EXPECT_EQ(plat::ImageWidth(second), 20);
    EXPECT_TRUE(plat::ProbeImage(second, 100, 100, 0, 95, 105));
    EXPECT_FALSE(plat::ProbeImage(second, 100, 100, 0, 105, 105));
    plat::DrawImage(first, 100, 100);
    plat::DrawImage(second, 300, 100);
    FrameFlip();
    EXPECT_EQ(hl::PresentedPixel(105, 105), 0xFF0000FFu);
    EXPECT_EQ(hl::PresentedPixel(295, 105), 0xFF0000FFu);
    EXPECT_EQ(hl::PresentedPixel(305, 105), 0x000000FFu);
    // Once nothing holds it, a changed file is read anew.
    first.reset();
    second.reset();
    for (size_t i = 0; i < px.size(); i += 4) { px[i] = 0; px[i + 1] = 255; px[i + 3] = 255; }
    ASSERT_TRUE(plat::SavePNG(path, px, 20, 10, 5));
    auto fresh = plat::LoadImage(path);
    plat::SetOrigin(0, 0);
    plat::DrawImage(fresh, 100, 100);
    FrameFlip();
    EXPECT_EQ(hl::PresentedPixel(115, 105), 0x00FF00FFu);
}

TEST_F(CanvasTest, LayerCacheComposesOncePerKeyAndLooksTheSame) {
    int composed = 0;
    auto compose = [&] {
        composed++;
        Scene();
    };
    TLayerCache cache;
    std::vector<uint8_t> first;
    const char* keys[] = {"a", "a", "a", "a", "b", "b", "b", "", ""};
    const int expect[] = {1, 2, 2, 2, 3, 4, 4, 5, 6};
    for (size_t i = 0; i < std::size(keys); i++) {
        plat::Cls();
        cache.draw(keys[i], compose);
        FrameFlip();
        EXPECT_EQ(composed, expect[i]) << "frame " << i;
        if (i == 0) first = Presented();
        else EXPECT_TRUE(Presented() == first) << "frame " << i << " differs";
    }
    EXPECT_FALSE(cache.cached()) << "an empty key is never kept";
    // A new display makes it compose again.
    cache.draw("c", compose);
    cache.draw("c", compose);
    EXPECT_TRUE(cache.cached());
    OpenDisplay(0, 1);
    EXPECT_FALSE(cache.cached());
    const int before = composed;
    cache.draw("c", compose);
    EXPECT_EQ(composed, before + 1);
}

}  // namespace
