// The player's own files damaged between two runs: for each of them (the
// player list, a profile, the settings, the level in progress) and each kind
// of damage, the next start reads what it can, says what it could not read,
// keeps the damaged file, and no saved progress is lost: the players are
// loaded again afterwards and compared with what was saved.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/screen_loop.h"
#include "core/userfiles.h"
#include "core/globals.h"
#include "modals/options_screen.h"
#include "core/sound.h"
#include "match3/board.h"
#include "match3/m3_fixture.h"
#include "match3/m3level.h"
#include "menus/profile_manager.h"
#include "progression/level.h"
#include "progression/profile.h"
#include "test_support.h"

namespace fs = std::filesystem;
namespace hl = plat::headless;

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

enum class Damage {
    Empty, Truncated, TruncatedEarly, TruncatedLate, Random, Braces, Encoding, Huge, Directory, Unreadable, Missing
};
enum class Which { List, Profile, Settings, LevelInProgress };

const char* Name(Damage d) {
    switch (d) {
        case Damage::Empty: return "empty";
        case Damage::Truncated: return "truncated";
        case Damage::TruncatedEarly: return "truncated_early";
        case Damage::TruncatedLate: return "truncated_late";
        case Damage::Braces: return "unbalanced_braces";
        case Damage::Encoding: return "wrong_encoding";
        case Damage::Random: return "random";
        case Damage::Huge: return "50MB";
        case Damage::Directory: return "directory";
        case Damage::Unreadable: return "unreadable";
        case Damage::Missing: return "missing";
    }
    return "?";
}

const char* Name(Which w) {
    switch (w) {
        case Which::List: return "list";
        case Which::Profile: return "profile";
        case Which::Settings: return "settings";
        case Which::LevelInProgress: return "level";
    }
    return "?";
}

// Level 2 is a match-3 board; the others do not matter here.
std::string FiveLevelRegistry() {
    std::string s;
    for (int id = 1; id <= 5; ++id) s += "Level " + std::to_string(id) + "\nMATCH-3\ndata/levels/l2.txt\n";
    return s;
}

struct Saved {
    int levelId, score, actScreen;
};

class DamagedSaves : public HeadlessTest, public testing::WithParamInterface<std::tuple<Which, Damage>> {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        savedGame_ = M3Game;
        UserDir = dir.str() + "/user";
        DataRoot = dir.str() + "/game/";
        fs::create_directories(UserDir + "/Data");
        fs::create_directories(UserDir + "/Profiles");
        LevelManager = std::make_shared<TLevelManager>();
        LevelManager->setupFromText(FiveLevelRegistry());
        M3Game = std::make_shared<TM3Game>();
        M3Game->LoadM3Settings(dir.write("m3/settings.txt", m3test::kSettings));
        M3Game->LoadM3Tiles(dir.write("m3/tiles.txt", m3test::TilesText()), 0, 0);
        M3Game->LoadM3Chips(dir.write("m3/chips.txt", m3test::ChipsText()), 0, 0);
        M3Game->LoadM3Obstacles(dir.write("m3/obstacles.txt", m3test::ObstaclesText()), 0, 0);
        dir.write("game/data/levels/l2.txt",
                  m3test::LevelText(m3test::Pieces({{1, 2, 3}, {2, 3, 1}, {3, 1, 2}}), {{0, 0}}, "1 2 3", 0));
        Mouse = std::make_shared<TMouse>();
        GlobalSnd = std::make_shared<TGlobalSnd>();
        QuestHooks = {};
        QuestHooks.match3SetLevel = [](const TLevelPtr&, const TLevelDataPtr&) {};
        ActProfile = nullptr;
    }
    void TearDown() override {
        // Whatever was made unreadable must go with the scratch folder.
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(UserDir, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        ActProfile = nullptr;
        QuestHooks = {};
        GlobalSnd.reset();
        Mouse.reset();
        M3Game = savedGame_;
        HeadlessTest::TearDown();
    }

    std::string ListPath() const { return UserDir + "/Profiles/profiles.dat"; }
    std::string SettingsPath() const { return UserDir + "/Data/settings.txt"; }
    std::string Folder(const std::string& name) const { return UserDir + "/Profiles/" + ProfileIdOf(name); }
    std::string PathOf(Which w) const {
        switch (w) {
            case Which::List: return ListPath();
            case Which::Profile: return Folder("BOB") + "/profile.dat";
            case Which::Settings: return SettingsPath();
            case Which::LevelInProgress: return Folder("BOB") + "/CurrentLevel.lvl";
        }
        return {};
    }

    // A first run: settings changed, two players, BOB in the middle of a board.
    void PlayFirstRun() {
        TOptions opts;
        opts.LoadSettings();
        opts.fullscreen = 0;
        opts.soundVol = 7;
        ASSERT_TRUE(opts.SaveSettings());
        TProfileManager m;
        m.loadProfiles();
        auto bob = m.CreateNewProfile("Bob");
        auto ann = m.CreateNewProfile("Ann");
        ASSERT_TRUE(bob && ann);
        bob->levelId = 2;
        bob->Score = 1234;
        ASSERT_EQ(bob->QUEST_PlayCurrentLevel(), ScreenMatch3);
        std::dynamic_pointer_cast<TM3Level>(bob->level)->MovesMade = 7;
        bob->actScreen = ScreenMatch3;
        ann->levelId = 5;
        ann->Score = 50;
        ann->actScreen = ScreenMap;
        ActProfile = bob;
        m.saveProfiles();
        ActProfile = nullptr;
        ASSERT_TRUE(fs::exists(PathOf(Which::LevelInProgress)));
    }

    // Damages the file; returns the damaged bytes when it is still a file.
    std::string Apply(const std::string& path, Damage d) {
        const std::string good = ReadBytes(path);
        std::string bad;
        switch (d) {
            case Damage::Empty: break;
            case Damage::Truncated: bad = good.substr(0, good.size() / 2); break;
            // Cut at a random point of the first or the last third (a save
            // cut short by a full disk, in the header or in the middle of the
            // last records).
            case Damage::TruncatedEarly:
            case Damage::TruncatedLate: {
                std::mt19937 rng(unsigned(good.size()) * 31u + unsigned(d));
                const std::size_t third = std::max<std::size_t>(good.size() / 3, 1);
                const std::size_t from = d == Damage::TruncatedEarly ? 1 : good.size() - third;
                // Never past the last brace: a cut in the blank lines after
                // it would leave the file whole.
                const std::size_t end = std::min(good.rfind('}'), good.size() - 1);
                bad = good.substr(0, std::min(end, from + rng() % third));
                break;
            }
            // One closing brace too few: the whole file is refused.
            case Damage::Braces: {
                bad = good;
                const auto last = bad.rfind('}');
                if (last != std::string::npos) bad.erase(last, 1);
                else bad += "{\n";
                break;
            }
            // The same text in UTF-16 without its byte-order mark: every
            // other byte is zero and no name matches any more.
            case Damage::Encoding:
                for (char c : good) {
                    bad += c;
                    bad += '\0';
                }
                break;
            case Damage::Random: {
                std::mt19937 rng(7);
                bad.resize(4096);
                for (char& c : bad) c = char(rng());
                break;
            }
            case Damage::Huge: bad.assign(std::size_t(50) << 20, '{'); break;
            case Damage::Directory:
                fs::remove(path);
                fs::create_directories(path + "/inside");
                return {};
            case Damage::Unreadable:
                bad = good;
                WriteBytes(path, bad);
                ::chmod(path.c_str(), 0);
                return bad;
            case Damage::Missing: fs::remove(path); return {};
        }
        WriteBytes(path, bad);
        return bad;
    }

    // A second run up to the main menu and out again, as the game does it:
    // settings, the player list, a start player when there is none, SaveAll.
    void StartAndQuit() {
        TOptions opts;
        opts.LoadSettings();
        TProfileManager m;
        m.loadProfiles();
        if (!ActProfile) {
            ActProfile = m.CreateStartProfile("PARTNER");
            m.saveProfiles();
        }
        opts.SaveSettings();
        m.saveProfiles();
        ActProfile = nullptr;
    }

    // Every box that names the file.
    bool Told(const std::string& fileName) const {
        for (const auto& b : hl::MessageBoxes())
            if (b.find(fileName) != std::string::npos) return true;
        return false;
    }

    // The copy beside `path` (".bad", ".bad2", ...), or "".
    std::string CopyOf(const std::string& path) const {
        for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
            const std::string n = e.path().filename().string();
            if (n.rfind(fs::path(path).filename().string() + ".bad", 0) == 0) return e.path().string();
        }
        return {};
    }

    TempDir dir;

private:
    TScopedValue<decltype(UserDir)> keepUserDir_{UserDir, UserDir};
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
    TScopedValue<decltype(LevelManager)> keepLevels_{LevelManager, LevelManager};
    TM3GamePtr savedGame_;
};

TEST_P(DamagedSaves, TheGameStartsSaysWhatItCouldNotReadAndKeepsEveryPlayersProgress) {
    const auto [which, damage] = GetParam();
    if (damage == Damage::Unreadable && ::geteuid() == 0)
        GTEST_SKIP() << "running as root, every file can be read; this case needs an ordinary account";
    PlayFirstRun();
    const std::string bobFile = ReadBytes(PathOf(Which::Profile));
    const std::string annFile = ReadBytes(Folder("ANN") + "/profile.dat");
    const std::string path = PathOf(which);
    const std::string fileName = fs::path(path).filename().string();
    const std::string damaged = Apply(path, damage);
    const bool stillAFile = damage != Damage::Directory && damage != Damage::Missing;

    ASSERT_NO_THROW(StartAndQuit());

    // Said: every kind of damage but a missing file, which for settings and a
    // level in progress is an ordinary state. A missing list is rebuilt and said.
    if (damage != Damage::Missing || which == Which::List) {
        EXPECT_TRUE(Told(fileName)) << fileName;
    }

    // Kept: the damaged bytes (or the folder) stay, in place or beside it.
    if (damage != Damage::Missing) {
        // An unreadable file cannot be read back here either: its size tells.
        auto holdsDamage = [&](const std::string& p) {
            if (!stillAFile) return fs::is_directory(p);
            if (!fs::is_regular_file(p)) return false;
            return damage == Damage::Unreadable ? fs::file_size(p) == damaged.size() : ReadBytes(p) == damaged;
        };
        const std::string copy = CopyOf(path);
        const bool inPlace = holdsDamage(path);
        const bool aside = !copy.empty() && holdsDamage(copy);
        if (which == Which::Profile)
            EXPECT_TRUE(inPlace) << "a player's damaged progress is never replaced";
        else
            EXPECT_TRUE(aside) << "no copy of the damaged " << fileName;
    }

    // No progress lost: both players load as they were saved, except a player
    // whose own file was damaged, who is set aside with that file untouched.
    TProfileManager again;
    again.loadProfiles();
    auto find = [&](const std::string& name) -> TProfilePtr {
        for (const auto& p : again.profiles)
            if (p->name == name) return p;
        return nullptr;
    };
    auto ann = find("Ann");
    ASSERT_TRUE(ann) << "Ann was lost";
    EXPECT_EQ(ann->levelId, 5);
    EXPECT_EQ(ann->Score, 50);
    EXPECT_EQ(ReadBytes(Folder("ANN") + "/profile.dat"), annFile);
    auto bob = find("Bob");
    if (which == Which::Profile && damage != Damage::Missing) {
        EXPECT_EQ(bob, nullptr);
        EXPECT_NE(std::find(again.heldIds.begin(), again.heldIds.end(), ProfileIdOf("BOB")), again.heldIds.end());
    } else if (which == Which::Profile) {
        bob = find("BOB");
        ASSERT_TRUE(bob) << "a player without a file keeps the name of the folder";
    } else {
        ASSERT_TRUE(bob) << "Bob was lost";
        EXPECT_EQ(bob->levelId, 2);
        EXPECT_EQ(bob->Score, 1234);
        EXPECT_EQ(bob->actScreen, ScreenMatch3);
        if (which != Which::LevelInProgress) {
            EXPECT_EQ(ReadBytes(PathOf(Which::Profile)), bobFile);
            auto board = std::dynamic_pointer_cast<TM3Level>(bob->level);
            ASSERT_TRUE(board) << "the board in progress was lost";
            EXPECT_EQ(board->MovesMade, 7);
        }
    }
    // The start player never took anyone's folder.
    for (const auto& p : again.profiles)
        if (p->name == "PARTNER") {
            EXPECT_NE(p->FolderId(), ProfileIdOf("BOB"));
        }
    ActProfile = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    AllFilesAllDamage, DamagedSaves,
    testing::Combine(testing::Values(Which::List, Which::Profile, Which::Settings, Which::LevelInProgress),
                     testing::Values(Damage::Empty, Damage::Truncated, Damage::TruncatedEarly,
                                     Damage::TruncatedLate, Damage::Random, Damage::Braces, Damage::Encoding,
                                     Damage::Huge, Damage::Directory, Damage::Unreadable, Damage::Missing)),
    [](const testing::TestParamInfo<std::tuple<Which, Damage>>& tp) {
        std::string n = std::string(Name(std::get<0>(tp.param))) + "_" + Name(std::get<1>(tp.param));
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// A list that reads well but no longer names a player whose folder is still
// there (deleted, or lost with an older list): a new player of that name
// gets a fresh folder and the old progress stays as it was.
TEST_F(DamagedSaves, ANewPlayerNeverWritesOverAProfileFileAlreadyOnDisk) {
    PlayFirstRun();
    const std::string bobFile = ReadBytes(PathOf(Which::Profile));
    const std::string bobLevel = ReadBytes(PathOf(Which::LevelInProgress));
    {
        TProfileManager m;
        m.loadProfiles();
        ASSERT_TRUE(m.DeleteProfile(m.profiles[0]));   // Bob leaves the list; his folder stays
        m.saveProfiles();
    }
    TProfileManager m;
    m.loadProfiles();
    ASSERT_EQ(m.profiles.size(), 1u);
    auto bob = m.CreateNewProfile("bob");
    ASSERT_TRUE(bob);
    EXPECT_NE(bob->FolderId(), ProfileIdOf("BOB"));
    EXPECT_TRUE(IsValidProfileId(bob->FolderId()));
    bob->Score = 1;
    m.saveProfiles();
    EXPECT_EQ(ReadBytes(PathOf(Which::Profile)), bobFile);
    EXPECT_EQ(ReadBytes(PathOf(Which::LevelInProgress)), bobLevel);

    // The new Bob is found again in his own folder, under his own name.
    TProfileManager next;
    next.loadProfiles();
    ASSERT_EQ(next.profiles.size(), 2u);
    EXPECT_EQ(next.profiles[1]->name, "bob");
    EXPECT_EQ(next.profiles[1]->Score, 1);
    EXPECT_EQ(next.profiles[1]->FolderId(), bob->FolderId());

    // A start player whose name's folder is taken does the same, and so does
    // a rename onto it.
    auto start = next.CreateStartProfile("Ann2");
    start->name = "Bob";
    EXPECT_TRUE(next.RenameProfile(next.profiles[0], "Cid"));
    fs::create_directories(Folder("CID"));
    WriteBytes(Folder("CID") + "/profile.dat", "not ours");
    next.saveProfiles();
    EXPECT_EQ(ReadBytes(Folder("CID") + "/profile.dat"), "not ours");
    EXPECT_EQ(ReadBytes(PathOf(Which::Profile)), bobFile);
}

// Saving itself fails (a full disk, a folder made read-only while playing):
// every write stops before the rename, so the files on disk stay as they
// were. The player hears about it once, however many saves follow, quitting
// still ends the program, and saving works again once the folder does.
TEST_F(DamagedSaves, AFailingSaveIsToldOnceKeepsTheOldFilesAndNeverHoldsUpQuitting) {
    PlayFirstRun();
    const std::vector<std::string> files = {ListPath(), SettingsPath(), PathOf(Which::Profile),
                                            PathOf(Which::LevelInProgress)};
    std::vector<std::string> before;
    for (const auto& f : files) before.push_back(ReadBytes(f));

    TOptions opts;
    opts.LoadSettings();
    TProfileManager m;
    m.loadProfiles();
    ASSERT_EQ(m.profiles.size(), 2u);
    auto bob = m.profiles[0];
    ASSERT_EQ(bob->name, "Bob");
    ActProfile = bob;
    bob->Score = 9999;
    opts.soundVol = 2;
    // A folder where a save writes its temporary file: the write fails at
    // its first step, as on a read-only or full folder, even for root.
    for (const auto& f : files) fs::create_directories(f + ".tmp" + std::to_string(::getpid()) + "/x");
    const std::size_t boxes = hl::MessageBoxes().size();

    EXPECT_FALSE(opts.SaveSettings());
    for (int autosave = 0; autosave < 3; ++autosave) m.saveProfiles();
    AddSaveHook([&] { opts.SaveSettings(); });
    AddSaveHook([&] { m.saveProfiles(); });
    try {
        QuitGame();
        ADD_FAILURE() << "quitting did not end the program";
    } catch (const hl::ExitCalled& e) {
        EXPECT_EQ(e.code, 0);
    }
    ClearSaveHooks();

    ASSERT_EQ(hl::MessageBoxes().size(), boxes + 1) << "told once, not once per save";
    const std::string& box = hl::MessageBoxes().back();
    EXPECT_NE(box.find("progress cannot be saved"), std::string::npos) << box;
    EXPECT_NE(box.find(plat::RealPath(UserDir)), std::string::npos) << "names the folder: " << box;
    EXPECT_TRUE(SaveFailureTold());
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadBytes(files[i]), before[i]) << files[i];

    // The folder works again: the next save goes through, without a word.
    for (const auto& f : files) fs::remove_all(f + ".tmp" + std::to_string(::getpid()));
    EXPECT_TRUE(opts.SaveSettings());
    m.saveProfiles();
    EXPECT_EQ(hl::MessageBoxes().size(), boxes + 1);
    ActProfile = nullptr;
    TProfileManager next;
    next.loadProfiles();
    ASSERT_EQ(next.profiles.size(), 2u);
    EXPECT_EQ(next.profiles[0]->Score, 9999);
    auto lvl = std::dynamic_pointer_cast<TM3Level>(next.profiles[0]->level);
    ASSERT_TRUE(lvl);
    EXPECT_EQ(lvl->MovesMade, 7);
}

}  // namespace
