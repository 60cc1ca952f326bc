// Picture handles, atlases and queued loads on the headless backend.
#include <algorithm>
#include <filesystem>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/strutil.h"
#include "core/timing.h"
#include "test_support.h"
#include "ui/img.h"

namespace hl = plat::headless;

namespace {

// w x h RGBA picture: left half colour a, right half colour b.
std::string WritePng(const std::string& path, int w, int h, uint32_t a, uint32_t b) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t c = x < w / 2 ? a : b;
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(c >> 24);
            p[1] = uint8_t(c >> 16);
            p[2] = uint8_t(c >> 8);
            p[3] = uint8_t(c);
        }
    EXPECT_TRUE(plat::SavePNG(path, px, w, h, 5));
    return path;
}

uint8_t R(uint32_t p) { return uint8_t(p >> 24); }
uint8_t G(uint32_t p) { return uint8_t(p >> 16); }
uint8_t B(uint32_t p) { return uint8_t(p >> 8); }

bool HasBox(const std::string& text) {
    for (const auto& b : hl::MessageBoxes())
        if (b.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

class ImgTest : public HeadlessTest {
protected:
    TempDir dir;
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};

    void SetUp() override {
        HeadlessTest::SetUp();
        DataRoot = dir.str() + "/";
        TextureCache.clearAll();
        ResourceQueue.clear();
        LoadingProgressHook = nullptr;
        Mouse = std::make_shared<TMouse>();
        OpenDisplay(0, 1);   // 1024 x 768 at scale 1
        plat::ResetDrawState();
        plat::Cls();
        // Atlas 128 x 64: "button" is the red left half, "star" a green square.
        WritePng(dir.file("gfx/sheet.png"), 128, 64, 0xFF0000FF, 0x00FF00FF);
        dir.write("gfx/sheet.txt", "2\r\nbutton\r\n0\r\n0\r\n64\r\n32\r\n  Star \r\n64\r\n0\r\n32\r\n32\r\n\r\n");
    }
    void TearDown() override {
        TextureCache.clearAll();
        ResourceQueue.clear();
        LoadingProgressHook = nullptr;
        Mouse.reset();
        HeadlessTest::TearDown();
    }
    uint32_t Pixel(int x, int y) {
        plat::Flip();
        uint32_t p = hl::PresentedPixel(x, y);
        return p;
    }
};

TEST_F(ImgTest, PartsOfOneAtlasShareOneLoadAndIgnoreCaseAndSpaces) {
    TImgPtr button = LoadImg(DataRoot + "gfx/sheet.png|button");
    ASSERT_TRUE(button);
    // The picture is gone now: a second part must come from the cache.
    std::filesystem::remove(dir.file("gfx/sheet.png"));
    TImgPtr star = LoadImg(DataRoot + "GFX/Sheet.PNG|  sTaR ");
    ASSERT_TRUE(star);
    EXPECT_TRUE(hl::MessageBoxes().empty());
    ASSERT_EQ(TextureCache.size(), 1u);
    EXPECT_EQ(button->tex, star->tex);
    EXPECT_TRUE(button->tex->img);
    EXPECT_EQ(button->tex->url, UpperCase(DataRoot + "gfx/sheet.png"));
    ASSERT_EQ(button->tex->imgs.size(), 2u);
    EXPECT_EQ(button->tex->imgs[0], button);
    EXPECT_EQ(star->name, "STAR");
    EXPECT_EQ((std::array<float, 4>{star->x, star->y, star->w, star->h}), (std::array<float, 4>{64, 0, 32, 32}));
    EXPECT_FLOAT_EQ(ImgWidth(button), 64);
    EXPECT_FLOAT_EQ(ImgHeight(button), 32);
    // A part the description does not list gives no image.
    EXPECT_FALSE(LoadImg(DataRoot + "gfx/sheet.png|moon"));
    EXPECT_FALSE(button->tex->getImg("butto"));
}

TEST_F(ImgTest, MidHandledPartDrawsAndHitTestsAroundItsCentre) {
    TImgPtr button = LoadImg(DataRoot + "gfx/sheet.png|button");
    ASSERT_TRUE(button);
    MidHandleImg(button);
    EXPECT_FLOAT_EQ(button->hx, 32);
    EXPECT_FLOAT_EQ(button->hy, 16);
    EXPECT_EQ(button->HandledMiddle, 1);
    DrawImg(button, 100, 100);
    // Covers (68, 84) to (132, 116): the last pixel inside is (131, 115).
    EXPECT_EQ(R(Pixel(68, 84)), 255);
    EXPECT_EQ(R(hl::PresentedPixel(131, 115)), 255);
    EXPECT_EQ(G(hl::PresentedPixel(131, 115)), 0);   // only the part, not its green neighbour
    EXPECT_EQ(R(hl::PresentedPixel(67, 84)), 0);
    EXPECT_EQ(R(hl::PresentedPixel(132, 116)), 0);
    EXPECT_EQ(R(hl::PresentedPixel(100, 83)), 0);

    struct Case { float sx, sy, mx, my; int over; };
    for (Case c : {Case{1, 1, 68, 84, 1}, Case{1, 1, 132, 116, 1}, Case{1, 1, 132.5f, 116, 0},
                   Case{1, 1, 67.9f, 100, 0}, Case{-1, 1, 68, 84, 1}, Case{-1, -1, 132, 116, 1},
                   Case{-1, 1, 133, 100, 0}, Case{2, 2, 36, 68, 1}, Case{2, 2, 35, 68, 0}}) {
        plat::SetScale(c.sx, c.sy);
        Mouse->x = c.mx;
        Mouse->y = c.my;
        EXPECT_EQ(MouseOverImg(button, 100, 100), c.over) << c.sx << "," << c.sy << " at " << c.mx << "," << c.my;
    }
    plat::SetScale(1, 1);
    SetImgHandle(button, 0, 0);
    EXPECT_EQ(button->HandledMiddle, 0);
    Mouse->x = 99;
    Mouse->y = 99;
    EXPECT_EQ(MouseOverImg(button, 100, 100), 0);
}

TEST_F(ImgTest, DrawScaleDoublesOnlyThisPicture) {
    std::string path = WritePng(dir.file("gfx/dot.png"), 16, 16, 0xFFFFFFFF, 0xFFFFFFFF);
    TImgPtr dot = LoadImg(path);
    MidHandleImg(dot);
    dot->drawScale = 2;
    plat::SetScale(0.5f, 0.5f);
    DrawImg(dot, 200, 200);   // 16 px at an effective scale 1: 192..207
    float sx, sy;
    plat::GetScale(sx, sy);
    EXPECT_FLOAT_EQ(sx, 0.5f);
    EXPECT_FLOAT_EQ(sy, 0.5f);
    plat::SetScale(1, 1);
    dot->drawScale = 2;
    DrawImg(dot, 500, 200);   // 32 px: 484..515
    EXPECT_EQ(R(Pixel(192, 192)), 255);
    EXPECT_EQ(R(hl::PresentedPixel(207, 207)), 255);
    EXPECT_EQ(R(hl::PresentedPixel(191, 200)), 0);
    EXPECT_EQ(R(hl::PresentedPixel(208, 200)), 0);
    EXPECT_EQ(R(hl::PresentedPixel(484, 184)), 255);
    EXPECT_EQ(R(hl::PresentedPixel(515, 215)), 255);
    EXPECT_EQ(R(hl::PresentedPixel(516, 200)), 0);
}

TEST_F(ImgTest, DecodesPngWithAlphaAndJpeg) {
    std::string png = WritePng(dir.file("gfx/glass.png"), 4, 4, 0xFF000080, 0x0000FF00);
    TImgPtr glass = LoadImg(png);
    EXPECT_FLOAT_EQ(ImgWidth(glass), 4);
    DrawImg(glass, 10, 10);
    uint32_t half = Pixel(10, 10);
    EXPECT_NEAR(R(half), 128, 2);      // half-transparent red over black
    EXPECT_EQ(B(hl::PresentedPixel(13, 10)), 0);   // fully transparent blue leaves black

    std::filesystem::copy_file(std::string(DUSTRIDER_SOURCE_DIR) + "/tests/fixtures/photo.jpg",
                               dir.file("gfx/photo.jpg"));
    TImgPtr photo = LoadImg(DataRoot + "gfx/photo.jpg");
    EXPECT_FLOAT_EQ(ImgWidth(photo), 8);
    EXPECT_FLOAT_EQ(ImgHeight(photo), 6);
    plat::Cls();
    DrawImg(photo, 300, 300);
    uint32_t left = Pixel(300, 302), right = hl::PresentedPixel(307, 302);
    EXPECT_GT(R(left), 150);
    EXPECT_LT(B(left), 90);
    EXPECT_GT(B(right), 150);
    EXPECT_LT(R(right), 90);
    EXPECT_TRUE(hl::MessageBoxes().empty());
}

TEST_F(ImgTest, MissingOrBrokenPicturesLeaveEmptyImagesAndGoOn) {
    // Whole picture that does not exist: a box naming it, an empty picture.
    TImgPtr gone = LoadImg(DataRoot + "gfx/gone.png");
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->image);
    EXPECT_FLOAT_EQ(ImgWidth(gone), 0);
    EXPECT_TRUE(HasBox("gfx/gone.png"));
    DrawImg(gone, 10, 10);
    MidHandleImg(gone);

    // A damaged PNG: a debug line, no box, an empty picture.
    dir.write("gfx/broken.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR garbage", 24));
    testing::internal::CaptureStderr();
    TImgPtr broken = LoadImg(DataRoot + "gfx/broken.png");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("gfx/broken.png"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(ImgHeight(broken), 0);

    // A missing atlas: the box once, parts give no image, the game goes on.
    size_t boxes = hl::MessageBoxes().size();
    EXPECT_FALSE(LoadImg(DataRoot + "gfx/nosheet.png|a"));
    EXPECT_FALSE(LoadImg(DataRoot + "gfx/nosheet.png|b"));
    ASSERT_EQ(hl::MessageBoxes().size(), boxes + 1);
    EXPECT_TRUE(HasBox("TEXTURE FILE NOT FOUND: " + DataRoot + "gfx/nosheet.png"));

    // An atlas without a description has no parts.
    WritePng(dir.file("gfx/bare.png"), 8, 8, 0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_FALSE(LoadImg(DataRoot + "gfx/bare.png|x"));
    // A description cut off inside its second record keeps the first part only.
    WritePng(dir.file("gfx/cut.png"), 8, 8, 0xFFFFFFFF, 0xFFFFFFFF);
    dir.write("gfx/cut.txt", "2\na\n0\n0\n4\n4\nb\n4\n");
    EXPECT_TRUE(LoadImg(DataRoot + "gfx/cut.png|a"));
    EXPECT_FALSE(LoadImg(DataRoot + "gfx/cut.png|b"));
}

TEST_F(ImgTest, QueuedAndDeferredLoads) {
    std::string path = WritePng(dir.file("gfx/panel.png"), 40, 20, 0x00FF00FF, 0x00FF00FF);
    int progress = 0;
    LoadingProgressHook = [&] { progress++; };

    TImgPtr queued = LoadImg(path, -1, 1, 0);
    SetImgHandle(queued, 5, 6);        // set before the load, must hold after it
    TImgPtr mid = LoadImg(path, -1, 1, 0);
    MidHandleImg(mid);
    TImgPtr part = LoadImg(DataRoot + "gfx/sheet.png|star", -1, 1, 0);
    TImgPtr missing = LoadImg(DataRoot + "gfx/never.png", -1, 1, 0);
    // An empty spec (only the data folder left) is reported and skipped.
    TImgPtr empty = LoadImg(DataRoot, -1, 1, 0);
    EXPECT_TRUE(HasBox("No url for resource loader!"));

    ASSERT_EQ(ResourceQueue.size(), 4u);
    EXPECT_FLOAT_EQ(ImgWidth(queued), 0);
    EXPECT_FALSE(part->tex->img);
    EXPECT_FLOAT_EQ(ImgWidth(part), 32);   // the part's size is known from its description

    LoadQueuedResources();
    EXPECT_EQ(progress, 4);
    EXPECT_TRUE(ResourceQueue.empty());
    EXPECT_FLOAT_EQ(ImgWidth(queued), 40);
    EXPECT_FLOAT_EQ(ImgHeight(queued), 20);
    EXPECT_FLOAT_EQ(plat::ImageHandleX(queued->image), 5);
    EXPECT_FLOAT_EQ(plat::ImageHandleY(queued->image), 6);
    EXPECT_FLOAT_EQ(plat::ImageHandleX(mid->image), 20);
    EXPECT_FLOAT_EQ(plat::ImageHandleY(mid->image), 10);
    EXPECT_TRUE(part->tex->img);
    EXPECT_TRUE(HasBox("No obj: " + DataRoot + "gfx/never.png"));
    EXPECT_FLOAT_EQ(ImgWidth(missing), 0);

    // Deferred: nothing loaded until Reload, which keeps a centred handle.
    TImgPtr later = LoadImg(path, -1, 0, 1);
    EXPECT_FALSE(later->image);
    EXPECT_EQ(later->url, path);
    MidHandleImg(later);
    later->Reload();
    EXPECT_FLOAT_EQ(ImgWidth(later), 40);
    EXPECT_FLOAT_EQ(plat::ImageHandleX(later->image), 20);

    // A deferred atlas loads its picture when one of its parts is reloaded.
    WritePng(dir.file("gfx/late.png"), 8, 8, 0xFFFFFFFF, 0xFFFFFFFF);
    dir.write("gfx/late.txt", "1\nall\n0\n0\n8\n8\n");
    TImgPtr latePart = LoadImg(DataRoot + "gfx/late.png|all", -1, 0, 1);
    ASSERT_TRUE(latePart);
    EXPECT_FALSE(latePart->tex->img);
    EXPECT_EQ(latePart->tex->myUrl, DataRoot + "gfx/late.png");
    latePart->Reload();
    EXPECT_TRUE(latePart->tex->img);
}
