// The player profile: its file, the folder id a name gives, the story
// operations that pick the next screen, the level log and the exports, and
// what a crash or a damaged file leaves for the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/rcm.h"
#include "effects/background.h"
#include "match3/board.h"
#include "match3/m3level.h"
#include "match3/m3_fixture.h"
#include "progression/level.h"
#include "progression/profile.h"
#include "test_support.h"

namespace fs = std::filesystem;
namespace hl = plat::headless;

namespace {

// A level that counts how often it was released.
class CountingLevel : public TLevel {
public:
    // Counts calls to Free, so a check can see that a level was released exactly once; it says
    // nothing about whether the object was destroyed.
    int frees = 0;
    // Records the release and does not call the base class's Free.
    void Free() override { frees++; }
};

// 52 story levels: 1 hidden object, 3 gunfight, 52 gunfight, the rest match-3.
std::string Registry() {
    // Each level takes three lines: a title, a kind keyword and a data path relative to DataRoot.
    // For id 3 this gives "Level 3\nGNOME-GAME\ndata/levels/l3.txt\n".
    std::string s;
    for (int id = 1; id <= 52; ++id) {
        // Making id 52 a gunfight puts one at the very end of the story, which the "resume a
        // gunfight" case and the screen-loop check (51 to 52, then the gunfight screen) rely on.
        const char* kind = (id == 1) ? "HIDDEN-OBJECT" : (id == 3 || id == 52) ? "GNOME-GAME" : "MATCH-3";
        s += "Level " + std::to_string(id) + "\n" + kind + "\ndata/levels/l" + std::to_string(id) + ".txt\n";
    }
    return s;
}

// Points the user and data folders at a temporary tree, loads the 52-level registry, and swaps the
// quest hooks for recorders: each screen hook appends a tag to calls, and the level hooks store
// the level they were given in handed.
class ProfileTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The working folder is saved before it is changed so TearDown can put it back; exports
        // and the counter files are written relative to it.
        savedCwd_ = fs::current_path();
        // DataRoot must end with a slash, because paths are built by plain concatenation, such as
        // DataRoot + "data/levels/l" in the story-operation table.
        UserDir = dir.str() + "/user";
        DataRoot = dir.str() + "/game/";
        fs::create_directories(UserDir + "/Profiles");
        fs::create_directories(dir.str() + "/work");
        // Exports go to the working folder.
        fs::current_path(dir.str() + "/work");
        // A fresh manager for each test; keepLevels_ captured the previous one before this
        // assignment.
        LevelManager = std::make_shared<TLevelManager>();
        LevelManager->setupFromText(Registry());
        // A one-cell board for each match-3 level, so playing one is possible.
        for (const auto& entry : LevelManager->levels)
            if (entry->typ == LevelKindMatch3)
                dir.write("game/" + entry->url,
                          "level {\n\tdata {\n\t\tsize = 1, 1\n\t}\n\ttile {\n\t\trow0 = \"1|0 1  0 0 \"\n\t}\n}\n");
        // Clearing first means any hook not set below, such as dialogExists, match3CurrentLevel or
        // hoSaveLevel, stays empty unless a test sets it.
        QuestHooks = {};
        // The tag carries the level data's id, or -1 when none is passed, so "m3:2" shows that
        // level 2's data reached the board screen. The level is also kept so it can be compared
        // with the profile's own.
        QuestHooks.match3SetLevel = [this](const TLevelPtr& l, const TLevelDataPtr& d) {
            calls.push_back("m3:" + std::to_string(d ? d->id : -1));
            handed = l;
        };
        QuestHooks.hoSetLevel = [this](const TLevelPtr& l) {
            calls.push_back("ho");
            handed = l;
        };
        // The gunfight gets a file path rather than a level object, so its tag holds the full
        // path, for example "gm:" + DataRoot + "data/levels/l3.txt".
        QuestHooks.gnomeSetLevelFromFile = [this](const std::string& path) { calls.push_back("gm:" + path); };
        // The newspaper and outro hooks record the number they get, so "outro:1", "paper:2" pins
        // both the order and the arguments.
        QuestHooks.newspaperSetNewspaper = [this](int n) { calls.push_back("paper:" + std::to_string(n)); };
        QuestHooks.newspaperSetOutToOutro = [this](int n) { calls.push_back("outro:" + std::to_string(n)); };
        QuestHooks.runCredits = [this] { calls.push_back("credits"); };
        // No current profile at the start; the screen-loop check depends on this for its fallback
        // to the main menu.
        ActProfile = nullptr;
    }
    void TearDown() override {
        fs::current_path(savedCwd_);
        QuestHooks = {};
        ActProfile = nullptr;
        // ProfileBoardTest fills entries of this global move table, so it is zeroed here for every
        // test.
        MovesPerLevel.fill(0);
        HeadlessTest::TearDown();
    }
    // Maps an id to its folder; "65-" gives UserDir/Profiles/65-.
    std::string Folder(const std::string& id) const { return UserDir + "/Profiles/" + id; }

    // Temporary root; dir.write takes paths relative to it, such as
    // "user/Profiles/<id>/profile.dat".
    TempDir dir;
    // Hook tags in the order the code under test called them; cleared before each case that checks
    // it.
    std::vector<std::string> calls;
    // The last level passed to the match-3 or hidden-object hook.
    TLevelPtr handed;

private:
    // Members are built before SetUp runs, so each of these captures the global's value from
    // before SetUp overwrites it.
    TScopedValue<decltype(UserDir)> keepUserDir_{UserDir, UserDir};
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
    TScopedValue<decltype(LevelManager)> keepLevels_{LevelManager, LevelManager};
    // Filled in SetUp and restored first thing in TearDown.
    fs::path savedCwd_;
};

// A profile with every field away from its default.
TProfilePtr FullProfile() {
    // Every field differs from its default, so a save/load round trip that drops, swaps or zeroes
    // any field fails ExpectSameProgress.
    auto p = std::make_shared<TProfile>();
    p->name = "Jos\xC3\xA9 Kid";
    p->actScreen = 4;
    p->levelId = 17;
    p->Score = 123456789;   // not exact as a float: must survive as an integer
    p->musicId = 3;
    p->PowerUps = {1, 2, 3, 4};
    // Seven entries; the last, 3, is what the file shows as powerUp7lvl.
    p->PowerUpLevel = {1, 2, 3, 0, 2, 1, 3};
    // Tips with an index divisible by 3 are set: k = 27 gives 1 and k = 28 gives 0, matching tip27
    // and tip28 in the file.
    for (int k = 0; k < TProfile::kTutorialTips; ++k) p->bylTutorial[size_t(k)] = (k % 3 == 0) ? 1 : 0;
    p->ShowedDialogs = {5, 9, 12};
    // Two records whose values are derived from the id, so they differ from each other. For id 5:
    // TypeId 6, "01:05:33", score 5000, lt 2, moves 35, movesMade 25, played 5 times, PowerUpUsed
    // {5, 0, 7, 6}.
    for (int id : {2, 5}) {
        auto r = std::make_shared<TProfileLevel>();
        r->id = id;
        r->TypeId = id + 1;
        r->TimeString = "01:0" + std::to_string(id) + ":33";
        r->score = 1000 * id;
        r->lt = id == 5 ? 2 : 0;
        r->moves = 30 + id;
        r->movesMade = 20 + id;
        r->isPassed = 1;
        r->isPlayedOnce = id == 2 ? 1 : 0;
        r->isUnlocked = 1;
        r->HowManyTimesPlayed = id;
        r->PowerUpUsed = {id, 0, 7, id + 1};
        p->levelDatas.push_back(r);
    }
    return p;
}

// Compares every saved field and matches records by position, so the log's order must also
// survive. The level pointer and fileState are left out.
void ExpectSameProgress(const TProfile& a, const TProfile& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.actScreen, b.actScreen);
    EXPECT_EQ(a.levelId, b.levelId);
    EXPECT_EQ(a.Score, b.Score);
    EXPECT_EQ(a.musicId, b.musicId);
    EXPECT_EQ(a.PowerUps, b.PowerUps);
    EXPECT_EQ(a.PowerUpLevel, b.PowerUpLevel);
    EXPECT_EQ(a.bylTutorial, b.bylTutorial);
    EXPECT_EQ(a.ShowedDialogs, b.ShowedDialogs);
    ASSERT_EQ(a.levelDatas.size(), b.levelDatas.size());
    for (size_t n = 0; n < a.levelDatas.size(); ++n) {
        const TProfileLevel& x = *a.levelDatas[n];
        const TProfileLevel& y = *b.levelDatas[n];
        EXPECT_EQ(x.id, y.id);
        EXPECT_EQ(x.TypeId, y.TypeId);
        EXPECT_EQ(x.TimeString, y.TimeString);
        EXPECT_EQ(x.score, y.score);
        EXPECT_EQ(x.lt, y.lt);
        EXPECT_EQ(x.moves, y.moves);
        EXPECT_EQ(x.movesMade, y.movesMade);
        EXPECT_EQ(x.isPassed, y.isPassed);
        EXPECT_EQ(x.isPlayedOnce, y.isPlayedOnce);
        EXPECT_EQ(x.isUnlocked, y.isUnlocked);
        EXPECT_EQ(x.HowManyTimesPlayed, y.HowManyTimesPlayed);
        EXPECT_EQ(x.PowerUpUsed, y.PowerUpUsed);
    }
}

// ---------------------------------------------------------------- ids and names

TEST(ProfileIds, NamesGiveIdsOfUpperCaseCodeUnitsThatNeverFormAPath) {
    // An id is the decimal code units of the upper-cased name, each followed by '-'; "abc" becomes
    // "ABC", which gives 65, 66, 67.
    struct Case { const char* name; const char* id; };
    const Case cases[] = {
        {"abc", "65-66-67-"},
        {"ABC", "65-66-67-"},                   // letter case gives the same folder
        {"\xC3\xA9t\xC3\xA9", "201-84-201-"},   // é -> É (201)
        {"\xF0\x9F\x98\x80", "55357-56832-"},   // outside the BMP: two UTF-16 units
        {"../x", "46-46-47-88-"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileIdOf(c.name), c.id) << c.name;
        // The empty name gives an empty id, which IsValidProfileId refuses, so it is skipped here.
        if (*c.name) {
            EXPECT_TRUE(IsValidProfileId(c.id)) << c.id;
        }
    }
    TProfile p;
    p.name = "abc";
    EXPECT_EQ(p.GetMyId(), "65-66-67-");

    // Refused: an empty id, a lone dash, a missing final dash, a doubled or leading dash, and any
    // character other than digits and dashes ('.', '/', a letter, a space).
    for (const char* bad : {"", "-", "65", "65--", "-65-", "../65-", "65-/66-", "65-66", "a-", "65- "})
        EXPECT_FALSE(IsValidProfileId(bad)) << bad;
}

TEST(ProfileIds, NamesLoseWhatWouldBreakTheirLineAndStayShort) {
    // Quotes, braces, '=' and control characters go from inside the name and spaces from both
    // ends, so the name cannot break its quoted line in the profile file. Multi-byte UTF-8 is kept
    // whole.
    EXPECT_EQ(CleanProfileName("  a\"b{c}=d\n\te "), "abcde");
    EXPECT_EQ(CleanProfileName("Jos\xC3\xA9"), "Jos\xC3\xA9");
    // Each 'W' adds "87-" (3 characters) to the id, so the 200-character cap on the id allows at
    // most 66 letters; the cut name must still keep more than 50.
    const std::string longName(300, 'W');
    const std::string cut = CleanProfileName(longName);
    EXPECT_LT(cut.size(), longName.size());
    EXPECT_LE(ProfileIdOf(cut).size(), 200u);
    EXPECT_GT(cut.size(), 50u);
}

// ---------------------------------------------------------------- the file

TEST_F(ProfileTest, SaveAndLoadKeepEveryFieldUnderTheKeysOfTheFile) {
    auto p = FullProfile();
    // With 0, save writes profile.dat into the name's folder and returns an empty string.
    EXPECT_EQ(p->save(0), "");
    const std::string id = ProfileIdOf(p->name);
    ASSERT_TRUE(fs::exists(Folder(id) + "/profile.dat"));

    // Read back under the documented keys, independently of the profile's reader.
    auto f = LoadRCMFile(Folder(id) + "/profile.dat");
    EXPECT_EQ(f->getString("profile::data::name"), "Jos\xC3\xA9 Kid");
    EXPECT_EQ(f->getFloat("profile::data::levelId"), 17);
    EXPECT_EQ(f->getFloat("profile::powerups::powerUp4"), 4);
    EXPECT_EQ(f->getFloat("profile::powerups::powerUp7lvl"), 3);
    // "i" holds the number of level records, here 2.
    EXPECT_EQ(f->getFloat("profile::levelLog::i"), 2);
    EXPECT_EQ(f->getFloat("profile::levelLog::level2::id"), 5);
    // The second argument picks an entry of a list value; entry 3 of record 2 (id 5) is id + 1 =
    // 6.
    EXPECT_EQ(f->getFloat("profile::levelLog::level1::Flags", 1), 1);
    EXPECT_EQ(f->getFloat("profile::levelLog::level2::PowerUpsUsed", 3), 6);
    EXPECT_EQ(f->getString("profile::levelLog::level1::TimeString"), "01:02:33");
    EXPECT_EQ(f->getFloat("profile::dialogs::dialog3"), 12);
    EXPECT_EQ(f->getFloat("profile::tutorial::tip27"), 1);
    EXPECT_EQ(f->getFloat("profile::tutorial::tip28"), 0);

    // loadedId keeps the folder the profile came from, apart from whatever the name gives later.
    auto q = LoadProfile(id);
    EXPECT_EQ(q->fileState, ProfileFileOk);
    EXPECT_EQ(q->loadedId, id);
    ExpectSameProgress(*p, *q);
    EXPECT_EQ(q->level, nullptr);   // no level was in progress
}

TEST_F(ProfileTest, SaveToTextWritesNoProfileFileAndReturnsItsText) {
    auto p = FullProfile();
    // With 1, the text is returned and no file is written.
    const std::string text = p->save(1);
    EXPECT_FALSE(fs::exists(Folder(p->GetMyId()) + "/profile.dat"));
    auto f = NewRCMFile();
    ASSERT_TRUE(f->LoadFromText(text));
    // The float read is compared with the float nearest 123456789, because getFloat cannot hold it
    // exactly; the integer itself survives only through LoadProfile.
    EXPECT_EQ(f->getFloat("profile::data::score"), 123456789.f);
}

TEST_F(ProfileTest, AMissingFileIsAnEmptyProfileAndUnknownDialogsAreDropped) {
    // With no file the profile is empty except for the name, which is spelled back from the id:
    // "65-" gives "A".
    auto empty = LoadProfile("65-");
    EXPECT_EQ(empty->fileState, ProfileFileMissing);
    EXPECT_EQ(empty->name, "A") << "the folder id spells the name";
    EXPECT_EQ(empty->FolderId(), "65-");
    EXPECT_EQ(ProfileNameOfId("74-79-83-201-32-75-73-68-1-2-"), "JOS\xC3\x89 KID") << "a fresh-id suffix is not part of it";
    EXPECT_EQ(empty->levelId, 0);
    EXPECT_TRUE(empty->levelDatas.empty());
    EXPECT_EQ(empty->CanContinue(), 0);

    auto p = FullProfile();
    p->save(0);
    // Dialog ids are checked at load through this hook; 9 is refused, so {5, 9, 12} comes back as
    // {5, 12}.
    QuestHooks.dialogExists = [](int id) { return id != 9; };
    auto q = LoadProfile(p->GetMyId());
    EXPECT_EQ(q->ShowedDialogs, (std::vector<int32_t>{5, 12}));
    EXPECT_EQ(q->isDialogShowed(12), 1);
    EXPECT_EQ(q->isDialogShowed(9), 0);
}

TEST_F(ProfileTest, IdsThatAreNotOursAreNeverOpened) {
    // A file outside the profiles folder that a crafted id would reach.
    dir.write("user/secret/profile.dat", "profile {\n\tdata {\n\t\tname = \"X\"\n\t}\n}\n");
    // "../secret" fails IsValidProfileId, so the file outside Profiles is not read: the name stays
    // empty and the profile cannot be saved under that id.
    auto p = LoadProfile("../secret");
    EXPECT_EQ(p->fileState, ProfileFileBroken);
    EXPECT_EQ(p->name, "");
    EXPECT_FALSE(p->CanBeSaved());
}

// ---------------------------------------------------------------- crashes and damage

TEST_F(ProfileTest, ALeftoverTempFileFromACrashIsNotWhatIsRead) {
    auto p = FullProfile();
    p->save(0);
    const std::string folder = Folder(p->GetMyId());
    // A crash while writing leaves a half temp file beside the real one.
    const std::string good = ReadBytes(folder + "/profile.dat");
    // The leftover's name starts with "profile.dat" but has a suffix, so it must be ignored rather
    // than taken for the profile.
    dir.write("user/Profiles/" + p->GetMyId() + "/profile.dat.tmp4242", good.substr(0, good.size() / 2));
    auto q = LoadProfile(p->GetMyId());
    EXPECT_EQ(q->fileState, ProfileFileOk);
    ExpectSameProgress(*p, *q);
    // And the next save still replaces the real file.
    q->Score = 7;
    // A save after the leftover still reaches profile.dat, as the reload's score of 7 shows.
    q->save(0);
    EXPECT_EQ(LoadProfile(p->GetMyId())->Score, 7);
}

TEST_F(ProfileTest, EveryTruncationOfTheFileIsRefusedOrReadsWhole) {
    auto p = FullProfile();
    p->save(0);
    const std::string id = p->GetMyId();
    const std::string path = Folder(id) + "/profile.dat";
    const std::string good = ReadBytes(path);
    ASSERT_GT(good.size(), 500u);
    // Every cut near both ends, a spread of them in between (each refusal
    // writes a synced copy, so all of them would make a slow test).
    std::vector<size_t> cuts;
    // Keeps the first 40 and last 40 cuts plus every multiple of 31; a 600-byte file gives 80 end
    // cuts and about 18 in between.
    for (size_t cut = 0; cut < good.size(); ++cut)
        if (cut < 40 || cut + 40 >= good.size() || cut % 31 == 0) cuts.push_back(cut);
    int refused = 0;
    for (size_t cut : cuts) {
        const std::string part = good.substr(0, cut);
        dir.write("user/Profiles/" + id + "/profile.dat", part);
        auto q = LoadProfile(id);
        if (q->fileState == ProfileFileOk) {
            // Only the blank lines after the last brace may go missing.
            ASSERT_GT(cut, good.rfind('}')) << "a partial file was taken as whole at " << cut;
            ExpectSameProgress(*p, *q);
        } else {
            ASSERT_EQ(q->fileState, ProfileFileBroken) << cut;
            ++refused;
        }
    }
    // substr(0, cut) stops before index cut, so a cut equal to the last brace's position already
    // drops it; every cut up to and including that point must be refused.
    EXPECT_EQ(refused, int(std::count_if(cuts.begin(), cuts.end(), [&](size_t c) { return c <= good.rfind('}'); })));
}

TEST_F(ProfileTest, ABrokenFileIsReportedCopiedAndNeverWrittenOver) {
    auto p = FullProfile();
    p->save(0);
    const std::string id = p->GetMyId();
    const std::string path = Folder(id) + "/profile.dat";
    const std::string good = ReadBytes(path);
    // Three damaged forms: a third of a good file, text without groups, and an empty file.
    for (const std::string& broken : {good.substr(0, good.size() / 3), std::string("no groups at all\n"),
                                      std::string()}) {
        dir.write("user/Profiles/" + id + "/profile.dat", broken);
        const size_t boxes = hl::MessageBoxes().size();

        auto q = LoadProfile(id);
        EXPECT_EQ(q->fileState, ProfileFileBroken) << broken;
        EXPECT_EQ(hl::MessageBoxes().size(), boxes + 1) << "the player is told";
        // The refused bytes are copied to profile.dat.bad, so the player's data stays recoverable.
        EXPECT_EQ(ReadBytes(path + ".bad"), broken);

        // Whatever happens to the object, the file on disk stays as it was.
        q->name = p->name;
        q->Score = 5;
        EXPECT_EQ(q->save(0), "");
        // QUEST_FinishGame also saves, as the finishing test shows, so this second write path is
        // checked too.
        q->QUEST_FinishGame();
        EXPECT_EQ(ReadBytes(path), broken);
    }
}

TEST_F(ProfileTest, AFileFromANewerVersionIsReportedAndLeftAlone) {
    auto p = FullProfile();
    std::string text = p->save(1);
    // The marker is replaced inside saved text, which is then written with plat::SaveText, so the
    // file differs from a current one only in its version.
    const std::string marker = "version = 1";
    ASSERT_NE(text.find(marker), std::string::npos);
    text.replace(text.find(marker), marker.size(), "version = 2");
    const std::string path = Folder(p->GetMyId()) + "/profile.dat";
    ASSERT_TRUE(plat::SaveText(path, text));
    const std::string onDisk = ReadBytes(path);

    auto q = LoadProfile(p->GetMyId());
    // A newer file is still read (the name comes back) but is marked so that save leaves the disk
    // untouched.
    EXPECT_EQ(q->fileState, ProfileFileNewer);
    EXPECT_EQ(q->name, p->name);
    EXPECT_FALSE(q->CanBeSaved());
    q->save(0);
    EXPECT_EQ(ReadBytes(path), onDisk);
}

// ---------------------------------------------------------------- story operations

TEST_F(ProfileTest, EachStoryOperationReturnsTheScreenItsStateCallsFor) {
    using Op = int32_t (TProfile::*)();
    struct Case {
        const char* what;
        int levelId, actScreen;
        Op op;
        int screen, levelAfter;
        std::vector<std::string> calls;
    };
    const std::string lvl = DataRoot + "data/levels/l";
    // The screen numbers match the named screens checked elsewhere: 1 main menu, 2 match-3, 4 map,
    // 10 gunfight, 11 newspaper. For example, QUEST_GetNextLevel from 52 moves to 53, past the
    // last level, so it sends the outro, then paper 2, and returns 11.
    const std::vector<Case> cases = {
        {"next after the last level: closing paper", 52, 4, &TProfile::QUEST_GetNextLevel, 11, 53,
         {"outro:1", "paper:2"}},
        {"next before the last: map", 51, 4, &TProfile::QUEST_GetNextLevel, 4, 52, {}},
        {"next from a fresh profile", 0, 0, &TProfile::QUEST_GetNextLevel, 4, 1, {}},
        {"new story: opening paper", 30, 4, &TProfile::QUEST_StartNew, 11, 1, {"paper:1"}},
        {"play a hidden-object level", 1, 4, &TProfile::QUEST_PlayCurrentLevel, 6, 1, {"ho"}},
        {"play a match-3 level", 2, 4, &TProfile::QUEST_PlayCurrentLevel, 2, 2, {"m3:2"}},
        {"play a gunfight", 3, 4, &TProfile::QUEST_PlayCurrentLevel, 10, 3, {"gm:" + lvl + "3.txt"}},
        {"restart is play", 7, 2, &TProfile::QUEST_RestartLevel, 2, 7, {"m3:7"}},
        {"play a level the registry lacks: map", 60, 4, &TProfile::QUEST_PlayCurrentLevel, 4, 60, {}},
        {"resume on the map", 9, 4, &TProfile::QUEST_Continue, 4, 9, {}},
        {"resume a gunfight", 52, 10, &TProfile::QUEST_Continue, 10, 52, {"gm:" + lvl + "52.txt"}},
        {"resume 10 on a board level: map", 9, 10, &TProfile::QUEST_Continue, 4, 9, {}},
        {"resume with nothing recorded: map", 9, 0, &TProfile::QUEST_Continue, 4, 9, {}},
        {"resume a board that was not saved: fresh", 9, 2, &TProfile::QUEST_Continue, 2, 9, {"m3:9"}},
        {"resume a scene that was not saved: fresh", 1, 6, &TProfile::QUEST_Continue, 6, 1, {"ho"}},
        {"outro", 53, 4, &TProfile::QUEST_Outro, 11, 53, {"outro:1", "paper:2"}},
        {"finish: credits, then the menu", 53, 4, &TProfile::QUEST_FinishGame, 1, 53, {"credits"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        auto p = std::make_shared<TProfile>();
        p->name = "Case";
        p->levelId = c.levelId;
        p->actScreen = c.actScreen;
        p->Score = 50;
        // Each case starts from a new profile with only the name, level, screen and score set.
        EXPECT_EQ(((*p).*c.op)(), c.screen) << c.what;
        EXPECT_EQ(p->levelId, c.levelAfter) << c.what;
        EXPECT_EQ(calls, c.calls) << c.what;
        // Every in-range level except after QUEST_FinishGame must leave levelData pointing at that
        // level's registry entry.
        if (c.levelAfter >= 1 && c.levelAfter <= 52 && c.op != &TProfile::QUEST_FinishGame) {
            ASSERT_TRUE(p->levelData) << c.what;
            EXPECT_EQ(p->levelData->id, c.levelAfter) << c.what;
        }
    }
}

TEST_F(ProfileTest, ANewStoryClearsProgressButKeepsTheNameAndWhereItStood) {
    auto p = FullProfile();
    // StartNew returns the opening newspaper and resets progress to level 1.
    EXPECT_EQ(p->QUEST_StartNew(), ScreenNewspaper);
    EXPECT_EQ(p->levelId, 1);
    EXPECT_EQ(p->Score, 0);
    EXPECT_TRUE(p->levelDatas.empty());
    EXPECT_TRUE(p->ShowedDialogs.empty());
    EXPECT_EQ(p->PowerUps, (std::array<int32_t, 4>{}));
    EXPECT_EQ(p->PowerUpLevel, (std::array<int32_t, 7>{}));
    EXPECT_EQ(p->bylTutorial, (std::array<int32_t, 30>{}));
    EXPECT_EQ(p->name, "Jos\xC3\xA9 Kid");
    // The screen, name and music survive a new story.
    EXPECT_EQ(p->actScreen, 4);
    EXPECT_EQ(p->musicId, 3);
}

TEST_F(ProfileTest, PlayingDropsThePreviousLevelFromTheScreenThatHoldsIt) {
    auto old = std::make_shared<CountingLevel>();
    TLevelPtr screenHolds = old;
    int m3Drops = 0, hoDrops = 0;
    // The match-3 screen reports that it holds old, so playing must ask that screen to drop it,
    // and the hidden-object screen must not be asked.
    QuestHooks.match3CurrentLevel = [&] { return screenHolds; };
    QuestHooks.match3FreeLevel = [&] { m3Drops++; };
    QuestHooks.hoCurrentLevel = [&] { return TLevelPtr(); };
    QuestHooks.hoFreeLevel = [&] { hoDrops++; };
    TProfile p;
    p.levelId = 2;
    p.level = old;
    EXPECT_EQ(p.QUEST_PlayCurrentLevel(), ScreenMatch3);
    EXPECT_EQ(m3Drops, 1);
    EXPECT_EQ(hoDrops, 0);
    EXPECT_EQ(old->frees, 1);
    EXPECT_NE(p.level, old);
    EXPECT_EQ(handed, p.level);

    // A level no screen holds is only released.
    auto other = std::make_shared<CountingLevel>();
    p.level = other;
    p.QUEST_PlayCurrentLevel();
    EXPECT_EQ(m3Drops, 1);
    EXPECT_EQ(other->frees, 1);
}

TEST_F(ProfileTest, TheScreenLoopRunsTheOperationsOfTheCurrentProfile) {
    // The screen table is saved and restored, because RegisterQuestScreens adds entries to the
    // global table.
    auto saved = Control.screens;
    RegisterQuestScreens();
    ScreenId = QuestGetNextLevel;
    // step runs the entry for ScreenId and puts its result in ScreenId; with no ActProfile the
    // quest entries return the main menu.
    EXPECT_TRUE(Control.step());
    EXPECT_EQ(ScreenId, ScreenMainMenu) << "no current profile: back to the menu";
    ActProfile = std::make_shared<TProfile>();
    ActProfile->levelId = 51;
    ScreenId = QuestGetNextLevel;
    EXPECT_TRUE(Control.step());
    EXPECT_EQ(ScreenId, ScreenMap);
    EXPECT_EQ(ActProfile->levelId, 52);
    ScreenId = QuestPlayCurrentLevel;
    EXPECT_TRUE(Control.step());
    EXPECT_EQ(ScreenId, ScreenGnomeGame);
    ScreenId = QuestStartNew;
    EXPECT_TRUE(Control.step());
    EXPECT_EQ(ScreenId, ScreenNewspaper);
    // Continue and Restart are only checked to be registered here; their behaviour is covered by
    // the story-operation table.
    for (int id : {QuestContinue, QuestRestartLevel}) EXPECT_TRUE(Control.screens.count(id));
    Control.screens = saved;
}

TEST_F(ProfileTest, FinishingTheStoryReleasesTheLevelAndSavesWithNothingToResume) {
    auto lvl = std::make_shared<CountingLevel>();
    auto p = FullProfile();
    p->level = lvl;
    p->actScreen = 2;
    p->levelId = 53;
    // A non-zero actScreen is what makes CanContinue report 1.
    EXPECT_EQ(p->CanContinue(), 1);
    EXPECT_EQ(p->QUEST_FinishGame(), ScreenMainMenu);
    EXPECT_EQ(lvl->frees, 1);
    EXPECT_EQ(p->level, nullptr);
    EXPECT_EQ(p->CanContinue(), 0);
    auto q = LoadProfile(p->GetMyId());
    // The saved file records screen 0 but keeps level 53, so the finished story stays finished and
    // offers nothing to resume.
    EXPECT_EQ(q->actScreen, 0);
    EXPECT_EQ(q->levelId, 53);
}

TEST_F(ProfileTest, SmallQueries) {
    TProfile p;
    p.Score = 100;
    // CanPay allows spending exactly the whole score: 100 of 100 gives 1, and 101 gives 0.
    EXPECT_EQ(p.CanPay(100), 1);
    EXPECT_EQ(p.CanPay(101), 0);
    EXPECT_EQ(p.CanContinue(), 0);
    p.actScreen = 4;
    EXPECT_EQ(p.CanContinue(), 1);
    // Each call adds one to that tool's count, so two calls give 2. Indexes outside the four tools
    // are ignored on write and read as 0.
    p.AddPowerUp(2);
    p.AddPowerUp(2);
    p.AddPowerUp(9);   // no such tool: ignored
    EXPECT_EQ(p.isPowerUpActive(2), 2);
    EXPECT_EQ(p.isPowerUpActive(-1), 0);
    p.PowerUpLevel[6] = 3;
    EXPECT_EQ(p.GetPowerUpLevel(6), 3);
    // Index 7 lies past the seven upgrade entries, so it reads 0.
    EXPECT_EQ(p.GetPowerUpLevel(7), 0);
    EXPECT_EQ(p.isLevelPassed(4), 0);
    EXPECT_EQ(p.GetMyLevelDataNoCreation(4), nullptr);
    // The first call creates the record and the second finds it, so both return the same pointer
    // and the log holds one record.
    EXPECT_EQ(p.GetMyLevelData(4), p.GetMyLevelData(4));
    EXPECT_EQ(p.levelDatas.size(), 1u);
    p.AddShowedDialog(3);
    // A dialog already recorded is not added again.
    p.AddShowedDialog(3);
    EXPECT_EQ(p.ShowedDialogs.size(), 1u);
}

TEST_F(ProfileTest, TheLevelInProgressIsWrittenByItsKindAndAGunfightLeavesTheOldFile) {
    struct SceneLevel : TLevel {};
    // The hook saves only SceneLevel objects and reports failure for any other level, which stands
    // in for a level that cannot be written.
    QuestHooks.hoSaveLevel = [](const TLevelPtr& l, const std::string& path) {
        if (!std::dynamic_pointer_cast<SceneLevel>(l)) return false;
        return plat::SaveText(path, "scene save");
    };
    auto p = std::make_shared<TProfile>();
    p->name = "Scenes";
    p->level = std::make_shared<SceneLevel>();
    p->save(0);
    const std::string file = Folder(p->GetMyId()) + "/CurrentLevel.lvl";
    EXPECT_EQ(ReadBytes(file), "scene save");

    p->level = std::make_shared<TLevel>();   // what a gunfight leaves in the profile
    p->save(0);
    // When the hook fails, the earlier CurrentLevel.lvl is left as it was rather than removed or
    // emptied.
    EXPECT_EQ(ReadBytes(file), "scene save");
}

TEST_F(ProfileTest, TheBackdropFollowsTheLevel) {
    TProfile p;
    p.levelId = 30;
    // Level 30 gets its own backdrop; level 50 gets the forest one.
    EXPECT_EQ(p.QUEST_GetBackground(), GetBackgroundForLevel(30));
    p.levelId = 50;
    EXPECT_EQ(p.QUEST_GetBackground(), GetForestBackground());
    // Resets the backgrounds these calls set up, so later tests start without them.
    ResetBackgrounds();
}

// ---------------------------------------------------------------- level log and exports

TEST_F(ProfileTest, WinningRecordsTheLevelOnceAndCountsOnlyMatch3Wins) {
    TProfile p;
    p.levelId = 4;
    auto m3 = std::make_shared<TM3Level>();
    m3->Score = 640;
    m3->Moves = 30;
    m3->MovesMade = 22;
    m3->PowerUpUse = {1, 0, 2, 3};
    m3->PutTimeString("00:03:07");
    // A win writes into the record for p.levelId.
    p.Update_LevelData_Won(0, m3);
    m3->MovesMade = 18;
    // A second win updates the same record: the played count goes to 2 and movesMade takes the
    // latest value, 18 instead of 22.
    p.Update_LevelData_Won(0, m3);
    ASSERT_EQ(p.levelDatas.size(), 1u);
    const auto& r = *p.levelDatas[0];
    EXPECT_EQ(r.id, 4);
    EXPECT_EQ(r.isPassed + r.isPlayedOnce + r.isUnlocked, 3);
    EXPECT_EQ(r.HowManyTimesPlayed, 2);
    EXPECT_EQ(r.score, 640);
    EXPECT_EQ(r.moves, 30);
    EXPECT_EQ(r.movesMade, 18);
    EXPECT_EQ(r.PowerUpUsed, (std::array<int32_t, 4>{1, 0, 2, 3}));
    EXPECT_EQ(r.TimeString, "00:03:07");
    EXPECT_EQ(r.lt, LevelKindMatch3);
    EXPECT_EQ(p.isLevelPassed(4), 1);

    p.levelId = 1;   // hidden object
    auto scene = std::make_shared<TLevel>();
    scene->PutTimeString("00:10:00");
    // A hidden-object win records the time and kind but leaves the played count at 0, which only
    // match-3 wins increase.
    p.Update_LevelData_Won(0, scene);
    p.Update_LevelData_Won(0, scene);
    auto ho = p.GetMyLevelDataNoCreation(1);
    ASSERT_TRUE(ho);
    EXPECT_EQ(ho->HowManyTimesPlayed, 0);
    EXPECT_EQ(ho->lt, LevelKindHiddenObject);
    EXPECT_EQ(ho->TimeString, "00:10:00");
    EXPECT_FALSE(fs::exists("Counter.txt")) << "no counter marker, no export";
}

TEST_F(ProfileTest, TheCounterExportNamesEachRecordAndCountsThemAll) {
    TProfile p;
    // Kinds 0, 1, 9, 0, 2 with movesMade 10 to 14. Records are numbered by position from 1: kind 0
    // prints its moves, 1 and 2 print a label, and 9 prints nothing but still takes number 3.
    for (int lt : {0, 1, 9, 0, 2}) {
        auto r = std::make_shared<TProfileLevel>();
        r->lt = lt;
        r->movesMade = 10 + int(p.levelDatas.size());
        p.levelDatas.push_back(r);
    }
    p.Export_Counter();
    EXPECT_EQ(ReadBytes("Counter.txt"),
              "Level 1 Moves: 10\nHIDDEN_OBJECT_LEVEL\nLevel 4 Moves: 13\nSHOOTING_GAME_LEVEL\n");

    // With the marker file present every win rewrites it.
    std::ofstream("counter.txt") << "";
    p.levelId = 2;
    auto m3 = std::make_shared<TM3Level>();
    m3->MovesMade = 5;
    p.Update_LevelData_Won(0, m3);
    // The win adds a sixth record, so its line reads "Level 6 Moves: 5".
    EXPECT_NE(ReadBytes("Counter.txt").find("Level 6 Moves: 5\n"), std::string::npos);
}

TEST_F(ProfileTest, ExportWritesTheProfileTextToAFixedNameInTheWorkingFolder) {
    auto p = FullProfile();
    // The file goes to the working folder set in SetUp, and its name is returned.
    const std::string file = p->Export();
    EXPECT_EQ(file, "profile-export-" + p->GetMyId() + ".txt");
    auto f = LoadRCMFile(file);
    EXPECT_EQ(f->getString("profile::data::name"), p->name);
    // Record 2 is id 5, whose moves are 30 + 5 = 35.
    EXPECT_EQ(f->getFloat("profile::levelLog::level2::Moves"), 35);
    EXPECT_FALSE(fs::exists(Folder(p->GetMyId()) + "/profile.dat")) << "an export is not a save";
}

// ---------------------------------------------------------------- the level in progress

class ProfileBoardTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // The global match-3 game is replaced with one built from the m3test tables and put back
        // in TearDown.
        savedGame_ = M3Game;
        M3Game = std::make_shared<TM3Game>();
        M3Game->LoadM3Settings(dir.write("m3/settings.txt", m3test::kSettings));
        M3Game->LoadM3Tiles(dir.write("m3/tiles.txt", m3test::TilesText()), 0, 0);
        M3Game->LoadM3Chips(dir.write("m3/chips.txt", m3test::ChipsText()), 0, 0);
        M3Game->LoadM3Obstacles(dir.write("m3/obstacles.txt", m3test::ObstaclesText()), 0, 0);
        TM3Level::Setup(32, 32);
        // Level 2's file gives no move count; level 4's gives its own.
        dir.write("game/data/levels/l2.txt",
                  m3test::LevelText(m3test::Pieces({{1, 2, 3}, {2, 3, 1}, {3, 1, 2}}), {{0, 0}}, "1 2 3", 0));
        dir.write("game/data/levels/l4.txt",
                  m3test::LevelText(m3test::Pieces({{1, 2}, {2, 1}}), {}, "1 2", 12));
        // The table is indexed by level id minus 1: 25 moves for level 2 and 40 for level 4.
        MovesPerLevel[1] = 25;
        MovesPerLevel[3] = 40;
    }
    void TearDown() override {
        M3Game = savedGame_;
        ProfileTest::TearDown();
    }
    TM3GamePtr savedGame_;
};

TEST_F(ProfileBoardTest, ABoardWithoutMovesTakesTheTableAndTheUpgrade) {
    TProfile p;
    // With upgrade 2 in the last slot, level 2's file gives no move count, so its moves are the
    // table's 25 plus 10.
    p.PowerUpLevel[6] = 2;
    p.levelId = 2;
    EXPECT_EQ(p.QUEST_PlayCurrentLevel(), ScreenMatch3);
    auto m3 = std::dynamic_pointer_cast<TM3Level>(p.level);
    ASSERT_TRUE(m3);
    EXPECT_EQ(m3->rows, 3);
    EXPECT_EQ(m3->Moves, 25 + 10);

    p.levelId = 4;
    p.QUEST_PlayCurrentLevel();
    m3 = std::dynamic_pointer_cast<TM3Level>(p.level);
    ASSERT_TRUE(m3);
    // Level 4's file sets 12 moves, so neither the table's 40 nor the upgrade applies.
    EXPECT_EQ(m3->Moves, 12) << "a level with its own count gets neither";
}

TEST_F(ProfileBoardTest, ABoardInProgressIsResumedWhereItStood) {
    auto p = std::make_shared<TProfile>();
    p->name = "Board";
    p->levelId = 2;
    ASSERT_EQ(p->QUEST_PlayCurrentLevel(), ScreenMatch3);
    auto m3 = std::dynamic_pointer_cast<TM3Level>(p->level);
    m3->MovesMade = 7;
    m3->Score = 315;
    // save writes the board only when the profile records the match-3 screen.
    p->actScreen = ScreenMatch3;   // what the match-3 screen records on entry
    p->save(0);
    ASSERT_TRUE(fs::exists(Folder(p->GetMyId()) + "/CurrentLevel.lvl"));

    auto q = LoadProfile(p->GetMyId());
    auto back = std::dynamic_pointer_cast<TM3Level>(q->level);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->MovesMade, 7);
    EXPECT_EQ(back->Score, 315);
    EXPECT_EQ(back->rows, 3);
    EXPECT_EQ(q->CanContinue(), 1);
    calls.clear();
    // Continue hands the reloaded board to the screen rather than building a new one, as handed
    // shows.
    EXPECT_EQ(q->QUEST_Continue(), ScreenMatch3);
    EXPECT_EQ(calls, (std::vector<std::string>{"m3:2"}));
    EXPECT_EQ(handed, q->level);

    // Saved on the map after the win: the map, although the board is on disk.
    q->actScreen = ScreenMap;
    q->save(0);
    auto r = LoadProfile(p->GetMyId());
    EXPECT_TRUE(r->level);
    calls.clear();
    EXPECT_EQ(r->QUEST_Continue(), ScreenMap);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ProfileBoardTest, AnUnreadableSavedBoardStartsTheLevelAfresh) {
    auto p = std::make_shared<TProfile>();
    p->name = "Board";
    p->levelId = 2;
    p->actScreen = ScreenMatch3;
    p->save(0);
    // A board file cut off mid-group cannot be read, so the load leaves level empty rather than
    // failing the whole profile.
    dir.write("user/Profiles/" + p->GetMyId() + "/CurrentLevel.lvl", "level {\n\tdata {\n\t\tsize = 3");
    auto q = LoadProfile(p->GetMyId());
    EXPECT_EQ(q->level, nullptr);
    // With no board loaded but match-3 recorded, Continue builds the level afresh from its data
    // file: 3 rows and no moves made.
    EXPECT_EQ(q->QUEST_Continue(), ScreenMatch3);
    auto fresh = std::dynamic_pointer_cast<TM3Level>(q->level);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->rows, 3);
    EXPECT_EQ(fresh->MovesMade, 0);
}

}  // namespace
