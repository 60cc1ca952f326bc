// Cells and pieces: the cell record, layers, obstacles, the piece states.
#include "m3_fixture.h"
#include "match3/drop.h"

namespace hl = plat::headless;
using m3test::Board;
using m3test::DebugOutputOf;
using m3test::LevelText;
using m3test::Pieces;

namespace {

class Cells : public Board {};

TEST_F(Cells, CellRecordsRoundTripCharacterForCharacter) {
    struct Case {
        const char* record;
        const char* written;   // what the writer gives back
    };
    const Case cases[] = {
        {"2|0 5  0 0 ", "2|0 5  0 0 "},       // base 2, piece 5, nothing else
        {"1|0 3 3 0 0 ", "1|0 3 3 0 0 "},     // a piece locked in a chest
        {"2|0 4 1 0 0 ", "2|0 4 1 0 0 "},     // a chained piece
        {"0|0 0  0 0 ", "0|0 0  0 0 "},       // a hole
        {"1|3 0 1|3", "1|3 0 1|3 0 0 "},      // second layer, two obstacles, record stops early
        {"3|0 2 2|1 2 1 ", "3|0 2 2|1 2 1 "}, // route start, locked
        {"2", "2|0 0  0 0 "},
        {"", "0|0 0  0 0 "},
    };
    for (const Case& c : cases) {
        auto lvl = Load(LevelText({{c.record}}));
        EXPECT_EQ(At(0, 0)->GetDataToString(), c.written) << c.record;
        auto again = Load(LevelText({{At(0, 0)->GetDataToString()}}));
        EXPECT_EQ(At(0, 0)->GetDataToString(), c.written) << c.record;
    }
}

TEST_F(Cells, RecordFieldsLandInTheirPlaces) {
    Load(LevelText({{"1|3 0 1|3", "2|0 5  0 0 "}}));
    auto t = At(0, 0);
    EXPECT_EQ(t->GetMyTileId(0), 1);
    EXPECT_EQ(t->GetMyTileId(1), 3);
    EXPECT_EQ(t->chip, nullptr);
    ASSERT_EQ(t->obstacles.size(), 2u);
    EXPECT_EQ(t->obstacles[0]->id, 1);
    EXPECT_EQ(t->obstacles[1]->id, 3);
    EXPECT_TRUE(t->isChestObstacleTop());
    EXPECT_FALSE(t->isAvailableForPickToChain());
    EXPECT_EQ(t->ToString(), "1|00");

    auto u = At(0, 1);
    EXPECT_EQ(u->ToString(), "2|05");
    ASSERT_NE(u->chip, nullptr);
    EXPECT_EQ(u->chip->state, STATE_Nothing);
    EXPECT_EQ(u->chip->Tile(), u);
    EXPECT_TRUE(u->isSingleTD());
    EXPECT_FALSE(u->isTileCleared(0));
}

TEST_F(Cells, SecondLayerGoesFirstThenTheBaseGetsYounger) {
    Load(LevelText({{"3|2 1  0 0 ", "2|0 1  0 0 ", "1|0 1  0 0 "}}));
    auto t = At(0, 0);
    t->MatchMyTDs();
    EXPECT_EQ(t->GetMyTileId(0), 3);
    EXPECT_EQ(t->GetMyTileId(1), 1);   // layer 1 turned younger first
    t->MatchMyTDs();
    EXPECT_EQ(t->GetMyTileId(1), 0);   // a layer without younger kind goes away
    t->MatchMyTDs();
    EXPECT_EQ(t->GetMyTileId(0), 2);
    t->MatchMyTDs();
    EXPECT_EQ(t->GetMyTileId(0), 1);
    EXPECT_TRUE(t->isTileCleared(0));
    t->MatchMyTDs();
    EXPECT_EQ(t->GetMyTileId(0), 1);   // clean ground stays
    EXPECT_TRUE(t->isTileValid());
}

TEST_F(Cells, ObstacleRemovalLeavesTheLowerOneAndReportsItsType) {
    Load(LevelText({{"2|0 1 3|4 0 0 "}}));
    auto t = At(0, 0);
    t->RemoveObstacle();   // the heavy chain leaves a plain chain
    EXPECT_EQ(t->GetMyObstaclesString(), "3|1");
    EXPECT_EQ(game->M3EVENT_ObstacleRemove, 1);
    t->RemoveObstacle();
    EXPECT_EQ(t->GetMyObstaclesString(), "3");
    t->RemoveObstacle();
    EXPECT_EQ(game->M3EVENT_ObstacleRemove, 2);
    EXPECT_TRUE(t->obstacles.empty());
    t->RemoveObstacle();   // nothing left: nothing happens
    EXPECT_TRUE(t->obstacles.empty());
}

TEST_F(Cells, AChainedPieceSurvivesItsDestructionAndLosesTheChain) {
    Load(LevelText({{"2|0 1 1 0 0 "}}));
    auto t = At(0, 0);
    auto piece = t->chip;
    piece->Destroy(0, DESTROY_Basic);
    Run(1);
    EXPECT_EQ(t->chip, piece);
    EXPECT_EQ(piece->state, STATE_Nothing);
    EXPECT_TRUE(t->obstacles.empty());
    EXPECT_EQ(t->GetMyTileId(0), 2);   // no match happened on the cell
}

TEST_F(Cells, DestructionMatchesTheCellCracksChestsNextToItAndEnds) {
    Load(LevelText({{"2|0 1  0 0 ", "2|0 2 3 0 0 "}, {"2|0 3 3 0 0 ", "2|0 4 3 0 0 "}}));
    auto piece = At(0, 0)->chip;
    piece->Destroy(100, DESTROY_Basic);
    Run(3);
    EXPECT_EQ(piece->state, STATE_WaitForDestroy);   // not before its time
    Run(6);
    EXPECT_EQ(piece->state, STATE_Destroy);
    EXPECT_EQ(At(0, 0)->GetMyTileId(0), 1);
    EXPECT_TRUE(At(0, 1)->obstacles.empty());        // orthogonal neighbours lose their chest
    EXPECT_TRUE(At(1, 0)->obstacles.empty());
    EXPECT_EQ(At(1, 1)->GetMyObstaclesString(), "3");   // the diagonal one keeps it
    Run(40);
    EXPECT_EQ(At(0, 0)->chip, nullptr);
    EXPECT_EQ(piece->cd, nullptr);
    // Destroying again is ignored while already going.
    auto other = At(0, 1)->chip;
    other->Destroy(0, DESTROY_Burn);
    other->Destroy(5000, DESTROY_Basic);
    EXPECT_EQ(other->destroyType, DESTROY_Burn);
}

TEST_F(Cells, PowerUpPiecesAlwaysGoOffAsCrossfireAndSpareChests) {
    // A bomb of power 1 in the middle; a chest to its right.
    Load(LevelText(Pieces({{1, 2, 3}, {4, 22, 1}, {2, 3, 4}})));
    At(1, 2)->SetObstaclesFromString("3");
    auto bomb = At(1, 1)->chip;
    bomb->Destroy(0, DESTROY_Basic);
    EXPECT_EQ(bomb->destroyType, DESTROY_CrossFire);
    Run(1);
    EXPECT_EQ(bomb->MyPower, 1);
    for (auto [r, c] : std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}) {
        EXPECT_EQ(At(r, c)->chip->state, STATE_WaitForDestroy) << r << "," << c;
        EXPECT_EQ(At(r, c)->chip->destroyType, DESTROY_Burn);
    }
    EXPECT_EQ(At(1, 2)->chip->state, STATE_Nothing);   // the chest protects its piece
    // Nearer cells go first: 150 ms next to the bomb, 170 ms on the diagonals.
    EXPECT_LT(At(0, 1)->chip->waitTime, At(0, 0)->chip->waitTime);
}

TEST_F(Cells, DynamiteHitsItsCrossOnly) {
    Load(LevelText(Pieces({{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 20, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}})));
    At(2, 2)->chip->Destroy(0, DESTROY_Basic);
    Run(1);
    int hit = 0;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            if (r == 2 && c == 2) continue;
            const bool inCross = r == 2 || c == 2;
            EXPECT_EQ(At(r, c)->chip->isDestroyed(), inCross) << r << "," << c;
            hit += inCross;
        }
    EXPECT_EQ(hit, 8);
    auto pot = At(2, 2)->GetMyPotentials();
    EXPECT_EQ(pot.size(), 1u + 8u);
}

TEST_F(Cells, FallStepsLandWithABounce) {
    Load(LevelText(Pieces({{1}, {0}, {0}})));
    auto piece = At(0, 0)->chip;
    piece->Fall();
    EXPECT_EQ(At(0, 0)->chip, nullptr);   // the cell it left is empty at once
    EXPECT_EQ(At(1, 0)->chip, piece);
    EXPECT_EQ(piece->state, STATE_Fall);
    EXPECT_FLOAT_EQ(piece->ady, -64);
    int frames = 0;
    while (!piece->update() && frames < 100) ++frames;
    EXPECT_EQ(frames, 8);   // 8 px a frame over a 64 px cell
    EXPECT_FLOAT_EQ(piece->ady, 0);
    piece->state = STATE_Nothing;
    piece->StopFall();
    EXPECT_EQ(piece->state, STATE_Land);
    bool wentUp = false;
    for (int i = 0; i < 100 && piece->state == STATE_Land; ++i) {
        piece->update();
        wentUp |= piece->ady < 0;
    }
    EXPECT_TRUE(wentUp);
    EXPECT_EQ(piece->state, STATE_Nothing);
    EXPECT_FLOAT_EQ(piece->ady, 0);
}

TEST_F(Cells, SideFallsStartDrawnAtTheOldPlace) {
    Load(LevelText(Pieces({{0, 1, 0}, {0, 0, 0}})));
    auto piece = At(0, 1)->chip;
    piece->FallLeft();
    EXPECT_EQ(At(1, 0)->chip, piece);
    EXPECT_FLOAT_EQ(piece->adx, 64);
    int frames = 0;
    while (!piece->update() && frames < 100) ++frames;
    EXPECT_FLOAT_EQ(piece->adx, 0);
    EXPECT_FLOAT_EQ(piece->ady, 0);
    piece->state = STATE_Nothing;
    piece->FallRight();
    EXPECT_EQ(piece->Tile(), At(1, 0));   // no cell below-right of (1, 0): nothing moved
    EXPECT_EQ(At(1, 0)->chip, piece);
    EXPECT_EQ(piece->state, STATE_Nothing);
}

TEST_F(Cells, ChangeToCrossFadesIntoTheNewKind) {
    Load(LevelText(Pieces({{1}})));
    auto piece = At(0, 0)->chip;
    piece->Destroy(0, DESTROY_Basic);
    piece->ChangeTo(game->GetChipDataById(19));   // overrides the scheduled destruction
    Run(25);
    EXPECT_EQ(piece->state, STATE_Nothing);
    EXPECT_EQ(piece->cd->id, 19);
    EXPECT_EQ(piece->ChangeChipData, nullptr);
    EXPECT_EQ(At(0, 0)->GetMyTileId(0), 2);   // the cell was not matched
}

TEST_F(Cells, AnimationsPlayTheirFramesAndFallBackToTheStandardOne) {
    auto kind = std::make_shared<TM3ChipData>();
    kind->id = 9;
    auto idle = std::make_shared<TM3AnimData>();
    idle->id = 1;
    idle->frame = {0, 2, 1};   // the file's 1, 3, 2
    idle->frameTime = {100, 100, 100};
    auto once = std::make_shared<TM3AnimData>();
    once->id = 2;
    once->frame = {3};
    once->frameTime = {50};
    kind->anims = {idle, once};
    kind->standardAnim = 1;
    auto piece = std::make_shared<TM3Chip>();
    piece->cd = kind;
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        piece->_updateAnim();
        seen.push_back(piece->actFrame);
        hl::AdvanceClock(101);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 1, 0}));
    piece->PlayAnim(2, 0);
    EXPECT_EQ(piece->actFrame, 3);
    hl::AdvanceClock(60);
    piece->_updateAnim();   // the one-shot ends
    piece->_updateAnim();   // the standard one resumes
    EXPECT_EQ(piece->actAnim, idle);
    piece->PlayAnim(7, 1);   // an id the kind does not have
    EXPECT_EQ(piece->actAnim, nullptr);
    EXPECT_EQ(piece->actFrame, 0);
}

TEST_F(Cells, CreatorsSpawnFromTheAvailableKindsAndFireBurnsThePiece) {
    Load(LevelText(Pieces({{0}, {1}}), {{0, 0}}, "3"));
    auto top = At(0, 0);
    top->update();
    ASSERT_NE(top->chip, nullptr);
    EXPECT_EQ(top->GetMyChipId(), 3);
    EXPECT_EQ(top->chip->state, STATE_Fall);
    EXPECT_FLOAT_EQ(top->chip->alpha, 0);
    auto burning = At(1, 0);
    burning->Special_SetupFire();
    for (int i = 0; i < 33; ++i) burning->updateEffects();
    EXPECT_EQ(burning->chip->state, STATE_Nothing);
    burning->updateEffects();   // the fire falls below half
    EXPECT_EQ(burning->chip->state, STATE_WaitForDestroy);
    EXPECT_EQ(burning->chip->destroyType, DESTROY_Burn);
}

TEST_F(Cells, DropsLeaveTheCellAndTheBoard) {
    Load(LevelText(Pieces({{1, 2}})));
    auto piece = At(0, 0)->chip;
    At(0, 0)->DropChip();
    EXPECT_EQ(At(0, 0)->chip, nullptr);
    ASSERT_EQ(game->dropsList.size(), 1u);
    EXPECT_EQ(game->dropsList[0]->obj, piece);
    for (int i = 0; i < 200 && !game->dropsList.empty(); ++i) game->dropsList[0]->update();
    EXPECT_TRUE(game->dropsList.empty());
    EXPECT_EQ(piece->cd, nullptr);   // freed once off the screen

    At(0, 1)->ExplodeChip(0, 0, 100, 0);
    ASSERT_EQ(game->dropsList.size(), 1u);
    EXPECT_NE(At(0, 1)->chip, nullptr);   // taken only when it starts
    hl::AdvanceClock(150);
    game->dropsList[0]->update();
    EXPECT_EQ(At(0, 1)->chip, nullptr);
}

TEST_F(Cells, FrameOfASingleCellAndAnInnerCorner) {
    LoadM3FrameImages();   // pictures missing here: empty ones, but distinct objects
    Load(LevelText({{"2|0 1  0 0 "}}));
    auto t = At(0, 0);
    EXPECT_EQ(t->MyFrames.size(), 8u);
    EXPECT_TRUE(t->MyFramesIn.empty());
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(std::find(t->MyFrames.begin(), t->MyFrames.end(), FrameSides[i]), t->MyFrames.end());
        EXPECT_NE(std::find(t->MyFrames.begin(), t->MyFrames.end(), FrameOuterCorners[i]), t->MyFrames.end());
    }
    // An L: the corner cell gets the inner corner towards the missing cell.
    Load(LevelText({{"2|0 1  0 0 ", "2|0 1  0 0 "}, {"2|0 1  0 0 ", "0|0 0  0 0 "}}));
    ASSERT_EQ(At(0, 0)->MyFramesIn.size(), 1u);
    EXPECT_EQ(At(0, 0)->MyFramesIn[0], FrameInnerCorners[0]);
    EXPECT_TRUE(At(1, 1)->MyFrames.empty());
    EXPECT_EQ(At(0, 1)->MyFrames.size(), 5u);   // N, W, S and the corners NE, SE
}

}  // namespace
