// The scripted player on the real program: from a fresh per-user folder into
// the story, the story's end after a restart, and exact replays of both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "kit/runner.h"
#include "menus/main_menu.h"
#include "play/match3/match3_screen.h"
#include "test_support.h"
#include "ui/screen.h"

using namespace playthrough;
namespace fs = std::filesystem;

namespace {

TKindPlayers AllPlayers() {
    return TKindPlayers{MakeMatch3Player(), MakeHiddenObjectPlayer(), MakeGunfightPlayer(), MakeShopPlayer(),
                        ShopWorthVisiting};
}

class PlaythroughTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::exists("game/data")) << "run from the build folder"; }
    // A small screen, 30 frames a second and few frames drawn keep the runs
    // short: nothing here looks at the picture.
    TRunOptions Options(const std::string& name) {
        TRunOptions o;
        o.outDir = dir_.str() + "/" + name;
        o.keepPictures = false;
        o.drawEvery = 16;
        o.frameMs = 1000.0 / 30.0;
        o.desktopW = 800;
        o.desktopH = 600;
        return o;
    }
    // A failed run leaves its replay in the build folder, to be watched with
    // playthrough --replay FILE --watch FROM TO.
    void TearDown() override {
        if (!HasFailure() || replay_.empty() || !fs::exists(replay_)) return;
        fs::create_directories("playthrough-failures");
        const std::string kept = "playthrough-failures/" +
                                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt";
        fs::copy_file(replay_, kept, fs::copy_options::overwrite_existing);
        std::printf("the run's replay: %s/%s\n", fs::current_path().c_str(), kept.c_str());
    }
    TempDir dir_;
    std::string replay_;
};

}  // namespace

// Menus, a new player typed into the name entry, the opening paper, the
// first search and the first board: both won.
TEST_F(PlaythroughTest, AFreshStartWinsTheFirstLevels) {
    TRunOptions o = Options("fresh");
    o.stopAfterLevel = 2;
    o.frameLimit = 20000;
    const auto r = RunStory(o, AllPlayers());
    replay_ = r.replayPath;
    ASSERT_TRUE(r.finished) << r.failure << "\n" << ReportText(r, o);
    ASSERT_EQ(r.levels.size(), 2u);
    EXPECT_EQ(r.levels[0].kind, "hidden objects");
    EXPECT_EQ(r.levels[1].kind, "match-3");
    for (const auto& l : r.levels) {
        EXPECT_TRUE(l.won) << "level " << l.level;
        EXPECT_GT(l.moves, 0) << "level " << l.level;
    }
    EXPECT_GT(r.levels[1].money, 0) << "the board paid";
}

// Runs rasterise only some frames to be quick. That must change nothing the
// game does: a run drawing every third frame and one drawing every eighth
// (most frames drawn in one are left out in the other) play the same moves
// in the same frames and leave the same files, byte for byte.
TEST_F(PlaythroughTest, DrawingOnlySomeFramesChangesNothingTheGameDoes) {
    std::vector<TRunResult> runs;
    std::vector<std::map<std::string, std::string>> files;
    for (int every : {3, 8}) {
        TRunOptions o = Options("every" + std::to_string(every));
        o.drawEvery = every;
        o.stopAfterLevel = 1;
        o.frameLimit = 8000;
        runs.push_back(RunStory(o, AllPlayers()));
        ASSERT_TRUE(runs.back().finished) << runs.back().failure << "\n" << ReportText(runs.back(), o);
        std::map<std::string, std::string> f;
        for (const auto& e : fs::recursive_directory_iterator(o.outDir + "/user"))
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                f[fs::relative(e.path(), o.outDir + "/user").string()].assign(std::istreambuf_iterator<char>(in), {});
            }
        files.push_back(f);
    }
    EXPECT_EQ(runs[0].frames, runs[1].frames);
    ASSERT_EQ(runs[0].levels.size(), runs[1].levels.size());
    for (size_t i = 0; i < runs[0].levels.size(); i++) {
        EXPECT_EQ(runs[0].levels[i].moves, runs[1].levels[i].moves);
        EXPECT_EQ(runs[0].levels[i].frames, runs[1].levels[i].frames);
    }
    EXPECT_FALSE(files[0].empty());
    EXPECT_EQ(files[0], files[1]);
}

// A rider who has come to the last fight: the program is closed on the way
// and started again, the fight is won, and the closing paper, the credits and
// the main menu follow. The replay of the whole run, restart and all, is
// exact, frame by frame and file by file.
TEST_F(PlaythroughTest, TheEndOfTheStoryAfterARestart) {
    TRunOptions o = Options("end");
    o.quits = 1;
    o.quitFrom = 300;
    o.quitTo = 700;
    o.frameLimit = 20000;
    o.prepare = [&](const std::string& userDir) { PrepareProfile(userDir, o.profileName, 52, 5000); };
    const auto r = RunStory(o, AllPlayers());
    replay_ = r.replayPath;
    ASSERT_TRUE(r.finished) << r.failure << "\n" << ReportText(r, o);
    EXPECT_EQ(r.sessions, 2);
    ASSERT_FALSE(r.resumes.empty());
    for (const auto& c : r.resumes) EXPECT_TRUE(c.ok) << c.where << ": " << c.detail;
    ASSERT_EQ(r.levels.size(), 1u);
    EXPECT_EQ(r.levels[0].level, 52);
    EXPECT_EQ(r.levels[0].kind, "gunfight");
    EXPECT_TRUE(r.levels[0].won);
    EXPECT_GT(r.levels[0].money, 5000) << "the fight paid";
    const auto back = PlayReplay(r.replayPath, dir_.str() + "/again");
    EXPECT_TRUE(back.same) << back.difference;
}

// A match-3 board left by closing the window comes back exactly as it stood.
TEST_F(PlaythroughTest, ABoardClosedInProgressResumesWhereItStood) {
    TRunOptions o = Options("resume");
    o.quits = 1;
    o.quitFrom = o.quitTo = 1;
    // Closed once the player has made a few chains on the board.
    o.quitWhen = [] {
        return MainGame && TEkran::InputScreen == MainGame.get() && MainGame->GameState == GS_Playing &&
               MainGame->InGameMoves >= 3;
    };
    o.frameLimit = 8000;
    o.prepare = [&](const std::string& userDir) { PrepareProfile(userDir, o.profileName, 2, 0); };
    // Stop once the resumed board has been checked.
    o.stopWhen = [](const TNavigator& nav) { return !nav.levels().empty() && nav.levels()[0].resumed >= 1; };
    const auto r = RunStory(o, AllPlayers());
    replay_ = r.replayPath;
    ASSERT_TRUE(r.finished) << r.failure << "\n" << ReportText(r, o);
    bool boardChecked = false;
    for (const auto& c : r.resumes) {
        EXPECT_TRUE(c.ok) << c.where << ": " << c.detail;
        boardChecked = boardChecked || c.where.find("the board") != std::string::npos;
    }
    EXPECT_TRUE(boardChecked) << ReportText(r, o);
}

// Closed again and again while the main menu is up (both by the window and
// by Alt+F4, which takes a few frames): each close is one restart, each
// restart finds the rider as left, and no close is mistaken for the program
// ending by itself.
TEST_F(PlaythroughTest, ClosesAtTheMainMenuAreEachOneRestart) {
    TRunOptions o = Options("menu-closes");
    o.quits = 4;
    o.quitFrom = o.quitTo = 1;
    o.quitWhen = [] { return MainMenu && TEkran::InputScreen == MainMenu.get() && MainMenu->per == 1; };
    o.frameLimit = 8000;
    o.prepare = [&](const std::string& userDir) { PrepareProfile(userDir, o.profileName, 2, 0); };
    o.stopWhen = [](const TNavigator& nav) { return !nav.levels().empty(); };
    const auto r = RunStory(o, AllPlayers());
    replay_ = r.replayPath;
    ASSERT_TRUE(r.finished) << r.failure << "\n" << ReportText(r, o);
    EXPECT_EQ(r.sessions, 5);
    int altF4 = 0;
    for (const auto& c : r.resumes) {
        EXPECT_TRUE(c.ok) << c.where << ": " << c.detail;
        altF4 += c.where.find("Alt+F4") != std::string::npos;
    }
    EXPECT_GT(altF4, 0) << "no close by Alt+F4 in this run: pick another seed\n" << ReportText(r, o);
}
