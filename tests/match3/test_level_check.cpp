// The level checker's player on small boards whose outcome is known.
#include "level_check/playout.h"
#include "m3_fixture.h"

namespace {

using levelcheck::End;
using m3test::LevelText;
using m3test::Pieces;

class LevelCheck : public m3test::Board {};

TEST_F(LevelCheck, KnownBoardsEndAsTheyMust) {
    // Base 3 needs two clearings per cell.
    auto deep = Pieces({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    // Each record gets a base of 3 with a kind 1 piece, so two clearings are needed everywhere.
    for (auto& row : deep)
        for (auto& cell : row) cell = "3|0 1  0 0 ";
    struct Case {
        const char* what;
        std::string text;
        End end;
        int movesLeft;
    } cases[] = {
        // One chain over every cell; the dynamite it leaves is pressed for free.
        {"one chain clears it", LevelText(Pieces({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), {{0, 0}, {0, 1}, {0, 2}}, "1 2 3 4 5", 5),
         End::Won, 4},
        {"two clearings, one move", LevelText(deep, {{0, 0}, {0, 1}, {0, 2}}, "1 2 3 4 5", 1), End::OutOfMoves, 0},
        {"no two alike touch", LevelText(Pieces({{1, 2, 3}, {4, 5, 1}, {2, 3, 4}}), {}, "1 2 3 4 5", 5), End::NoChain, 5},
    };
    // The player runs games on the fixture's game; the last argument of PlayText is the seed.
    levelcheck::Player player(game);
    for (const auto& c : cases) {
        const auto g = player.PlayText(c.text, 5, 0, 7);
        // The ends are compared by name so a failure prints readable values.
        EXPECT_EQ(levelcheck::EndName(g.end), std::string(levelcheck::EndName(c.end))) << c.what;
        EXPECT_EQ(g.movesLeft, c.movesLeft) << c.what;
    }
}

TEST_F(LevelCheck, WinRatesOfAnEasyAndAnImpossibleBoard) {
    auto easy = Pieces({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    auto hard = easy;
    for (auto& row : hard)
        for (auto& cell : row) cell = "3|0 1  0 0 ";
    const std::string easyFile = dir.write("easy.lvl", LevelText(easy, {{0, 0}, {0, 1}, {0, 2}}, "1 2 3", 3));
    const std::string hardFile = dir.write("hard.lvl", LevelText(hard, {{0, 0}, {0, 1}, {0, 2}}, "1 2 3", 1));
    levelcheck::Player player(game);
    // Ten games per board; the easy one has 3 moves and one chain wins, so every game wins with 2
    // moves left.
    const auto e = player.PlayMany(easyFile, 5, 0, 10, 1);
    EXPECT_EQ(e.games, 10);
    EXPECT_EQ(e.wins, 10);
    EXPECT_DOUBLE_EQ(e.medianMovesLeft, 2);
    // With only 1 move and two clearings needed, all ten hard games run out of moves.
    const auto h = player.PlayMany(hardFile, 5, 0, 10, 1);
    EXPECT_EQ(h.wins, 0);
    EXPECT_EQ(h.outOfMoves, 10);
}

TEST_F(LevelCheck, ASeedReplaysTheSameGameAndRefillsVary) {
    // A board filled from the creators: the seed alone decides the game.
    std::vector<std::vector<int>> ids(6, std::vector<int>(6));
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) ids[r][c] = 1 + (r * 2 + c * 3 + r * c) % 4;
    auto rows = Pieces(ids);
    std::vector<std::pair<int, int>> creators;
    // Every column of row 0 is a creator, so refills come from the random draw and depend on the
    // seed.
    for (int c = 0; c < 6; ++c) creators.push_back({0, c});
    const std::string text = LevelText(rows, creators, "1 2 3 4", 40);
    levelcheck::Player player(game);
    std::vector<int> made;
    for (uint32_t seed : {11u, 11u, 12u, 13u, 14u}) {
        const auto g = player.PlayText(text, 5, 0, seed);
        EXPECT_NE(g.end, End::Stalled) << seed;
        // Moves made and the end are folded into one number so a single comparison covers both.
        made.push_back(g.movesMade * 4 + int(g.end));
    }
    // The repeated seed 11 must give the same game; at least one of seeds 12 to 14 must differ.
    EXPECT_EQ(made[0], made[1]);
    EXPECT_TRUE(made[2] != made[0] || made[3] != made[0] || made[4] != made[0]);
}

}  // namespace
