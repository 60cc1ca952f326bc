// Match-3 level files: loading, saving the level in progress, the route,
// the goals, and files that are wrong.
#include <filesystem>

#include "m3_fixture.h"
#include "match3/character.h"
#include "match3/finder.h"
#include "progression/level.h"

namespace hl = plat::headless;
using m3test::Board;
using m3test::DebugOutputOf;
using m3test::LevelText;
using m3test::Pieces;

namespace {

class LevelFiles : public Board {
protected:
    // Every cell record, row by row.
    std::vector<std::string> Records(const TM3LevelPtr& l) {
        std::vector<std::string> out;
        // GetDataToString gives each cell's record, so comparing the lists compares two boards
        // cell by cell.
        for (const auto& t : l->AllTiles()) out.push_back(t->GetDataToString());
        return out;
    }
};

TEST_F(LevelFiles, ASavedLevelLoadsBackToTheSameBoard) {
    // Cell (1, 0) is the route start and (1, 1) the end, from the fourth field of their records.
    auto lvl = Load(LevelText({{"2|0 1  0 0 ", "3|0 2 1 0 0 ", "0|0 0  0 0 "},
                               {"1|2 3 3|1 2 0 ", "2|0 19  3 1 ", "2|0 4 2 0 0 "}},
                              {{0, 0}, {0, 1}}, "1 2 3 4 5"));
    lvl->Moves = 17;
    lvl->MovesMade = 4;
    lvl->Score = 245;
    lvl->TilesCounter = 9;
    lvl->PowerUpUse = {1, 2, 3, 4};
    lvl->PutTimeString("00:03:07");
    lvl->MatchesDone = 6;
    auto hero = std::make_shared<TM3Character>();
    hero->isPlayer = 1;
    // PutCharacter places the player character, which then occupies the route start.
    lvl->PutCharacter(hero);
    ASSERT_EQ(lvl->characters.size(), 1u);

    const std::string path = dir.file("CurrentLevel.lvl");
    ASSERT_TRUE(lvl->Save(path));
    const std::string text = lvl->SaveToText();
    // The player stands on the route start, which lost its piece to it.
    EXPECT_NE(text.find("\"1|2 0 3|1 2 0 \""), std::string::npos) << text;
    // A cell without a character keeps its record unchanged.
    EXPECT_NE(text.find("\"2|0 1  0 0 \""), std::string::npos);

    // The new level is tied to the same game, read from the file and initialised before it is
    // compared.
    auto back = std::make_shared<TM3Level>();
    back->myM3Game = game;
    back->Load(path);
    back->Init(0);
    EXPECT_EQ(Records(back), Records(lvl));
    EXPECT_EQ(back->rows, 2);
    EXPECT_EQ(back->cols, 3);
    EXPECT_EQ(back->Moves, 17);
    EXPECT_EQ(back->MovesMade, 4);
    EXPECT_EQ(back->Score, 245);
    EXPECT_EQ(back->TilesCounter, 9);   // taken from the file, not recounted
    EXPECT_EQ(back->PowerUpUse, lvl->PowerUpUse);
    EXPECT_EQ(back->GetTimeString(), "00:03:07");
    // MatchesDone and characters are not restored from the file: the count is back to 0 and the
    // list empty.
    EXPECT_EQ(back->MatchesDone, 0);
    EXPECT_TRUE(back->characters.empty());
    ASSERT_EQ(back->chipCreators.size(), 2u);
    // Creators come back in file order; the second is cell (0, 1), which is flagged as a creator.
    EXPECT_EQ(back->chipCreators[1], back->GetTileByPosition(0, 1));
    EXPECT_TRUE(back->GetTileByPosition(0, 1)->isCreator);
    ASSERT_EQ(back->availableChips.size(), 5u);
    EXPECT_EQ(back->availableChips[4]->id, 5);
    // Saving the reloaded level must reproduce the text exactly.
    EXPECT_EQ(back->SaveToText(), text);
}

TEST_F(LevelFiles, FreshLevelsCountTheClearingsAndAreCentred) {
    auto lvl = Load(LevelText({{"3|0 1  0 0 ", "2|0 1  0 0 ", "1|0 1  0 0 ", "0|0 0  0 0 "}}));
    // TilesCounter counts the clearings still needed: base 3 needs 2, base 2 needs 1, base 1 none,
    // and the empty base 0 cell adds nothing.
    EXPECT_EQ(lvl->TilesCounter, 2 + 1 + 0);
    // Four 64-pixel cells make the board 256 x 64; centred on (544, 416), its corner is at (416,
    // 384).
    EXPECT_FLOAT_EQ(lvl->GetWidth(), 256);
    EXPECT_FLOAT_EQ(lvl->GetHeight(), 64);
    EXPECT_FLOAT_EQ(lvl->mx, 544 - 128);
    EXPECT_FLOAT_EQ(lvl->my, 416 - 32);
    auto t = At(0, 2);
    // Column 2 is drawn 2 * 64 pixels from the board's left edge.
    EXPECT_FLOAT_EQ(t->drawX, 128);
    EXPECT_FLOAT_EQ(t->tileWHalf, 32);
    EXPECT_TRUE(lvl->isTileEmpty(0, 3));
    // A position off the board counts as empty, as does a cell with no piece.
    EXPECT_TRUE(lvl->isTileEmpty(-1, 0));
    EXPECT_FALSE(lvl->isTileEmpty(0, 0));
    EXPECT_EQ(lvl->ToString(), "DIMENSIONS: 1, 4\n3|01 2|01 1|01 0|00 \n");
}

TEST_F(LevelFiles, TheRouteFollowsUpLeftDownRightAndTakesTheFirstBranch) {
    // S at (2,0); from (2,1) both (1,1) [up] and (2,2) [right] are marked:
    // up wins, and that way leads to the end E at (0,2).
    auto rec = [](int trace) { return "2|0 1  " + std::to_string(trace) + " 0 "; };
    auto lvl = Load(LevelText({{rec(0), rec(0), rec(3)},
                               {rec(0), rec(1), rec(1)},
                               {rec(2), rec(1), rec(1)}}));
    auto start = lvl->GetRouteStartTile();
    ASSERT_EQ(start, At(2, 0));
    EXPECT_EQ(lvl->GetRouteEndTile(), At(0, 2));
    std::vector<std::pair<int, int>> walked;
    // Each route cell links to the next through nextTile, so walking the links from the start
    // gives the path.
    for (auto t = start; t; t = t->nextTile.lock()) walked.emplace_back(t->r, t->c);
    EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}));
    // traceN numbers route cells from 1 at the start, so the end, fifth on the walk, gets 5.
    EXPECT_EQ(At(0, 2)->traceN, 5);
    EXPECT_EQ(At(2, 2)->traceN, 0);   // the branch not taken
}

TEST_F(LevelFiles, ARouteThatStopsShortEndsAtTheDeadEnd) {
    auto rec = [](int trace) { return "2|0 1  " + std::to_string(trace) + " 0 "; };
    std::string out = DebugOutputOf([&] {
        // The gap at (0, 2) cuts the walk off at (0, 1), which gets no next cell; the end beyond
        // it is left unnumbered.
        Load(LevelText({{rec(2), rec(1), rec(0), rec(3)}}));
    });
    EXPECT_NE(out.find("route stops at (0, 1)"), std::string::npos) << out;
    EXPECT_EQ(At(0, 1)->traceN, 2);
    EXPECT_EQ(At(0, 1)->nextTile.lock(), nullptr);
    EXPECT_EQ(At(0, 3)->traceN, 0);
    // No start at all: nothing is marked.
    Load(LevelText({{rec(1), rec(3)}}));
    EXPECT_EQ(At(0, 0)->traceN, 0);
}

TEST_F(LevelFiles, CharactersOnRowOrColumnZeroAreDroppedOrSentToTheStart) {
    std::string text = LevelText({{"2|0 1  0 0 ", "2|0 1  0 0 ", "2|0 1  0 0 "},
                                  {"2|0 1  0 0 ", "2|0 1  2 0 ", "2|0 1  3 0 "}});
    // The player is placed on row 0, one other character on row 0 and one at (1, 2).
    const std::string chars =
        "\tcharacters {\n\t\ti = 3\n"
        "\t\tchar1 {\n\t\t\tid = 7\n\t\t\tcharData = 1\n\t\t\tposition = 0, 2\n\t\t\tisPlayer = 0\n\t\t}\n"
        "\t\tchar2 {\n\t\t\tid = 8\n\t\t\tcharData = 1\n\t\t\tposition = 0, 0\n\t\t\tisPlayer = 1\n"
        "\t\t\tc = 4, 2, 0, 2\n\t\t\tmaxMana = 100\n\t\t}\n"
        "\t\tchar3 {\n\t\t\tid = 9\n\t\t\tcharData = 1\n\t\t\tposition = 1, 2\n\t\t\tisPlayer = 0\n\t\t}\n\t}\n";
    // The block replaced is the empty characters block LevelText writes.
    text.replace(text.find("\tcharacters {"), std::string("\tcharacters {\n\t\ti = 0\n\t}\n").size(), chars);
    auto lvl = Load(text);
    // No character kinds are loaded: reported once for the file.
    ASSERT_EQ(hl::MessageBoxes().size(), 1u);
    EXPECT_EQ(hl::MessageBoxes()[0], AppName + ": NO CHAR: 1 (3 characters)");
    ASSERT_EQ(lvl->characters.size(), 2u);
    auto player = lvl->GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    // The player on row 0 is moved to the route start (1, 1), the other row 0 character is
    // dropped, and the one at (1, 2), id 9, is kept.
    EXPECT_EQ(player->r, 1);
    EXPECT_EQ(player->c, 1);
    EXPECT_EQ(At(1, 1)->character, player);
    EXPECT_EQ(At(1, 1)->chip, nullptr);   // the piece under it is gone
    // The file's maxMana of 100 does not carry over: the test expects 30, and 2 moves.
    EXPECT_EQ(player->maxMana, 30);
    EXPECT_EQ(player->ActMoves, 2);
    EXPECT_EQ(lvl->GetFirstNPCCharacter()->id, 9);
    // A cell holding a character reports 2 for walking.
    EXPECT_EQ(At(1, 1)->isBlockedForWalk(), 2);
    lvl->DeleteCharacter(player);
    EXPECT_EQ(At(1, 1)->character, nullptr);
    EXPECT_EQ(lvl->characters.size(), 1u);
}

// A file that asks for far more than a board can hold: one message, counts
// cut to what the cells can take, and a frame that costs what a board costs.
TEST_F(LevelFiles, HugeCountsGiveOneMessageAndNoMoreThanTheBoardHolds) {
    std::string obstacles;
    for (int k = 0; k < 20000; ++k) obstacles += k ? "|1" : "1";
    std::string text = LevelText({{"2|0 1 " + obstacles + " 0 0 ", "2|0 1  0 0 "}, {"2|0 1  0 0 ", "2|0 1  0 0 "}});
    std::string chars = "\tcharacters {\n\t\ti = 10000\n";
    // Ten thousand characters alternate between unknown kinds 42 and 43, all on cell (1, 1).
    for (int k = 1; k <= 10000; ++k)
        chars += "\t\tchar" + std::to_string(k) + " {\n\t\t\tcharData = " + std::to_string(k % 2 ? 42 : 43) +
                 "\n\t\t\tposition = 1, 1\n\t\t}\n";
    chars += "\t}\n";
    text.replace(text.find("\tcharacters {"), std::string("\tcharacters {\n\t\ti = 0\n\t}\n").size(), chars);
    std::string creators = "\tcreators {\n\t\ti = 10000\n";
    // Ten thousand creators alternate between cells (0, 0) and (0, 1).
    for (int k = 1; k <= 10000; ++k) creators += "\t\tc" + std::to_string(k) + " = 0, " + std::to_string(k % 2) + "\n";
    creators += "\t}\n";
    text.replace(text.find("\tcreators {"), std::string("\tcreators {\n\t\ti = 0\n\t}\n").size(), creators);

    TM3LevelPtr lvl;
    DebugOutputOf([&] { lvl = Load(text); });
    ASSERT_EQ(hl::MessageBoxes().size(), 1u);
    // Both unknown kinds are named once, and only four characters, one per cell of the 2 x 2
    // board, are counted.
    EXPECT_EQ(hl::MessageBoxes()[0], AppName + ": NO CHAR: 42, 43 (4 characters)");
    EXPECT_LE(lvl->characters.size(), 4u);
    EXPECT_EQ(lvl->chipCreators.size(), 2u) << "each creator cell once";
    EXPECT_EQ(At(0, 0)->obstacles.size(), 8u) << "a cell keeps at most eight";
}

TEST_F(LevelFiles, BrokenFilesGiveADebugLineAndAPlayableOrEmptyBoard) {
    struct Case {
        std::string name;
        std::string text;
        std::string debug;   // expected in the debug output
        int cells;           // cells of the board that results
    };
    // Creators at (5, 1) and (-1, 0) lie outside the 2 x 2 board; the message names the one at (5,
    // 1).
    std::string outside = LevelText(Pieces({{1, 2}, {3, 4}}), {{0, 0}, {5, 1}, {-1, 0}});
    std::string zero = LevelText({});
    std::string huge = LevelText(Pieces({{1}}));
    // The 11 replaced characters are the whole size line, giving a board of 100000 x 100000 cells,
    // which is refused.
    huge.replace(huge.find("size = 1, 1"), 11, "size = 100000, 100000");
    // The records name an unknown piece kind 77, an unknown obstacle 9, an unknown tile kind 42
    // and an obstacle list with an unreadable entry.
    std::string kinds = LevelText({{"2|0 77 9 0 0 ", "42|0 1 1|x|3 0 0 ", "2|0 1  0 0 "}}, {{0, 0}}, "1 66 2");
    // Only unknown kinds are available, so the debug output reports that nothing will refill.
    std::string noKinds = LevelText(Pieces({{1, 2, 3}}), {{0, 1}}, "88 99");
    const Case cases[] = {
        {"creator outside", outside, "creator 2 at (5, 1) lies outside the grid", 4},
        {"size 0", zero, "", 0},
        {"huge size", huge, "refused", 0},
        {"unknown kinds", kinds, "names piece kind 77", 3},
        {"no kinds to refill", noKinds, "nothing will refill", 3},
        {"not a level", "}}} {{ = =", "", 0},
    };
    for (const Case& c : cases) {
        std::string out = DebugOutputOf([&] { Load(c.text); });
        if (!c.debug.empty()) {
            EXPECT_NE(out.find(c.debug), std::string::npos) << c.name << "\n" << out;
        }
        EXPECT_EQ(int(game->level->AllTiles().size()), c.cells) << c.name;
        // Whatever came of it can be searched, saved and played on.
        game->FindHint(0);
        game->level->SaveToText();
        for (const auto& t : game->level->AllTiles()) {
            t->update();
            if (t->chip) t->chip->update();
        }
    }
}

TEST_F(LevelFiles, UnknownKindsLeaveHolesEmptyCellsAndSkipObstacles) {
    std::string out = DebugOutputOf(
        [&] { Load(LevelText({{"2|0 77 9 0 0 ", "42|0 1 1|x|3 0 0 "}}, {{0, 0}}, "1 66 2")); });
    EXPECT_NE(out.find("obstacle 9"), std::string::npos);
    EXPECT_NE(out.find("tile kind 42"), std::string::npos);
    EXPECT_NE(out.find("available piece kind 66"), std::string::npos);
    EXPECT_EQ(At(0, 0)->chip, nullptr);
    EXPECT_TRUE(At(0, 0)->obstacles.empty());
    // The unknown tile kind 42 leaves a hole, yet the cell keeps obstacles 1 and 3 and drops the
    // unreadable entry.
    EXPECT_FALSE(At(0, 1)->isTileValid());   // a hole
    EXPECT_EQ(At(0, 1)->GetMyObstaclesString(), "1|3");
    // The creator draws only from kinds that exist.
    ASSERT_EQ(game->level->availableChips.size(), 3u);
    // The unknown kind 66 keeps its slot in availableChips as null, and random draws never yield
    // 66 or 0.
    EXPECT_EQ(game->level->availableChips[1], nullptr);
    for (int i = 0; i < 30; ++i) {
        EXPECT_NE(game->GetRandomChipId(), 66);
        EXPECT_NE(game->GetRandomChipId(), 0);
    }
}

TEST_F(LevelFiles, LoadLevelBuildsAMatch3LevelOnTheScreensGame) {
    const std::string path = dir.write("m3.lvl", LevelText(Pieces({{2, 2, 2}})));
    // LoadLevel builds a match-3 level on the shared M3Game, which is set for the call and reset
    // after it.
    M3Game = game;
    TLevelPtr l = LoadLevel(path, LevelKindMatch3, 1);
    M3Game.reset();
    auto m3 = std::dynamic_pointer_cast<TM3Level>(l);
    ASSERT_NE(m3, nullptr);
    EXPECT_EQ(m3->Game(), game);
    // Three base 2 cells need one clearing each.
    EXPECT_EQ(m3->TilesCounter, 3);
    EXPECT_EQ(m3->GetTileByPosition(0, 2)->GetMyChipId(), 2);
    m3->Free();
    // Free empties the creators and leaves cells invalid.
    EXPECT_TRUE(m3->chipCreators.empty());
    EXPECT_FALSE(m3->GetTileByPosition(0, 2)->isTileValid());
}

TEST_F(LevelFiles, ExtraMovesFollowTheUpgradeLevel) {
    auto lvl = Load(LevelText(Pieces({{1}})));
    // Upgrades 1 to 3 add 5 moves each and upgrade 4 adds none; Moves is set back to 20 each time
    // so additions do not pile up.
    for (auto [upgrade, extra] : std::vector<std::pair<int, int>>{{0, 0}, {1, 5}, {2, 10}, {3, 15}, {4, 0}}) {
        lvl->Moves = 20;
        lvl->InitMovesAdd(upgrade);
        EXPECT_EQ(lvl->Moves, 20 + extra) << upgrade;
    }
}

}  // namespace
