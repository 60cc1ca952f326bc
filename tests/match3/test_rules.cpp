// The board's per-frame rules on the shipped match-3 levels: money and
// power-up pieces for released chains, falls and refills, side falls, and
// the loss of a quiet board that offers no chain. Input is scripted and the
// clock advances one 60-Hz frame per board update.
#include "m3_fixture.h"
#include "progression/level.h"

namespace hl = plat::headless;
using m3test::DebugOutputOf;

namespace {

class Rules : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        DataRoot = "game/";
        ASSERT_EQ(plat::FileType(DataRoot + "data/levels.txt"), 1)
            << "the built data folder is missing: build the content target first";
        plat::OpenGraphics({1024, 768, false, 60});
        SetLetterbox(1024, 768, 2);
        Mouse = std::make_shared<TMouse>();
        FrameDelta = 1;
        game = std::make_shared<TM3Game>();
        M3Game = game;
        DebugOutputOf([&] { game->LoadAllM3Kinds(); });
        TM3Level::Setup(32, 32);
        game->ProfileAddScore = [this](int m) { money += m; };
        game->ProfileLevelId = [this] { return levelId; };
        game->ScreenIsPlaying = [this] { return playing; };
        game->ScreenLose = [this] {
            ++losses;
            lostAt = plat::Millisecs();
            playing = false;   // the screen leaves its playing state
        };
    }
    void TearDown() override {
        if (game) game->FreeLevel();
        M3Game.reset();
        game.reset();
        Mouse.reset();
        HeadlessTest::TearDown();
    }

    TM3LevelPtr Load(const std::string& name) {
        TLevelPtr l;
        DebugOutputOf([&] { l = LoadLevel(DataRoot + "data/levels/" + name, LevelKindMatch3, 1); });
        auto lvl = std::dynamic_pointer_cast<TM3Level>(l);
        EXPECT_NE(lvl, nullptr) << name;
        if (!lvl) return nullptr;
        game->SetLevel(lvl);
        lvl->CenterAtPosition(lvl->GetWidth() / 2, lvl->GetHeight() / 2);
        lvl->Moves = 20;
        return lvl;
    }
    TM3TilePtr At(int r, int c) { return game->level->GetTileByPosition(r, c); }
    void Put(int r, int c, int kind) { At(r, c)->SetChip(game->CreateChipById(kind)); }

    // One frame as the match-3 screen runs it: board update, then chain input.
    void Frame() {
        Mouse->update();
        game->update();
        game->CONTROL();
        hl::AdvanceClock(1000.0 / 60);
    }
    void PointAt(int r, int c) {
        auto t = At(r, c);
        t->CountDrawPosition();
        hl::MouseMoveTo(t->ActDrawX, t->actDrawY);
    }
    void Drag(const std::vector<std::pair<int, int>>& path) {
        PointAt(path[0].first, path[0].second);
        hl::MousePress(1);
        Frame();
        for (std::size_t i = 1; i < path.size(); ++i) {
            PointAt(path[i].first, path[i].second);
            Frame();
        }
        hl::MouseRelease(1);
        Frame();
    }
    // Every cell that can hold a piece holds one at rest.
    bool Settled() {
        for (const auto& t : game->level->AllTiles()) {
            if (!t->isTileValid() || t->locked) continue;
            if (!t->chip || !t->chip->isDoingNothing()) return false;
        }
        return true;
    }
    int PowerUpsOnBoard() {
        int n = 0;
        for (const auto& t : game->level->AllTiles()) n += t->chip && t->chip->isPowerUp();
        return n;
    }

    TM3GamePtr game;
    int money = 0;
    int levelId = 2;
    bool playing = true;
    int losses = 0;
    int32_t lostAt = 0;
};

TEST_F(Rules, ChainsPayFiveTimesTheSquareAndLongOnesLeaveDynamiteFromLevelFour) {
    struct Case {
        const char* file;
        int levelId;
        int length;
        int money;
        bool dynamite;
    };
    const Case cases[] = {
        {"m3-02.lvl", 2, 3, 45, false},
        {"m3-02.lvl", 2, 7, 245, false},
        {"m3-04.lvl", 4, 8, 320, true},
        {"m3-03.lvl", 3, 8, 320, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.file) + " chain of " + std::to_string(k.length));
        levelId = k.levelId;
        money = 0;
        ASSERT_NE(Load(k.file), nullptr);
        // A straight chain of one kind along row 2, ending at column length - 1.
        std::vector<std::pair<int, int>> path;
        for (int c = 0; c < k.length; ++c) {
            Put(2, c, 1);
            path.push_back({2, c});
        }
        Put(2, k.length, 2);
        Drag(path);
        EXPECT_EQ(money, k.money);
        EXPECT_EQ(game->level->Score, k.money);
        EXPECT_EQ(game->level->MatchesDone, 1);
        for (int i = 0; i < 60; ++i) Frame();
        EXPECT_EQ(PowerUpsOnBoard(), k.dynamite ? 1 : 0);
        if (k.dynamite) {
            EXPECT_EQ(At(2, k.length - 1)->GetMyChipId(), 19);   // upgrade level 0
        }
        game->FreeLevel();
    }
}

TEST_F(Rules, PiecesFallIntoAChainedColumnAndCreatorsRefillItUntilQuiet) {
    ASSERT_NE(Load("m3-02.lvl"), nullptr);
    std::vector<TM3ChipPtr> above;
    for (int r = 0; r < 3; ++r) above.push_back(At(r, 4)->chip);
    for (int r = 3; r < 6; ++r) Put(r, 4, 1);
    Drag({{3, 4}, {4, 4}, {5, 4}});
    ASSERT_EQ(money, 45);
    bool sawBusy = false, sawQuiet = false;
    int frames = 0;
    for (; frames < 600 && !(sawBusy && Settled()); ++frames) {
        Frame();
        sawBusy |= game->M3EVENT_SomethingIshappening != 0;
        sawQuiet |= sawBusy && game->M3EVENT_NothingHappeningStarts != 0;
    }
    ASSERT_LT(frames, 600) << "the board never settled";
    EXPECT_TRUE(sawQuiet);
    EXPECT_EQ(game->CountAllChips(), 60);
    // The three pieces above the chain came down three cells each.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(At(r + 3, 4)->chip, above[std::size_t(r)]) << r;
    for (int r = 0; r < 3; ++r) EXPECT_NE(At(r, 4)->chip, above[std::size_t(r)]) << r;
}

TEST_F(Rules, SideFallsOnlyWhereNoPieceCanStillComeDown) {
    // Column 3 is emptied from row 3 down. With a locked empty cell at (2, 3)
    // nothing can come down it, so neighbours slide in diagonally; without
    // the lock the column refills straight and nothing slides.
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked above" : "open column");
        ASSERT_NE(Load("m3-02.lvl"), nullptr);
        if (locked) {
            At(2, 3)->SetChip(nullptr);
            At(2, 3)->SetLocked(1);
        }
        for (int r = 3; r < 6; ++r) At(r, 3)->SetChip(nullptr);
        bool sawSide = false;
        int frames = 0;
        for (; frames < 600; ++frames) {
            Frame();
            for (const auto& t : game->level->AllTiles())
                if (t->chip && (t->chip->state == STATE_Fall_Left || t->chip->state == STATE_Fall_Right))
                    sawSide = true;
            if (frames > 2 && Settled()) break;
        }
        ASSERT_LT(frames, 600) << "the board never settled";
        EXPECT_EQ(sawSide, locked);
        for (int r = 3; r < 6; ++r) EXPECT_NE(At(r, 3)->chip, nullptr) << r;
        if (locked) {
            EXPECT_EQ(At(2, 3)->chip, nullptr);
        }
        game->FreeLevel();
    }
}

TEST_F(Rules, AQuietBoardWithoutAChainIsLostAboutOneSecondLater) {
    struct Case {
        const char* name;
        bool chain;     // three of a kind in column 7
        bool refill;    // a piece is taken away, so pieces fall first
        bool powerUp;   // a dynamite piece the player could press
        bool lost;
    } cases[] = {
        {"no chain left", false, true, false, true},
        {"a chain is left", true, true, false, false},
        {"nothing ever falls", false, false, false, true},
        {"a power-up piece can be pressed", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        losses = 0;
        playing = true;
        ASSERT_NE(Load("m3-02.lvl"), nullptr);
        // Four kinds in 2 x 2 blocks: no two neighbouring pieces match.
        for (int r = 0; r < 6; ++r)
            for (int col = 0; col < 10; ++col) Put(r, col, (r % 2) * 2 + (col % 2) + 1);
        if (c.chain)
            for (int r = 3; r < 6; ++r) Put(r, 7, 5);
        if (c.powerUp) Put(0, 0, 19);   // its three neighbours are of three kinds
        // New pieces are of a kind found nowhere else; one falls in at the top
        // of column 0 after its bottom piece is taken away.
        game->level->availableChips = {game->GetChipDataById(5)};
        if (c.refill) At(5, 0)->SetChip(nullptr);
        int32_t quietAt = 0;
        for (int i = 0; i < 300 && losses == 0; ++i) {
            Frame();
            if (game->M3EVENT_NothingHappeningStarts) quietAt = game->LastNothingTime;
        }
        ASSERT_NE(quietAt, 0) << "the board never turned quiet";
        if (c.lost) {
            EXPECT_EQ(losses, 1);
            EXPECT_GT(lostAt - quietAt, 1000);
            EXPECT_LE(lostAt - quietAt, 1000 + 2 * 17);
        } else {
            EXPECT_EQ(losses, 0);
            EXPECT_NE(game->MoveAvailable, nullptr);
        }
        game->FreeLevel();
    }
}

// A chain in the creator row refills in place with nothing falling; the
// board still turns quiet again and looks for a chain afresh.
TEST_F(Rules, AChainInTheCreatorRowLetsTheBoardSettleAgain) {
    ASSERT_NE(Load("m3-02.lvl"), nullptr);
    for (int r = 0; r < 6; ++r)
        for (int col = 0; col < 10; ++col) Put(r, col, (r % 2) * 2 + (col % 2) + 1);
    for (int col = 3; col <= 5; ++col) Put(0, col, 5);
    game->level->availableChips = {game->GetChipDataById(5)};
    for (int i = 0; i < 100 && !game->MoveAvailable; ++i) Frame();
    const auto before = game->MoveAvailable;
    ASSERT_NE(before, nullptr) << "the chain on row 0 is found";
    std::vector<TM3ChipPtr> old;
    for (int col = 3; col <= 5; ++col) old.push_back(At(0, col)->chip);
    Drag({{0, 3}, {0, 4}, {0, 5}});
    ASSERT_EQ(money, 45);
    bool sawBusy = false, sawQuiet = false;
    for (int i = 0; i < 300 && !sawQuiet; ++i) {
        Frame();
        sawBusy |= game->M3EVENT_SomethingIshappening != 0;
        sawQuiet |= sawBusy && game->M3EVENT_NothingHappeningStarts != 0;
    }
    EXPECT_TRUE(sawQuiet) << "the board never settled after the chain";
    for (int col = 3; col <= 5; ++col) {
        ASSERT_NE(At(0, col)->chip, nullptr);
        EXPECT_NE(At(0, col)->chip, old[std::size_t(col - 3)]) << "refilled in place";
    }
    for (int i = 0; i < 100 && game->MoveAvailable == nullptr; ++i) Frame();
    EXPECT_NE(game->MoveAvailable, before) << "the chain found before the move is not kept";
}

TEST_F(Rules, TheBoardDrawsAnArrowBetweenChainedPieces) {
    ASSERT_NE(Load("m3-02.lvl"), nullptr);
    std::vector<uint8_t> px(16 * 16 * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = 0xFF;
        px[i + 1] = 0;
        px[i + 2] = 0xFF;
        px[i + 3] = 0xFF;
    }
    TempDir dir;
    ASSERT_TRUE(plat::SavePNG(dir.file("arrow.png"), px, 16, 16, 5));
    game->ChainArrow = LoadImg(dir.file("arrow.png"), plat::IMG_DEFAULT, 0, 0);
    MidHandleImg(game->ChainArrow);
    game->chainList = {At(2, 0)->chip, At(2, 1)->chip};
    auto a = At(2, 0);
    a->CountDrawPosition();
    const int x = int(a->ActDrawX) + 32, y = int(a->actDrawY);
    plat::Cls();
    game->draw();
    plat::Flip();
    EXPECT_EQ(hl::PresentedPixel(x, y) >> 8, 0xFF00FFu);
    // Without a chain the same spot shows the pieces or the ground, not the arrow.
    game->chainList.clear();
    plat::Cls();
    game->draw();
    plat::Flip();
    EXPECT_NE(hl::PresentedPixel(x, y) >> 8, 0xFF00FFu);
}

}  // namespace
