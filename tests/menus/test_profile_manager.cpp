// The profile manager: the list file as players are created, renamed,
// deleted and chosen; the limit of six; damaged list and profile files; and
// the modal screen driven by scripted clicks over the game's own layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/rcm.h"
#include "core/sound.h"
#include "menus/profile_manager.h"
#include "progression/profile.h"
#include "test_support.h"
#include "ui/ui_support.h"

namespace fs = std::filesystem;
namespace hl = plat::headless;

namespace {

// The list file as read back: ids from profile1 to profileN in order, and act, the one-based
// position of the current player (0 when none was current, -1 before reading).
struct ListFile {
    std::vector<std::string> ids;
    int act = -1;
};

class ProfileManagerTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Every path the manager uses is under a fresh temporary folder, with its Profiles folder
        // already made.
        UserDir = dir.str() + "/user";
        fs::create_directories(UserDir + "/Profiles");
        LevelManager = std::make_shared<TLevelManager>();
        ActProfile = nullptr;
        // A new manager that has not yet read any list.
        m = std::make_shared<TProfileManager>();
    }
    void TearDown() override {
        // The manager goes before ActProfile is cleared and before the hooks are emptied.
        m.reset();
        ActProfile = nullptr;
        ProfileManagerHooks = {};
        HeadlessTest::TearDown();
    }
    std::string ListPath() const { return UserDir + "/Profiles/profiles.dat"; }
    std::string ProfileFile(const std::string& name) const {
        return UserDir + "/Profiles/" + ProfileIdOf(name) + "/profile.dat";
    }
    // The count comes from profiles::i and drives how many profileK entries are read.
    ListFile ReadList() const {
        auto f = LoadRCMFile(ListPath());
        ListFile l;
        const int n = int(f->getFloat("profiles::i"));
        for (int k = 1; k <= n; ++k) l.ids.push_back(f->getString("profiles::profile" + std::to_string(k)));
        l.act = int(f->getFloat("profiles::actProfile"));
        return l;
    }
    std::vector<std::string> Ids(std::initializer_list<const char*> names) const {
        std::vector<std::string> out;
        for (const char* n : names) out.push_back(ProfileIdOf(n));
        return out;
    }
    std::vector<std::string> Names(const TProfileManager& pm) const {
        std::vector<std::string> out;
        for (const auto& p : pm.profiles) out.push_back(p->name);
        return out;
    }

    TempDir dir;
    std::shared_ptr<TProfileManager> m;

private:
    TScopedValue<decltype(UserDir)> keepUserDir_{UserDir, UserDir};
    TScopedValue<decltype(LevelManager)> keepLevels_{LevelManager, LevelManager};
};

// ---------------------------------------------------------------- the list file

TEST_F(ProfileManagerTest, CreateRenameDeleteAndChooseChangeTheListFile) {
    // On an empty folder, loading finds no players and makes none current.
    m->loadProfiles();
    EXPECT_TRUE(m->profiles.empty());
    EXPECT_EQ(ActProfile, nullptr);

    ActProfile = m->CreateStartProfile("PARTNER");
    m->saveProfiles();
    ListFile l = ReadList();
    EXPECT_EQ(l.ids, Ids({"PARTNER"}));
    // act 1 is the first position: the start profile, made current above.
    EXPECT_EQ(l.act, 1);
    EXPECT_TRUE(fs::exists(ProfileFile("PARTNER")));

    auto abc = m->CreateNewProfile("abc");
    ASSERT_TRUE(abc);
    // A newly made player becomes the current one, so act moves to 2.
    EXPECT_EQ(ActProfile, abc);
    m->saveProfiles();
    l = ReadList();
    EXPECT_EQ(l.ids, Ids({"PARTNER", "abc"}));
    EXPECT_EQ(l.act, 2);

    // Letter case alone keeps the folder.
    EXPECT_TRUE(m->RenameProfile(abc, "ABC"));
    m->saveProfiles();
    EXPECT_EQ(ReadList().ids, Ids({"PARTNER", "abc"}));
    EXPECT_EQ(LoadRCMFile(ProfileFile("abc"))->getString("profile::data::name"), "ABC");

    // Another name is another folder; the old one stays on disk.
    EXPECT_TRUE(m->RenameProfile(abc, "ABD"));
    m->saveProfiles();
    EXPECT_EQ(ReadList().ids, Ids({"PARTNER", "ABD"}));
    EXPECT_TRUE(fs::exists(ProfileFile("ABD")));
    EXPECT_TRUE(fs::exists(ProfileFile("ABC")));

    // Names of other players are refused.
    EXPECT_FALSE(m->RenameProfile(abc, "partner"));
    // A blank name is refused too, and after both refusals the name is still ABD.
    EXPECT_FALSE(m->RenameProfile(abc, "  "));
    EXPECT_EQ(abc->name, "ABD");

    // Choosing.
    ActProfile = m->profiles[0];
    m->saveProfiles();
    EXPECT_EQ(ReadList().act, 1);

    // Deleting the current one makes the first remaining one current.
    EXPECT_TRUE(m->DeleteProfile(ActProfile));
    // PARTNER was first and current; deleting it makes the first remaining player, ABD, current.
    EXPECT_EQ(ActProfile, abc);
    m->saveProfiles();
    l = ReadList();
    EXPECT_EQ(l.ids, Ids({"ABD"}));
    EXPECT_EQ(l.act, 1);
    EXPECT_TRUE(fs::exists(ProfileFile("PARTNER"))) << "a deleted player's folder stays";
    EXPECT_FALSE(m->DeleteProfile(abc)) << "the last player is never removed";

    // The next start finds the same.
    auto again = std::make_shared<TProfileManager>();
    again->loadProfiles();
    EXPECT_EQ(Names(*again), (std::vector<std::string>{"ABD"}));
    ASSERT_TRUE(ActProfile);
    EXPECT_EQ(ActProfile, again->profiles[0]);
}

TEST_F(ProfileManagerTest, ASeventhProfileCannotBeMade) {
    m->loadProfiles();
    for (const char* n : {"A1", "A2", "A3", "A4", "A5", "A6"}) ASSERT_TRUE(m->CreateNewProfile(n)) << n;
    EXPECT_EQ(m->CreateNewProfile("A7"), nullptr);
    // When six already exist, CreateStartProfile adds nothing and returns the first player,
    // leaving the current one, A6, as it was.
    EXPECT_EQ(m->CreateStartProfile("PARTNER"), m->profiles[0]) << "full: the first is used";
    EXPECT_EQ(m->profiles.size(), 6u);
    EXPECT_EQ(ActProfile, m->profiles[5]);
    m->saveProfiles();
    EXPECT_EQ(ReadList().ids.size(), 6u);

    // Empty and duplicate names make nothing either.
    m->DeleteProfile(m->profiles[5]);
    EXPECT_EQ(m->CreateNewProfile(""), nullptr);
    EXPECT_EQ(m->CreateNewProfile("a1"), nullptr);
    EXPECT_EQ(m->profiles.size(), 5u);
}

TEST_F(ProfileManagerTest, ListFileWithoutACurrentProfileOrNeverReadIsLeftAlone) {
    m->loadProfiles();
    m->CreateNewProfile("ONE");
    m->CreateNewProfile("TWO");
    ActProfile = nullptr;
    m->saveProfiles();
    // With no current player, act is written as 0.
    EXPECT_EQ(ReadList().act, 0);

    auto fresh = std::make_shared<TProfileManager>();
    // Loading a list whose act is 0 keeps both players but makes none current.
    fresh->loadProfiles();
    EXPECT_EQ(fresh->profiles.size(), 2u);
    EXPECT_EQ(ActProfile, nullptr) << "none current until one is picked";

    // A manager that never read the list does not write it.
    const std::string before = ReadBytes(ListPath());
    auto early = std::make_shared<TProfileManager>();
    early->saveProfiles();
    EXPECT_EQ(ReadBytes(ListPath()), before);
}

TEST_F(ProfileManagerTest, SaveAllAndScreenEntriesSaveThroughTheRegisteredHooks) {
    // The global manager is m for this test only, so the registered hooks reach it.
    TScopedValue<decltype(ProfileManager)> useM{ProfileManager, m};
    ClearSaveHooks();
    RegisterProfileSaving();
    m->loadProfiles();
    auto one = m->CreateNewProfile("ONE");
    m->CreateNewProfile("TWO");
    ActProfile = one;
    one->actScreen = ScreenMap;
    // A screen's save writes the current player's file only; the other player and the list are not
    // written.
    ScreenHooks.SaveProfile();
    EXPECT_TRUE(fs::exists(ProfileFile("ONE")));
    EXPECT_FALSE(fs::exists(ProfileFile("TWO"))) << "a screen saves only the current player";
    EXPECT_FALSE(fs::exists(ListPath()));
    // SaveAll writes each player and the list.
    SaveAll();
    EXPECT_TRUE(fs::exists(ProfileFile("TWO")));
    EXPECT_EQ(ReadList().ids, Ids({"ONE", "TWO"}));
}

// ---------------------------------------------------------------- damaged files

TEST_F(ProfileManagerTest, ACorruptListIsReportedAndKeptAndItsPlayersRecovered) {
    m->loadProfiles();
    for (const char* n : {"ONE", "TWO", "THREE"}) m->CreateNewProfile(n);
    m->saveProfiles();
    std::vector<std::string> profileBytes;
    for (const char* n : {"ONE", "TWO", "THREE"}) profileBytes.push_back(ReadBytes(ProfileFile(n)));

    // Cut just after the second id.
    const std::string list = ReadBytes(ListPath());
    const std::string second = "\"" + ProfileIdOf("TWO") + "\"";
    // The cut keeps the second id with its closing quote, so the list stops mid-structure with two
    // ids still readable.
    const size_t cut = list.find(second) + second.size();
    ASSERT_NE(list.find(second), std::string::npos);
    const std::string broken = list.substr(0, cut);
    dir.write("user/Profiles/profiles.dat", broken);
    // Counted before loading, so exactly one message is expected from the broken list.
    const size_t boxes = hl::MessageBoxes().size();

    auto next = std::make_shared<TProfileManager>();
    next->loadProfiles();
    EXPECT_EQ(hl::MessageBoxes().size(), boxes + 1);
    // The damaged list is kept beside the real path with the .bad suffix, byte for byte.
    EXPECT_EQ(ReadBytes(ListPath() + ".bad"), broken);
    // The ids it still shows first, then every other player's folder on disk.
    EXPECT_EQ(Names(*next), (std::vector<std::string>{"ONE", "TWO", "THREE"}));
    EXPECT_EQ(ActProfile, next->profiles[0]);
    int k = 0;
    // Loading a damaged list does not rewrite any player's file.
    for (const char* n : {"ONE", "TWO", "THREE"}) EXPECT_EQ(ReadBytes(ProfileFile(n)), profileBytes[size_t(k++)]) << n;

    // Saving writes a clean list again.
    next->saveProfiles();
    EXPECT_EQ(ReadList().ids, Ids({"ONE", "TWO", "THREE"}));

    // Plain garbage: the players come from their folders, and ids without a
    // folder are not invented.
    dir.write("user/Profiles/profiles.dat", "\"12-\" this is not a list \"65-\" {{");
    auto junk = std::make_shared<TProfileManager>();
    junk->loadProfiles();
    // All three come from their folders alone, in the order shown.
    EXPECT_EQ(Names(*junk), (std::vector<std::string>{"ONE", "THREE", "TWO"}));
    EXPECT_EQ(ReadBytes(ProfileFile("ONE")), profileBytes[0]);
}

TEST_F(ProfileManagerTest, AProfileThatCannotBeReadStaysListedAndUntouched) {
    m->loadProfiles();
    for (const char* n : {"ONE", "TWO", "THREE"}) m->CreateNewProfile(n);
    // CreateNewProfile made THREE current, so the list records act 3.
    m->saveProfiles();   // THREE is current: position 3
    const std::string good = ReadBytes(ProfileFile("TWO"));
    const std::string broken = good.substr(0, good.size() / 2);
    dir.write("user/Profiles/" + ProfileIdOf("TWO") + "/profile.dat", broken);

    auto next = std::make_shared<TProfileManager>();
    next->loadProfiles();
    // TWO's file is cut in half and cannot be read. It is not loaded, but its id is held.
    EXPECT_EQ(Names(*next), (std::vector<std::string>{"ONE", "THREE"}));
    EXPECT_EQ(next->heldIds, Ids({"TWO"}));
    ASSERT_TRUE(ActProfile);
    // The current player is found again by identity: THREE moves from position 3 to 2 once TWO is
    // out of the loaded list.
    EXPECT_EQ(ActProfile->name, "THREE");
    // Its name cannot be taken by a new player, whose saves would land on it.
    EXPECT_EQ(next->CreateNewProfile("two"), nullptr);
    // A held id blocks its name both for new players and for renames, in any letter case.
    EXPECT_FALSE(next->RenameProfile(next->profiles[0], "TWO"));

    next->saveProfiles();
    ListFile l = ReadList();
    // Saving lists the loaded players first and the held ids after them; act 2 is THREE's new
    // place.
    EXPECT_EQ(l.ids, Ids({"ONE", "THREE", "TWO"}));
    EXPECT_EQ(l.act, 2);
    // The unreadable file is left exactly as it was found.
    EXPECT_EQ(ReadBytes(ProfileFile("TWO")), broken);
}

TEST_F(ProfileManagerTest, ListEntriesCannotLeaveTheProfilesFolderOrStallLoading) {
    dir.write("user/outside/profile.dat", "profile {\n\tdata {\n\t\tname = \"EVIL\"\n\t}\n}\n");
    m->loadProfiles();
    m->CreateNewProfile("GOOD");
    m->saveProfiles();
    // The list names a folder outside Profiles, names GOOD twice, and claims two billion entries
    // while only three are present.
    dir.write("user/Profiles/profiles.dat",
              "profiles {\n\tprofile1 = \"../outside\"\n\tprofile2 = \"" + ProfileIdOf("GOOD") +
                  "\"\n\tprofile3 = \"" + ProfileIdOf("GOOD") + "\"\n\tactProfile = 2\n\ti = 2000000000\n}\n");
    auto next = std::make_shared<TProfileManager>();
    next->loadProfiles();
    // Only GOOD is loaded once. The outside entry is neither loaded nor held, and loading finishes
    // despite the huge count.
    EXPECT_EQ(Names(*next), (std::vector<std::string>{"GOOD"}));
    EXPECT_EQ(ActProfile, next->profiles[0]);
    EXPECT_TRUE(next->heldIds.empty());
}

// ---------------------------------------------------------------- the screen

class ProfileManagerScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UserDir = dir.str() + "/user";
        fs::create_directories(UserDir + "/Profiles");
        root = dir.str() + "/game/";
        // The layout, texts, classes and font are copied from the game's content so the screen is
        // built from its real files.
        const fs::path src = fs::path(DUSTRIDER_SOURCE_DIR) / "content/game";
        fs::create_directories(root + "gfx/gui/profileManager");
        fs::create_directories(root + "txt/en");
        fs::create_directories(root + "data");
        fs::create_directories(root + "gfx/fonts");
        fs::copy_file(src / "gfx/gui/profileManager/Profiles-Elements.dat",
                      root + "gfx/gui/profileManager/Profiles-Elements.dat");
        fs::copy_file(src / "txt/en/profileManager.txt", root + "txt/en/profileManager.txt");
        fs::copy_file(src / "data/classes.txt", root + "data/classes.txt");
        fs::copy_file(kTestFontPath, root + "gfx/fonts/font.ttf");
        // The panel's size sets the values checked later: 680 high, and a centre of 788 / 2 = 394.
        Png("gfx/gui/profileManager/panel.png", 788, 680);
        for (const char* p : ButtonBackImagePaths) Png(p, 320, 72);
        DataRoot = root;
        LoadClasses();
        LoadButtonBackImages();
        GlobalSnd = std::make_shared<TGlobalSnd>();
        // Each frame advances by one unit, so timings in the screen are counted in frames.
        FrameDelta = 1;
        ActProfile = nullptr;
        m = std::make_shared<TProfileManager>();
        // The save hook points at m, so any save the screen triggers writes this manager's list.
        AddSaveHook([this] { m->saveProfiles(); });
    }
    void TearDown() override {
        ClearSaveHooks();
        ProfileManagerHooks = {};
        m.reset();
        ActProfile = nullptr;
        GlobalSnd.reset();
        UiTest::TearDown();
    }
    void Png(const std::string& rel, int w, int h) {
        // Four bytes per pixel, each 200: a flat opaque grey picture.
        std::vector<uint8_t> px(size_t(w) * h * 4, 200);
        fs::create_directories(fs::path(root + rel).parent_path());
        ASSERT_TRUE(plat::SavePNG(root + rel, px, w, h, 5)) << rel;
    }
    // Moves the mouse on the given frame, presses two frames later and releases two frames after
    // that.
    static void ClickAt(float x, float y, int frame) {
        hl::AtFrame(frame, [x, y] { hl::MouseMoveTo(x, y); });
        hl::MousePress(1, frame + 2);
        hl::MouseRelease(1, frame + 4);
    }
    ListFile ReadList() const {
        auto f = LoadRCMFile(UserDir + "/Profiles/profiles.dat");
        ListFile l;
        const int n = int(f->getFloat("profiles::i"));
        for (int k = 1; k <= n; ++k) l.ids.push_back(f->getString("profiles::profile" + std::to_string(k)));
        l.act = int(f->getFloat("profiles::actProfile"));
        return l;
    }

    TempDir dir;
    std::string root;
    std::shared_ptr<TProfileManager> m;

private:
    TScopedValue<decltype(UserDir)> keepUserDir_{UserDir, UserDir};
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
};

TEST_F(ProfileManagerScreenTest, SetupReadsTextsPanelAndButtonsAndTheButtonsFollowTheList) {
    m->setup();
    // Texts come from the copied English file.
    EXPECT_EQ(m->txtPlayer, "Player");
    EXPECT_EQ(m->txtAreYouSureToDelete, "Do you really want to delete this player?");
    EXPECT_EQ(m->CounterSize, 680);
    EXPECT_FLOAT_EQ(m->panel->hx, 394);
    EXPECT_FLOAT_EQ(m->panel->hy, 680);
    // setup itself marks the manager as loaded.
    EXPECT_EQ(m->loadedOnce, 1);
    for (const char* b : {"OK", "NEW", "DELETE", "RENAME"}) ASSERT_TRUE(m->GetElementByName(b)) << b;

    ActProfile = m->CreateStartProfile();
    // With no name given, the start profile takes the "Player" text.
    EXPECT_EQ(ActProfile->name, "Player");
    m->_updateProfiles();
    // Button visibility is updated only by _updateProfiles, which is called after each change
    // below.
    EXPECT_EQ(m->GetElementByName("DELETE")->visible, 0) << "one player: no delete";
    EXPECT_EQ(m->GetElementByName("NEW")->visible, 1);
    for (const char* n : {"B", "C", "D", "E", "F"}) m->CreateNewProfile(n);
    m->_updateProfiles();
    EXPECT_EQ(m->GetElementByName("NEW")->visible, 0) << "six players: no new one";
    // At six players NEW is both hidden and inactive, so a click on its place does nothing.
    EXPECT_EQ(m->GetElementByName("NEW")->active, 0);
    EXPECT_EQ(m->GetElementByName("DELETE")->visible, 1);
    m->DeleteProfile(ActProfile);
    m->_updateProfiles();
    EXPECT_EQ(m->GetElementByName("NEW")->visible, 1);
}

TEST_F(ProfileManagerScreenTest, ThePlayerPicksCreatesRenamesAndDeletesThenClosesWithOk) {
    m->setup();
    ActProfile = m->CreateStartProfile("PARTNER");
    m->CreateNewProfile("SECOND");
    ActProfile = m->profiles[0];
    m->saveProfiles();

    std::vector<std::string> asked, currentWhenAsked;
    std::vector<std::string> answers = {"NEWONE", "RENAMED"};
    // Stands in for the name entry: it records the starting text and the current player, then
    // returns the next answer in order.
    ProfileManagerHooks.enterText = [&](TEkran* caller, const std::string& initial) {
        EXPECT_EQ(caller, m.get());
        asked.push_back(initial);
        currentWhenAsked.push_back(ActProfile ? ActProfile->name : "");
        std::string a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    std::vector<std::string> questions;
    // Every question is answered yes.
    ProfileManagerHooks.popUpAsk = [&](TEkran*, const std::string& q) {
        questions.push_back(q);
        return int32_t(1);
    };
    int backdrops = 0;
    ProfileManagerHooks.drawBackdrop = [&] { backdrops++; };

    plat::SetFont(m->font2);
    const float h = plat::TextHeight("A");
    const int f0 = hl::FramesPresented();
    // 1.5 line heights of font2 below y 190 lands on the second name.
    ClickAt(512, 190 + h * 1.5f, f0 + 30);   // the second name: SECOND becomes current
    ClickAt(342, 505, f0 + 40);              // NEW -> NEWONE, current
    ClickAt(512, 505, f0 + 50);              // RENAME -> RENAMED
    ClickAt(682, 505, f0 + 60);              // DELETE (confirmed): RENAMED goes, PARTNER current
    ClickAt(512, 652, f0 + 70);              // OK
    // A loop still running at frame 400 fails the test instead of hanging it.
    hl::AtFrame(f0 + 400, [] { throw std::runtime_error("the player list never closed"); });

    EXPECT_EQ(m->mainloop(), 0);
    EXPECT_LT(hl::FramesPresented(), f0 + 120);
    // The backdrop hook is called on each frame the list is shown; more than 60 proves it is drawn
    // throughout.
    EXPECT_GT(backdrops, 60);
    // NEW opens the entry empty; RENAME opens it on the current name, NEWONE.
    EXPECT_EQ(asked, (std::vector<std::string>{"", "NEWONE"}));
    EXPECT_EQ(currentWhenAsked, (std::vector<std::string>{"SECOND", "NEWONE"})) << "the click on a name picks it";
    EXPECT_EQ(questions, (std::vector<std::string>{"Do you really want to delete this player?"}));
    std::vector<std::string> names;
    for (const auto& p : m->profiles) names.push_back(p->name);
    EXPECT_EQ(names, (std::vector<std::string>{"PARTNER", "SECOND"}));
    ASSERT_TRUE(ActProfile);
    EXPECT_EQ(ActProfile->name, "PARTNER");

    // OK saved everything.
    ListFile l = ReadList();
    EXPECT_EQ(l.ids, (std::vector<std::string>{ProfileIdOf("PARTNER"), ProfileIdOf("SECOND")}));
    EXPECT_EQ(l.act, 1);
    // The player made, renamed and deleted in one visit was never written.
    EXPECT_FALSE(fs::exists(UserDir + "/Profiles/" + ProfileIdOf("NEWONE")));
    EXPECT_FALSE(fs::exists(UserDir + "/Profiles/" + ProfileIdOf("RENAMED")));
}

TEST_F(ProfileManagerScreenTest, CancelledEntriesAndDeclinedDeletesChangeNothing) {
    m->setup();
    ActProfile = m->CreateStartProfile("PARTNER");
    m->CreateNewProfile("SECOND");
    ProfileManagerHooks.enterText = [](TEkran*, const std::string&) { return std::string(); };
    ProfileManagerHooks.popUpAsk = [](TEkran*, const std::string&) { return int32_t(0); };
    // Called directly, without mainloop: an empty entry and a declined question must leave the
    // list alone.
    m->goNew();
    m->goRename();
    m->goDelete();
    ASSERT_EQ(m->profiles.size(), 2u);
    EXPECT_EQ(m->profiles[1]->name, "SECOND");
    // SECOND stays current, as CreateNewProfile left it.
    EXPECT_EQ(ActProfile, m->profiles[1]);
}

}  // namespace

TEST_F(ProfileManagerScreenTest, EscapeClosesThePlayerListAsOkDoes) {
    m->setup();
    ActProfile = m->CreateStartProfile("PARTNER");
    // Queued before mainloop starts; an Escape already handled must not close the list.
    hl::KeyPress(plat::KEY_ESCAPE);   // pressed before the list opened: not for it
    hl::KeyRelease(plat::KEY_ESCAPE);
    const int f0 = hl::FramesPresented();
    hl::KeyPress(plat::KEY_ESCAPE, f0 + 30);
    hl::KeyRelease(plat::KEY_ESCAPE, f0 + 31);
    hl::AtFrame(f0 + 200, [] { throw std::runtime_error("the player list never closed"); });
    EXPECT_EQ(m->mainloop(), 0);
    // The list closes after the key, but not within the ten frames following it.
    EXPECT_GT(hl::FramesPresented(), f0 + 40);
    EXPECT_TRUE(fs::exists(UserDir + "/Profiles/profiles.dat")) << "closed through OK, which saves";
}
