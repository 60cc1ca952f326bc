// The four match-3 tools and their buttons: which cells each tool clears at
// each upgrade level, the rifle's shot count, the TNT's blast area and modes,
// the buttons' availability and drawing, and the button table file.
// Effects advance inside drawing, one 60-Hz frame of the virtual clock each.
#include <algorithm>
#include <set>

#include "m3_fixture.h"
#include "match3/drop.h"
#include "play/match3/match3_screen.h"
#include "play/match3/powerup.h"
#include "progression/profile.h"

namespace hl = plat::headless;
using m3test::Board;
using m3test::DebugOutputOf;
using m3test::LevelText;
using m3test::Pieces;

namespace {

using Cell = std::pair<int, int>;

// A rows x cols board of plain cells, every one holding piece 1.
std::string FullBoard(int rows, int cols) {
    // Every row has cols entries, all piece 1, and is handed to the shared level-text builder.
    return LevelText(Pieces(std::vector<std::vector<int>>(std::size_t(rows), std::vector<int>(std::size_t(cols), 1))));
}

// Only the handle is set. A tool's home position is its button's position plus this handle, so
// tests can predict where a tool returns without real pictures.
TImgPtr HandleOnly(float hx, float hy) {
    auto img = std::make_shared<TImg>();
    img->hx = hx;
    img->hy = hy;
    return img;
}

// Clears the global effect and fading-image lists and the button list around each test. It builds
// a tool scene with two buttons at x 100 and 250, y 650, with ids 1 and 2.
class Tools : public Board {
protected:
    void SetUp() override {
        Board::SetUp();
        // Effects and fading images are globals. Leftovers from an earlier test would change
        // counts and frame totals.
        ClearEffectObjs();
        ClearImageFantoms();
        PowerUpButtons.clear();
        // A fresh profile starts every upgrade level at its default. Cases set PowerUpLevel and
        // PowerUps explicitly.
        ActProfile = std::make_shared<TProfile>();
        scene.game = game;
        scene.axeIcon = HandleOnly(20, 10);
        scene.lampIcon = HandleOnly(16, 16);
        // Records the time passed to holdModeUntil. holdUntil stays -1 when no tool asks to hold
        // the mode.
        scene.holdModeUntil = [this](int32_t t) { holdUntil = t; };
        // Bullet holes without pictures still make fading copies.
        for (auto& h : scene.bulletHoles) h = std::make_shared<TImg>();
        // The first button is home for tool 1 (tomahawk) and the second for tool 2 (lamp). Home
        // positions checked below derive from these x and y values.
        for (int k = 0; k < 2; ++k) {
            auto b = std::make_shared<TPowerUp>();
            b->id = k + 1;
            b->x = 100 + 150 * k;
            b->y = 650;
            PowerUpButtons.push_back(b);
        }
    }
    void TearDown() override {
        ClearEffectObjs();
        ClearImageFantoms();
        PowerUpButtons.clear();
        ActProfile.reset();
        Board::TearDown();
    }

    // Frames until the effect list is empty (at most `limit`); -1 when it never empties.
    int RunEffects(int limit = 2000) {
        // Each loop step advances the virtual clock one 60-Hz frame and draws effects and fading
        // images. This is where effects advance. The frame count is returned as soon as the effect
        // list empties.
        for (int i = 1; i <= limit; ++i) {
            hl::AdvanceClock(1000.0 / 60);
            DrawEffectObjs();
            DrawImageFantoms();
            if (EffectObjs.empty()) return i;
        }
        return -1;
    }

    // Collects the (row, column) of every tile matching the predicate. A set makes comparisons
    // ignore order and duplicates.
    std::set<Cell> CellsWhere(const std::function<bool(const TM3TilePtr&)>& pred) {
        std::set<Cell> out;
        for (const auto& t : game->level->AllTiles())
            if (pred(t)) out.insert({t->r, t->c});
        return out;
    }
    // Inclusive on both ends. For example, Rect(2, 4, 2, 4) is the 3x3 block of nine cells centred
    // on (3, 3).
    std::set<Cell> Rect(int r0, int r1, int c0, int c1) {
        std::set<Cell> out;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) out.insert({r, c});
        return out;
    }
    // Only drops that are explosions and whose tile still exists are counted, so other drops in
    // dropsList are ignored.
    std::set<Cell> ExplodingCells() {
        std::set<Cell> out;
        for (const auto& d : game->dropsList)
            if (auto e = std::dynamic_pointer_cast<TM3Explode>(d))
                if (auto t = e->tile.lock()) out.insert({t->r, t->c});
        return out;
    }

    // The scene handed to every tool creator; the screen's tool modes use a scene of their own.
    TToolScene scene;
    // -1 means no hold was requested.
    int32_t holdUntil = -1;
};

// ------------------------------------------------------------------ tomahawk

TEST_F(Tools, TomahawkCutsItsLineOnceAndFliesHome) {
    // column chooses the vertical line through (2, 2); otherwise the row is walked backwards.
    struct Case {
        const char* name;
        bool column;
        std::set<Cell> cut;
    };
    const Case cases[] = {
        {"row", false, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"column", true, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ClearEffectObjs();
        auto rows = Pieces(std::vector<std::vector<int>>(5, std::vector<int>(5, 1)));
        rows[2][2] = "3|0 1  0 0 ";   // two layers of ground: a second cut would show
        Load(LevelText(rows));
        // The line is taken from the centre cell (2, 2). It is either its whole column or its
        // whole row, so the expected cut is five cells.
        const auto line = k.column ? game->GetVerticalTilesLine(At(2, 2)) : game->GetHorizontalTilesLineBackwards(At(2, 2));
        // Launched from screen point (500, 700). The home check below does not depend on the start
        // point.
        auto axe = CreateTomahawk(scene, line, 500, 700);
        ASSERT_NE(axe, nullptr);
        EXPECT_EQ(axe->dir, k.column ? 1 : 0);
        ASSERT_GT(RunEffects(), 0);
        // Emptied cells and cells marked as tomahawked must both equal the line exactly. A second
        // pass or a stray cell fails both checks.
        EXPECT_EQ(CellsWhere([](const TM3TilePtr& t) { return !t->chip; }), k.cut);
        EXPECT_EQ(CellsWhere([](const TM3TilePtr& t) { return t->isTomahawking != 0; }), k.cut);
        for (const auto& [r, c] : k.cut) {
            // Each cut cell loses exactly one ground layer: 3 becomes 2 at the centre and 2
            // becomes 1 elsewhere. A second cut would leave the centre at 1.
            const int before = (r == 2 && c == 2) ? 3 : 2;
            EXPECT_EQ(At(r, c)->GetMyTileId(0), before - 1) << r << "," << c;
        }
        // A corner off the line keeps its ground untouched.
        EXPECT_EQ(At(0, 0)->GetMyTileId(0), 2);
        // Home: the first button's picture plus the tomahawk picture's handle.
        EXPECT_FLOAT_EQ(axe->x, 120);
        // 650 from the first button's y plus 10 from the tomahawk icon's handle. The x above is
        // 100 plus 20 the same way.
        EXPECT_FLOAT_EQ(axe->y, 660);
        EXPECT_FLOAT_EQ(axe->rot, 0);
    }
}

// ------------------------------------------------------------------ lamp

TEST_F(Tools, LampBurnsASquareSizedByTheLampUpgradeOnly) {
    // The lamp and tomahawk upgrade levels are set separately, to show which one sizes the burn.
    struct Case {
        int lampLevel, axeLevel;
        Cell at;
        std::set<Cell> burning;
    };
    const Case cases[] = {
        {0, 0, {3, 3}, Rect(2, 4, 2, 4)},
        {0, 2, {3, 3}, Rect(2, 4, 2, 4)},   // the tomahawk's upgrade does not widen the lamp
        {1, 0, {3, 3}, Rect(1, 5, 1, 5)},
        {2, 0, {3, 3}, Rect(1, 5, 1, 5)},
        {1, 0, {0, 6}, Rect(0, 2, 4, 6)},   // clipped by the grid
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "lamp " << k.lampLevel << " axe " << k.axeLevel);
        ClearEffectObjs();
        Load(FullBoard(7, 7));
        // Resets every upgrade level before the case writes index 0 (tomahawk) and index 1 (lamp).
        ActProfile->PowerUpLevel = {};
        ActProfile->PowerUpLevel[0] = k.axeLevel;
        ActProfile->PowerUpLevel[1] = k.lampLevel;
        auto lamp = CreateLamp(scene, At(k.at.first, k.at.second));
        // 250 is the second button's x and 16 is the lamp icon's handle.
        EXPECT_FLOAT_EQ(lamp->x, 250 + 16);   // leaves from the second button
        EXPECT_EQ(CountLamps(), 1);
        ASSERT_GT(RunEffects(), 0);
        // The lamp itself is gone once the effects finish. Only the fire (FirePer > 0) on the
        // burning cells remains.
        EXPECT_EQ(CountLamps(), 0);
        EXPECT_EQ(CellsWhere([](const TM3TilePtr& t) { return t->FirePer > 0; }), k.burning);
    }
}

// ------------------------------------------------------------------ rifle

TEST_F(Tools, RifleFiresOncePerPieceUpToItsShots) {
    // shots caps how many rifles are placed. A board with fewer pieces gets one rifle per piece.
    struct Case {
        int rows, cols, shots;
        bool oneLeftBefore;   // a candidate leaves its cell before the rifles are placed
        int expected;
    };
    const Case cases[] = {
        {2, 2, 10, false, 4},
        {2, 2, 10, true, 3},
        {5, 5, 10, false, 10},
        {5, 5, 15, false, 15},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.rows << "x" << k.cols << " shots " << k.shots);
        ClearEffectObjs();
        ClearImageFantoms();
        Load(FullBoard(k.rows, k.cols));
        // Candidates are gathered before the drop, so the dropped piece is still in the list when
        // the rifles are placed.
        auto candidates = game->GetAllFreeChips();
        if (k.oneLeftBefore) At(0, 0)->DropChip();
        // For example, 2x2 has 4 pieces and 10 shots, giving 4 rifles. 5x5 has 25 pieces, so 10 or
        // 15 shots give 10 or 15.
        ShootRifles(scene, candidates, k.shots);
        EXPECT_EQ(int(EffectObjs.size()), k.expected);
        ASSERT_GT(RunEffects(), 0);
        const int emptied = int(CellsWhere([](const TM3TilePtr& t) { return !t->chip; }).size());
        // A cell emptied before the rifles are placed adds to the empty count but gets no rifle.
        EXPECT_EQ(emptied, k.expected + (k.oneLeftBefore ? 1 : 0));
    }
}

TEST_F(Tools, RifleShotClearsOneLayerLeavesChestsAndAFadingHole) {
    // The cell strings are reused as written. The checks below only rely on ground id 2 after one
    // shot at (0, 0) and obstacle 3 at (0, 1).
    Load(LevelText({{"3|0 1  0 0 ", "2|0 2 3 0 0 ", "2|0 1  0 0 "}}));
    // Draw coordinates must be computed first, because the rifle's placement and the hole's
    // position are read from them.
    At(0, 0)->CountDrawPosition();
    const float px = At(0, 0)->ActDrawX, py = At(0, 0)->actDrawY;
    auto rifle = CreateRifle(scene, At(0, 0)->chip, 100);
    // The piece lies left of the middle of the screen: the rifle stands left of it, unmirrored.
    EXPECT_FLOAT_EQ(rifle->FlipScale, 1);
    // One tile width (64) to the left of the piece's draw x.
    EXPECT_FLOAT_EQ(rifle->RifleX, px - 64);
    int frames = 0;
    // Frames are drawn until the rifle reports it has fired, capped at 200, so a rifle that never
    // fires fails instead of looping forever.
    while (!rifle->fired && frames++ < 200) {
        hl::AdvanceClock(1000.0 / 60);
        DrawEffectObjs();
    }
    ASSERT_TRUE(rifle->fired);
    EXPECT_EQ(At(0, 0)->chip, nullptr);
    EXPECT_EQ(At(0, 0)->GetMyTileId(0), 2);   // one layer, not two
    EXPECT_EQ(At(0, 1)->GetMyObstacleId(0), 3);
    // The shot leaves exactly one fading image, placed at the piece's integer draw position.
    ASSERT_EQ(ImageFantoms.size(), 1u);
    EXPECT_EQ(ImageFantoms[0]->x, int(px));
    EXPECT_EQ(ImageFantoms[0]->y, int(py));
    // The hole waits 250 ms, then fades out in 40 frames.
    for (int i = 0; i < 14; ++i) {
        hl::AdvanceClock(1000.0 / 60);
        DrawImageFantoms();
    }
    ASSERT_EQ(ImageFantoms.size(), 1u);
    EXPECT_FLOAT_EQ(ImageFantoms[0]->alpha, 1);
    // 45 more frames brings the total to about 983 ms. That is past 250 ms plus 40 frames (about
    // 917 ms), so the hole must be gone.
    for (int i = 0; i < 45; ++i) {
        hl::AdvanceClock(1000.0 / 60);
        DrawImageFantoms();
    }
    EXPECT_TRUE(ImageFantoms.empty());
}

// ------------------------------------------------------------------ TNT

TEST_F(Tools, TNTBlastAreaAndWhatHappensToThePieces) {
    // power is the TNT upgrade level passed straight to CreateTNT.
    struct Case {
        int power;
        std::set<Cell> exploding;   // pieces blown away
        bool allDrop;               // every piece falls off at once
        bool holds;                 // keeps the screen in its mode
    };
    // Power 0 blows the 5x5 block around the middle of the 8x8 board. Power 2 blows the whole
    // board. Power 1 blows nothing but drops every piece and holds the mode.
    const Case cases[] = {
        {0, Rect(2, 6, 2, 6), false, false},
        {1, {}, true, true},
        {2, Rect(0, 7, 0, 7), false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "power " << k.power);
        ClearEffectObjs();
        holdUntil = -1;
        auto rows = Pieces(std::vector<std::vector<int>>(8, std::vector<int>(8, 1)));
        rows[4][4] = "2|0 1 1 0 0 ";   // a chained piece in the middle
        Load(LevelText(rows));
        CreateTNT(scene, k.power);
        ASSERT_GT(RunEffects(), 0);
        // Taken right after the effects end. A hold is expected to run 5000 ms from this moment.
        const int blownAt = plat::Millisecs();
        // The chain takes the blast; its piece stays.
        EXPECT_TRUE(At(4, 4)->obstacles.empty());
        EXPECT_NE(At(4, 4)->chip, nullptr);
        auto exploding = ExplodingCells();
        auto expected = k.exploding;
        // The chained centre keeps its piece, so it never appears among the exploding cells even
        // when inside the blast area.
        expected.erase({4, 4});
        EXPECT_EQ(exploding, expected);
        const auto empty = CellsWhere([](const TM3TilePtr& t) { return !t->chip; });
        if (k.allDrop) {
            // 64 cells minus the chained centre, whose piece stays, gives 63 empty cells.
            EXPECT_EQ(int(empty.size()), 63);
        } else {
            EXPECT_TRUE(empty.empty());
        }
        // Blasts never match the ground.
        EXPECT_TRUE(CellsWhere([](const TM3TilePtr& t) { return t->GetMyTileId(0) != 2; }).empty());
        if (k.holds) {
            EXPECT_EQ(holdUntil, blownAt + 5000);
        } else {
            EXPECT_EQ(holdUntil, -1);
        }
    }
}

// ------------------------------------------------------------------ buttons

class Buttons : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // A real 1024x768 graphics context is opened so the drawing test can read presented
        // pixels.
        plat::OpenGraphics({1024, 768, false, 60});
        SetLetterbox(1024, 768, 2);
        Mouse = std::make_shared<TMouse>();
        // A frame delta of 1 makes each update() call one full frame step.
        FrameDelta = 1;
        DataRoot = dir.str() + "/";
        ActProfile = std::make_shared<TProfile>();
        PowerUpButtons.clear();
    }
    void TearDown() override {
        PowerUpButtons.clear();
        PowerUpBack.reset();
        PowerUpBackGrey.reset();
        ActProfile.reset();
        Mouse.reset();
        HeadlessTest::TearDown();
    }
    // Writes a powerUps block with count i, followed by the given button blocks verbatim. The
    // count need not match the number of blocks, which the broken-table cases use.
    static std::string Table(int count, const std::vector<std::string>& buttons) {
        std::string s = "powerUps {\n\ti = " + std::to_string(count) + "\n";
        for (const auto& b : buttons) s += b;
        return s + "}\n";
    }
    // Button block p<k> for tool id with picture paths n<id>, l<id> and o<id>. These load into url
    // and img indices 0, 1 and 2, as the url[1] check and the drawing test show.
    static std::string Button(int k, int id, int x, int y, int bx, int by) {
        const std::string n = std::to_string(id);
        return "\tp" + std::to_string(k) + " {\n\t\tid = " + n + "\n\t\timgNormal = \"gfx/gui/mainGame/n" + n +
               ".png\"\n\t\timgLocked = \"gfx/gui/mainGame/l" + n + ".png\"\n\t\timgOver = \"gfx/gui/mainGame/o" + n +
               ".png\"\n\t\tposition = " + std::to_string(x) + ", " + std::to_string(y) +
               "\n\t\tbackposition = " + std::to_string(bx) + ", " + std::to_string(by) + "\n\t}\n";
    }
    // The mouse must be updated after moving, or the button sees the previous position.
    void MouseAt(float x, float y) {
        hl::MouseMoveTo(x, y);
        Mouse->update();
    }

    TempDir dir;
    // Restores DataRoot after each test, since SetUp points it at the temp folder.
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
};

TEST_F(Buttons, TableLoadsAndWritesBackTheSameLayout) {
    std::vector<std::string> b;
    // Button k sits at x 100k and y 650, with its background 10 pixels left at y 640. For k = 3
    // that gives x 300 and backX 290.
    for (int k = 1; k <= 4; ++k) b.push_back(Button(k, k, 100 * k, 650, 100 * k - 10, 640));
    const std::string path = dir.write("data/powerups.txt", Table(4, b));
    DebugOutputOf([&] { LoadPowerUps(path); });
    ASSERT_EQ(PowerUpButtons.size(), 4u);
    EXPECT_EQ(PowerUpButtons[2]->id, 3);
    EXPECT_EQ(PowerUpButtons[2]->x, 300);
    EXPECT_EQ(PowerUpButtons[2]->backX, 290);
    EXPECT_EQ(PowerUpButtons[2]->backY, 640);
    EXPECT_EQ(PowerUpButtons[2]->url[1], "gfx/gui/mainGame/l3.png");
    ASSERT_NE(PowerUpButtons[2]->img[1], nullptr);

    // Moves only the second button's background and the fourth button's picture. After the reload,
    // backX becomes 190 + 5 = 195 and y becomes 650 + 4 = 654.
    PowerUpButtons[1]->MoveBack(5, -7);
    PowerUpButtons[3]->MoveImage(-3, 4);
    const std::string out = dir.file("data/written.txt");
    EXPECT_TRUE(DebugOutputOf([&] { SavePowerUps(out); }).find("written") != std::string::npos);
    std::vector<TPowerUp> before;
    // The snapshot is taken after the moves, so the reload must reproduce the edited layout, not
    // the file's original one.
    for (const auto& p : PowerUpButtons) before.push_back(*p);
    DebugOutputOf([&] { LoadPowerUps(out); });
    ASSERT_EQ(PowerUpButtons.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& p = *PowerUpButtons[i];
        EXPECT_EQ(p.id, before[i].id);
        EXPECT_EQ(p.url, before[i].url);
        EXPECT_EQ(p.x, before[i].x);
        EXPECT_EQ(p.y, before[i].y);
        EXPECT_EQ(p.backX, before[i].backX);
        EXPECT_EQ(p.backY, before[i].backY);
    }
    EXPECT_EQ(PowerUpButtons[1]->backX, 195);
    EXPECT_EQ(PowerUpButtons[3]->y, 654);
}

TEST_F(Buttons, BrokenTablesLeaveSaneButtons) {
    struct Case {
        const char* name;
        std::string text;   // empty: no file at all
        std::vector<int> ids;
    };
    // Every case must log something. Buttons survive only when their tool id is known and a block
    // exists for them.
    const Case cases[] = {
        {"missing file", "", {}},
        {"negative count", Table(-3, {Button(1, 1, 0, 0, 0, 0)}), {}},
        {"absurd count", Table(100000, {Button(1, 1, 0, 0, 0, 0)}), {}},
        {"unknown tool id", Table(2, {Button(1, 9, 0, 0, 0, 0), Button(2, 2, 0, 0, 0, 0)}), {2}},
        {"count past the buttons", Table(3, {Button(1, 4, 0, 0, 0, 0)}), {4}},
        {"not a data file", "}}} {{ = =", {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // An empty text means the path is named but never written.
        const std::string path = k.text.empty() ? dir.file("nothing.txt") : dir.write("t.txt", k.text);
        const std::string log = DebugOutputOf([&] { LoadPowerUps(path); });
        std::vector<int> ids;
        for (const auto& p : PowerUpButtons) ids.push_back(p->id);
        EXPECT_EQ(ids, k.ids);
        EXPECT_FALSE(log.empty());
    }
}

TEST_F(Buttons, OnlyAFullyAvailableButtonUnderTheMouseTakesAClick) {
    // The background is 100x80. Its hit area is x 100 to 200, and y 600 to 680 shifted by lastDY.
    PowerUpBack = LoadImg(SolidPng(dir, "back.png", 100, 80, 0x00FF00FF));
    struct Case {
        int stock;
        bool inUse, over;
        int frames;
        bool clickable;
    };
    const Case cases[] = {
        {0, false, true, 60, false},   // locked
        {2, false, true, 60, true},
        {2, false, false, 60, false},
        {2, true, true, 60, false},    // its tool is out on the board
        {2, false, true, 10, false},   // still fading in
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "stock " << k.stock << " inUse " << k.inUse << " over " << k.over
                                        << " frames " << k.frames);
        TPowerUp b;
        b.id = PWR_Rifle;
        b.backX = 100;
        b.backY = 600;
        b.lastDY = 20;   // the lower panel was drawn 20 pixels down
        b.inUse = k.inUse;
        ActProfile->PowerUps = {0, 0, k.stock, 0};
        // Shifted by lastDY 20, the area covers y 620 to 700. So 690 is over and 610 is not.
        MouseAt(150, k.over ? 690 : 610);
        // Each update() is one frame. Ten frames are too few for the fade-in to finish, while
        // sixty are enough.
        for (int i = 0; i < k.frames; ++i) b.update();
        EXPECT_EQ(b._updateOver(), k.clickable);
        // The availability value is 1 with any stock and 0 without, regardless of mouse position
        // or frame count.
        EXPECT_FLOAT_EQ(b.da, k.stock ? 1.f : 0.f);
    }
}

TEST_F(Buttons, DrawingShowsAvailabilityOverAndStock) {
    PowerUpBack = LoadImg(SolidPng(dir, "back.png", 100, 80, 0x00FF00FF));
    PowerUpBackGrey = LoadImg(SolidPng(dir, "grey.png", 100, 80, 0x808080FF));
    TPowerUp b;
    b.id = PWR_Lamp;
    // The normal, locked and over pictures have distinct colours, so the pixel read at (125, 650)
    // tells which one was drawn.
    b.img = {LoadImg(SolidPng(dir, "n.png", 30, 30, 0xFF0000FF)), LoadImg(SolidPng(dir, "l.png", 30, 30, 0x0000FFFF)),
             LoadImg(SolidPng(dir, "o.png", 30, 30, 0xFFFF00FF))};
    b.backX = 100;
    b.backY = 600;
    b.x = 110;
    b.y = 605;
    struct Case {
        int stock;
        bool over, inUse;
        uint32_t back, picture;
        bool counter;
    };
    const Case cases[] = {
        {0, false, false, 0x808080, 0x0000FF, false},
        {3, false, false, 0x00FF00, 0xFF0000, true},
        {3, true, false, 0x00FF00, 0xFFFF00, true},
        {3, false, true, 0x00FF00, 0x00FF00, true},   // the lamp is out: no picture
    };
    const float dy = 30;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "stock " << k.stock << " over " << k.over << " inUse " << k.inUse);
        // Index 1 is the lamp's stock, matching b.id.
        ActProfile->PowerUps = {0, k.stock, 0, 0};
        b.inUse = k.inUse;
        // Clearing a and o restarts the fade-in and hover state for each case.
        b.a = b.o = 0;
        b.Draw(dy);
        // (190, 635) is inside the 100x80 background drawn 30 pixels down, but outside the 30x30
        // picture at (110, 635). The over check must therefore be judged by the background.
        MouseAt(k.over ? 190 : 500, k.over ? 605 + dy : 100);
        for (int i = 0; i < 60; ++i) b.update();
        plat::Cls();
        b.Draw(dy);
        plat::Flip();
        // Shifting right by 8 drops the low byte, leaving the 24-bit colour the cases write. A
        // grey background means no stock, green means stock.
        EXPECT_EQ(hl::PresentedPixel(105, int(603 + dy)) >> 8, k.back);
        EXPECT_EQ(hl::PresentedPixel(125, int(620 + dy)) >> 8, k.picture);
        // The stock number sits from (174, 650) on, in white with a black outline.
        bool white = false;
        for (int y = 650; y < 680; ++y)
            for (int x = 174; x < 195; ++x)
                if (hl::PresentedPixel(x, int(y + dy)) >> 8 == 0xFFFFFF) white = true;
        EXPECT_EQ(white, k.counter);
    }
}

// ------------------------------------------------------------------ the screen's tool modes

class ToolModes : public Tools {
protected:
    // Wraps the tool scene's game in a main game screen that is already playing. Every tool starts
    // with 2 in stock.
    void SetUp() override {
        Tools::SetUp();
        mg = std::make_shared<TMainGame>();
        mg->m3Game = game;
        mg->GameState = GS_Playing;
        ActProfile->PowerUps = {2, 2, 2, 2};
    }
    void TearDown() override {
        ClearEffectObjs();
        EditionMode = 0;
        mg.reset();
        Tools::TearDown();
    }
    // The screen must share the loaded level, and every case starts from normal mode.
    void Attach(const std::string& levelText) {
        Load(levelText);
        mg->level = game->level;
        mg->GameMode = GM_Normal;
    }
    // One frame of the screen's update, then the tool effects' drawing.
    void Step() {
        hl::AdvanceClock(1000.0 / 60);
        Mouse->update();
        // Button updates run before the state update, mirroring one frame of the screen, and the
        // effects then advance in drawing.
        mg->_updatePowerUps();
        mg->_updateState();
        DrawEffectObjs();
        DrawImageFantoms();
    }
    // Frames until the screen is back in normal mode; -1 when it never is.
    int UntilNormal(int limit = 1200) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (mg->GameMode == GM_Normal) return i;
        }
        return -1;
    }
    std::set<Cell> Shaking() {
        return CellsWhere([](const TM3TilePtr& t) { return t->chip && (t->chip->AddShakeX != 0 || t->chip->AddShakeY != 0); });
    }

    std::shared_ptr<TMainGame> mg;
};

TEST_F(ToolModes, UsingAToolCostsOneUnitAndEntersItsMode) {
    struct Case {
        int id, stock, mode;
    };
    const Case cases[] = {
        {1, 2, GM_AxeAiming}, {2, 2, GM_LampInUse}, {3, 2, GM_RifleInUse}, {4, 2, GM_TNTInUse},
        {3, 0, GM_Normal},   // nothing in stock: nothing happens
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << k.id << " stock " << k.stock);
        ClearEffectObjs();
        Attach(FullBoard(5, 5));
        ActProfile->PowerUps = {5, 5, 5, 5};
        // Only the case's tool gets its stock. The other three keep 5, so any cross-charging
        // shows.
        ActProfile->PowerUps[std::size_t(k.id - 1)] = k.stock;
        DebugOutputOf([&] { mg->UsePowerUp(k.id); });
        EXPECT_EQ(mg->GameMode, k.mode);
        for (int i = 1; i <= 4; ++i) {
            // Stock falls by one, but never below 0, and the level's use count rises only when
            // stock was available.
            const int expected = i == k.id ? std::max(0, k.stock - 1) : 5;
            EXPECT_EQ(ActProfile->PowerUps[std::size_t(i - 1)], expected) << "stock " << i;
            EXPECT_EQ(game->level->PowerUpUse[std::size_t(i - 1)], i == k.id && k.stock > 0 ? 1 : 0);
        }
        // The tomahawk waits for aiming and never returns to normal by itself, so it is skipped
        // here, as are cases with no stock.
        if (k.id != 1 && k.stock > 0) {
            EXPECT_GT(UntilNormal(), 0);
        }
    }
}

TEST_F(ToolModes, TomahawkPreviewsThenCutsItsRowOrRowAndColumn) {
    struct Case {
        int level;
        std::set<Cell> cut;
    };
    const Case cases[] = {
        {0, Rect(2, 2, 0, 4)},
        {1, [this] {
             auto s = Rect(2, 2, 0, 4);
             auto col = Rect(0, 4, 1, 1);
             s.insert(col.begin(), col.end());
             return s;
         }()},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "level " << k.level);
        ClearEffectObjs();
        Attach(FullBoard(5, 5));
        ActProfile->PowerUpLevel[0] = k.level;
        ActProfile->PowerUps[0] = 1;
        mg->UsePowerUp(PWR_Tomahawk);
        ASSERT_EQ(mg->GameMode, GM_AxeAiming);
        PointAt(2, 1);
        Step();
        // While aiming, the pieces about to be cut shake. The shaking set must equal the cut set.
        EXPECT_EQ(Shaking(), k.cut);
        hl::MousePress(1);
        Step();
        // Pressing commits the throw: the mode becomes GM_AxeInUse and the preview shake stops.
        EXPECT_EQ(mg->GameMode, GM_AxeInUse);
        EXPECT_TRUE(Shaking().empty());
        hl::MouseRelease(1);
        ASSERT_GT(UntilNormal(), 0);
        // Pieces above fall into the cut cells; the ground shows what was cut.
        EXPECT_EQ(CellsWhere([](const TM3TilePtr& t) { return t->GetMyTileId(0) == 1; }), k.cut);
        EXPECT_TRUE(CellsWhere([](const TM3TilePtr& t) { return t->isTomahawking != 0; }).empty());
        EXPECT_EQ(ActProfile->PowerUps[0], 0);
        // The single stock unit is spent and no hint is left on the screen.
        EXPECT_TRUE(mg->ActHint == nullptr);
    }
}

TEST_F(ToolModes, RightClickPutsTheTomahawkBack) {
    Attach(FullBoard(3, 3));
    ActProfile->PowerUps[0] = 1;
    mg->UsePowerUp(PWR_Tomahawk);
    PointAt(1, 1);
    Step();
    ASSERT_FALSE(Shaking().empty());
    // A right press returns the tomahawk without charging a unit or counting a use. No effect is
    // left, and all 9 pieces remain.
    hl::MousePress(2);
    Step();
    EXPECT_EQ(mg->GameMode, GM_Normal);
    EXPECT_EQ(ActProfile->PowerUps[0], 1);
    EXPECT_EQ(game->level->PowerUpUse[0], 0);
    EXPECT_TRUE(Shaking().empty());
    EXPECT_TRUE(EffectObjs.empty());
    EXPECT_EQ(game->CountAllChips(), 9);
}

TEST_F(ToolModes, ToolModesLastUntilTheirEffectsAreDone) {
    struct Case {
        const char* name;
        int id, upgrade;
        int minMs, maxMs;
    };
    // Durations are measured on the virtual clock from UsePowerUp until normal mode. TNT power 1
    // adds its 5000 ms hold to the blast time.
    const Case cases[] = {
        {"TNT power 0", 4, 0, 600, 1000},
        {"TNT power 1 holds five seconds after the blast", 4, 1, 5600, 6000},
        {"lamp until the fire dies down", 2, 0, 2100, 2500},
        {"rifle until the last rifle is gone", 3, 0, 2600, 4500},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ClearEffectObjs();
        Attach(FullBoard(5, 5));
        ActProfile->PowerUpLevel = {};
        ActProfile->PowerUpLevel[std::size_t(k.id - 1)] = k.upgrade;
        const int start = plat::Millisecs();
        mg->UsePowerUp(k.id);
        ASSERT_GT(UntilNormal(), 0);
        const int took = plat::Millisecs() - start;
        EXPECT_GE(took, k.minMs);
        EXPECT_LE(took, k.maxMs);
        EXPECT_TRUE(EffectObjs.empty());
    }
}

TEST_F(ToolModes, RifleNeverAimsAtChainedPieces) {
    auto rows = Pieces({{1, 1, 1}, {1, 1, 1}});
    // Chains the whole top row. The rifle must place only 3 rifles, one for each piece of the
    // bottom row.
    for (int c = 0; c < 3; ++c) rows[0][std::size_t(c)] = "2|0 1 1 0 0 ";
    Attach(LevelText(rows));
    mg->UsePowerUp(PWR_Rifle);
    EXPECT_EQ(EffectObjs.size(), 3u);
    ASSERT_GT(UntilNormal(), 0);
    for (int c = 0; c < 3; ++c) {
        // Chained cells keep their obstacle and ground, while each bottom cell loses one ground
        // layer, from 2 to 1.
        EXPECT_EQ(At(0, c)->obstacles.size(), 1u);
        EXPECT_EQ(At(0, c)->GetMyTileId(0), 2);
        EXPECT_EQ(At(1, c)->GetMyTileId(0), 1);
    }
}

TEST_F(ToolModes, OnlyAnAvailableButtonStartsItsTool) {
    const std::string back = SolidPng(dir, "back.png", 100, 80, 0x00FF00FF);
    for (int stock : {0, 1}) {
        SCOPED_TRACE(stock);
        Attach(FullBoard(3, 3));
        PowerUpBack = LoadImg(back);
        PowerUpButtons.clear();
        auto b = std::make_shared<TPowerUp>();
        b->id = PWR_TNT;
        b->backX = 100;
        b->backY = 600;
        PowerUpButtons.push_back(b);
        ActProfile->PowerUps = {1, 1, 1, stock};
        // (150, 640) is inside the button background at (100, 600), sized 100x80. The 30 frames
        // let the button fade in before the click.
        hl::MouseMoveTo(150, 640);
        for (int i = 0; i < 30; ++i) Step();
        hl::MousePress(1);
        Step();
        hl::MouseRelease(1);
        EXPECT_EQ(mg->GameMode, stock ? GM_TNTInUse : GM_Normal);
        // Stock ends at 0 in both cases: it was 0 already, or the one unit was spent.
        EXPECT_EQ(ActProfile->PowerUps[3], 0);
        // Lets any started tool finish, so the next iteration begins in normal mode with no
        // effects left.
        UntilNormal();
    }
    PowerUpBack.reset();
}

TEST_F(ToolModes, EditModeDragsButtonsAndWritesTheTable) {
    // The test points DataRoot at the temp folder, and the scoped value restores it on exit.
    TScopedValue<std::string> root{DataRoot, dir.str() + "/"};
    dir.write("gfx/gui/mainGame/unused.txt", "");
    // The background picture is written under DataRoot, so the loaded buttons get a 100x80 hit
    // area for dragging.
    SolidPng(dir, "gfx/gui/mainGame/Power-up-back.png", 100, 80, 0x00FF00FF);
    std::string table = "powerUps {\n\ti = 2\n";
    for (int k = 1; k <= 2; ++k)
        table += "\tp" + std::to_string(k) + " {\n\t\tid = " + std::to_string(k) +
                 "\n\t\timgNormal = \"n.png\"\n\t\timgLocked = \"l.png\"\n\t\timgOver = \"o.png\"\n\t\tposition = " +
                 std::to_string(200 * k + 10) + ", 610\n\t\tbackposition = " + std::to_string(200 * k) + ", 600\n\t}\n";
    const std::string path = dir.write("data/powerups.txt", table + "}\n");
    DebugOutputOf([&] { LoadPowerUps(path); });
    ASSERT_EQ(PowerUpButtons.size(), 2u);
    Attach(FullBoard(3, 3));
    // Edit mode plus a held right Control lets the mouse drag buttons. Ctrl+S then saves the
    // table.
    EditionMode = 1;
    hl::KeyPress(plat::KEY_RCONTROL);
    // Drag the second button's background by (30, -20).
    hl::MouseMoveTo(450, 640);
    Step();
    hl::MousePress(1);
    Step();
    hl::MouseMoveTo(480, 620);
    Step();
    hl::MouseRelease(1);
    Step();
    // Left Shift drags the first button's picture instead, by (-5, 7).
    hl::KeyPress(plat::KEY_LSHIFT);
    // (250, 650) to (245, 657) moves the first picture from (210, 610) to (205, 617). Its
    // background stays at x 200.
    hl::MouseMoveTo(250, 650);
    Step();
    hl::MousePress(1);
    Step();
    hl::MouseMoveTo(245, 657);
    Step();
    hl::MouseRelease(1);
    Step();
    hl::KeyRelease(plat::KEY_LSHIFT);
    // Buttons are not updated while they are being edited.
    EXPECT_FLOAT_EQ(PowerUpButtons[0]->a, 0);
    hl::KeyPress(plat::KEY_S);
    // The save reports "written". Reloading the same path afterwards must show both drags.
    EXPECT_NE(DebugOutputOf([&] { Step(); }).find("written"), std::string::npos);
    hl::KeyRelease(plat::KEY_S);
    hl::KeyRelease(plat::KEY_RCONTROL);

    DebugOutputOf([&] { LoadPowerUps(path); });
    ASSERT_EQ(PowerUpButtons.size(), 2u);
    EXPECT_EQ(PowerUpButtons[0]->backX, 200);
    EXPECT_EQ(PowerUpButtons[0]->x, 205);
    EXPECT_EQ(PowerUpButtons[0]->y, 617);
    EXPECT_EQ(PowerUpButtons[1]->backX, 430);
    EXPECT_EQ(PowerUpButtons[1]->backY, 580);
    EXPECT_EQ(PowerUpButtons[1]->x, 410);
    EXPECT_EQ(PowerUpButtons[1]->url[2], "o.png");
}

}  // namespace
