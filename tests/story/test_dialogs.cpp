// Story dialogs on a small game folder: the command scripts, the conditions
// by screen name, loading with bad heroes and broken files, playing a dialog
// over a frozen host through scripted clicks, and showing each dialog once
// per player, remembered across a save and a load.
#include <filesystem>
#include <functional>

#include "../ui/ui_support.h"
#include "core/rcm.h"
#include "core/sound.h"
#include "progression/profile.h"
#include "story/dialogs.h"
#include "story/screen/dialog_screen.h"
#include "ui/screen_registry.h"

namespace hl = plat::headless;
namespace fs = std::filesystem;

namespace {

// A host screen that counts how it is treated and lets a test look at every
// dialog frame (it is drawn once per frame, behind the dialog).
class THostScreen : public TEkran {
public:
    // The tests check that updates stays 0 (the host is frozen under the dialog) and that draws
    // grows (it is drawn behind each frame).
    int draws = 0, updates = 0;
    std::function<void()> onDraw;
    void draw() override {
        ++draws;
        if (onDraw) onDraw();
    }
    void update() override { ++updates; }
};

// Hero ids and text line numbers for each side, plus the command script. Text 1 is the first line
// of the text file. Hero 0, like an unknown id, leaves that side empty.
struct PartSpec {
    int left = 0, right = 0, leftText = 0, rightText = 0;
    std::string commands;
};
struct DialogSpec {
    int id = 0;
    std::string when, screen;
    int level = 0;
    std::vector<PartSpec> parts;
};

// Builds the dialog file text: a count i, then blocks dialog1..dialogN in order. Each block holds
// id, a condition with when, level and screen, and parts with their own count and part1..partN.
// For one dialog with one part this gives i = 1, dialog1, then parts with i = 1 and part1.
std::string DialogsFile(const std::vector<DialogSpec>& dialogs) {
    std::string s = "dialogs {\n\ti = " + std::to_string(dialogs.size()) + "\n";
    int d = 0;
    for (const auto& dlg : dialogs) {
        s += "\tdialog" + std::to_string(++d) + " {\n\t\tid = " + std::to_string(dlg.id) + "\n";
        s += "\t\tcondition {\n\t\t\twhen = \"" + dlg.when + "\"\n\t\t\tlevel = " + std::to_string(dlg.level) +
             "\n\t\t\tscreen = \"" + dlg.screen + "\"\n\t\t}\n";
        s += "\t\tparts {\n\t\t\ti = " + std::to_string(dlg.parts.size()) + "\n";
        int p = 0;
        for (const auto& part : dlg.parts) {
            s += "\t\t\tpart" + std::to_string(++p) + " {\n";
            s += "\t\t\t\tleftHero = " + std::to_string(part.left) + "\n\t\t\t\trightHero = " +
                 std::to_string(part.right) + "\n";
            s += "\t\t\t\tleftText = " + std::to_string(part.leftText) + "\n\t\t\t\trightText = " +
                 std::to_string(part.rightText) + "\n";
            s += "\t\t\t\tCommands = \"" + part.commands + "\"\n\t\t\t}\n";
        }
        s += "\t\t}\n\t}\n";
    }
    return s + "}\n";
}

// Hero id 7's picture is never written by SetUp, so that hero loads with no image. The edit-mode
// test later expects its handleReverse second value, 4, to be written back.
const char* kHeroes =
    "heroes {\n"
    "\ti = 3\n"
    "\thero1 {\n\t\tid = 1\n\t\tgfx = \"gfx/heroes/hero-1.png\"\n\t\thandleNormal = 150, 260\n"
    "\t\thandleReverse = 140, 250\n\t\tleft = 160, 768\n\t\tright = 860, 768\n\t}\n"
    "\thero2 {\n\t\tid = 2\n\t\tgfx = \"gfx/heroes/hero-2.png\"\n\t\thandleNormal = 150, 260\n"
    "\t\thandleReverse = 150, 260\n\t\tleft = 170, 760\n\t\tright = 850, 760\n\t}\n"
    "\thero3 {\n\t\tid = 7\n\t\tgfx = \"gfx/heroes/not-drawn-yet.png\"\n\t\thandleNormal = 1, 2\n"
    "\t\thandleReverse = 3, 4\n\t\tleft = 5, 6\n\t\tright = 7, 8\n\t}\n"
    "}\n";

class DialogTest : public UiGameTest {
protected:
    // The two heroes are 300×500 in different colours, and the bubbles come in two sizes. The text
    // file has three lines, numbered 1 to 3 by the dialogs.
    void SetUp() override {
        UiGameTest::SetUp();
        WritePng("gfx/heroes/hero-1.png", 300, 500, 200, 40, 40);
        WritePng("gfx/heroes/hero-2.png", 300, 500, 40, 40, 200);
        WritePng("gfx/gui/dialogs/bubble-0.png", 470, 212, 250, 250, 240);
        WritePng("gfx/gui/dialogs/bubble-1.png", 224, 100, 250, 250, 240);
        Write("data/heroes.txt", kHeroes);
        Write("txt/en/dialogs.txt", "Howdy.\nWho goes there?\nJust a rider passing through.\n");
        GlobalSnd = std::make_shared<TGlobalSnd>();
        profile = std::make_shared<TProfile>();
        profile->name = "TESTER";
        ActProfile = profile;
        // The screens conditions can name.
        for (auto* s : {&ho, &m3, &gm}) *s = std::make_shared<THostScreen>();
        // A condition finds its screen through these registrations. The three hosts stand for the
        // three screens a condition can name.
        RegisterScreenObject(ScreenHiddenObject, ho);
        RegisterScreenObject(ScreenMatch3, m3);
        RegisterScreenObject(ScreenGnomeGame, gm);
        // The dialog screen is made but not set up. Load sets it up after writing dialogs.txt.
        DialogScreen = std::make_shared<TDialogScreen>();
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories(fs::path(root + rel).parent_path());
        // Binary mode writes the text byte for byte, with no newline conversion.
        std::ofstream(root + rel, std::ios::binary) << text;
    }
    void Load(const std::vector<DialogSpec>& dialogs) {
        Write("data/dialogs.txt", DialogsFile(dialogs));
        // Setup reads the dialogs file just written, so it must come after the Write.
        DialogScreen->setup();
    }
    // Plays `d` over `host`; `each` sees every frame. A dialog still going
    // after `limit` frames fails the test instead of hanging it.
    void Play(const TDialogPtr& d, THostScreen& host, std::function<void()> each = {}, int limit = 2000) {
        const int start = hl::FramesPresented();
        // each, start and limit are copied into the lambda. The throw leaves through mainloop and
        // ends the test instead of hanging it.
        host.onDraw = [&, each, start, limit] {
            if (each) each();
            if (hl::FramesPresented() - start > limit) throw std::runtime_error("dialog did not end");
        };
        DialogScreen->SetDialog(d);
        // mainloop returns once the dialog has ended.
        DialogScreen->mainloop(&host);
        // Later draws of the host run no callback.
        host.onDraw = nullptr;
    }
    // A press and release of the left button on the next frames.
    static void ClickSoon() {
        // Press and release on two separate frames, so the dialog screen sees a whole click.
        hl::MousePress(1, hl::FramesPresented() + 1);
        hl::MouseRelease(1, hl::FramesPresented() + 2);
    }

    std::shared_ptr<THostScreen> ho, m3, gm;
    std::shared_ptr<TProfile> profile;
};

}  // namespace

// The cases show the rules. Commands are split on " :: " and fields on '|'. Names are trimmed and
// upper-cased. A non-numeric field reads 0, and a negative delay is kept. The last command's
// finisher reads 1 whatever its field says.
TEST(DialogScript, CommandsParseAsWrittenAndTheLastAlwaysFinishes) {
    struct Case {
        std::string script;
        std::vector<std::tuple<std::string, int, int>> want;   // name, finisher, delay
    };
    const Case cases[] = {
        {"", {}},
        {"hero-show-left|1|0", {{"HERO-SHOW-LEFT", 1, 0}}},
        {"HERO-SHOW-LEFT|1|0 :: TALK-SHOW-LEFT|0|0 :: HERO-HIDE-LEFT",
         {{"HERO-SHOW-LEFT", 1, 0}, {"TALK-SHOW-LEFT", 0, 0}, {"HERO-HIDE-LEFT", 1, 0}}},
        // Missing fields read 0, extra ones are ignored, names are trimmed.
        {" TALK-SHOW-BOTH |0|250|x|y :: BLOW|0 :: HERO-SHOWED-BOTH|0|0",
         {{"TALK-SHOW-BOTH", 0, 250}, {"BLOW", 0, 0}, {"HERO-SHOWED-BOTH", 1, 0}}},
        // A trailing separator leaves no empty command behind.
        {"HERO-SHOW-BOTH|0|0 :: ", {{"HERO-SHOW-BOTH", 1, 0}}},
        // Only " :: " with its spaces separates.
        {"A|0|0::B|0|0", {{"A", 1, 0}}},
        {"HERO-SHOW-LEFT|abc|-5 :: WAVE-HAT|1|100", {{"HERO-SHOW-LEFT", 0, -5}, {"WAVE-HAT", 1, 100}}},
    };
    for (const auto& c : cases) {
        const auto got = ParseDialogCommands(c.script);
        ASSERT_EQ(got.size(), c.want.size()) << c.script;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i]->typ, std::get<0>(c.want[i])) << c.script << " #" << i;
            EXPECT_EQ(got[i]->isFinisher, std::get<1>(c.want[i])) << c.script << " #" << i;
            EXPECT_EQ(got[i]->time, std::get<2>(c.want[i])) << c.script << " #" << i;
        }
    }
    // WAVE-HAT parses like any other command but is not known. The loader test shows such a
    // command waiting for a click.
    EXPECT_FALSE(TDialCom::IsKnown("WAVE-HAT"));
    EXPECT_TRUE(TDialCom::IsKnown("TALK-HIDE-RIGHT"));
}

// Screen names match case-insensitively through their aliases: HO and HIDDEN-OBJECT; M3, MATCH-3
// and M-3; GM and GNOME-GAME. Moments also match case-insensitively. An empty when, an empty or
// unknown screen, and level 0 never match.
TEST_F(DialogTest, ConditionsNameTheirScreenTheirLevelAndTheirMoment) {
    struct Case {
        std::string screen;
        TEkran* host;     // the screen the dialog is asked on
        int level, askedLevel;
        std::string when, moment;
        bool plays;
    };
    const Case cases[] = {
        {"HO", ho.get(), 3, 3, "BEGIN", "BEGIN", true},
        {"HIDDEN-OBJECT", ho.get(), 3, 3, "BEGIN", "BEGIN", true},
        {"hidden-object", ho.get(), 3, 3, "begin", "BEGIN", true},
        {"M3", m3.get(), 3, 3, "END", "END", true},
        {"MATCH-3", m3.get(), 3, 3, "END", "END", true},
        {"M-3", m3.get(), 3, 3, "END", "END", true},
        {"GM", gm.get(), 5, 5, "END", "END", true},
        {"GNOME-GAME", gm.get(), 5, 5, "end", "End", true},
        {"HO", gm.get(), 3, 3, "BEGIN", "BEGIN", false},      // another screen
        {"GM", ho.get(), 5, 5, "BEGIN", "BEGIN", false},
        {"MAP", ho.get(), 3, 3, "BEGIN", "BEGIN", false},     // the map names no screen
        {"MAPA", ho.get(), 3, 3, "BEGIN", "BEGIN", false},
        {"SALOON", ho.get(), 3, 3, "BEGIN", "BEGIN", false},
        {"", ho.get(), 3, 3, "BEGIN", "BEGIN", false},
        {"HO", ho.get(), 3, 4, "BEGIN", "BEGIN", false},      // another level
        {"HO", ho.get(), 0, 0, "BEGIN", "BEGIN", false},      // level 0 never plays
        {"HO", ho.get(), 3, 3, "BEGIN", "END", false},        // another moment
        {"HO", ho.get(), 3, 3, "", "BEGIN", false},
    };
    std::vector<DialogSpec> specs;
    for (size_t i = 0; i < std::size(cases); ++i)
        specs.push_back({int(100 + i), cases[i].when, cases[i].screen, cases[i].level, {{1, 0, 1, 0, "TALK-SHOW-LEFT|1|0"}}});
    Load(specs);
    // None is dropped, since each has a part.
    ASSERT_EQ(Dialogs.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(Dialogs[i]->cond.Check(c.host, c.askedLevel, c.moment), c.plays)
            << "screen '" << c.screen << "' level " << c.level << "/" << c.askedLevel << " when '" << c.when
            << "' asked '" << c.moment << "'";
    }
}

TEST_F(DialogTest, BadHeroesTextsAndCommandsLeaveSidesEmptyAndTheStoryGoesOn) {
    Load({{1, "BEGIN", "HO", 1,
           {{1, 99, 1, 2, "HERO-SHOW-BOTH|1|0 :: WAVE-HAT|1|0"},    // hero 99 is nobody
            {7, 2, 1, 40, "HERO-SHOW-BOTH|1|0"},                    // hero 7 has no picture; line 40 is past the end
            {0, 2, 1, 0, ""}}},
          {2, "BEGIN", "HO", 1, {}}});                               // no parts: left out
    // Dialog 2 has no parts and is left out when loading, so the only dialog left is dialog 1.
    ASSERT_EQ(Dialogs.size(), 1u) << "a dialog without parts has nothing to show";
    const auto& parts = Dialogs[0]->parts;
    ASSERT_EQ(parts.size(), 3u);
    ASSERT_TRUE(parts[0]->leftHero);
    EXPECT_FALSE(parts[0]->rightHero);
    // Left text 1 is the first line of the text file.
    EXPECT_EQ(parts[0]->leftTalk->text, "Howdy.");
    EXPECT_FALSE(parts[0]->rightTalk) << "a text is used only where a hero stands";
    ASSERT_TRUE(parts[1]->leftHero) << "a hero without a picture still stands, unseen";
    // Hero 7's picture was never written, so its image has width 0.
    EXPECT_EQ(ImgWidth(parts[1]->leftHero->img), 0);
    EXPECT_EQ(parts[1]->rightTalk->text, "(BEYOND TEXT ARRAY LENGTH!)");
    EXPECT_FALSE(parts[2]->leftTalk);

    // Played through: the unknown command and the empty part wait for a click each.
    int clicks = 0, quietUntil = 0;
    // A click is given only when the current part waits on WAVE-HAT or has no commands, and the
    // dialog has fully faded in. The 5-frame quiet window keeps one wait from getting a second
    // click before the first one lands.
    Play(Dialogs[0], *ho, [&] {
        auto p = DialogScreen->currDialog->CurrPart;
        const bool waiting = (p->waitCommand && p->waitCommand->typ == "WAVE-HAT") || p->Commands.empty();
        if (waiting && DialogScreen->dAlpha == 1 && hl::FramesPresented() > quietUntil) {
            ++clicks;
            quietUntil = hl::FramesPresented() + 5;
            ClickSoon();
        }
    });
    // Part 1 waits on WAVE-HAT and part 3 is empty. Part 2 ends on its finisher without a click.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(ho->updates, 0);
}

// Each case starts from reset program state and a new dialog screen, so nothing loaded by an
// earlier case remains. A cut-off or absurd dialogs file still leaves the three heroes. A broken
// heroes table leaves none.
TEST_F(DialogTest, BrokenFilesGiveAMessageAndNoDialogs) {
    struct Case {
        const char* heroes;
        const char* dialogs;
        size_t heroCount, dialogCount;
    };
    const Case cases[] = {
        {kHeroes, "dialogs {\n\ti = 2\n\tdialog1 {\n\t\tid = 1\n", 3, 0},     // cut off
        {kHeroes, "dialogs {\n\ti = 99999999\n}\n", 3, 0},                       // absurd count
        {"heroes { i = 2 hero1 { id = ", "", 0, 0},                             // both broken
        {"heroes {\n\ti = -4\n}\n", nullptr, 0, 0},                            // no dialogs file at all
    };
    for (const auto& c : cases) {
        ResetProgramState();
        Write("data/heroes.txt", c.heroes);
        if (c.dialogs)
            Write("data/dialogs.txt", c.dialogs);
        else
            fs::remove(root + "data/dialogs.txt");
        const size_t boxes = hl::MessageBoxes().size();
        DialogScreen = std::make_shared<TDialogScreen>();
        DialogScreen->setup();
        EXPECT_EQ(DialogHeroes.size(), c.heroCount) << c.heroes;
        EXPECT_EQ(Dialogs.size(), c.dialogCount) << (c.dialogs ? c.dialogs : "(missing)");
        EXPECT_EQ(hl::MessageBoxes().size(), boxes) << "a broken story file is no reason to stop the player";
        TEkran host;
        ActProfile = profile;
        // With no dialogs loaded, nothing is shown on any screen.
        EXPECT_FALSE(TryShowDialog(host, 1, "BEGIN"));
    }
}

TEST_F(DialogTest, HeroesSlideInThenTheBubbleWaitsForAClickThenTheyLeave) {
    Load({{1, "BEGIN", "HO", 1, {{1, 0, 2, 0, "HERO-SHOW-LEFT|1|0 :: TALK-SHOW-LEFT|0|0 :: HERO-HIDE-LEFT"}}}});
    auto part = Dialogs[0]->parts[0];
    float maxPerBeforeTalk = 0;
    int talkFullFrames = 0, clickFrame = -1;
    bool talkBeforeRest = false;
    Play(Dialogs[0], *ho, [&] {
        // Records how far the hero slid before the bubble started. It must reach 1 first.
        if (!part->leftTalk->isStarted) maxPerBeforeTalk = std::max(maxPerBeforeTalk, part->leftPer);
        // A bubble that started while the hero was still sliding toward rest would set this.
        if (part->leftTalk->isStarted && part->leftPer < 1 && part->dLeftPer == 1) talkBeforeRest = true;
        // Frames with the bubble fully shown are counted until the 30th, which clicks. After that,
        // clickFrame stops the count.
        if (part->leftTalk->alpha == 1 && clickFrame < 0) {
            // The bubble stays until the player answers it.
            if (++talkFullFrames == 30) {
                clickFrame = hl::FramesPresented();
                ClickSoon();
            }
        }
    });
    EXPECT_EQ(maxPerBeforeTalk, 1.f) << "the hero reaches the rest before the bubble opens";
    EXPECT_FALSE(talkBeforeRest);
    EXPECT_EQ(talkFullFrames, 30) << "the bubble waited for the click";
    // HERO-HIDE-LEFT is the last command, so it is a finisher and runs to leftPer 0 on its own.
    EXPECT_EQ(part->leftPer, 0.f) << "the last command slid the hero out";
    // CurrCommand ends at 3 or more, past all three commands.
    EXPECT_GE(part->CurrCommand, 3);
    // The host was drawn behind every frame and never moved on.
    EXPECT_EQ(ho->updates, 0);
    EXPECT_GT(ho->draws, 60);
}

TEST_F(DialogTest, FinishersRunADialogToItsEndWithoutAClickAndAClickSkipsADelay) {
    // Part 1 shows and hides both heroes with finishers only, so it needs no click.
    Load({{1, "BEGIN", "HO", 1,
           {{1, 2, 0, 0, "HERO-SHOW-BOTH|1|0 :: HERO-HIDE-BOTH|1|0"},
            {1, 2, 0, 0, "HERO-SHOWED-RIGHT|1|0 :: TALK-SHOW-BOTH|1|0 :: HERO-HIDE-RIGHT"}}},
          {2, "BEGIN", "HO", 1, {{1, 0, 0, 0, "HERO-SHOW-LEFT|0|60000 :: HERO-HIDE-BOTH|1|0"}}}});
    // The second part's talks do not exist, so TALK-SHOW-BOTH would wait for
    // a click; one click there is all this dialog needs.
    int clicks = 0;
    float rightPerInPart2 = 0;
    Play(Dialogs[0], *ho, [&] {
        auto p = DialogScreen->currDialog->CurrPart;
        // The current part is told apart by comparing it with the shared part pointer.
        if (p == Dialogs[0]->parts[1]) {
            rightPerInPart2 = std::max(rightPerInPart2, p->rightPer);
            // Command 1 of part 2 is TALK-SHOW-BOTH, the only step in this dialog that waits.
            if (p->CurrCommand == 1 && clicks == 0) {
                ++clicks;
                ClickSoon();
            }
        }
    });
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rightPerInPart2, 1.f) << "a hero who stays is at rest at once";

    // A click during the minute-long delay skips that command: the hero never comes.
    float maxLeft = 0;
    int frames = 0;
    // This dialog's first command has finisher 0 and a delay of 60000.
    Play(Dialogs[1], *ho, [&] {
        maxLeft = std::max(maxLeft, Dialogs[1]->parts[0]->leftPer);
        if (++frames == 10) ClickSoon();
    });
    EXPECT_EQ(maxLeft, 0.f);
    // The dialog ends within 60 frames, not after the delay.
    EXPECT_LT(frames, 60);
}

TEST_F(DialogTest, AClickLeftOverFromTheHostDoesNotSkipTheFirstCommand) {
    Load({{1, "BEGIN", "HO", 1, {{1, 0, 1, 0, "HERO-SHOW-LEFT|1|0 :: TALK-SHOW-LEFT|0|0"}}}});
    // The leftover click is set on the shared mouse before the dialog starts.
    Mouse->leftPressed = 1;   // the host's last frame ended with a click
    DialogScreen->SetDialog(Dialogs[0]);
    // The first command is still current and its target is set, so SetDialog did not let the
    // leftover click skip it.
    EXPECT_EQ(Dialogs[0]->CurrPart->CurrCommand, 0);
    EXPECT_EQ(Dialogs[0]->CurrPart->dLeftPer, 1.f);
}

TEST_F(DialogTest, EachDialogPlaysOncePerPlayerAndIsRememberedAcrossASave) {
    const std::string part = "HERO-SHOW-LEFT|1|0 :: HERO-HIDE-LEFT|1|0";
    Load({{10, "BEGIN", "HO", 1, {{1, 0, 0, 0, part}}},
          {11, "BEGIN", "HO", 1, {{1, 0, 0, 0, part}}},   // matches the same call
          {12, "END", "GM", 1, {{1, 0, 0, 0, part}}}});
    // Profiles are saved and loaded under a temporary user folder for this test only.
    TScopedValue<std::string> user(UserDir, dir.str() + "/user");
    fs::create_directories(UserDir + "/Profiles");
    // The test sets this rule itself. A saved id is kept only if the loaded story has it, and
    // every id is kept when no dialogs were read.
    QuestHooks.dialogExists = [](int32_t id) { return Dialogs.empty() || GetDialog(id) != nullptr; };

    // Checks that a true result adds exactly one id, and returns that id. It returns 0 when
    // nothing played.
    auto played = [&](TEkran& host, const char* when) {
        const auto before = profile->ShowedDialogs;
        const bool r = TryShowDialog(host, 1, when);
        EXPECT_EQ(r, profile->ShowedDialogs.size() == before.size() + 1);
        return r ? profile->ShowedDialogs.back() : 0;
    };
    EXPECT_EQ(played(*ho, "BEGIN"), 10);
    // Each call shows only one dialog, even when two match.
    EXPECT_EQ(played(*ho, "BEGIN"), 11) << "the next matching dialog in file order";
    EXPECT_EQ(played(*ho, "BEGIN"), 0);
    // Dialog 12 is for END on the gunfight screen, so BEGIN there finds nothing.
    EXPECT_EQ(played(*gm, "BEGIN"), 0);

    // Saved with a dialog id the story no longer has: it is dropped on loading.
    profile->ShowedDialogs.push_back(999);
    // The saved list is 10, 11 and 999. Dialog 12 has not been shown yet.
    profile->save(0);
    auto again = LoadProfile(profile->GetMyId());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ShowedDialogs, (std::vector<int32_t>{10, 11}));
    ActProfile = again;
    EXPECT_FALSE(TryShowDialog(*ho, 1, "BEGIN"));
    // The lower-case moment still matches dialog 12's END, which was never shown.
    EXPECT_TRUE(TryShowDialog(*gm, 1, "end"));

    // With no dialogs read (a broken file) every remembered id is kept.
    Dialogs.clear();
    auto keep = LoadProfile(profile->GetMyId());
    // With Dialogs empty the hook keeps all three saved ids, 999 included.
    EXPECT_EQ(keep->ShowedDialogs.size(), 3u);
}

TEST_F(DialogTest, EditModeWritesTheHeroTableBackRenumbered) {
    Load({{1, "BEGIN", "HO", 1, {{1, 0, 1, 0, "HERO-SHOW-LEFT|0|0 :: WAVE-HAT"}}}});
    // The renumbering follows table position, not hero ids.
    DialogHeroes.erase(DialogHeroes.begin());   // hero 1 gone: 2 and 7 become hero1 and hero2
    DialogHeroes[0]->leftX = 222;
    // Edit mode is on only while this test runs.
    TScopedValue<int> edit(EditionMode, 1);
    // n counts this Play's frames. S is held from frame 5 to frame 8, and the clicks at frames 20
    // and 40 let the dialog end.
    Play(Dialogs[0], *ho, [&, n = 0]() mutable {
        if (++n == 5) hl::KeyPress(plat::KEY_S, hl::FramesPresented() + 1);
        if (n == 8) hl::KeyRelease(plat::KEY_S, hl::FramesPresented() + 1);
        if (n == 20 || n == 40) ClickSoon();
    });
    TRCMFile f;
    ASSERT_TRUE(f.Load(root + "data/heroes.txt"));
    // The table is read back from disk. Its count and ids show the erased hero gone and the rest
    // renumbered.
    EXPECT_EQ(f.getFloat("heroes::i"), 2.f);
    EXPECT_EQ(f.getFloat("heroes::hero1::id"), 2.f);
    // Index 0 of left is the x value changed above.
    EXPECT_EQ(f.getFloat("heroes::hero1::left", 0), 222.f);
    EXPECT_EQ(f.getString("heroes::hero2::gfx"), "gfx/heroes/not-drawn-yet.png");
    EXPECT_EQ(f.getFloat("heroes::hero2::handleReverse", 1), 4.f);
    const std::string text = f._txt;
    // Each find returns the first occurrence in the raw text. The order of hero1's keys is what is
    // checked.
    EXPECT_LT(text.find("\tid"), text.find("gfx")) << "keys keep the order of the table";
    EXPECT_LT(text.find("handleNormal"), text.find("handleReverse"));
    EXPECT_LT(text.find("handleReverse"), text.find("left"));
    EXPECT_LT(text.find("left"), text.find("right"));
}
