// Chains dragged with the (scripted) mouse.
#include "m3_fixture.h"

namespace hl = plat::headless;
using m3test::Board;
using m3test::LevelText;
using m3test::Pieces;

namespace {

class Chains : public Board {
protected:
    // Kind 1 on the diagonal (0,0) (1,1) (2,2) (3,3); kind 2 at (0,1) and
    // (3,2); a dynamite piece at (3,0).
    void SetUp() override {
        Board::SetUp();
        Load(LevelText(Pieces({{1, 2, 3, 4}, {4, 1, 5, 3}, {3, 5, 1, 4}, {20, 4, 2, 1}})));
    }
    int Waiting() {
        int n = 0;
        for (const auto& t : game->level->AllTiles()) n += t->chip && t->chip->isDestroyed();
        return n;
    }
};

TEST_F(Chains, ThreeOnADiagonalAreMatchedOnRelease) {
    Drag({{0, 0}, {1, 1}, {2, 2}}, false);
    EXPECT_EQ(game->holded, 1);
    ASSERT_EQ(game->chainList.size(), 3u);
    EXPECT_EQ(game->chainCHip, At(0, 0)->chip);
    EXPECT_EQ(game->lastOChip, At(2, 2)->chip);
    EXPECT_EQ(Waiting(), 0);   // nothing happens before the release
    hl::MouseRelease(1);
    Frame();
    EXPECT_EQ(game->holded, 0);
    EXPECT_TRUE(game->chainList.empty());
    EXPECT_EQ(game->chainCHip, nullptr);
    EXPECT_EQ(Waiting(), 3);
    EXPECT_TRUE(At(0, 0)->chip->isDestroyed() && At(1, 1)->chip->isDestroyed() && At(2, 2)->chip->isDestroyed());
    EXPECT_EQ(movesMade, 1);
    EXPECT_EQ(money, 45);
    EXPECT_EQ(game->level->Score, 45);
    EXPECT_EQ(game->level->MatchesDone, 1);
}

TEST_F(Chains, SteppingBackRemovesTheLastPieceOnly) {
    Drag({{0, 0}, {1, 1}, {2, 2}, {1, 1}}, false);
    ASSERT_EQ(game->chainList.size(), 2u);
    EXPECT_EQ(game->lastOChip, At(1, 1)->chip);
    // Back onto the first piece from the third skips the second: nothing changes.
    PointAt(2, 2);
    Frame();
    PointAt(0, 0);
    Frame();
    EXPECT_EQ(game->chainList.size(), 3u);
}

TEST_F(Chains, OtherKindsAndFarPiecesAreRefused) {
    Drag({{0, 0}, {0, 1}, {2, 2}, {1, 1}}, false);
    // (0,1) is another kind, (2,2) is two cells from (0,0); (1,1) is fine.
    ASSERT_EQ(game->chainList.size(), 2u);
    EXPECT_EQ(game->chainList[1], At(1, 1)->chip);
}

TEST_F(Chains, AReleaseWithTwoPiecesDoesNothing) {
    Drag({{0, 0}, {1, 1}});
    EXPECT_EQ(game->holded, 0);
    EXPECT_TRUE(game->chainList.empty());
    EXPECT_EQ(Waiting(), 0);
    EXPECT_EQ(movesMade, 0);
    EXPECT_EQ(money, 0);
}

TEST_F(Chains, APowerUpPieceGoesOffWhenPressedWithoutAChain) {
    auto dynamite = At(3, 0)->chip;
    PointAt(3, 0);
    hl::MousePress(1);
    Frame();
    EXPECT_EQ(game->holded, 0);
    EXPECT_TRUE(game->chainList.empty());
    EXPECT_EQ(dynamite->state, STATE_WaitForDestroy);
    EXPECT_EQ(dynamite->destroyType, DESTROY_CrossFire);
    EXPECT_EQ(Mouse->leftHolded, 0);   // the press is used up
    Run(1);
    // Power 2: two cells up the column and two along the row.
    for (auto [r, c] : std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 1}, {3, 2}})
        EXPECT_TRUE(At(r, c)->chip->isDestroyed()) << r << "," << c;
    EXPECT_FALSE(At(0, 0)->chip->isDestroyed());
    EXPECT_FALSE(At(3, 3)->chip->isDestroyed());
    EXPECT_EQ(movesMade, 0);
}

TEST_F(Chains, PowerUpPiecesJoinAnyChainAfterItsFirstPiece) {
    // A dynamite piece of power 1 in the middle of a chain of kind 1.
    At(2, 1)->SetChip(game->CreateChipById(19));
    Drag({{1, 1}, {2, 1}, {2, 2}, {3, 3}}, false);
    EXPECT_EQ(game->chainList.size(), 4u);
    auto potentials = game->CreatePotentialDestroyedTiles();
    // The four cells plus the dynamite's cross of arm 1 around (2,1), each
    // cell once: (3,1) and (2,0) are new, (1,1) and (2,2) are in the chain.
    EXPECT_EQ(potentials.size(), 6u);
}

TEST_F(Chains, NoChainStartsWithoutMovesAndAFallCutsTheChain) {
    game->level->Moves = 0;
    Drag({{0, 0}, {1, 1}, {2, 2}}, false);
    EXPECT_EQ(game->holded, 0);
    hl::MouseRelease(1);
    Frame();

    game->level->Moves = 3;
    Drag({{0, 0}, {1, 1}}, false);
    ASSERT_EQ(game->chainList.size(), 2u);
    // The second piece starts to fall into an emptied cell below.
    At(2, 1)->SetChip(nullptr);
    At(1, 1)->chip->Fall();
    EXPECT_TRUE(game->chainList.empty());
    EXPECT_EQ(game->holded, 1);   // still dragging; the list starts again
}

TEST_F(Chains, LongChainsLeavePowerUpPiecesFromLevelFourOn) {
    // A snake of eight pieces of kind 3 through a 3 x 4 board.
    game->ProfilePowerUpLevel = [](int line) { return line == 4 ? 1 : 0; };
    const std::vector<std::pair<int, int>> snake = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {2, 2}, {2, 1}};
    for (int id : {3, 5}) {
        levelId = id;
        Load(LevelText(Pieces({{3, 3, 3, 3}, {1, 1, 1, 3}, {3, 3, 3, 3}})));
        money = 0;
        Drag(snake);
        EXPECT_EQ(money, 320);
        auto last = At(2, 1)->chip;
        if (id == 3) {
            EXPECT_EQ(last->state, STATE_WaitForDestroy);
        } else {
            EXPECT_EQ(last->state, STATE_Change_to);
            EXPECT_EQ(last->ChangeChipData->id, 20);   // dynamite of upgrade level 1
        }
    }
}

}  // namespace
