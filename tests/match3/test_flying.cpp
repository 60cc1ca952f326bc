// Flying cells (level begin, win, loss) and the board effects of broken
// chests, chains and worn tile layers, on the headless clock.
#include <algorithm>
#include <cmath>
#include <set>

#include "m3_fixture.h"
#include "match3/board_effects.h"
#include "match3/flying.h"
#include "match3/effect_hooks.h"

namespace hl = plat::headless;
using m3test::Board;
using m3test::LevelText;

namespace {

// One frame at 60 frames a second, about 16.67 ms.
constexpr double kFrameMs = 1000.0 / 60;

// Converts degrees to radians for std::sin; the tests use it to rebuild the easing value from a
// copy's progress per.
float SinOfDegrees(float d) { return float(std::sin(double(d) * 3.14159265358979323846 / 180.0)); }

// A red ground layer (kind 2, wearing down to kind 1) and a blue piece, with
// the fixture's obstacles: the copies and the tile crash have pictures to show.
class Flights : public Board {
protected:
    // The fixture's game is replaced by a fresh one that knows one red 64 x 64 tile kind 2 wearing
    // down to kind 1, one blue 32 x 32 piece kind 1 and the fixture's obstacles; the copy and
    // effect lists are emptied here and in TearDown so nothing carries from one test to the next.
    void SetUp() override {
        Board::SetUp();
        // Colours are written as four bytes; the tests shift PresentedPixel right by 8 and compare
        // the top three, 0xC00000 for red and 0x0000FF for blue.
        const std::string red = SolidPng(dir, "red.png", 64, 64, 0xC00000FF);
        const std::string blue = SolidPng(dir, "blue.png", 32, 32, 0x0000FFFF);
        game = std::make_shared<TM3Game>();
        game->LoadM3Settings(dir.write("settings.txt", m3test::kSettings));
        game->LoadM3Tiles(dir.write("t.txt", "tiles {\n\ti = 2\n\ttile1 {\n\t\tid = 1\n\t}\n\ttile2 {\n\t\tid = 2\n"
                                             "\t\tYoungerTile = 1\n\t\tgfx = \"" + red + "\"\n\t}\n}\n"),
                          0, 0);
        game->LoadM3Chips(dir.write("c.txt", "chips {\n\ti = 1\n\tchip1 {\n\t\tid = 1\n\t\tgfx = \"" + blue +
                                                 "\"\n\t}\n}\n"),
                          0, 0);
        game->LoadM3Obstacles(dir.write("o.txt", m3test::ObstaclesText()), 0, 0);
        ClearFlyingTiles();
        ClearBoardEffects();
    }
    void TearDown() override {
        ClearFlyingTiles();
        ClearBoardEffects();
        // Resetting M3Effects removes any hooks ConnectBoardEffects installed, so later tests
        // start without them.
        M3Effects = {};
        Board::TearDown();
    }
    // One screen frame of the copies; the clock moves one frame on.
    void FlyFrame() {
        plat::Cls();
        DrawFlyingTiles();
        plat::Flip();
    }
    void EffectFrame() {
        // Drawing is what moves the effects here; the clock is then advanced one frame by hand.
        DrawBoardEffects();
        hl::AdvanceClock(kFrameMs);
    }
    template <class T>
    std::shared_ptr<T> EffectWithPicture(int n) {
        for (const auto& e : BoardEffects)
            if (e->n == n) return std::dynamic_pointer_cast<T>(e);
        return nullptr;
    }
};

TEST_F(Flights, LevelBeginCopyWaitsInvisiblyThenGrowsInAndHandsTheCellBack) {
    Load(LevelText({{"2|0 1  0 0 "}}, {}, "1"));
    auto t = At(0, 0);
    const float x2 = 512, y2 = 384;   // the one cell of a one-cell board
    const int t0 = plat::Millisecs();
    // From the checks below: the copy starts at (100, 700), waits 300 ms, then flies for 600 ms to
    // the cell at (512, 384).
    auto f = FlyTileBeginLevel(t, 100, 700, 300, 600);
    // The cell is made inactive while its copy flies, so only the copy draws it.
    EXPECT_FALSE(t->isTileActive());
    ASSERT_EQ(FlyingTiles.size(), 1u);
    while (plat::Millisecs() < t0 + 300) {
        FlyFrame();
        EXPECT_EQ(f->isStarted, 0);
        EXPECT_EQ(f->Alpha, 0);
        EXPECT_EQ(f->Scale, 0);
        EXPECT_EQ(f->x, 100);
        // During the wait the copy draws nothing, so the start point stays black.
        EXPECT_EQ(hl::PresentedPixel(100, 700) >> 8, 0u);
    }
    bool sawMidway = false;
    while (f->per < 1) {
        FlyFrame();
        ASSERT_EQ(f->isStarted, 1);
        // The copy eases out: p = sin(90 * per) and position uses 2p - p * p; at per 0.5, p is
        // about 0.707 and the copy is already about 91 % of the way there.
        const float p = SinOfDegrees(90 * f->per);
        EXPECT_NEAR(f->x, 100 + (x2 - 100) * (2 * p - p * p), 0.01);
        EXPECT_NEAR(f->y, 700 + (y2 - 700) * (2 * p - p * p), 0.01);
        EXPECT_FLOAT_EQ(f->Alpha, p);
        EXPECT_FLOAT_EQ(f->Scale, p);
        EXPECT_FLOAT_EQ(f->Rotation, 360 * p);
        sawMidway |= f->per > 0.3f && f->per < 0.7f;
        // The flight may overrun its 300 + 600 ms by at most 40 ms, about two and a half frames.
        ASSERT_LT(plat::Millisecs(), t0 + 300 + 600 + 40);
    }
    EXPECT_TRUE(sawMidway);
    // Arrived: drawn by the copy, whole and upright, at the cell's place.
    EXPECT_FLOAT_EQ(f->x, x2);
    EXPECT_FLOAT_EQ(f->y, y2);
    // The centre is blue from the 32 x 32 piece; 28 pixels up and left lies outside the piece
    // (half size 16) but inside the 64 x 64 red layer (half size 32).
    EXPECT_EQ(hl::PresentedPixel(512, 384) >> 8, 0x0000FFu);
    EXPECT_EQ(hl::PresentedPixel(512 - 28, 384 - 28) >> 8, 0xC00000u);
    EXPECT_FALSE(t->isTileActive());
    ASSERT_EQ(FlyingTiles.size(), 1u);
    // One more frame after arrival removes the copy, makes the cell active again and clears its
    // myM3FlyingTile link.
    FlyFrame();
    EXPECT_TRUE(FlyingTiles.empty());
    EXPECT_TRUE(t->isTileActive());
    EXPECT_EQ(t->myM3FlyingTile, nullptr);
}

TEST_F(Flights, WonAndLostCopiesStayAtTheirEndAndKeepTheirCellsInactive) {
    Load(LevelText({{"2|0 1  0 0 ", "2|0 1  0 0 "}}, {}, "1"));
    auto won = FlyTileWinLevel(At(0, 0), 480, -100, 0, 500);
    auto lost = FlyTileLoseLevel(At(0, 1), 544, 384, 0, 500);
    const auto startWon = std::make_pair(won->x, won->y);
    At(0, 0)->CountDrawPosition();
    // The won copy starts where the cell is drawn, as CountDrawPosition computes it.
    EXPECT_EQ(startWon, std::make_pair(At(0, 0)->ActDrawX, At(0, 0)->actDrawY));
    // The lost copy's path is randomised within bounds: an end 256 to 512 pixels to one side and
    // 768 to 1024 below, and a control point 128 to 256 above, 40 to 60 % of the way across.
    const float a = std::fabs(lost->x2 - 544);
    EXPECT_TRUE(a >= 256 && a <= 512) << lost->x2;
    EXPECT_TRUE(lost->y2 >= 384 + 768 && lost->y2 <= 384 + 1024) << lost->y2;
    EXPECT_TRUE(lost->my >= 384 - 256 && lost->my <= 384 - 128) << lost->my;
    const float t = (lost->mx - 544) / (lost->x2 - 544);
    EXPECT_TRUE(t >= 0.4f && t <= 0.6f) << t;
    // 60 frames are about 1000 ms, twice the 500 ms flight; both copies stay listed at their ends,
    // the won one faded out after a full turn, the lost one opaque, turned 90 degrees, at its end
    // height.
    for (int i = 0; i < 60; ++i) FlyFrame();
    ASSERT_EQ(FlyingTiles.size(), 2u);
    EXPECT_FALSE(At(0, 0)->isTileActive());
    EXPECT_FALSE(At(0, 1)->isTileActive());
    EXPECT_EQ(won->Alpha, 0);
    EXPECT_FLOAT_EQ(won->x, 480);
    EXPECT_FLOAT_EQ(won->y, -100);
    EXPECT_FLOAT_EQ(won->Rotation, 360);
    EXPECT_EQ(lost->Alpha, 1);
    EXPECT_FLOAT_EQ(lost->Rotation, 90);
    EXPECT_FLOAT_EQ(lost->y, lost->y2);
}

TEST_F(Flights, ChestShardsRiseThenFallNoFasterThanSixPixelsAFrame) {
    // Three shards are expected from one chest, told apart by picture index 0, 1 and 2.
    CrashChestEffect(500, 300);
    ASSERT_EQ(BoardEffects.size(), 3u);
    struct Shard {
        int n;
        float x, y;
        int side;   // -1 left, 1 right, 0 either
    } shards[] = {{1, 498, 282, -1}, {2, 500, 317, 1}, {0, 499, 299, 0}};
    std::vector<std::shared_ptr<TChestEffect>> fx;
    for (const auto& s : shards) {
        SCOPED_TRACE(s.n);
        auto e = EffectWithPicture<TChestEffect>(s.n);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(std::make_pair(e->x, e->y), std::make_pair(s.x, s.y));
        if (s.side != 0) {
            // Multiplying by the side makes one check cover both directions: the horizontal speed
            // is 2 to 4 pixels a frame.
            EXPECT_GE(e->adx * float(s.side), 2);
            EXPECT_LE(e->adx * float(s.side), 4);
        }
        // Every shard starts rising at 2, 3 or 4 pixels a frame.
        EXPECT_TRUE(e->ady == -2 || e->ady == -3 || e->ady == -4) << e->ady;
        fx.push_back(e);
    }
    // Per shard: its vertical speeds frame by frame.
    std::vector<std::vector<float>> speeds(fx.size());
    std::vector<float> lastY;
    for (const auto& e : fx) lastY.push_back(e->y);
    for (int frame = 0; frame < 90; ++frame) {
        EffectFrame();
        for (std::size_t i = 0; i < fx.size(); ++i) {
            // Only frames in which a shard moved are kept, so each list holds its vertical steps.
            if (fx[i]->y != lastY[i]) speeds[i].push_back(fx[i]->y - lastY[i]);
            lastY[i] = fx[i]->y;
            if (fx[i]->per >= 0.75f && fx[i]->per < 1) {
                // Over the last 30 % of its life a shard fades as 1 - (per - 0.7) / 0.3; at per
                // 0.85 that is 0.5.
                EXPECT_NEAR(fx[i]->alpha, 1 - (fx[i]->per - 0.7f) / 0.3f, 1e-5);
            }
        }
    }
    for (std::size_t i = 0; i < fx.size(); ++i) {
        SCOPED_TRACE(fx[i]->n);
        ASSERT_FALSE(speeds[i].empty());
        EXPECT_LT(speeds[i].front(), -1.5f);   // first up
        // The largest step is the fastest fall, since downward steps are positive.
        const float fastest = *std::max_element(speeds[i].begin(), speeds[i].end());
        EXPECT_LE(fastest, 6.0001f);           // then down, at most 6 a frame,
        EXPECT_GT(fastest, 5.9f);              // a limit it reaches within its second
    }
    EXPECT_TRUE(BoardEffects.empty());   // 1000 ms after a start of at most 150 ms
    // An effect without a lifetime would never move: it is not taken.
    TGameBoardEffect::Add(std::make_shared<TChestEffect>());
    EXPECT_TRUE(BoardEffects.empty());
}

TEST_F(Flights, ChainLinksFlyOffAtTheirAnglesMirroredOrNot) {
    struct Case {
        const char* name;
        void (*preset)(float, float);
        float s;
    } cases[] = {{"plain", CrashChainEffect, 1}, {"mirrored", CrashChainEffectMirrored, -1}};
    struct Link {
        int n;
        float dx, dy, angle;
    } links[] = {{3, 21, -19, -25}, {4, 5, -8, -45}, {5, -8, 5, -135}, {6, -22, 19, -155}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ClearBoardEffects();
        k.preset(300, 200);
        ASSERT_EQ(BoardEffects.size(), 4u);
        for (const auto& l : links) {
            auto e = EffectWithPicture<TChainEffect>(l.n);
            ASSERT_NE(e, nullptr);
            // Mirroring negates only the x offset and sets FlipScaleX to -1; the test expects the
            // same flight angle in both cases.
            EXPECT_EQ(std::make_pair(e->x, e->y), std::make_pair(300 + k.s * l.dx, 200 + l.dy));
            EXPECT_EQ(e->FlipScaleX, k.s);
            const float v = std::hypot(e->ax, e->ay);
            // Each link flies at a speed of 4 or 5 pixels a frame.
            EXPECT_TRUE(std::fabs(v - 4) < 1e-4 || std::fabs(v - 5) < 1e-4) << v;
            EXPECT_NEAR(std::atan2(e->ay, e->ax) * 180 / 3.14159265f, l.angle, 1e-3);
        }
    }
}

TEST_F(Flights, TileCrashThrowsSixteenPiecesThatDriftApartAndAreGoneAfter700ms) {
    auto kind = game->GetTileDataById(2);
    ASSERT_NE(kind->gfx->image, nullptr);
    const int t0 = plat::Millisecs();
    // The 64 x 64 picture is cut into a 4 x 4 grid of 16 x 16 pieces whose corners run from (512,
    // 384), half the size up and left of (544, 416).
    CrashTileEffect(kind, 544, 416);
    ASSERT_EQ(BoardEffects.size(), 16u);
    std::set<std::pair<int, int>> corners;
    for (const auto& e : BoardEffects) {
        auto part = std::dynamic_pointer_cast<TCrashedTilePart>(e);
        ASSERT_NE(part, nullptr);
        // i and j are the piece's column and row; its source rectangle starts at 16 times each, so
        // the corner (528, 400) cuts from (16, 16).
        const int i = int(part->x - 512) / 16, j = int(part->y - 384) / 16;
        corners.insert({int(part->x), int(part->y)});
        EXPECT_EQ(std::make_pair(part->DrawX, part->DrawY), std::make_pair(16.f * float(i), 16.f * float(j)));
        EXPECT_EQ(std::make_pair(part->DrawW, part->DrawH), std::make_pair(16.f, 16.f));
        EXPECT_EQ(part->myImg, kind->gfx->image);
        // Pieces of the right-hand column fly right at 1.5 to 3 pixels a frame, all others left;
        // every piece rises at 1 to 2.
        if (i == 3) {
            EXPECT_TRUE(part->ax >= 1.5f && part->ax <= 3) << part->ax;
        } else {
            EXPECT_TRUE(part->ax <= -1.5f && part->ax >= -3) << part->ax;
        }
        EXPECT_TRUE(part->ay >= -2 && part->ay <= -1) << part->ay;
    }
    std::set<std::pair<int, int>> expected;
    for (int y = 384; y <= 432; y += 16)
        for (int x = 512; x <= 560; x += 16) expected.insert({x, y});
    EXPECT_EQ(corners, expected);
    // The pieces are cut from the layer's picture and move at once.
    plat::Cls();
    DrawBoardEffects();
    plat::Flip();
    // (517, 390) lies in the top-left piece, which is drawn red straight after the crash.
    EXPECT_EQ(hl::PresentedPixel(517, 390) >> 8, 0xC00000u);
    // All sixteen pieces must last the whole 700 ms; three more frames are enough for them to be
    // removed.
    while (plat::Millisecs() - t0 < 700) {
        EXPECT_EQ(BoardEffects.size(), 16u);
        EffectFrame();
    }
    for (int i = 0; i < 3; ++i) EffectFrame();
    EXPECT_TRUE(BoardEffects.empty());
}

TEST_F(Flights, ConnectedHooksPlayThePresetsAtTheCellCentre) {
    // With the hooks connected, removing an obstacle or wearing a layer starts a preset; TearDown
    // resets M3Effects afterwards.
    ConnectBoardEffects();
    struct Case {
        const char* name;
        std::string record;
        bool layer;      // wear the layer down instead of removing an obstacle
        std::size_t count;
        float flip;
    } cases[] = {{"chest", "2|0 1 3 0 0 ", false, 3, 1},
                 {"chain", "2|0 1 1 0 0 ", false, 4, 1},
                 {"mirrored chain", "2|0 1 2 0 0 ", false, 4, -1},
                 {"worn layer", "2|0 1  0 0 ", true, 16, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ClearBoardEffects();
        Load(LevelText({{k.record}}, {}, "1"));
        if (k.layer)
            At(0, 0)->MatchMyTDs();
        else
            At(0, 0)->RemoveObstacle();
        ASSERT_EQ(BoardEffects.size(), k.count);
        float minX = 1e9f, maxX = -1e9f;
        for (const auto& e : BoardEffects) {
            minX = std::min(minX, e->x);
            maxX = std::max(maxX, e->x);
            EXPECT_EQ(e->FlipScaleX, k.flip);
        }
        // Every preset lays its pieces round the centre (512, 384) of the one cell.
        EXPECT_LT(minX, 512);
        EXPECT_GE(maxX, 512);
        // No piece lies more than 40 pixels from the cell centre.
        EXPECT_GT(minX, 512 - 40);
        EXPECT_LT(maxX, 512 + 40);
        game->FreeLevel();
    }
}

}  // namespace
