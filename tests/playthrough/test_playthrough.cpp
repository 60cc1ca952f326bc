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
