// The level registry, the move table, the play clock and LoadLevel.
#include <gtest/gtest.h>

#include <typeinfo>

#include "core/globals.h"
#include "progression/level.h"
#include "test_support.h"

namespace hl = plat::headless;

namespace {

class LevelRegistry : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The trailing slash lets callers append relative paths directly, as in DataRoot +
        // "data/levels/none.lvl" further down.
        DataRoot = dir.str() + "/";
    }
    void TearDown() override {
        HeadlessTest::TearDown();
    }
    TempDir dir;

private:
    // keepDataRoot_ is a member, so it is constructed with the fixture, before SetUp overwrites
    // DataRoot with the temporary folder.
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
};

TEST_F(LevelRegistry, TriplesGiveIdsByPositionAndKindsByKeyword) {
    TLevelManager m;
    // Seven lines: the seventh starts a triple that never completes.
    m.setupFromText(
        "42 - any text\n hidden-object\r\ndata/levels/ho-01.txt\r\n"
        "Level 2\nHIDDEN OBJECT\n  data/levels/m3-02.lvl \nLevel 3\n");
    // Lines are read in groups of three: title, kind, url. "Level 3" opens a third group that has
    // no kind and no url, and only the two complete groups become levels.
    ASSERT_EQ(m.levels.size(), 2u);
    // The id comes from the entry's position, not from the "42" in its title line. The kind line "
    // hidden-object\r" still matches despite its leading blank, its CR ending and its lower case.
    EXPECT_EQ(m.levels[0]->id, 1);
    EXPECT_EQ(m.levels[0]->typ, LevelKindHiddenObject);
    EXPECT_EQ(m.levels[0]->url, "data/levels/ho-01.txt");
    EXPECT_EQ(m.levels[1]->id, 2);
    EXPECT_EQ(m.levels[1]->typ, LevelKindMatch3);   // a blank instead of the hyphen is not a keyword
    // The url line "  data/levels/m3-02.lvl " is trimmed at both ends before it is stored.
    EXPECT_EQ(m.levels[1]->url, "data/levels/m3-02.lvl");
    // ToString gives id, kind number and quoted url. A Match3 level prints its kind as 0.
    EXPECT_EQ(m.levels[1]->ToString(), "2, 0, 'data/levels/m3-02.lvl'");
}

TEST_F(LevelRegistry, BlankLinesCountAndGunfightsAreRecognised) {
    TLevelManager m;
    // The leading empty line is the title of the first group. The second group ends in empty
    // lines, so its url is empty, yet it is still kept as a level.
    m.setupFromText("\nGNOME-GAME\ndata/levels/gm-01.txt\n\nmatch-3\n\n");
    ASSERT_EQ(m.levels.size(), 2u);
    EXPECT_EQ(m.levels[0]->typ, LevelKindGnomeGame);
    EXPECT_EQ(m.levels[1]->typ, LevelKindMatch3);
    EXPECT_EQ(m.levels[1]->url, "");
}

TEST_F(LevelRegistry, MissingEntriesNotifyAndGiveDefaults) {
    // setup reads DataRoot + "data/levels.txt", the file written here.
    dir.write("data/levels.txt", "L1\nMATCH-3\ndata/levels/m3-01.lvl\n");
    TLevelManager m;
    m.setup();
    ASSERT_EQ(m.levels.size(), 1u);
    EXPECT_EQ(m.GetLevelData(1)->url, "data/levels/m3-01.lvl");
    // GetLevelData answers an unknown id with nullptr and no message box, as the next check
    // confirms.
    EXPECT_EQ(m.GetLevelData(2), nullptr);
    EXPECT_TRUE(hl::MessageBoxes().empty());
    // GetLevelUrl and GetLevelType each show one message box for a missing id, then return "" and
    // 0 respectively.
    EXPECT_EQ(m.GetLevelUrl(7), "");
    EXPECT_EQ(m.GetLevelType(7), 0);
    ASSERT_EQ(hl::MessageBoxes().size(), 2u);
    EXPECT_NE(hl::MessageBoxes()[0].find("No level '7' found! URL of level is EMPTY!"), std::string::npos);
    EXPECT_NE(hl::MessageBoxes()[1].find("No level '7' found! Level type set to DEFAULT!"), std::string::npos);

    TLevelManager empty;
    // This folder has no levels.txt, so setup leaves the registry empty instead of failing.
    DataRoot = dir.str() + "/nowhere/";
    empty.setup();
    EXPECT_TRUE(empty.levels.empty());
}

TEST_F(LevelRegistry, MoveTableReadsLevelKeysAndZeroForMissingOnes) {
    dir.write("data/HowManyMoves.txt", "moves {\n\tlevel1 = 30\n\tlevel2 = 99\n\tlevel100 = 7\n}\n");
    TLevel::SetupMoves();
    // The table is zero-based, so levelN lands at index N-1: level1 is at [0] and level100 is at
    // [99]. A key missing from the file, level3 here, reads as 0.
    EXPECT_EQ(MovesPerLevel[0], 30);
    EXPECT_EQ(MovesPerLevel[1], 99);
    EXPECT_EQ(MovesPerLevel[2], 0);
    EXPECT_EQ(MovesPerLevel[99], 7);
    EXPECT_EQ(MovesForLevel(2), 99);
    // MovesForLevel takes one-based ids. Here 0 and 101, both outside the keys that were read,
    // give 0.
    EXPECT_EQ(MovesForLevel(0), 0);
    EXPECT_EQ(MovesForLevel(101), 0);
}

TEST_F(LevelRegistry, ClockCountsOneSecondPerCallAndRollsOver) {
    TLevel l;
    // The headless clock is moved ahead before the first updateTime, so that call starts from a
    // nonzero time.
    hl::AdvanceClock(5000);
    // The first call counts at once; calls within the same second do not.
    l.updateTime();
    l.updateTime();
    EXPECT_EQ(l.GetTimeString(), "00:00:01");
    // A long stall still counts one second per call.
    hl::AdvanceClock(60000);
    l.updateTime();
    EXPECT_EQ(l.GetTimeString(), "00:00:02");
    // Each of these 57 steps is just over a second, taking the clock from 00:00:02 to 00:00:59.
    for (int i = 0; i < 57; ++i) {
        hl::AdvanceClock(1001);
        l.updateTime();
    }
    EXPECT_EQ(l.GetTimeString(), "00:00:59");
    hl::AdvanceClock(1001);
    // The sixtieth second carries into minutes and resets seconds to 0.
    l.updateTime();
    EXPECT_EQ(l.GetTimeString(), "00:01:00");
    // Setting 59:59 by hand makes the next counted second carry through minutes into hours.
    l.minutes = 59;
    l.seconds = 59;
    hl::AdvanceClock(1001);
    l.updateTime();
    EXPECT_EQ(l.GetTimeString(), "01:00:00");
    l.hours = 123;
    // Hours are neither capped nor wrapped, and they print with all their digits.
    EXPECT_EQ(l.GetTimeString(), "123:00:00");
}

TEST_F(LevelRegistry, PutTimeStringSetsThePiecesGiven) {
    TLevel l;
    l.PutTimeString("01:02:03");
    EXPECT_EQ(l.GetTimeString(), "01:02:03");
    // A single piece sets only the hours. Minutes and seconds keep 02:03.
    l.PutTimeString("7");
    EXPECT_EQ(l.GetTimeString(), "07:02:03");
    // The non-numeric "x" gives 0 hours, and the fourth piece "99" is ignored.
    l.PutTimeString("x:5:6:99");
    EXPECT_EQ(l.GetTimeString(), "00:05:06");
    // An empty string changes nothing.
    l.PutTimeString("");
    EXPECT_EQ(l.GetTimeString(), "00:05:06");
}

TEST_F(LevelRegistry, LoadLevelOfAMissingFileNotifiesOnceAndGivesAWorkingLevel) {
    const std::string path = DataRoot + "data/levels/none.lvl";
    TLevelPtr l = LoadLevel(path, LevelKindMatch3, 1);
    ASSERT_NE(l, nullptr);
    // Exactly one message box is shown, and it names the full path that was asked for.
    ASSERT_EQ(hl::MessageBoxes().size(), 1u);
    EXPECT_NE(hl::MessageBoxes()[0].find("No such level: '" + path + "'!"), std::string::npos);
    hl::AdvanceClock(2000);
    // The returned level still runs its play clock: 2000 ms plus one call counts one second.
    l->updateTime();
    EXPECT_EQ(l->GetTimeString(), "00:00:01");
}

TEST_F(LevelRegistry, LoadLevelByKind) {
    // dir.write returns the full path of the file it created.
    const std::string path = dir.write("data/levels/any.txt", "gunfight {\n}\n");
    auto gunfight = LoadLevel(path, LevelKindGnomeGame, 1);
    ASSERT_NE(gunfight, nullptr);
    // A Gnome-game level loads as a plain TLevel, with no subclass.
    EXPECT_EQ(typeid(*gunfight), typeid(TLevel));
    // An unknown kind number gives nullptr.
    EXPECT_EQ(LoadLevel(path, 9, 1), nullptr);

    // Hidden-object levels go to their loader once one is registered.
    auto ho = LoadLevel(path, LevelKindHiddenObject, 1);
    // Even with no hidden-object loader registered, loading a hidden-object level still yields a
    // level.
    ASSERT_NE(ho, nullptr);
    std::string seen;
    // The registered loader receives the path exactly as LoadLevel got it.
    HiddenObjectLevelLoader = [&](const std::string& p) {
        seen = p;
        return std::make_shared<TLevel>();
    };
    LoadLevel(path, LevelKindHiddenObject, 1);
    // The global is reset because the lambda captures the local seen, which does not outlive this
    // test.
    HiddenObjectLevelLoader = nullptr;
    EXPECT_EQ(seen, path);
    // None of the loads above, the unknown kind included, shows a message box.
    EXPECT_TRUE(hl::MessageBoxes().empty());
}

}  // namespace
