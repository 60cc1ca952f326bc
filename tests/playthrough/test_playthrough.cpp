// The scripted player on the real program: from a fresh per-user folder to
// the story, and exact replays of what it did.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/runner.h"
#include "test_support.h"
#include "ui/screen.h"

using namespace playthrough;
namespace fs = std::filesystem;

namespace {

class PlaythroughTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::exists("game/data")) << "run from the build folder"; }
    TempDir dir_;
};

}  // namespace

// Menus, a new player typed into the name entry, the opening paper: the
// first level's screen comes up, and the replay of all that is exact.
TEST_F(PlaythroughTest, AFreshStartReachesTheFirstLevelAndReplaysExactly) {
    TRunOptions o;
    o.outDir = dir_.str() + "/run";
    o.keepPictures = false;
    o.stopWhen = [](const TNavigator& nav) {
        return !nav.levels().empty() && nav.levels().front().frames > 30;
    };
    o.frameLimit = 6000;
    const auto r = RunStory(o, TKindPlayers{});
    ASSERT_TRUE(r.finished) << r.failure;
    ASSERT_EQ(r.levels.size(), 1u);
    EXPECT_EQ(r.levels[0].level, 1);
    EXPECT_EQ(r.levels[0].kind, "hidden objects");
    const auto back = PlayReplay(r.replayPath, dir_.str() + "/again");
    EXPECT_TRUE(back.same) << back.difference;
    EXPECT_EQ(back.frames, r.frames);
}

namespace {

TKindPlayers AllPlayers() {
    return TKindPlayers{MakeMatch3Player(), MakeHiddenObjectPlayer(), MakeGunfightPlayer(), MakeShopPlayer(),
                        ShopWorthVisiting};
}

}  // namespace

// A rider who has come to the last fight: the program is closed on the way
// and started again, the fight is won, and the closing paper, the credits and
// the main menu follow. The replay of the whole run, restart and all, is exact.
TEST_F(PlaythroughTest, TheEndOfTheStoryAfterARestart) {
    TRunOptions o;
    o.outDir = dir_.str() + "/end";
    o.keepPictures = false;
    o.frameMs = 1000.0 / 30.0;
    o.quits = 1;
    o.quitFrom = 300;
    o.quitTo = 700;
    o.frameLimit = 20000;
    o.prepare = [&](const std::string& userDir) { PrepareProfile(userDir, o.profileName, 52, 5000); };
    const auto r = RunStory(o, AllPlayers());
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
