// Drawing a cell and its piece on the headless screen: the base layer, the
// piece over it and the piece's software shadow.
#include "m3_fixture.h"

namespace hl = plat::headless;
using m3test::Board;
using m3test::LevelText;

namespace {

class Drawing : public Board {
protected:
    void SetUp() override {
        Board::SetUp();
        // Fresh kinds with pictures: a red ground cell and a blue 32 x 32 piece
        // without a shadow picture (so the shadow is drawn in black).
        game = std::make_shared<TM3Game>();
        game->LoadM3Settings(dir.write("settings.txt", m3test::kSettings));
        const std::string red = SolidPng(dir, "red.png", 64, 64, 0xC00000FF);
        const std::string blue = SolidPng(dir, "blue.png", 32, 32, 0x0000FFFF);
        game->LoadM3Tiles(dir.write("t.txt", "tiles {\n\ti = 1\n\ttile1 {\n\t\tid = 1\n\t\tgfx = \"" + red +
                                                 "\"\n\t\thandle = 0, 0\n\t}\n}\n"),
                          0, 0);
        game->LoadM3Chips(dir.write("c.txt", "chips {\n\ti = 1\n\tchip1 {\n\t\tid = 1\n\t\tgfx = \"" + blue +
                                                 "\"\n\t}\n}\n"),
                          0, 0);
    }
};

TEST_F(Drawing, CellPieceAndSoftwareShadow) {
    Load(LevelText({{"1|0 1  0 0 "}}));
    auto t = At(0, 0);
    plat::Cls();
    t->draw();
    t->chip->draw();
    plat::Flip();
    // A one-cell board sits in the middle of the screen: the board centre
    // (544, 416) is half a cell right and down of the middle of cell (0, 0).
    const int cx = 512, cy = 384;
    const uint32_t ground = hl::PresentedPixel(cx - 28, cy - 28);
    const uint32_t piece = hl::PresentedPixel(cx, cy);
    const uint32_t shadow = hl::PresentedPixel(cx + 17, cy + 18);   // under the shadow only
    const uint32_t outside = hl::PresentedPixel(cx + 40, cy);
    EXPECT_EQ(ground >> 8, 0xC00000u);
    EXPECT_EQ(piece >> 8, 0x0000FFu);
    const int shadowRed = int(shadow >> 24);
    EXPECT_GT(shadowRed, 0x60);   // darkened, not black: alpha 0.35
    EXPECT_LT(shadowRed, 0xA0);
    EXPECT_EQ(outside >> 8, 0u);
}

}  // namespace
