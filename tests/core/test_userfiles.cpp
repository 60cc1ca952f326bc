// What the start-up does for the player's files before reading them, and
// the message box text that has to fit the screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/userfiles.h"
#include "platform/encoding.h"
#include "platform/platform.h"
#include "platform/userfs.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A pid no process has now.
long DeadPid() {
    for (long pid = 3999999; pid > 1000; --pid)
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return pid;
    return 0;
}

class LeftoverFiles : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        UserDir = dir.str() + "/user";
    }
    void TearDown() override {
        HeadlessTest::TearDown();
    }
    TempDir dir;
    TScopedValue<decltype(UserDir)> keepUserDir_{UserDir, UserDir};
};

TEST_F(LeftoverFiles, TempFilesOfSavesCutShortAreRemovedAtStartUp) {
    const long dead = DeadPid();
    ASSERT_GT(dead, 0);
    const std::string tmp = ".tmp" + std::to_string(dead);
    const std::string mine = ".tmp" + std::to_string(::getpid());
    const std::string stale[] = {"user/Data/settings.txt" + tmp, "user/Profiles/profiles.dat" + tmp,
                                 "user/Profiles/65-/profile.dat" + tmp, "user/Profiles/65-/CurrentLevel.lvl" + tmp};
    const std::string kept[] = {
        "user/Profiles/65-/profile.dat",           // the real file
        "user/Profiles/65-/profile.dat" + mine,    // a save of a game still running
        "user/Profiles/65-/notes.tmp",             // not one of ours
        "user/Profiles/65-/profile.dat.tmpx12",    // not one of ours
    };
    for (const auto& f : stale) dir.write(f, "half");
    for (const auto& f : kept) dir.write(f, "keep");

    RemoveLeftoverSaveFiles();
    for (const auto& f : stale) EXPECT_FALSE(fs::exists(dir.file(f))) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(dir.file(f))) << f;
}

TEST(MessageText, WrapsToTheScreenAndBreaksLongPathsAfterASlash) {
    const std::string path = "/home/someone/.local/share/velmorra/Dustrider/Profiles/80-65-82-84-78-69-82-/profile.dat";
    const std::string text = "The progress of the player 'PARTNER' could not be read (" + path +
                             "): its content is damaged.\nThat player is set aside.";
    for (int columns : {24, 40, 80}) {
        const std::string wrapped = plat::WrapMessageText(text, columns);
        std::string joined, line;
        std::size_t start = 0;
        for (;;) {
            const std::size_t nl = wrapped.find('\n', start);
            line = wrapped.substr(start, nl - start);
            EXPECT_LE(plat::Utf8Length(line), std::size_t(columns)) << line;
            EXPECT_FALSE(!line.empty() && line.back() == ' ') << "'" << line << "'";
            joined += line + " ";
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        // Nothing lost: the words and the path are all there, in order.
        std::string squeezed;
        for (char c : joined)
            if (c != ' ') squeezed += c;
        std::string expected;
        for (char c : text)
            if (c != ' ' && c != '\n') expected += c;
        EXPECT_EQ(squeezed, expected) << columns;
        EXPECT_NE(wrapped.find(".\nThat"), std::string::npos) << "a line break in the text stays";
    }
    // A path cut inside a line breaks after one of its slashes.
    EXPECT_NE(plat::WrapMessageText(path, 40).find("/\n"), std::string::npos);
    // Short text is left alone; a 1024-pixel screen takes a box narrower than itself.
    EXPECT_EQ(plat::WrapMessageText("NO CHAR: 42", 80), "NO CHAR: 42");
    EXPECT_LT(plat::MessageBoxColumns(1024) * 8 + 160, 1024);
    EXPECT_GE(plat::MessageBoxColumns(640), 24);
}

}  // namespace
