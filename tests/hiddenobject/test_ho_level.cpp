// Hidden-object scenes from their files: which objects are asked for, where
// they stand, how they swing, glow and are hit, what a broken scene reports,
// and the scene in progress written and read back.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "hiddenobject/ho_level.h"
#include "platform/headless/headless.h"
#include "test_support.h"

namespace {

// One object of a scene file.
struct Obj {
    // toFind marks an object the list always asks for, possible one it may draw; each is written
    // only when nonzero.
    int toFind = 0, possible = 0;
    // Written as isConnected = count, then the members, e.g. {9, 3} gives "isConnected = 2, 9, 3".
    std::vector<int> connected;
    int found = 0;
    // The box as corner x, y and then width, height; the loader places the object at the corner
    // plus half the size.
    std::string dim = "100, 150, 20, 20";
    // Each entry must bring its own tabs and trailing newline, since it is pasted in just before
    // the closing brace.
    std::string extra;   // further entries, written as they stand
};

// A scene file: gfx/ho/test/ with back.png and o<n>.png per object, names in
// txt/en/objectsNames-9.txt.
std::string SceneText(const std::vector<Obj>& objs, int count = -1) {
    // myNumber 9 ties the scene to objectsNames-9.txt, and the handle 171, 0 reappears as the back
    // picture's hx.
    std::string s = "HOLevel {\n\tdata {\n\t\tgfxPath = \"gfx/ho/test/\"\n\t\tmyNumber = 9\n\t\tback = \"back.png\"\n"
                    "\t\thandle = 171, 0\n\t}\n\tobjects {\n\t\ti = " +
                    std::to_string(count < 0 ? int(objs.size()) : count) + "\n";
    for (std::size_t k = 0; k < objs.size(); ++k) {
        const Obj& o = objs[k];
        const std::string n = std::to_string(k + 1);
        // Object n gets picture o<n> and name n, which picks line n of the names file, e.g. "Thing
        // 1".
        s += "\t\tobj" + n + " {\n\t\t\timg = \"o" + n + "\"\n\t\t\tdim = " + o.dim + "\n\t\t\tname = " + n + "\n";
        if (o.toFind) s += "\t\t\ttoFind = 1\n";
        if (o.possible) s += "\t\t\tisPossible = 1\n";
        if (o.found) s += "\t\t\tfound = 1\n";
        if (!o.connected.empty()) {
            s += "\t\t\tisConnected = " + std::to_string(o.connected.size());
            for (int c : o.connected) s += ", " + std::to_string(c);
            s += "\n";
        }
        s += o.extra + "\t\t}\n";
    }
    return s + "\t}\n\tlights {\n\t\ti = 0\n\t}\n}\n";
}

class HOLevelTest : public HeadlessTest {
protected:
    // Opens 1024 x 768 graphics, points DataRoot at the temporary directory, and writes the back
    // picture and forty names.
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::OpenGraphics({1024, 768, false, 60});
        DataRoot = dir.str() + "/";
        FrameDelta = 1;
        dir.write("gfx/ho/test/.keep", "");
        SolidPng(dir, "gfx/ho/test/back.png", 8, 8, 0x806040FF);
        std::string names;
        for (int n = 1; n <= 40; ++n) names += "Thing " + std::to_string(n) + "\n";
        dir.write("txt/en/objectsNames-9.txt", names);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
    }

    // Writes the scene with a 20 x 20 picture per object and loads it.
    THiddenObjectLevelPtr Scene(const std::vector<Obj>& objs, unsigned seed = 1) {
        // A picture is written only if none exists, so a test can put its own o<n>.png first, as
        // the 41 x 20 object does.
        for (std::size_t k = 0; k < objs.size(); ++k)
            if (!std::filesystem::exists(dir.file("gfx/ho/test/o" + std::to_string(k + 1) + ".png")))
                SolidPng(dir, "gfx/ho/test/o" + std::to_string(k + 1) + ".png", 20, 20, 0xC0C0C0FF);
        // Seeding just before the load makes the drawn list depend only on the seed.
        plat::SeedRnd(seed);
        // Every call rewrites the same scene file, so each load sees only the objects passed in.
        return LoadHiddenObjectLevel(dir.write("data/levels/scene.txt", SceneText(objs)));
    }

    static std::vector<int> Inds(const std::vector<THOPtr>& list) {
        std::vector<int> out;
        for (const auto& o : list) out.push_back(o->ind);
        return out;
    }

    TempDir dir;
    // Holds DataRoot's value from before SetUp and puts it back when the fixture is destroyed.
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
};

// Objects 1..5 fixed, 6..25 optional.
std::vector<Obj> FiveFixedTwentyOptional() {
    std::vector<Obj> objs(25);
    // Objects 1 to 5 are fixed and 6 to 25 optional; the conditional picks which flag is set.
    for (int k = 0; k < 25; ++k) (k < 5 ? objs[k].toFind : objs[k].possible) = 1;
    return objs;
}

}  // namespace

TEST_F(HOLevelTest, TwelveObjectsFixedFirstThenOptionalAtRandom) {
    auto level = Scene(FiveFixedTwentyOptional());
    ASSERT_TRUE(level->problems.empty()) << level->problems.front();
    const std::vector<int> list = Inds(level->objectsToFind);
    // Twelve objects: the five fixed ones in file order, then seven distinct optional ones.
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + 5), (std::vector<int>{1, 2, 3, 4, 5}));
    std::set<int> distinct(list.begin(), list.end());
    EXPECT_EQ(distinct.size(), 12u);
    for (std::size_t k = 5; k < 12; ++k) EXPECT_GE(list[k], 6) << "only optional objects fill the list";

    // The same seed gives the same list; other seeds give other picks.
    EXPECT_EQ(Inds(Scene(FiveFixedTwentyOptional(), 1)->objectsToFind), list);
    std::set<std::vector<int>> seen;
    // Six other seeds; the list is drawn at random, so they must give more than one distinct list.
    for (unsigned seed = 2; seed < 8; ++seed) seen.insert(Inds(Scene(FiveFixedTwentyOptional(), seed)->objectsToFind));
    EXPECT_GT(seen.size(), 1u) << "the optional objects are drawn at random";
}

TEST_F(HOLevelTest, NeverTwoObjectsOfOneGroup) {
    struct Case {
        const char* what;
        std::vector<Obj> objs;
        std::vector<int> expectedFixed;   // the list's first members
        std::size_t expectedSize;
        std::vector<std::pair<int, int>> neverBoth;
    };
    std::vector<Case> cases;
    {
        // Optional pairs (6,7), (8,9), (10,11) name each other; 14 optional in all.
        std::vector<Obj> objs(14);
        // objs[a - 1] is object a and objs[a] is object a + 1, so each pair names the other.
        for (auto& o : objs) o.possible = 1;
        for (int a : {6, 8, 10}) {
            objs[a - 1].connected = {a + 1};
            objs[a].connected = {a};
        }
        // Six objects sit in three pairs and eight stand alone, so at most 8 + 3 = 11 can be asked
        // for, fewer than twelve.
        cases.push_back({"optional pairs", objs, {}, 11, {{6, 7}, {8, 9}, {10, 11}}});
    }
    {
        // Fixed 2 names fixed 1, which comes first: 2 is skipped.
        std::vector<Obj> objs(4);
        for (auto& o : objs) o.toFind = 1;
        objs[0].connected = {2};
        objs[1].connected = {1};
        // Fixed objects are taken in order, so 1 is kept and 2, which shares its group, is
        // dropped.
        cases.push_back({"fixed pair", objs, {1, 3, 4}, 3, {{1, 2}}});
    }
    {
        // A fixed object shuts out its optional partner.
        std::vector<Obj> objs(3);
        objs[0].toFind = 1;
        objs[0].connected = {2};
        objs[1].possible = 1;
        objs[1].connected = {1};
        objs[2].possible = 1;
        // Fixed object 1 is taken first and shuts out its partner 2, leaving only 3 to add.
        cases.push_back({"fixed over optional", objs, {1, 3}, 2, {{1, 2}}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Twelve seeds per case, since a bad pick may show up only with some draws.
        for (unsigned seed = 1; seed <= 12; ++seed) {
            const std::vector<int> list = Inds(Scene(c.objs, seed)->objectsToFind);
            EXPECT_EQ(list.size(), c.expectedSize);
            if (!c.expectedFixed.empty()) {
                EXPECT_EQ(list, c.expectedFixed);
            }
            for (auto [a, b] : c.neverBoth) {
                const bool hasA = std::count(list.begin(), list.end(), a) > 0;
                const bool hasB = std::count(list.begin(), list.end(), b) > 0;
                EXPECT_FALSE(hasA && hasB) << a << " and " << b << " with seed " << seed;
            }
        }
    }
}

TEST_F(HOLevelTest, ObjectsStandWhereTheirBoxSays) {
    std::vector<Obj> objs(3);
    objs[0].toFind = 1;
    objs[0].dim = "100, 50, 41, 20";
    objs[1].toFind = 1;
    objs[1].found = 1;
    objs[1].extra = "\t\t\trotate = 10, 0, -12, 0.02\n";
    objs[2].toFind = 1;
    // Object 9 does not exist and object 3 names itself, so no connection is kept.
    objs[2].connected = {9, 3};   // no object 9, and itself: neither counts
    SolidPng(dir, "gfx/ho/test/o1.png", 41, 20, 0xFFFFFFFF);
    auto level = Scene(objs);
    ASSERT_TRUE(level->problems.empty()) << level->problems.front();
    const THOPtr a = level->GetObjectByInd(1);
    // The 41 x 20 box at corner (100, 50): 100 + 41 / 2 = 120 in integers, and 50 + 20 / 2 = 60.
    EXPECT_EQ(a->x, 120);
    EXPECT_EQ(a->y, 60);
    // BiggerSize is the larger side, 41; the handle is 41 / 2 = 20 and 20 / 2 = 10.
    EXPECT_EQ(a->BiggerSize, 41);
    EXPECT_EQ(a->img->hx, 20);
    EXPECT_EQ(a->img->hy, 10);
    EXPECT_EQ(a->name, "Thing 1");
    EXPECT_EQ(a->RotationSize, 0);

    const THOPtr b = level->GetObjectByInd(2);
    EXPECT_EQ(b->RotationSize, 10);
    EXPECT_EQ(b->RotationHandleY, -12);
    EXPECT_FLOAT_EQ(b->RotationSpeed, 0.02f);
    // State 2 is found; object 2 was marked found in the file, so the list still to find skips it.
    EXPECT_EQ(level->CheckObjectState(b), 2) << "found in the file";
    EXPECT_EQ(Inds(level->GetListOfObjectsStillToFind()), (std::vector<int>{1, 3}));
    EXPECT_TRUE(level->GetObjectByInd(3)->connections.empty());
    // Objects are counted from 1, so 0 and 4 give nullptr for this three-object scene.
    EXPECT_EQ(level->GetObjectByInd(0), nullptr);
    EXPECT_EQ(level->GetObjectByInd(4), nullptr);
    EXPECT_EQ(level->hintTime, HintChargeFull);
    EXPECT_EQ(level->back->hx, 171);
}

// A swing of 10 degrees at 0.02 per frame goes end to end in 100 frames; a
// glow asked for with 2 pulses more shows three.
TEST_F(HOLevelTest, SwingAndGlowTakeTheirFrames) {
    THO swing;
    swing.RotationSize = 10;
    swing.RotationSpeed = 0.02f;
    // Starting at p = -1 moving up, steps of 0.02 reach +1 after 2 / 0.02 = 100 updates, when dp
    // turns; the 1000-frame cap only ends the loop if it never does.
    swing.p = -1;
    swing.dp = 1;
    int frames = 0;
    while (swing.dp == 1 && frames < 1000) {
        swing._updateRotation();
        ++frames;
    }
    EXPECT_NEAR(frames, 100, 1);
    // At the far end the angle reads the full RotationSize of 10.
    EXPECT_FLOAT_EQ(swing.SwingAngle(), 10);

    THO glow;
    glow.LightMeUp(2);
    int pulses = 0;
    float last = 0;
    for (int f = 0; f < 1000; ++f) {
        glow.draw();
        // Counts each rise to full brightness: two extra pulses give three, and the glow ends at
        // 0.
        if (glow.la == 1 && last < 1) ++pulses;
        last = glow.la;
    }
    EXPECT_EQ(pulses, 3);
    EXPECT_EQ(glow.la, 0);
}

// Pixel-exact objects are hit on their opaque pixels only; box objects
// anywhere in their picture's rectangle, edges included.
TEST_F(HOLevelTest, ObjectsAreHitOnTheirPixelsOrTheirBox) {
    // Left half opaque, right half clear.
    std::vector<uint8_t> px(20 * 20 * 4, 0);
    // Only the alpha byte (offset 3) of the left ten columns is set, so pixels 0 to 9 are opaque.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) px[std::size_t((y * 20 + x) * 4 + 3)] = 255;
    ASSERT_TRUE(plat::SavePNG(dir.file("gfx/ho/test/o1.png"), px, 20, 20, 5));
    ASSERT_TRUE(plat::SavePNG(dir.file("gfx/ho/test/o2.png"), px, 20, 20, 5));
    std::vector<Obj> objs(2);
    objs[0].toFind = objs[1].toFind = 1;
    objs[0].dim = "100, 100, 20, 20";
    objs[1].dim = "300, 100, 20, 20";
    objs[1].extra = "\t\t\tboxOnOver = 1\n";
    auto level = Scene(objs);
    const THOPtr exact = level->GetObjectByInd(1), box = level->GetObjectByInd(2);
    struct Case {
        const THO* o;
        float x, y;
        bool hit;
    } cases[] = {
        {exact.get(), 103, 110, true}, {exact.get(), 115, 110, false}, {exact.get(), 99, 110, false},
        {box.get(), 315, 110, true},   {box.get(), 300, 100, true},    {box.get(), 320, 120, true},
        {box.get(), 321, 110, false},
    };
    // A scaled, rotated drawing state must not change the hit test.
    plat::SetScale(2, 2);   // whatever the drawing state, the test is at rest
    plat::SetRotation(30);
    for (const auto& c : cases) EXPECT_EQ(c.o->IsUnder(c.x, c.y), c.hit) << c.x << ", " << c.y;
    plat::ResetDrawState();
}

TEST_F(HOLevelTest, PlacesFarOffAreKeptWhereCentringAndSavingCannotOverflow) {
    std::vector<Obj> objs(2);
    objs[0].toFind = 1;
    // Values at the ends of the int32 range, and in the next line ones beyond it, are clamped to
    // ±2^20.
    objs[0].dim = "2147483647, -2147483648, 2147483647, 2147483647";
    objs[1].toFind = 1;
    objs[1].dim = "-9e15, 9e15, -2147483648, 40";
    auto level = Scene(objs);
    ASSERT_EQ(level->allObjects.size(), 2u);
    const int32_t far = 1 << 20;
    for (const auto& o : level->allObjects) {
        for (int32_t v : {o->w, o->h}) EXPECT_LE(std::abs(v), far);
        // The centre: the clamped corner plus half the size.
        for (int32_t v : {o->x, o->y}) EXPECT_LE(std::abs(v), far + far / 2);
    }
    EXPECT_EQ(level->allObjects[0]->w, far);
    // The clamped corner 2^20 plus half the clamped width 2^19 gives 1572864.
    EXPECT_EQ(level->allObjects[0]->x, far + far / 2);
    // The scene in progress is written (places back to corners) and read back.
    const std::string saved = dir.file("CurrentLevel.lvl");
    // The save turns the places back into corners, which must not overflow either.
    ASSERT_TRUE(SaveHiddenObjectLevel(*level, saved));
    EXPECT_TRUE(RestoreHiddenObjectProgress(*Scene(objs), saved));
}

TEST_F(HOLevelTest, ABrokenSceneSaysWhatIsWrong) {
    std::vector<Obj> good(12);
    for (auto& o : good) o.toFind = 1;
    ASSERT_TRUE(Scene(good)->problems.empty());

    struct Case {
        const char* what;
        std::function<std::string()> make;   // returns the level path
        const char* mentions;
    } cases[] = {
        {"no file", [&] { return dir.file("data/levels/none.txt"); }, "missing"},
        {"not a scene", [&] { return dir.write("data/levels/junk.txt", "this is { not } a = scene {"); }, "cannot be read"},
        {"no scene picture",
         [&] {
             std::string t = SceneText(good);
             t.replace(t.find("back.png"), 8, "gone.png");
             return dir.write("data/levels/a.txt", t);
         },
         "gone.png"},
        {"no object picture",
         [&] {
             // o7.png stays deleted for the cases after this one; each checks only that its own
             // word appears among all problems.
             std::filesystem::remove(dir.file("gfx/ho/test/o7.png"));
             return dir.write("data/levels/b.txt", SceneText(good));
         },
         "o7.png"},
        {"nothing to find", [&] { return dir.write("data/levels/c.txt", SceneText({})); }, "nothing to find"},
        {"a count far beyond the objects",
         [&] { return dir.write("data/levels/d.txt", SceneText({}, 1000000000)); }, "missing picture"},
        {"no names", [&] {
             std::filesystem::remove(dir.file("txt/en/objectsNames-9.txt"));
             return dir.write("data/levels/e.txt", SceneText(good));
         },
         "names"},
    };
    // Every case must return a level with problems listed, never a bare failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto level = LoadHiddenObjectLevel(c.make());
        ASSERT_FALSE(level->problems.empty());
        std::string all;
        for (const auto& p : level->problems) all += p + "\n";
        EXPECT_NE(all.find(c.mentions), std::string::npos) << all;
    }
    // Problems are only collected; no message box is raised by the loader.
    EXPECT_TRUE(plat::headless::MessageBoxes().empty()) << "one message is the screen's to give";
}

// The scene in progress comes back with the same list in the same order and
// the same objects found, whatever the seed of the new build.
TEST_F(HOLevelTest, TheSceneInProgressComesBack) {
    auto objs = FiveFixedTwentyOptional();
    // objs[20] is object 21 and objs[21] is object 22, so the two name each other.
    objs[20].connected = {22};
    objs[21].connected = {21};
    auto played = Scene(objs, 3);
    // Marks the first listed object, which is fixed, and the eighth, which is optional.
    played->MarkFound(played->objectsToFind[0]);
    played->MarkFound(played->objectsToFind[7]);
    played->PutTimeString("00:02:05");
    const std::string save = dir.file("CurrentLevel.lvl");
    ASSERT_TRUE(SaveHiddenObjectLevel(*played, save));

    auto resumed = Scene(objs, 99);
    // Seed 99 draws another list, so restoring has to replace it with the saved order.
    ASSERT_NE(Inds(resumed->objectsToFind), Inds(played->objectsToFind)) << "another seed, another draw";
    ASSERT_TRUE(RestoreHiddenObjectProgress(*resumed, save));
    EXPECT_EQ(Inds(resumed->objectsToFind), Inds(played->objectsToFind));
    EXPECT_EQ(Inds(resumed->objectsFound), Inds(played->objectsFound));
    EXPECT_EQ(resumed->GetObjectByInd(played->objectsToFind[7]->ind)->found, 1);
    // Twelve asked for, two found: ten remain.
    EXPECT_EQ(resumed->GetListOfObjectsStillToFind().size(), 10u);
    EXPECT_EQ(resumed->GetTimeString(), "00:02:05");
    // The connection read from the scene file survives the restore.
    EXPECT_EQ(resumed->GetObjectByInd(21)->connections.size(), 1u);

    // A save of another scene is left alone.
    std::vector<Obj> other(12);
    for (auto& o : other) o.toFind = 1;
    auto different = Scene(other, 3);
    // A save of a different scene is refused and its found list stays empty; a save file that does
    // not exist is refused too.
    EXPECT_FALSE(RestoreHiddenObjectProgress(*different, save));
    EXPECT_TRUE(different->objectsFound.empty());
    EXPECT_FALSE(RestoreHiddenObjectProgress(*different, dir.file("none.lvl")));
}
