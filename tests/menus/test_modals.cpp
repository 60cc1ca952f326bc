// The modal screens on the built game folder: name entry with scripted typing,
// the pause screen's four ways out, the question and the continue choice.
#include <filesystem>

#include "app/menu_wiring.h"
#include "menu_support.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {

// A screen that paints itself one flat colour: what the veil and the fades
// darken is easy to read back.
class TSolidScreen : public TEkran {
public:
    // Covers the area from x = -200, 1424 wide and 768 high, in (200, 100, 50) with plain alpha
    // blending. The tests read pixel (20, 20) back: red near 200 and green near 100 mean nothing
    // darkens it any more, and all black means a fade to black has finished.
    void draw() override {
        plat::SetColor(200, 100, 50);
        plat::SetAlpha(1);
        plat::SetBlend(plat::ALPHABLEND);
        plat::DrawRect(-200, 0, 1424, 768);
        // Puts the colour back to white so that whatever draws after this screen is not tinted
        // orange.
        plat::SetColor(255, 255, 255);
    }
};

}  // namespace

// ---------------------------------------------------------------- name entry

class EnterTextTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        EnterText = std::make_shared<TEnterText>();
        EnterText->setup();
        LoadQueuedResources();   // its buttons' pictures are queued
        // Done after LoadQueuedResources, so the name entry is connected once its pictures are
        // loaded.
        ConnectMenusToProfiles();
    }
    // Runs the entry with `typed` arriving while it is still fading in.
    std::string Run(const std::string& typed, const std::string& initial = "") {
        // Typing is queued two frames after the current one, so it arrives while the entry is
        // still fading in. The entry opens with an empty hint and a zero last argument; mainloop
        // returns the accepted name, or an empty string when the entry is left without one.
        hl::TypeText(typed, hl::FramesPresented() + 2);
        Deadline limit(200, "name entry: " + typed);
        return EnterText->mainloop(nullptr, initial, "", 0);
    }
};

TEST_F(EnterTextTest, TypedCharactersAreUpperCasedFilteredAndLimited) {
    struct Case {
        std::string typed, expected;
    };
    const std::string allForbidden = "\"{}()[]+-= *!@#$%^&\\/?<>.,:;'";
    // Checks that the escaped quote and backslash each count as one character, and that the space
    // is included, so the forbidden list is exactly the 29 characters intended.
    ASSERT_EQ(allForbidden.size(), 29u);
    // The name holds at most 15 characters. Of the 17 letters a to q, only A to O are kept, and
    // further letters are dropped rather than replacing the last one. A backspace then frees the
    // 15th place, so z becomes the final Z. Backspaces on an empty entry do nothing.
    const Case cases[] = {
        {"abc\r", "ABC"},
        {"a b.c/d\r", "ABCD"},
        // Nothing gets in; Enter on the empty entry does nothing; Escape leaves.
        {allForbidden + "\r\x1b", ""},
        {"abcdefghijklmnopq\r", "ABCDEFGHIJKLMNO"},
        {"abcdefghijklmnopq\x08z\r", "ABCDEFGHIJKLMNZ"},
        {"\x08\x08hi\r", "HI"},
        {"\xc3\xa9_9\r", "\xc3\x89_9"},   // é -> É; underscore and digits stay
        {"\tx\r", "X"},                   // control codes never enter a name
    };
    // The same entry object runs every case, so each row also checks that the previous run left no
    // text behind.
    for (const auto& c : cases) EXPECT_EQ(Run(c.typed), c.expected) << "typed: " << c.typed;
}

TEST_F(EnterTextTest, EnterAcceptsAtOnceAndEscapeFadesOutIn20Frames) {
    // Enter: the screen is gone at the end of the frame that read it.
    Deadline limit(300, "enter and escape");
    int base = hl::FramesPresented();
    hl::TypeText("abc", base + 2);
    // Enter is queued well after the typed text, so it arrives once the fade-in is over.
    hl::KeyPress(plat::KEY_ENTER, base + 40);
    EXPECT_EQ(EnterText->mainloop(nullptr, "", "", 0), "ABC");
    // Exactly one frame is presented after the frame the key was queued for. No fade-out frames
    // follow an accepted name.
    EXPECT_EQ(hl::FramesPresented(), base + 41);

    // Escape: the text is dropped and the screen fades out over 20 frames.
    base = hl::FramesPresented();
    hl::KeyPress(plat::KEY_ESCAPE, base + 30);
    // The entry opens on "RENAMED", yet Escape returns an empty string: the starting text is
    // dropped as well as any typing.
    EXPECT_EQ(EnterText->mainloop(nullptr, "RENAMED", "", 0), "");
    // Counted from the frame after the key. A fade of 20 frames is allowed to be off by one in
    // either direction.
    const int after = hl::FramesPresented() - (base + 31);
    EXPECT_GE(after, 19);
    EXPECT_LE(after, 21);
}

TEST_F(EnterTextTest, ExistingNameShowsTheWarningAndEnterDoesNothing) {
    ProfileManager = std::make_shared<TProfileManager>();
    // Marks the manager as loaded, the flag that setup sets, without reading any list from disk.
    ProfileManager->loadedOnce = 1;
    ASSERT_NE(ProfileManager->CreateNewProfile("Bob"), nullptr);
    auto ok = std::dynamic_pointer_cast<TSEButton>(EnterText->GetElementByName("ok"));
    ASSERT_NE(ok, nullptr);

    Deadline limit(200, "duplicate name");
    int base = hl::FramesPresented();
    hl::TypeText("bob\r", base + 2);
    int redWhileDuplicate = -1, redAfterChange = -1, okVisible = -1, exists = -1;
    // By frame base + 40, "bob" and its Enter have been handled. The Enter was refused, so the
    // loop is still running, and these reads show the state while the name is a duplicate.
    hl::AtFrame(base + 40, [&] {
        exists = EnterText->exists;
        okVisible = ok->visible;
        // Counts red pixels over the band under the field, where the warning is drawn.
        redWhileDuplicate = RedPixels(200, 245, 840, 300);
        // Changing the name lifts the refusal.
        hl::TypeText("\x08y", hl::FramesPresented());
    });
    // Six frames after the backspace and y, "BOY" is no longer taken, so the warning should be
    // gone and the queued Enter is accepted.
    hl::AtFrame(base + 46, [&] {
        redAfterChange = RedPixels(200, 245, 840, 300);
        hl::TypeText("\r", hl::FramesPresented());
    });
    EXPECT_EQ(EnterText->mainloop(nullptr, "", "", 0), "BOY");
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(okVisible, 0);
    EXPECT_GT(redWhileDuplicate, 50) << "the warning is drawn in red";
    EXPECT_EQ(redAfterChange, 0);
    // Once the name was changed, the flag is left cleared and does not remain from the refused
    // attempt.
    EXPECT_EQ(EnterText->exists, 0);
}

TEST_F(EnterTextTest, RenamingOpensOnTheOwnNameWithoutAWarning) {
    ProfileManager = std::make_shared<TProfileManager>();
    ProfileManager->loadedOnce = 1;
    ASSERT_NE(ProfileManager->CreateNewProfile("BOB"), nullptr);
    ASSERT_NE(ProfileManager->CreateNewProfile("ANNIE"), nullptr);
    auto ok = std::dynamic_pointer_cast<TSEButton>(EnterText->GetElementByName("ok"));
    ASSERT_NE(ok, nullptr);
    Deadline limit(200, "rename");
    int base = hl::FramesPresented();
    int existsAtStart = -1, okAtStart = -1, existsOnBob = -1;
    // At frame base + 5 the entry shows ANNIE, a stored profile. The flag is read here to show
    // that the starting name does not count as taken.
    hl::AtFrame(base + 5, [&] {
        existsAtStart = EnterText->exists;
        okAtStart = ok->visible;
    });
    // Another player's name is still refused; one's own, in any case, is not.
    hl::TypeText("\x08\x08\x08\x08\x08" "bob", base + 25);
    hl::AtFrame(base + 40, [&] { existsOnBob = EnterText->exists; });
    // Three backspaces clear BOB. Typing the starting name again in lower case is accepted, so the
    // comparison with the own name ignores letter case.
    hl::TypeText("\x08\x08\x08" "annie\r", base + 42);
    EXPECT_EQ(EnterText->mainloop(nullptr, "ANNIE", "", 0), "ANNIE");
    EXPECT_EQ(existsAtStart, 0);
    EXPECT_EQ(okAtStart, 1);
    EXPECT_EQ(existsOnBob, 1);
}

TEST_F(EnterTextTest, WideNamesStopAtTheEdgeOfTheLine) {
    for (const char* typed : {"WWWWWWWWWWWWWWW\r", "MMMMMMMMMMMMMMM\r"}) {
        // The frame just before Enter, for a look at the name in its box.
        hl::AtFrame(hl::FramesPresented() + 34, [] {
            hl::SavePresentedFrame(std::string(DUSTRIDER_BUILD_DIR) + "/frames/menus-enter-wide-name.png");
        });
        const std::string name = Run(typed);
        EXPECT_FALSE(name.empty());
        EXPECT_LT(name.size(), 15u) << "a full-width name would overflow the line";
        plat::SetFont(EnterText->font);
        // Width is cut to a whole number and the name centred on x = 500, matching the arithmetic
        // the test expects from the drawing.
        const float w = float(int(plat::TextWidth(name)));
        const float left = float(500 - int(w) / 2);
        EXPECT_GE(left, TEnterText::kFieldLeft) << name;
        // There must be room for at least one more letter of A's width between the name's right
        // edge and the field's right edge.
        EXPECT_LE(left + w + plat::TextWidth("A"), TEnterText::kFieldRight) << name;
    }
    // Narrow letters still get all fifteen.
    EXPECT_EQ(Run("iiiiiiiiiiiiiiiii\r"), "IIIIIIIIIIIIIII");
}

// ---------------------------------------------------------------- pause

class PauseTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        PauseGame = std::make_shared<TPauseGame>();
        PauseGame->setup();
        ConnectMenusToProfiles();
    }
};

TEST_F(PauseTest, EachWayOutReturnsItsIdWithItsFade) {
    struct Case {
        const char* button;
        int result;
        // The sinking panel and the fade to black are told apart below by the fade value and by
        // the colour left on the paused screen.
        bool black;   // leaves through a fade to black (else the panel sinks)
    };
    const Case cases[] = {
        {"RESUME", 0, false},
        {"MAP", ScreenMap, false},
        {"RESTART", QuestRestartLevel, true},
        {"EXIT", ScreenMainMenu, true},
    };
    // One paused screen serves all four cases; only the pause panel's state changes between them.
    TSolidScreen paused;
    for (const auto& c : cases) {
        float x = 0, y = 0;
        ButtonPos(*PauseGame, c.button, x, y);
        const int base = hl::FramesPresented();
        ClickAt(x, y, base + 30);   // released on base + 32: handled after the frame base + 33
        Deadline limit(200, c.button);
        // The paused screen is drawn behind the panel on each frame, which is why its pixel can
        // show the veil or the fade.
        EXPECT_EQ(PauseGame->mainLoop(&paused), c.result) << c.button;
        const int after = hl::FramesPresented() - (base + 33);
        EXPECT_GE(after, 19) << c.button;
        EXPECT_LE(after, 21) << c.button;
        const Rgb px = Pixel(20, 20);   // the paused screen, away from the panel
        // RESTART and EXIT end on full black. RESUME and MAP end with the panel fully sunk and no
        // veil over the paused screen.
        if (c.black) {
            EXPECT_EQ(PauseGame->fade, 1.f) << c.button;
            EXPECT_EQ(px.r + px.g + px.b, 0) << c.button;
        } else {
            EXPECT_EQ(PauseGame->fade, 0.f) << c.button;
            EXPECT_EQ(PauseGame->showPer, 0.f) << c.button;
            EXPECT_NEAR(px.r, 200, 2) << c.button;   // no veil, no darkening left
            EXPECT_NEAR(px.g, 100, 2) << c.button;
        }
    }
}

TEST_F(PauseTest, EscapeOrEnterResumesButAnEarlierEscapeDoesNot) {
    TSolidScreen paused;
    for (int key : {plat::KEY_ESCAPE, plat::KEY_ENTER}) {
        // Queued with no frame, before mainLoop starts. The loop must ignore a key already down or
        // released at opening; otherwise this pair would resume at once and the 20-frame check
        // would fail.
        hl::KeyPress(key);   // pressed before the pause opened: not an answer
        hl::KeyRelease(key);
        const int base = hl::FramesPresented();
        hl::KeyPress(key, base + 30);
        hl::KeyRelease(key, base + 31);
        Deadline limit(200, "pause keys");
        EXPECT_EQ(PauseGame->mainLoop(&paused), 0);
        const int after = hl::FramesPresented() - (base + 31);
        EXPECT_GE(after, 19) << key;
        EXPECT_LE(after, 21) << key;
    }
}

TEST_F(PauseTest, OpeningSavesEveryProfileEvenWhenResumedAtOnce) {
    ProfileManager = std::make_shared<TProfileManager>();
    // Real setup, unlike the name-entry tests, so the list path and both players come from this
    // manager.
    ProfileManager->setup();
    ASSERT_NE(ProfileManager->CreateNewProfile("ANNIE"), nullptr);
    ASSERT_NE(ProfileManager->CreateNewProfile("BEN"), nullptr);
    const std::string annie = ProfileFolder(ProfileIdOf("ANNIE")) + "/profile.dat";
    const std::string ben = ProfileFolder(ProfileIdOf("BEN")) + "/profile.dat";
    ASSERT_FALSE(fs::exists(annie));
    ASSERT_FALSE(fs::exists(ben));

    bool savedBeforeFirstFrame = false;
    // Checked on the first frame presented: both profile files must already exist, so saving
    // happens when the pause opens and not when it is left.
    hl::AtFrame(hl::FramesPresented() + 1, [&] { savedBeforeFirstFrame = fs::exists(annie) && fs::exists(ben); });
    float x = 0, y = 0;
    ButtonPos(*PauseGame, "RESUME", x, y);
    // Frame 25 is the first on which the panel is fully shown; resuming then still must not skip
    // the save made on opening.
    ClickAt(x, y, hl::FramesPresented() + 25);   // as soon as the panel stands
    Deadline limit(200, "pause resume");
    TSolidScreen paused;
    EXPECT_EQ(PauseGame->mainLoop(&paused), 0);
    EXPECT_TRUE(savedBeforeFirstFrame);
    // The list file is written together with the profiles.
    EXPECT_TRUE(fs::exists(ProfileManager->ListPath()));
}

// ---------------------------------------------------------------- question and continue choice

class QuestionTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        PopUp = std::make_shared<TPopUp>();
        PopUp->setup();
    }
};

TEST_F(QuestionTest, AnswersAfterThePanelHasSlidAway) {
    TSolidScreen caller;
    for (const char* button : {"Ok", "Cancel"}) {
        float x = 0, y = 0;
        ButtonPos(*PopUp, button, x, y);
        const int base = hl::FramesPresented();
        // The first click is answered; the second one, three frames later, lands while the panel
        // slides away and must not change the answer.
        ClickAt(x, y, base + 30);
        // A second click while it slides away changes nothing.
        float ox = 0, oy = 0;
        // Aims the second click at the opposite button, so that if it were accepted the answer
        // would flip.
        ButtonPos(*PopUp, std::string(button) == "Ok" ? "Cancel" : "Ok", ox, oy);
        ClickAt(ox, oy, base + 33);
        Deadline limit(200, button);
        // PopUpAsk returns 1 for Ok and 0 for Cancel, and only after the slide-out has finished.
        const int answer = PopUpAsk(&caller, "Do you really want to leave?");
        EXPECT_EQ(answer, std::string(button) == "Ok" ? 1 : 0) << button;
        const int after = hl::FramesPresented() - (base + 33);
        EXPECT_GE(after, 19) << button;
        EXPECT_LE(after, 21) << button;
        EXPECT_NEAR(Pixel(20, 20).r, 200, 2) << "the caller shows again, without the veil";
    }
}

TEST_F(QuestionTest, EscapeCancelsAndEnterConfirms) {
    struct Case { int key; int answer; };
    for (Case c : {Case{plat::KEY_ESCAPE, 0}, Case{plat::KEY_ENTER, 1}}) {
        hl::KeyPress(c.key, hl::FramesPresented() + 30);
        // Both frame numbers are computed before PopUpAsk starts, so the release follows the press
        // by exactly one frame.
        hl::KeyRelease(c.key, hl::FramesPresented() + 31);
        Deadline limit(200, "question keys");
        // No caller screen here: with nullptr nothing is drawn behind the question.
        EXPECT_EQ(PopUpAsk(nullptr, "Leave?"), c.answer) << c.key;
    }
}

TEST_F(QuestionTest, TheQuestionIsCentredOnThePanel) {
    PopUp->text = "Do you really want to leave?";
    // CountTextSizes works out where the text goes and stores the top in drawY.
    PopUp->CountTextSizes();
    plat::SetFont(PopUp->font);
    const int lineH = int(plat::TextHeight("A")) + 1;
    const int h = DrawTextArea(PopUp->text, -1000, -1000, 340, "CENTER", -1, PopUp->font, 1);
    EXPECT_EQ(h % lineH, 0);
    // The text is centred on y = 370: for h = 40, drawY = 370 - 20 = 350.
    EXPECT_EQ(PopUp->drawY, 370 - h / 2);
}

class ContinueTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        LoadSharedPictures();
        MainMenu = std::make_shared<TMainMenu>();
        // SetupForLoadingScreen runs before setup, the order this fixture uses.
        MainMenu->SetupForLoadingScreen();
        MainMenu->setup();
        PopUp = std::make_shared<TPopUp>();
        PopUp->setup();
        ContinueGame = std::make_shared<TContinueGame>();
        ContinueGame->setup();
        // Called last because the setups above queue the pictures that it loads.
        LoadQueuedResources();   // the continue panel is queued
    }
};

TEST_F(ContinueTest, BackContinueAndConfirmedNewStory) {
    // The menu behind is costly to draw; long frames keep the run short
    // (every slide then takes 4 frames).
    hl::SetFrameMs(100);
    float bx = 0, by = 0, cx = 0, cy = 0, nx = 0, ny = 0, okx = 0, oky = 0, cax = 0, cay = 0;
    ButtonPos(*ContinueGame, "Back", bx, by);
    ButtonPos(*ContinueGame, "Continue", cx, cy);
    ButtonPos(*ContinueGame, "New", nx, ny);
    ButtonPos(*PopUp, "Ok", okx, oky);
    ButtonPos(*PopUp, "Cancel", cax, cay);

    // The main menu's fade is cleared before each exit, so the checks after the loop show what
    // that exit alone did to it.
    MainMenu->fade = MainMenu->dFade = 0;
    ClickAt(bx, by, hl::FramesPresented() + 8);
    {
        Deadline limit(40, "continue: back");
        EXPECT_EQ(ContinueGame->mainloop(), 0);
    }
    // Back returns 0 and leaves the main menu's fade target untouched.
    EXPECT_EQ(MainMenu->dFade, 0.f) << "back: the menu goes on";

    ClickAt(cx, cy, hl::FramesPresented() + 8);
    {
        Deadline limit(40, "continue: continue");
        EXPECT_EQ(ContinueGame->mainloop(), QuestContinue);
    }
    EXPECT_EQ(ContinueGame->fade, 1.f);
    // Continue sets the menu's fade and its target to full on the spot, with no extra frame to
    // fade it.
    EXPECT_EQ(MainMenu->fade, 1.f) << "the menu leaves without another frame";
    EXPECT_EQ(MainMenu->dFade, 1.f);

    // New: Cancel in the question keeps the panel; Ok starts the story.
    MainMenu->fade = MainMenu->dFade = 0;
    const int base = hl::FramesPresented();
    // First visit: New at +8 opens the question, and Cancel at +20 answers it.
    ClickAt(nx, ny, base + 8);
    ClickAt(cax, cay, base + 20);
    float showAfterCancel = -1;
    // At +32, after Cancel, the continue panel must still be fully shown rather than sliding out.
    hl::AtFrame(base + 32, [&] { showAfterCancel = ContinueGame->showPer; });
    // Second visit: New at +34 asks again, and Ok at +46 confirms, so the loop returns
    // QuestStartNew.
    ClickAt(nx, ny, base + 34);
    ClickAt(okx, oky, base + 46);
    Deadline limit(80, "continue: new");
    EXPECT_EQ(ContinueGame->mainloop(), QuestStartNew);
    EXPECT_EQ(showAfterCancel, 1.f);
    EXPECT_EQ(MainMenu->dFade, 1.f);
}

TEST_F(ContinueTest, EscapeGoesBackAndEnterContinues) {
    hl::SetFrameMs(100);
    struct Case { int key; int result; };
    for (Case c : {Case{plat::KEY_ESCAPE, 0}, Case{plat::KEY_ENTER, QuestContinue}}) {
        // Reset for each key so that Escape's case does not see Enter's fade or the reverse.
        MainMenu->fade = MainMenu->dFade = 0;
        hl::KeyPress(c.key, hl::FramesPresented() + 8);
        hl::KeyRelease(c.key, hl::FramesPresented() + 9);
        Deadline limit(40, "continue keys");
        EXPECT_EQ(ContinueGame->mainloop(), c.result) << c.key;
    }
}
