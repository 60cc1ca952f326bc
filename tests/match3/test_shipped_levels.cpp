// The match-3 kinds and the story's match-3 levels as shipped in the built
// data folder, read through the game's own loaders.
#include "m3_fixture.h"
#include "match3/character.h"
#include "match3/hint.h"
#include "progression/level.h"

namespace hl = plat::headless;
using m3test::DebugOutputOf;

namespace {

class ShippedLevels : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // DataRoot is set before the check because the levels path and every later load are built
        // from it.
        DataRoot = "game/";
        // ASSERT in SetUp aborts each test here when the built data folder is absent, so no test
        // runs against partial data.
        ASSERT_EQ(plat::FileType(DataRoot + "data/levels.txt"), 1)
            << "the built data folder is missing: build the content target first";
        game = std::make_shared<TM3Game>();
        // Both loaders run inside the capture, so the log holds their debug output. The kinds test
        // searches this log for "NOT FOUND".
        log = DebugOutputOf([&] {
            game->LoadAllM3Kinds();
            game->LoadM3Characters(DataRoot + "data/match-3/characters.txt", 0, 0);
        });
        // Runs after the kinds and characters are loaded. The registry's level list must be filled
        // here before the levels test iterates it.
        TLevel::SetupMoves();
        registry.setup();
    }
    void TearDown() override {
        // Releases the game before the base teardown.
        game.reset();
        HeadlessTest::TearDown();
    }
    TM3GamePtr game;
    TLevelManager registry;
    std::string log;
};

TEST_F(ShippedLevels, KindsLoadWithTheirPictures) {
    EXPECT_EQ(log.find("NOT FOUND"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(game->tileW, 64);
    EXPECT_GT(game->speedFallChip, 0);
    // Kind ids 19 to 24 must each exist, be power-ups, and have a picture for every frame of their
    // first animation. Their plain and shadow picture lists must also be the same length.
    for (int id = 19; id <= 24; ++id) {
        auto k = game->GetChipDataById(id);
        ASSERT_NE(k, nullptr) << id;
        EXPECT_TRUE(k->isPowerUp());
        ASSERT_FALSE(k->anims.empty()) << id;
        EXPECT_EQ(k->gfx.size(), k->gfxShadow.size()) << id;
        for (int f : k->anims[0]->frame) ASSERT_NE(k->GetGFX(f), nullptr) << id;
    }
    // Ground layers: every kind reaches clean ground, which is cleared.
    for (const auto& t : game->tilesList) {
        auto k = t;
        // Follows Younger() for at most 10 steps, so a cycle in the layer chain cannot hang the
        // test. The last layer reached must have id 1.
        for (int steps = 0; k && k->Younger() && steps < 10; ++steps) k = k->Younger();
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->id, 1);
        ASSERT_NE(t->gfx, nullptr);
        EXPECT_FLOAT_EQ(ImgWidth(t->gfx), 64);
    }
    ASSERT_NE(game->GetObstacleById(1), nullptr);
    EXPECT_EQ(game->GetObstacleById(1)->Typ, 1);
    EXPECT_EQ(game->GetObstacleById(2)->Typ, 1);
    EXPECT_EQ(game->GetObstacleById(3)->Typ, 2);
}

TEST_F(ShippedLevels, EveryMatch3LevelLoadsCleanAndOffersAChain) {
    // The global game pointer is set for the level loader and released at the end.
    M3Game = game;
    int match3 = 0, riders = 0;
    for (const auto& entry : registry.levels) {
        if (entry->typ != LevelKindMatch3) continue;
        ++match3;
        TLevelPtr l;
        // Loads each match-3 level while capturing its debug output. Any output at all fails the
        // level.
        std::string out = DebugOutputOf([&] { l = LoadLevel(DataRoot + entry->url, entry->typ, 1); });
        auto lvl = std::dynamic_pointer_cast<TM3Level>(l);
        ASSERT_NE(lvl, nullptr) << entry->url;
        EXPECT_TRUE(out.empty()) << entry->url << ":\n" << out;
        game->SetLevel(lvl);
        // A level with Moves 0 falls back to MovesForLevel for its id. Either way the count must
        // be positive.
        EXPECT_GT(lvl->Moves != 0 ? lvl->Moves : MovesForLevel(entry->id), 0) << entry->url;
        EXPECT_LE(lvl->rows, 9);
        EXPECT_LE(lvl->cols, 12);
        EXPECT_GT(lvl->TilesCounter, 0) << entry->url;
        // A rider, where there is one, has its kind and starts on its trail.
        for (const auto& ch : lvl->characters) {
            ++riders;
            EXPECT_NE(ch->cd, nullptr) << entry->url;
            EXPECT_TRUE(ch->isPlayer) << entry->url;
            auto start = lvl->GetRouteStartTile();
            ASSERT_NE(start, nullptr) << entry->url;
            EXPECT_EQ(start->character, ch) << entry->url;
            ASSERT_NE(lvl->GetRouteEndTile(), nullptr) << entry->url;
            EXPECT_NE(start->nextTile.lock(), nullptr) << entry->url;
        }
        // In each column, the topmost valid cell must be a creator. The break stops after that
        // first valid cell, so cells below it are not checked.
        for (int c = 0; c < lvl->cols; ++c) {
            for (int r = 0; r < lvl->rows; ++r) {
                if (!lvl->GetTileByPosition(r, c)->isTileValid()) continue;
                EXPECT_TRUE(lvl->GetTileByPosition(r, c)->isCreator) << entry->url << " column " << c;
                break;
            }
        }
        // Every level must offer at least one move right after loading.
        EXPECT_NE(game->FindAnyMove(), nullptr) << entry->url;
        if (entry->id == 2) {
            // The tip's first chain: one kind on these nine cells, in a row of neighbours.
            const int cells[9][2] = {{0, 8}, {0, 9}, {1, 9}, {2, 8}, {2, 7}, {3, 6}, {4, 6}, {5, 5}, {4, 4}};
            const int kind = lvl->GetTileByPosition(0, 8)->GetMyChipId();
            for (auto& rc : cells) EXPECT_EQ(lvl->GetTileByPosition(rc[0], rc[1])->GetMyChipId(), kind);
            EXPECT_GE(lvl->rows, 6);
            EXPECT_GE(lvl->cols, 10);
        }
        // Freed before the next level is set on the same game.
        game->FreeLevel();
    }
    M3Game.reset();
    // Exactly 36 of the 52 registry entries are match-3 levels, and at least 3 riders are found
    // across them.
    EXPECT_EQ(match3, 36);
    EXPECT_GE(riders, 3);
    EXPECT_EQ(registry.levels.size(), 52u);
}

}  // namespace
