// Figures on the match-3 board: kinds read through the catalogue and kind
// files, the player walking the route (steps, frames, blocked cells,
// encounters, the route end) and figures whose kind is unknown.
#include <cstdio>

#include "m3_fixture.h"
#include "match3/character.h"

namespace hl = plat::headless;
using m3test::Board;
using m3test::LevelText;

namespace {

// Picture k of a fixture kind (loading order) is a solid 8 x 8 of this colour.
uint32_t FrameColour(int k) { return uint32_t(40 + 10 * k) << 16 | uint32_t(200 - 5 * k) << 8 | 30u; }

// A kind with an idle animation (1 frame) and a walk (4 frames): picture
// "pic-a<a>d<d>f<f>.png", handle (3 + f, 6 + d), so every picture can be told
// apart by its name and handle.
std::string KindText(int id, int moveTime) {
    // The kind's text lists two animations, Idle then Walk, each with four direction blocks. Its
    // standardAnim = 1 is checked below against charAnims[0]. The capitalised names here come back
    // as "idle" and "walk" after loading.
    std::string s = "character {\n\tid = " + std::to_string(id) + "\n\tMoveTime = " + std::to_string(moveTime) +
                    "\n\tstandardAnim = 1\n\tanims = 2\n\tcharPath = \"[BDIR]pic-\"\n\tcharEnd = \".png\"\n";
    const char* names[2] = {"Idle", "Walk"};
    const int frames[2] = {1, 4};
    for (int a = 1; a <= 2; ++a) {
        s += "\tanim" + std::to_string(a) + " {\n\t\tname = \"" + names[a - 1] + "\"\n\t\tframes = " +
             std::to_string(frames[a - 1]) + "\n";
        for (int d = 1; d <= 4; ++d) {
            s += "\t\tdir" + std::to_string(d) + " {\n";
            // One frame per idle direction and four per walk direction give 4 × (1 + 4) = 20
            // pictures per kind, the count the loading test expects.
            for (int f = 0; f < frames[a - 1]; ++f) {
                char buf[96];
                // For a = 2, d = 4, f = 1 this writes frame1 = "a2d4f1" and handle1 = 4, 10. The
                // deferred-loading test later finds exactly that name as gfx[17] and that handle
                // on its image.
                std::snprintf(buf, sizeof buf, "\t\t\tframe%d = \"a%dd%df%d\"\n\t\t\thandle%d = %d, %d\n", f, a, d, f,
                              f, 3 + f, 6 + d);
                s += buf;
            }
            s += "\t\t}\n";
        }
        s += "\t}\n";
    }
    return s + "}\n";
}

// id is the figure's own number and kind is written as charData. r and c go to position, and
// isPlayer is written as given.
struct Figure {
    int id, kind, r, c, isPlayer;
    std::string extra = "";   // more entries, e.g. stats
};

// The level text with these characters in place of the empty list.
std::string WithCharacters(std::string text, const std::vector<Figure>& figs) {
    // The block states the figure count as i, then numbers its records char1 to charN from one.
    // Every figure is written with dir = 2, the direction the encounter test reads back as
    // DIR_Down.
    std::string chars = "\tcharacters {\n\t\ti = " + std::to_string(figs.size()) + "\n";
    for (std::size_t k = 0; k < figs.size(); ++k) {
        const Figure& f = figs[k];
        chars += "\t\tchar" + std::to_string(k + 1) + " {\n\t\t\tid = " + std::to_string(f.id) +
                 "\n\t\t\tcharData = " + std::to_string(f.kind) + "\n\t\t\tposition = " + std::to_string(f.r) +
                 ", " + std::to_string(f.c) + "\n\t\t\tdir = 2\n\t\t\tisPlayer = " + std::to_string(f.isPlayer) +
                 "\n" + f.extra + "\t\t}\n";
    }
    chars += "\t}\n";
    const std::string empty = "\tcharacters {\n\t\ti = 0\n\t}\n";
    // The level text must contain the empty characters block exactly as spelled here. Otherwise
    // find returns npos and std::string::replace throws std::out_of_range.
    text.replace(text.find(empty), empty.size(), chars);
    return text;
}

// Route records: start, middle, end; anything else is an ordinary cell.
std::string Cell(int piece, int trace, const std::string& layers = "2|0", const std::string& obstacles = "") {
    // With the defaults, Cell(3, 1) gives "2|0 3  1 0 ", where the empty obstacle field leaves two
    // spaces. In the tests' levels, trace 2 marks the route start, 1 a middle cell, 3 the end and
    // 0 an ordinary cell.
    return layers + " " + std::to_string(piece) + " " + obstacles + " " + std::to_string(trace) + " 0 ";
}

class Walkers : public Board {
protected:
    void SetUp() override {
        Board::SetUp();
        // Picture paths start with [BDIR], and the deferred test finds them resolved to DataRoot +
        // "pic-…". Pointing DataRoot at the temporary folder makes them find the PNGs written
        // below.
        DataRoot = dir.str() + "/";
        // k runs in the same animation, direction, frame order as KindText writes. So picture k
        // has colour FrameColour(k), and a shown colour identifies the picture. For example, k = 3
        // is idle, direction 4, colour (70, 185, 30).
        int k = 0;
        for (int a = 1; a <= 2; ++a)
            for (int d = 1; d <= 4; ++d)
                for (int f = 0; f < (a == 1 ? 1 : 4); ++f, ++k) {
                    const uint32_t rgb = FrameColour(k);
                    std::vector<uint8_t> px(8 * 8 * 4);
                    // Every pixel is opaque RGBA, so the colour read back from the screen is
                    // exactly FrameColour(k).
                    for (std::size_t i = 0; i < px.size(); i += 4) {
                        px[i] = uint8_t(rgb >> 16);
                        px[i + 1] = uint8_t(rgb >> 8);
                        px[i + 2] = uint8_t(rgb);
                        px[i + 3] = 255;
                    }
                    char name[32];
                    std::snprintf(name, sizeof name, "pic-a%dd%df%d.png", a, d, f);
                    ASSERT_TRUE(plat::SavePNG(dir.file(name), px, 8, 8, 5));
                }
        // The two kinds differ only in id and step time: 500 ms for kind 5 and 250 ms for kind 6.
        dir.write("five.txt", KindText(5, 500));
        dir.write("six.txt", KindText(6, 250));
        catalogue = dir.write("chars.txt", "characters {\n\ti = 2\n\tchar1 = \"[BDIR]five.txt\"\n"
                                           "\tchar2 = \"[BDIR]six.txt\"\n}\n");
        // A third argument of 0 loads every picture at once. The first test reloads with 1 to get
        // names only.
        game->LoadM3Characters(catalogue, 0, 0);
    }
    void TearDown() override {
        Board::TearDown();
    }

    // One board update after `ms` more milliseconds.
    void Tick(double ms) {
        // The update runs even for Tick(0), which is how the tests start a step without moving the
        // clock.
        hl::AdvanceClock(ms);
        game->update();
    }
    // Screen centre of a cell.
    std::pair<float, float> Centre(int r, int c) {
        auto t = At(r, c);
        // The draw position fields are filled in by CountDrawPosition, so they must be recomputed
        // before reading them.
        t->CountDrawPosition();
        return {t->ActDrawX, t->actDrawY};
    }
    std::pair<float, float> DrawnAt(const TM3CharacterPtr& ch) {
        ch->CountDrawPosition();
        return {ch->actDrawX, ch->actDrawY};
    }
    // The colour the figure shows just above and left of its drawing point
    // (the direction digit is written to the right of and below it).
    uint32_t ShownColour(const TM3CharacterPtr& ch) {
        // The screen is cleared first so the sampled pixel can only come from the figures drawn
        // now.
        plat::Cls();
        game->_drawCharacters();
        plat::Flip();
        // The handles are at least (3, 7) and at most (6, 10) into an 8 × 8 picture. The point 2
        // left and 4 up of the drawing point therefore always lies inside it. Shifting right by 8
        // drops the alpha byte, leaving RRGGBB.
        return hl::PresentedPixel(int(ch->actDrawX) - 2, int(ch->actDrawY) - 4) >> 8;
    }

    // A row of plain cells over a four-cell route from (1, 0) to (1, 3).
    std::string RouteLevel(const std::string& second = Cell(3, 1)) {
        // The route starts at (1, 0), passes (1, 1) and (1, 2), and ends at (1, 3) under row 0's
        // ordinary cells. The second parameter replaces the (1, 1) record so tests can block that
        // cell.
        return LevelText({{Cell(1, 0), Cell(2, 0), Cell(3, 0), Cell(4, 0)},
                          {Cell(2, 2), second, Cell(4, 1), Cell(5, 3)}});
    }

    // This member is built with the fixture, before SetUp overwrites DataRoot.
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
    // The catalogue path is kept so the first test can reload it in deferred mode.
    std::string catalogue;
};

TEST_F(Walkers, KindFilesGivePicturesInAnimationDirectionFrameOrder) {
    ASSERT_EQ(game->charsList.size(), 2u);
    auto kind = game->GetCharDataById(5);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->moveTime, 500);
    EXPECT_EQ(game->GetCharDataById(6)->moveTime, 250);
    ASSERT_EQ(kind->gfx.size(), 20u);
    ASSERT_EQ(kind->charAnims.size(), 2u);
    EXPECT_EQ(kind->standardAnim, kind->charAnims[0]);
    int expected = 0;
    for (int a = 1; a <= 2; ++a) {
        const auto& anim = kind->charAnims[std::size_t(a - 1)];
        EXPECT_EQ(anim->name, a == 1 ? "idle" : "walk");
        EXPECT_EQ(anim->frames, a == 1 ? 1 : 4);
        for (int d = 1; d <= 4; ++d)
            for (int f = 0; f < anim->frames; ++f, ++expected) {
                // Picture indices run idle d1 to d4 as 0 to 3, then walk d1 f0 to f3 as 4 to 7,
                // and so on to walk d4 f3 as 19.
                const int k = anim->frame[std::size_t(d - 1)][std::size_t(f)];
                ASSERT_EQ(k, expected) << a << d << f;
                EXPECT_FLOAT_EQ(ImgWidth(kind->gfx[std::size_t(k)]), 8);
                EXPECT_FLOAT_EQ(kind->gfx[std::size_t(k)]->hx, float(3 + f));
                EXPECT_FLOAT_EQ(kind->gfx[std::size_t(k)]->hy, float(6 + d));
            }
    }

    // Deferred: names only, until a level needs the kind. The handles survive the load.
    game->charsList.clear();
    // In deferred mode each picture keeps its resolved url and handle, but its image stays null
    // until the level asks for the kind.
    game->LoadM3Characters(catalogue, 0, 1);
    auto later = game->GetCharDataById(6);
    // Index 17 is 4 idle pictures + 3 earlier walk directions × 4 + frame 1.
    EXPECT_EQ(later->gfx[17]->image, nullptr);
    EXPECT_EQ(later->gfx[17]->url, DataRoot + "pic-a2d4f1.png");   // walk, right, frame 1
    auto lvl = Load(WithCharacters(RouteLevel(), {{1, 6, 0, 0, 1}, {2, 5, 1, 2, 0}, {3, 6, 1, 1, 0}}));
    const auto used = game->GetAllUsedCharactersFromLevel();
    ASSERT_EQ(used.size(), 2u);
    // The level uses kinds 6, 5, 6, and the used list holds each kind once, in order of first
    // appearance.
    EXPECT_EQ(used[0], later);
    EXPECT_EQ(used[1], game->GetCharDataById(5));
    game->_LoadNeededCharacters();
    ASSERT_NE(later->gfx[17]->image, nullptr);
    EXPECT_FLOAT_EQ(plat::ImageHandleX(later->gfx[17]->image), 4);
    EXPECT_FLOAT_EQ(plat::ImageHandleY(later->gfx[17]->image), 10);
}

TEST_F(Walkers, PlayerWalksTheRouteOneCellPerStepAndStopsAtItsEnd) {
    auto lvl = Load(WithCharacters(RouteLevel(), {{1, 5, 0, 0, 1, "\t\t\tc = 4, 2, 0, 2\n\t\t\tmaxMana = 100\n"}}));
    auto hero = lvl->GetPlayerCharacter();
    ASSERT_NE(hero, nullptr);
    // The stats line c = 4, 2, 0, 2 gives 15 × 2 = 30, and the record's maxMana = 100 is not used.
    EXPECT_EQ(hero->maxMana, 30);   // 15 x the fourth stat, whatever the record says
    EXPECT_EQ(hero->ActMoves, 2);
    game->Init_Characters();
    EXPECT_EQ(hero->actAnim, hero->cd->standardAnim);
    EXPECT_EQ(hero->actDir, DIR_Right);
    // Direction 4 is right, so the idle picture facing right is index 3.
    EXPECT_EQ(ShownColour(hero), FrameColour(3));   // idle, facing right

    // The player's record says (0, 0), yet it starts on the route start (1, 0). It is still drawn
    // there until time passes.
    Tick(0);   // the step starts: the figure owns the next cell, whose piece flies off
    EXPECT_EQ(hero->state, DIR_Right);
    EXPECT_EQ(hero->myTile.lock(), At(1, 1));
    EXPECT_EQ(At(1, 1)->character, hero);
    EXPECT_EQ(At(1, 0)->character, nullptr);
    EXPECT_EQ(At(1, 1)->chip, nullptr);
    EXPECT_EQ(game->dropsList.size(), 1u);
    EXPECT_EQ(DrawnAt(hero), Centre(1, 0));

    // 250 ms of kind 5's 500 ms step gives movePer 0.5. Only x is interpolated here, because both
    // cells share the row.
    Tick(250);   // halfway
    EXPECT_FLOAT_EQ(hero->movePer, 0.5f);
    EXPECT_EQ(hero->actFrame, 1);
    const auto mid = DrawnAt(hero);
    EXPECT_FLOAT_EQ(mid.first, (Centre(1, 0).first + Centre(1, 1).first) / 2);
    EXPECT_FLOAT_EQ(mid.second, Centre(1, 1).second);
    // This is walk direction 4, frame 1: 4 + 3 × 4 + 1 = 17.
    EXPECT_EQ(ShownColour(hero), FrameColour(4 + 3 * 4 + 1));   // walk, right, frame 1
    // The cell left behind takes the piece above it; the one above the figure stays up.
    EXPECT_NE(At(1, 0)->chip, nullptr);
    EXPECT_EQ(At(0, 0)->chip, nullptr);
    EXPECT_NE(At(0, 1)->chip, nullptr);

    Tick(250);   // the step is over: exactly on the new centre, last walking frame
    EXPECT_EQ(hero->state, DIR_Standing);
    EXPECT_EQ(hero->actFrame, 3);
    EXPECT_EQ(DrawnAt(hero), Centre(1, 1));

    // 2000 ms covers the two remaining 500 ms steps. The extra 1000 ms afterwards shows that the
    // route end stops the figure.
    for (int i = 0; i < 20; ++i) Tick(100);
    EXPECT_EQ(hero->myTile.lock(), At(1, 3));
    EXPECT_EQ(hero->state, DIR_Standing);
    EXPECT_EQ(DrawnAt(hero), Centre(1, 3));
    Tick(1000);
    EXPECT_EQ(hero->myTile.lock(), At(1, 3));
    EXPECT_EQ(hero->isMoving, 0);

    // Locked on, the board keeps the figure's cell in the middle.
    game->CenterLockAtCharacter(hero);
    Tick(16);
    // After one update the board offset puts cell (1, 3) at the board centre.
    EXPECT_FLOAT_EQ(lvl->mx, float(TM3Level::BoardCenterX) - At(1, 3)->drawX);
    EXPECT_FLOAT_EQ(lvl->my, float(TM3Level::BoardCenterY) - At(1, 3)->drawY);
}

TEST_F(Walkers, StepsFaceAndSlideTowardsTheNextRouteCell) {
    struct Case {
        const char* name;
        int r, c;   // the route end, next to the start (1, 1)
        int dir;
    } cases[] = {{"up", 0, 1, DIR_Up}, {"left", 1, 0, DIR_Left}, {"down", 2, 1, DIR_Down}, {"right", 1, 2, DIR_Right}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::vector<std::string>> rows(3, std::vector<std::string>(3, Cell(1, 0)));
        rows[1][1] = Cell(1, 2);
        rows[std::size_t(k.r)][std::size_t(k.c)] = Cell(1, 3);
        auto lvl = Load(WithCharacters(LevelText(rows), {{1, 5, 0, 0, 1}}));
        auto hero = lvl->GetPlayerCharacter();
        // Every cell except the start (1, 1) and the chosen end is an ordinary cell. The single
        // step therefore has to go to the end.
        const auto from = Centre(1, 1), to = Centre(k.r, k.c);
        Tick(0);
        EXPECT_EQ(hero->actDir, k.dir);
        EXPECT_EQ(hero->state, k.dir);
        EXPECT_EQ(DrawnAt(hero), from);
        // 125 of 500 ms is a quarter of the step. The position is a quarter of the way across,
        // still on walk frame 0.
        Tick(125);
        const auto quarter = DrawnAt(hero);
        EXPECT_FLOAT_EQ(quarter.first, from.first + (to.first - from.first) * 0.25f);
        EXPECT_FLOAT_EQ(quarter.second, from.second + (to.second - from.second) * 0.25f);
        EXPECT_EQ(hero->actFrame, 0);
        Tick(375);
        EXPECT_EQ(DrawnAt(hero), to);
        // Each case loads its own level, so the previous one is freed first.
        game->FreeLevel();
    }
}

TEST_F(Walkers, PlayerWaitsInFrontOfABlockedCellAndStepsOnOnceItClears) {
    struct Case {
        const char* name;
        std::string record;
        void (*clear)(const TM3TilePtr&);
    } cases[] = {
        {"chain", Cell(3, 1, "2|0", "1"), [](const TM3TilePtr& t) { t->RemoveObstacle(); }},
        {"chest", Cell(3, 1, "2|0", "3"), [](const TM3TilePtr& t) { t->RemoveObstacle(); }},
        {"second layer", Cell(3, 1, "2|1"), [](const TM3TilePtr& t) { t->MatchMyTDs(); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto lvl = Load(WithCharacters(RouteLevel(k.record), {{1, 5, 0, 0, 1}}));
        auto hero = lvl->GetPlayerCharacter();
        // 2500 ms is five full step times, yet the figure never leaves the start while (1, 1) is
        // blocked.
        for (int i = 0; i < 5; ++i) Tick(500);
        EXPECT_EQ(hero->myTile.lock(), At(1, 0));
        EXPECT_EQ(hero->state, DIR_Standing);
        k.clear(At(1, 1));
        // A single short update after the obstacle goes is enough for the step to begin.
        Tick(16);
        EXPECT_EQ(hero->myTile.lock(), At(1, 1));
        EXPECT_EQ(hero->state, DIR_Right);
        game->FreeLevel();
    }
}

TEST_F(Walkers, WalkingIntoAFigureReportsOneEncounterAndTakesItsCell) {
    auto lvl = Load(WithCharacters(RouteLevel(), {{1, 5, 0, 0, 1}, {2, 6, 1, 2, 0}}));
    auto hero = lvl->GetPlayerCharacter();
    auto npc = lvl->GetFirstNPCCharacter();
    ASSERT_EQ(At(1, 2)->character, npc);
    int encounters = 0;
    // 40 × 50 ms is 2000 ms. The event is set on only one update: the one where the player takes
    // the figure's cell.
    for (int i = 0; i < 40; ++i) {
        Tick(50);
        if (!game->M3EVENT_EnemyEncounter) continue;
        ++encounters;
        EXPECT_EQ(game->M3EVENT_EnemyEncounter, npc);
        EXPECT_EQ(hero->myTile.lock(), At(1, 2));
        EXPECT_EQ(At(1, 2)->character, hero);
    }
    EXPECT_EQ(encounters, 1);
    EXPECT_EQ(hero->myTile.lock(), At(1, 3));
    // The other figure never steps and keeps the direction of its record.
    EXPECT_EQ(npc->state, DIR_Standing);
    // The figure's record has dir = 2, and it keeps that direction.
    EXPECT_EQ(npc->actDir, DIR_Down);
}

TEST_F(Walkers, AFigureOfAnUnknownKindIsReportedAndStaysPut) {
    // Kind 42 is in neither kind file, so loading reports it in a message box.
    auto lvl = Load(WithCharacters(RouteLevel(), {{1, 42, 0, 0, 1}}));
    ASSERT_FALSE(hl::MessageBoxes().empty());
    EXPECT_EQ(hl::MessageBoxes().back(), AppName + ": NO CHAR: 42");
    auto hero = lvl->GetPlayerCharacter();
    ASSERT_NE(hero, nullptr);
    game->Init_Characters();
    for (int i = 0; i < 5; ++i) Tick(500);
    // Drawing is still run with no kind, after the updates have left the figure on its start cell.
    plat::Cls();
    game->_drawCharacters();
    plat::Flip();
    EXPECT_EQ(hero->myTile.lock(), At(1, 0));
    EXPECT_EQ(hero->state, DIR_Standing);
    EXPECT_EQ(hero->actAnim, nullptr);
    EXPECT_EQ(hero->GetActFrame(), nullptr);
}

TEST_F(Walkers, UnknownAnimationNamesLeaveTheStepOnItsCurrentAnimation) {
    auto lvl = Load(WithCharacters(RouteLevel(), {{1, 5, 0, 0, 1}}));
    auto hero = lvl->GetPlayerCharacter();
    game->Init_Characters();
    // A name matching no animation leaves the idle animation set by Init_Characters in place.
    // "WaLk" still finds charAnims[1], so the match ignores case.
    hero->SetAnim("gallop");
    EXPECT_EQ(hero->actAnim, hero->cd->charAnims[0]);
    hero->SetAnim("WaLk");
    EXPECT_EQ(hero->actAnim, hero->cd->charAnims[1]);
}


// The shipped catalogue, read from the built data folder.
class ShippedCharacters : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // This relative path is resolved against the test's working directory.
        DataRoot = "game/";
    }
    void TearDown() override {
        HeadlessTest::TearDown();
    }
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
};

TEST_F(ShippedCharacters, TheRiderLoadsEveryPicture) {
    ASSERT_EQ(plat::FileType(DataRoot + "data/match-3/characters.txt"), 1)
        << "the built data folder is missing: build the content target first";
    auto game = std::make_shared<TM3Game>();
    // Every message the loader prints is captured, so a missing picture shows up as "NOT FOUND" in
    // the log.
    const std::string log =
        m3test::DebugOutputOf([&] { game->LoadM3Characters(DataRoot + "data/match-3/characters.txt", 0, 0); });
    EXPECT_EQ(log.find("NOT FOUND"), std::string::npos) << log;
    auto rider = game->GetCharDataById(1);
    ASSERT_NE(rider, nullptr);
    EXPECT_GT(rider->moveTime, 0);
    // Kind 1 has the same 20-picture layout as the fixture kinds, each picture 48 × 64.
    ASSERT_EQ(rider->gfx.size(), 20u);
    for (const auto& g : rider->gfx) {
        EXPECT_FLOAT_EQ(ImgWidth(g), 48);
        EXPECT_FLOAT_EQ(ImgHeight(g), 64);
    }
    ASSERT_NE(rider->standardAnim, nullptr);
    EXPECT_EQ(rider->standardAnim->name, "idle");
    EXPECT_EQ(rider->charAnims.back()->name, "walk");
}

}  // namespace
