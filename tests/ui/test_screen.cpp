// The screen base: animated levels, fades, shared pictures, the developer
// reload, and two small screens of our own run through the frame contract
// with scripted input.
#include <cmath>
#include <fstream>
#include <functional>

#include "core/sound.h"
#include "ui_support.h"

namespace hl = plat::headless;

namespace {

// A full screen in the conventional shape: comes out of black, asks Yes or
// No, and leaves through the exit fade with the answer's screen id.
class TTestAsk : public TEkran {
public:
    int updates = 0;
    std::function<void(TTestAsk&)> afterFlip;   // the test's eyes, once per frame

    void setup() override { LoadScreenElements("gfx/gui/test/screen.dat", 0, 0); }
    void update() override {
        FrameUpdate();
        updates++;
        _updateFade();
        _updateAlpha();
        _updateGui();
    }
    void draw() override {
        _drawElementsLayer(0, 0);
        _drawGui();
        _drawFade();
    }
    void goTo(int id) {
        wynik = id;
        FadeDown(0);
    }
    void _updateControl() override {
        if (dFade == 1) return;   // already leaving
        if (isButtonClicked("Yes")) goTo(ScreenMap);
        if (isButtonClicked("No")) goTo(ScreenMainMenu);
    }
    int mainLoop() {
        wynik = 0;
        FadeUp(1);
        _prepareDraw();
        _prepareDelta();
        do {
            plat::Cls();
            update();
            draw();
            FrameFlip();
            if (afterFlip) afterFlip(*this);
            _updateControl();
        } while (!(fade == 1 && dFade == 1));
        return wynik;
    }
};

// A modal question: draws its caller frozen behind a dark panel, fades its
// own elements in and out by alpha, and leaves its answer in wynik.
class TTestModal : public TEkran {
public:
    std::function<void(TTestModal&)> afterFlip;

    void setup() override { LoadScreenElements("gfx/gui/test/modal.dat", 0, 0); }
    void update() override {
        FrameUpdate();
        _updateAlpha();
        _updateScreenElements();
    }
    void draw() override {
        plat::SetColor(0, 0, 0);
        plat::SetAlpha(0.5f * alpha);
        plat::DrawRect(0, 540, 1024, 160);
        SetLayerAlpha(0, alpha);
        _drawElementsLayer(0, 0);
    }
    void _updateControl() override {
        if (dAlpha == 0) return;
        if (isButtonClicked("Yes")) wynik = 1, dAlpha = 0;
        if (isButtonClicked("No")) wynik = 2, dAlpha = 0;
    }
    int mainLoop(TEkran& caller) {
        wynik = 0;
        alpha = 0;
        dAlpha = 1;
        _prepareDelta();
        do {
            plat::Cls();
            update();
            caller.draw();   // frozen: drawn, never updated
            draw();
            FrameFlip();
            if (afterFlip) afterFlip(*this);
            _updateControl();
        } while (!(alpha == 0 && dAlpha == 0));
        return wynik;
    }
};

// Scripts a click (move, press, release on consecutive frames) from frame `at`.
void ScriptClick(float x, float y, int at) {
    hl::MouseMoveTo(x, y, at);
    hl::MousePress(1, at + 1);
    hl::MouseRelease(1, at + 2);
}

}  // namespace

class ScreenTest : public UiGameTest {};

TEST_F(ScreenTest, LevelsStepTowardTheirTargetsAndStop) {
    TEkran s;
    FrameDelta = 1;
    s.fade = 0.98f;
    s.dFade = 1;
    s._updateFade();
    EXPECT_EQ(s.fade, 1.f);   // not 1.03
    s._updateFade();
    EXPECT_EQ(s.fade, 1.f);

    s.FadeMe(0, 1);   // jump to black, then fade in
    EXPECT_EQ(s.fade, 1.f);
    EXPECT_EQ(s.dFade, 0.f);
    s.fade = 0.4f;
    s.FadeMe(1, -514);   // to black from where it stands
    EXPECT_EQ(s.fade, 0.4f);
    EXPECT_EQ(s.dFade, 1.f);
    s.Fade2Me(0.5f, -514);
    EXPECT_EQ(s.fade2, 0.f);
    EXPECT_EQ(s.dFade2, 0.5f);
    s.FadeDown(1);
    EXPECT_EQ(s.fade, 0.f);
    s.FadeUp(0);
    EXPECT_EQ(s.fade, 0.f);
    EXPECT_EQ(s.dFade, 0.f);
    s.Fade2Down(0);
    s._updateFade2();
    EXPECT_FLOAT_EQ(s.fade2, 0.05f);

    FrameDelta = 2;
    s.dAlpha = 0;
    s.dGreyA = 1;
    s._updateAlpha();
    EXPECT_FLOAT_EQ(s.alpha, 0.9f);
    EXPECT_FLOAT_EQ(s.greyA, 0.02f);
    s.dPer = -1;
    s.pSpeed = 0.3f;
    s._updatePer();
    s._updatePer();
    EXPECT_FLOAT_EQ(s.per, -1);

    s.CounterSize = 400;
    EXPECT_NEAR(s.CountY(0.5f), 400 - 400 * std::sin(M_PI / 4), 1e-3);
    EXPECT_FLOAT_EQ(s.CountY(0), 400);
    EXPECT_NEAR(s.CountY(1), 0, 1e-4);
}

TEST_F(ScreenTest, LayersAreOneBasedInTheFileAndDrawWithAFreshState) {
    LoadStartupUi();
    TEkran s;
    s.LoadScreenElements("gfx/gui/test/screen.dat", 0, 0);
    // Whatever the caller left set, the layer draws white, opaque, unscaled.
    plat::SetColor(255, 0, 0);
    plat::SetAlpha(0.2f);
    plat::SetScale(3, 3);
    plat::SetRotation(45);
    s._drawElementsLayer(0, 10);   // layer 1 of the file, moved down by 10
    plat::Flip();
    EXPECT_EQ(PixelAt(500, 200).b, 255);   // the sign spans (472..552, 190..230)
    EXPECT_EQ(PixelAt(500, 185).b, 0);
    EXPECT_EQ(PixelAt(560, 200).b, 0);
    s._drawElementsLayer(1, 0);   // no such layer: nothing, no harm
    s._drawElementsLayer(-1, 0);

    s.UpdateLayerXYByData(0, 5, -5);
    auto sign = s.GetElementByName("sign");
    EXPECT_EQ(sign->x, 517);
    EXPECT_EQ(sign->y, 195);
    s.SetLayerAlpha(0, 0.25f);
    for (const auto& e : s.allElements) EXPECT_EQ(e->a, 0.25f);
}

TEST_F(ScreenTest, SharedPicturesLoadOnceCoverTheWideMarginsAndFadeCoversAll) {
    WriteSharedPictures();
    // A normal run keeps the log for real problems; the set-up says nothing.
    testing::internal::CaptureStderr();
    TEkran::SetupForAll();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(TEkran::StripeDownImg);
    EXPECT_EQ(TEkran::ShadowImg->hx, 171);
    EXPECT_EQ(TEkran::StripeDownImg->hy, 67);
    EXPECT_THROW(TEkran::SetupForAll(), hl::ExitCalled);   // a second call is a bug

    OpenDisplay(0, 0);   // 1366 x 768: logical 0 is device 171
    TEkran s;
    s._drawStripes(1);
    FrameFlip();
    Rgb top = PixelAt(0, 10), bottom = PixelAt(1365, 760), middle = PixelAt(683, 384);
    EXPECT_EQ(std::vector<int>({top.r, top.g, top.b}), std::vector<int>({255, 0, 255}));
    EXPECT_EQ(std::vector<int>({bottom.r, bottom.g, bottom.b}), std::vector<int>({0, 255, 255}));
    EXPECT_EQ(middle.g, 0);

    // The black overlay reaches into both margins.
    SetScaledOrigin(0, 0);
    plat::SetColor(255, 255, 255);
    plat::DrawRect(-171, 0, 1366, 768);
    s.fade = 1;
    s._drawFade();
    int r, g, b;
    plat::GetColor(r, g, b);
    EXPECT_EQ(r + g + b, 3 * 255);   // colour back to white
    FrameFlip();
    EXPECT_EQ(PixelAt(2, 300).r, 0);
    EXPECT_EQ(PixelAt(1363, 300).r, 0);
}

TEST_F(ScreenTest, LeftCtrlOReloadsTheElementFileOnlyWithCheats) {
    LoadStartupUi();
    TEkran s;
    s.LoadScreenElements("gfx/gui/test/screen.dat", 0, 0);
    const std::string path = root + "gfx/gui/test/screen.dat";
    std::string text;
    {
        std::ifstream in(path);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string from = "pos = 400, 500", to = "pos = 410, 520";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), to);
    std::ofstream(path) << text;

    for (int cheats : {0, 1}) {
        CheatsEnabled = cheats;
        const int f = hl::FramesPresented();
        hl::KeyPress(plat::KEY_LCONTROL, f);
        hl::KeyPress(plat::KEY_O, f);
        hl::KeyRelease(plat::KEY_O, f + 1);
        hl::KeyRelease(plat::KEY_LCONTROL, f + 1);
        for (int i = 0; i < 2; i++) {
            FrameUpdate();
            s._updateScreenElements();
            FrameFlip();
        }
        auto yes = s.GetElementByName("Yes");
        EXPECT_EQ(yes->x, cheats ? 410 : 400) << "cheats " << cheats;
        EXPECT_EQ(yes->y, cheats ? 520 : 500) << "cheats " << cheats;
    }
}

TEST_F(ScreenTest, TwoButtonsOfOneNameEitherClicksAndOneSound) {
    LoadStartupUi();
    auto snd = std::make_shared<TGlobalSnd>();
    GlobalSnd = snd;
    std::ofstream(root + "twins.dat") << "elements {\n\ti = 2\n"
                                         "\telement1 {\n\t\ttype = 2\n\t\tid = 1\n\t\tname = \"Go\"\n\t\tpos = 200, 200\n"
                                         "\t\ttext = \"Go\"\n\t\tclass = \"Button\"\n\t}\n"
                                         "\telement2 {\n\t\ttype = 2\n\t\tid = 2\n\t\tname = \"go\"\n\t\tpos = 600, 200\n"
                                         "\t\ttext = \"Go\"\n\t\tclass = \"Button\"\n\t}\n}\n"
                                         "layers {\n\ti = 1\n\tlayer1 {\n\t\telements = 2\n\t\te1 = 1\n\t\te2 = 2\n\t}\n}\n";
    // The effect table holds one "click" (any sound will do for the record).
    auto click = std::make_shared<TSoundData>();
    click->id = "click";
    click->url = std::string(DUSTRIDER_SOURCE_DIR) + "/tests/fixtures/beep.ogg";
    click->snd = plat::LoadSound(click->url, false);
    ASSERT_TRUE(click->snd);
    snd->sounds.push_back(click);

    TEkran s;
    s.LoadScreenElements("twins.dat", 0, 0);
    ASSERT_EQ(s.allElements.size(), 2u);
    for (float x : {600.f, 200.f}) {
        hl::ClearPlayedSounds();
        hl::AdvanceClock(1000);
        ScriptClick(x, 200, hl::FramesPresented());
        int clicks = 0;
        for (int i = 0; i < 4; i++) {
            plat::Cls();
            FrameUpdate();
            s._updateScreenElements();
            s._drawElementsLayer(0, 0);
            FrameFlip();
            clicks += s.isButtonClicked("GO");
        }
        EXPECT_EQ(clicks, 1) << x;
        EXPECT_EQ(hl::PlayedSounds().size(), 1u) << x;
    }
}

TEST_F(ScreenTest, PrepareDeltaHidesTheLoadingTime) {
    TEkran s;
    TickTimer();
    hl::AdvanceClock(5000);   // a long load
    s._prepareDelta();
    TickTimer();
    EXPECT_EQ(FrameDelta, 0);
    hl::AdvanceClock(1000.0 / 60);
    TickTimer();
    EXPECT_NEAR(FrameDelta, 1, 0.05);
}

TEST_F(ScreenTest, AskScreenFadesInAnswersAClickAndFadesOut) {
    LoadStartupUi();
    TTestAsk ask;
    ask.setup();
    const int start = hl::FramesPresented();
    const int startMs = plat::Millisecs();
    int frames = 0, fadedInFrame = -1, fadedInMs = -1;
    std::vector<int> signBlue;
    ask.afterFlip = [&](TTestAsk& a) {
        frames++;
        signBlue.push_back(PixelAt(500, 190).b);
        if (fadedInFrame < 0 && a.fade == 0) {
            fadedInFrame = frames;
            fadedInMs = plat::Millisecs() - startMs;
        }
    };
    // Hover and click Yes once the screen is in view.
    ScriptClick(400, 500, start + 30);
    const int result = ask.mainLoop();

    EXPECT_EQ(result, ScreenMap);
    EXPECT_EQ(ask.wynik, ScreenMap);
    // The fade-in takes 1 / 0.05 = 20 frames of 60-Hz time; the first frame
    // has no elapsed time (the loading was flushed from the timer), and the
    // frame that finishes it may be one more because the clock counts whole ms.
    ASSERT_GT(fadedInFrame, 0);
    EXPECT_GE(fadedInFrame, 21);
    EXPECT_LE(fadedInFrame, 22);
    EXPECT_GE(fadedInMs, 20 * 1000 / 60);
    // First frame black, the sign fully in view once faded in.
    EXPECT_EQ(signBlue.front(), 0);
    EXPECT_GT(signBlue[10], 60);
    EXPECT_LT(signBlue[10], 200);
    EXPECT_EQ(signBlue[size_t(fadedInFrame - 1)], 255);
    EXPECT_EQ(signBlue.back(), 0);   // and black again at the end
    // Released on frame 33 (scripted for when 32 frames were presented); then 20 frames
    // of exit fade, give or take the whole-ms clock.
    const int exitFrames = frames - 33;
    EXPECT_GE(exitFrames, 20);
    EXPECT_LE(exitFrames, 21);
    EXPECT_EQ(ask.updates, frames);
    EXPECT_EQ(hl::FramesPresented() - start, frames);   // _prepareDraw presented nothing
}

TEST_F(ScreenTest, ModalScreenDrawsItsCallerFrozenAndReturnsItsAnswer) {
    LoadStartupUi();
    TTestAsk caller;
    caller.setup();
    caller.fade = 0;   // in view, as when it opened the modal
    TTestModal modal;
    modal.setup();

    const int start = hl::FramesPresented();
    // Over the caller's Yes first (it must not notice), then No of the modal.
    hl::MouseMoveTo(400, 500, start + 5);
    ScriptClick(624, 650, start + 25);
    int frames = 0, callerVisible = 0;
    float modalAlphaAtClick = -1;
    modal.afterFlip = [&](TTestModal& m) {
        frames++;
        callerVisible += PixelAt(500, 190).b == 255;
        if (frames == 28) modalAlphaAtClick = m.alpha;   // released on frame 28
    };
    const int answer = modal.mainLoop(caller);

    EXPECT_EQ(answer, 2);
    EXPECT_EQ(callerVisible, frames);    // every frame shows the caller's sign
    EXPECT_EQ(caller.updates, 0);        // never updated
    auto callerYes = std::dynamic_pointer_cast<TSEButton>(caller.GetElementByName("Yes"));
    EXPECT_EQ(callerYes->dOverP, 0);     // the pointer passed over it unseen
    EXPECT_EQ(caller.wynik, 0);
    EXPECT_EQ(modalAlphaAtClick, 1.f);   // fully in when answered
    EXPECT_GE(frames - 28, 20);          // then faded its alpha out over 20 frames
    EXPECT_LE(frames - 28, 21);
}
