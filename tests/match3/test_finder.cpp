// The possible-chain search (hints and the no-moves check).
#include "m3_fixture.h"
#include "match3/finder.h"
#include "match3/hint.h"

namespace hl = plat::headless;
using m3test::Board;
using m3test::LevelText;
using m3test::Pieces;

namespace {

class Finder : public Board {
protected:
    std::vector<std::pair<int, int>> Cells(const std::vector<TM3TilePtr>& path) {
        std::vector<std::pair<int, int>> out;
        for (const auto& t : path) out.emplace_back(t->r, t->c);
        return out;
    }
};

TEST_F(Finder, TheOnlyPossibleChainIsFoundFromAnyStart) {
    // Kind 1 at (0,0) (1,1) (1,2) forms the only chain; everything else is
    // spread so that no kind has three connected pieces.
    Load(LevelText(Pieces({{1, 2, 3, 4},
                           {4, 1, 1, 5},
                           {2, 3, 5, 2},
                           {5, 4, 2, 3}})));
    // Each pass reseeds the platform generator before searching, so any random choice in
    // FindHintPath is varied; all twenty seeds must still find the same three cells.
    for (int seed = 0; seed < 20; ++seed) {
        plat::SeedRnd(uint32_t(seed));
        auto path = game->FindHintPath(0);
        // Streaming the seed into the assertion makes a failure name the seed that caused it.
        ASSERT_EQ(path.size(), 3u) << seed;
        auto cells = Cells(path);
        // Sorting drops the path order, so this compares only which cells were found; the loop
        // below checks the order separately.
        std::sort(cells.begin(), cells.end());
        EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {1, 2}})) << seed;
        // Consecutive cells of the path touch.
        for (std::size_t i = 1; i < path.size(); ++i) {
            // Allowing a step of at most 1 in both row and column lets the path go diagonally, as
            // from (0,0) to (1,1).
            EXPECT_LE(std::abs(path[i]->r - path[i - 1]->r), 1);
            EXPECT_LE(std::abs(path[i]->c - path[i - 1]->c), 1);
        }
    }
    // The pack from FindAnyMove holds one tile in list and one brightness in alpha per chain cell,
    // here 3 each.
    auto pack = game->FindAnyMove();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->list.size(), 3u);
    EXPECT_EQ(pack->alpha.size(), 3u);
}

TEST_F(Finder, NoChainGivesNone) {
    // No piece touches another of its kind, even diagonally, so both the hint search and the move
    // check come back empty.
    Load(LevelText(Pieces({{1, 2, 3, 4},
                           {3, 4, 5, 1},
                           {1, 2, 3, 4},
                           {3, 4, 5, 1}})));
    EXPECT_EQ(game->FindHint(0), nullptr);
    EXPECT_EQ(game->FindAnyMove(), nullptr);
}

// Whatever the search reports, the player's drag along it is taken as one
// chain: pieces that all touch (an L in a 2 x 2 square, a full 2 x 2 block)
// are found, and a power-up piece never starts a hint.
TEST_F(Finder, EveryReportedChainIsOneThePlayerCanDrag) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> board;
        // The cells are listed in sorted order because they are compared with the sorted search
        // result.
        std::vector<std::pair<int, int>> cells;   // the one chain the board holds
    } cases[] = {
        {"L in a 2 x 2 square",
         {{1, 1, 5, 3}, {1, 4, 2, 3}, {3, 5, 4, 2}, {4, 3, 5, 1}},
         {{0, 0}, {0, 1}, {1, 0}}},
        {"2 x 2 block",
         {{2, 2, 5, 3}, {2, 2, 4, 1}, {3, 5, 1, 4}, {4, 3, 5, 2}},
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"3, 2, 1 and dynamite in a row, the real chain below",
         {{3, 2, 1, 19}, {4, 5, 4, 3}, {1, 1, 1, 5}, {2, 3, 5, 2}},
         {{2, 0}, {2, 1}, {2, 2}}},
    };
    for (const auto& c : cases) {
        for (int seed = 0; seed < 20; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            // The board is loaded again on every pass because the drag below changes it; FreeLevel
            // at the end of the pass releases it.
            Load(LevelText(Pieces(c.board)));
            plat::SeedRnd(uint32_t(seed));
            auto path = game->FindHintPath(0);
            auto cells = Cells(path);
            std::sort(cells.begin(), cells.end());
            ASSERT_EQ(cells, c.cells);
            EXPECT_NE(game->FindAnyMove(), nullptr);
            // Resetting money and movesMade means the checks below see only this one drag.
            money = movesMade = 0;
            // The unsorted path is passed here, because its order is the route the drag takes.
            Drag(Cells(path));
            const int n = int(path.size());
            EXPECT_EQ(movesMade, 1) << "the drag along the hint is a chain";
            // The score grows with the square of the chain length: 3 pieces give 5 * 3 * 3 = 45,
            // the 2 x 2 block of 4 gives 80.
            EXPECT_EQ(money, 5 * n * n);
            game->FreeLevel();
        }
    }
}

TEST_F(Finder, LimitThreeGivesExactlyThreeAndNoLimitTheLongestWay) {
    // A row of six of kind 1.
    Load(LevelText(Pieces({{1, 1, 1, 1, 1, 1}, {2, 3, 2, 3, 2, 3}})));
    auto start = At(0, 0);
    // With a limit of 3 the search stops after three pieces, taken from the start along the row.
    auto three = ChainMatchFinder::FindMatches(game.get(), start, 3);
    EXPECT_EQ(Cells(three), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}}));
    // The test clears FinderInt on every tile before another search over the same board.
    for (const auto& t : game->level->AllTiles()) t->FinderInt = 0;
    // A limit of 0 sets no limit, so all six pieces of the row come back, in drag order from the
    // start.
    auto all = ChainMatchFinder::FindMatches(game.get(), start, 0);
    EXPECT_EQ(all.size(), 6u);
    EXPECT_EQ(Cells(all).front(), (std::pair<int, int>{0, 0})) << "in the order the player drags";
    EXPECT_EQ(Cells(all).back(), (std::pair<int, int>{0, 5}));
}

TEST_F(Finder, PowerUpsBridgeAndBlockedCellsDoNot) {
    // 1 - dynamite - 1 is a chain; 1 - chest - 1 is not.
    Load(LevelText({{"2|0 1  0 0 ", "2|0 19  0 0 ", "2|0 1  0 0 "},
                    {"2|0 2  0 0 ", "2|0 3  0 0 ", "2|0 2  0 0 "},
                    {"2|0 4  0 0 ", "2|0 4 3 0 0 ", "2|0 4  0 0 "}}));
    // Row 0 is 1, dynamite (19), 1: the search from the left passes through the power-up and
    // reaches the far 1, three cells in all.
    auto fromLeft = ChainMatchFinder::FindMatches(game.get(), At(0, 0), 0);
    EXPECT_EQ(fromLeft.size(), 3u);
    for (const auto& t : game->level->AllTiles()) t->FinderInt = 0;
    // Row 2 is three 4s, but the middle record carries obstacle 3 in its third field; with it the
    // search from (2,0) returns no cells at all.
    EXPECT_TRUE(ChainMatchFinder::FindMatches(game.get(), At(2, 0), 0).empty());
    // A chained cell still counts: chains do not stop picking.
    At(2, 1)->SetObstaclesFromString("1");
    for (const auto& t : game->level->AllTiles()) t->FinderInt = 0;
    EXPECT_EQ(ChainMatchFinder::FindMatches(game.get(), At(2, 0), 0).size(), 3u);
}

TEST_F(Finder, FallingPiecesAreNotCandidates) {
    Load(LevelText(Pieces({{1, 1, 1}, {2, 3, 4}})));
    // With the three 1s marked as falling, the pieces left (2, 3, 4) form no chain, so FindHint
    // must report nothing.
    for (int c = 0; c < 3; ++c) At(0, c)->chip->state = STATE_Fall;
    EXPECT_EQ(game->FindHint(0), nullptr);
}

TEST_F(Finder, HintPackLightsUpInOrderStaysAndGoesOut) {
    Load(LevelText(Pieces({{1, 1, 1}, {2, 3, 4}})));
    auto pack = NewHintPack({At(0, 0), At(0, 1), At(0, 2)});
    // update returns 0 while the pack is still running and 1 once the fade out has ended.
    EXPECT_EQ(pack->update(), 0);
    EXPECT_FLOAT_EQ(pack->alpha[0], 0);   // waits 500 ms
    hl::AdvanceClock(500);
    int frames = 0;
    bool secondStartedAfterHalf = true;
    // Frames of 1000/60 ms are stepped until the third piece is fully lit, capped at 200 frames so
    // the loop always ends.
    while (pack->alpha[2] < 1 && frames < 200) {
        hl::AdvanceClock(1000.0 / 60);
        pack->update();
        // The flag drops if the second piece starts to brighten while the first is still at or
        // below half, which would mean the pieces are not lit one after another.
        if (pack->alpha[1] > 0 && pack->alpha[0] <= 0.5f) secondStartedAfterHalf = false;
        ++frames;
    }
    EXPECT_TRUE(secondStartedAfterHalf);
    EXPECT_FLOAT_EQ(pack->alpha[2], 1);
    hl::AdvanceClock(1900);
    pack->update();
    EXPECT_FLOAT_EQ(pack->alpha[0], 1);   // still shown before 2 s
    // The extra 200 ms passes the 2 s hold; the fade out must then end within 300 frames, about 5
    // s.
    hl::AdvanceClock(200);
    int done = 0;
    for (frames = 0; frames < 300 && !done; ++frames) {
        hl::AdvanceClock(1000.0 / 60);
        done = pack->update();
    }
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(pack->alpha[2], 0);
    // Clear empties the pack's tile list.
    pack->Clear();
    EXPECT_TRUE(pack->list.empty());
}

}  // namespace
