// The base of every screen: the full screens the screen loop runs and the
// modal ones that run inside another screen's frame. It gives them one
// skeleton: elements and draw layers from an element file, four animated
// levels (alpha, fade, per, fade2) stepping toward their targets each frame,
// the black fade overlays, the shared shadow and stripe pictures, button
// queries by name and the preparation before a first frame.
//
// A screen's main loop has this shape (each screen writes its own):
//   prepare: reset per-visit state, load, _prepareDraw(), _prepareDelta(),
//            usually FadeUp(1) to come out of black;
//   every frame: plat::Cls(); update() (FrameUpdate() first, then the
//            _update... steps); draw() (layers, gui, _drawFade() last);
//            FrameFlip(); then the control step: isButtonClicked(...) and
//            keys call go-operations, which set wynik and FadeDown(0);
//   until the exit fade is done (fade == 1 && dFade == 1); return wynik.
// A modal screen given its caller draws caller->draw() behind itself every
// frame without updating it, so the caller stays visible and frozen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/elements.h"
#include "ui/img.h"

class TGui;
class TRCMFile;

// What a screen needs from modules that sit above it: the GUI script runner
// and the player profile. Their modules fill these in when they start; an
// unset hook does nothing (a screen without a script never calls the GUI ones).
struct TScreenHooks {
    std::function<void(TGui&)> DrawGui;
    // Sets the script's alpha, then runs its per-frame update.
    std::function<void(TGui&, float alpha)> UpdateGui;
    // Saves the current profile as it stands (ActProfile.save(0)).
    std::function<void()> SaveProfile;
};
extern TScreenHooks ScreenHooks;

// White, opaque, alpha blending, scale 1, no rotation.
void SetDrawDefaults();
// Draws `text` at (x, y) in the current font, in colour (r, g, b) at opacity
// `alpha`, unscaled and unturned; leaves the colour set.
void DrawPlainText(const std::string& text, float x, float y, int r, int g, int b, float alpha);

// TEkran ("screen"): update() moves the screen one frame on (input, timers,
// animated levels, no drawing); draw() paints the current state and changes
// nothing, so a modal screen may draw its frozen caller any number of times.
class TEkran {
public:
    std::shared_ptr<TGui> gui;
    // Draw layers: element k holds layer k + 1 of the element file, in file order.
    std::vector<std::vector<TScreenElementPtr>> screenElements;
    std::vector<TScreenElementPtr> allElements;
    float alpha = 1, dAlpha = 1, aSpeed = 0.05f;
    float fade = 0, dFade = 0, fSpeed = 0.05f;
    float per = 0, dPer = 0, pSpeed = 0.05f;   // a screen's own 0..1 progress and its target
    float fade2 = 0, dFade2 = 0, f2Speed = 0.05f;
    float greyA = 0, dGreyA = 0;
    int CounterSize = 0;
    int wynik = 0;          // "result": the screen id the main loop returns
    int _exit = 0;
    std::string ElementsUrl;

    // Shared by every screen, loaded once by SetupForAll.
    static TImgPtr ShadowImg, StripeUpImg, StripeDownImg;

    virtual ~TEkran() {
        if (InputScreen == this) InputScreen = nullptr;
    }

    // Loads the shared pictures. Runs once; a second call is a programming
    // error and ends the program.
    static void SetupForAll();
    // Drops the shared pictures and allows SetupForAll again (tests only:
    // each test runs its own renderer).
    static void ReleaseShared();

    virtual void _LoadElements(const TRCMFile& file, int a, int b);
    virtual void _LoadLayers(const TRCMFile& file);
    virtual void _LoadSubsPosition();
    // Loads DataRoot + url, replacing every element and layer.
    virtual void LoadScreenElements(const std::string& url, int a, int b);
    virtual TScreenElementPtr GetElementById(int id);
    virtual TScreenElementPtr GetElementByName(const std::string& name);
    virtual void SetLayerAlpha(int layer, float a);
    virtual void setup() {}
    virtual void _drawMyText(const std::string& text, float x, float y, int r, int g, int b);
    // Resets colour, alpha, blend, scale and rotation, then draws layer
    // `layer` (0-based) moved down by dy.
    virtual void _drawElementsLayer(int layer, float dy);
    virtual void _drawShadow(float a);
    virtual void _drawStripes(float a);
    static void _drawStripesF();
    virtual void _drawFade();
    virtual void _drawFade2();
    virtual void _drawGui();
    virtual void draw() {}
    virtual void _updateGrayAlpha();
    virtual void _updateAlpha();
    virtual void _updateFade();
    virtual void _updateFade2();
    virtual void _updatePer();
    // Developer reload (left Ctrl + O with cheats), then every button's update.
    virtual void _updateScreenElements();
    virtual void _updateGui();
    virtual void _updateControl() {}
    virtual void update() {}
    // The screen whose update ran last: the one taking this frame's input (a
    // modal over its caller while it runs). Scripted players read it to know
    // what is in front of them; the game itself never branches on it.
    static TEkran* InputScreen;
    // FrameUpdate() for this screen, marking it the input screen first, so it
    // is already set when the frame's input arrives.
    void frameUpdate();
    // A full-screen main loop: each frame clears, runs update() and draw(),
    // presents the frame, then runs `control` (which reads the buttons and
    // keys), until the exit fade has run out.
    void runFramesUntilFadedOut(const std::function<void()>& control);
    // runFramesUntilFadedOut, then drops the keys pressed meanwhile so none
    // carries into the next screen; gives wynik.
    int runUntilLeft(const std::function<void()>& control);
    virtual void UpdateLayerXYByData(int layer, float x, float y);
    virtual void SetButtonActive(const std::string& name, int active);
    virtual void SetELState(const std::string& name, int visible, int active);
    // 1 when any button of that name was clicked this frame; plays "click" once.
    virtual int isButtonClicked(const std::string& name);
    virtual int isButtonOver(const std::string& name);
    virtual void _prepareProfileSave();
    // Draws once without presenting, so every picture is loaded and uploaded
    // during the black fade-in rather than as a stutter on the first frame.
    virtual void _prepareDraw();
    // 101 timer ticks, so loading time is not measured as one long frame.
    virtual void _prepareDelta();
    // The end of a modal's preparation: _prepareDraw(), _prepareDelta(), and
    // Escape and Enter pressed before it opened forgotten.
    void _prepareEntrance();
    // Ends the screen at once, cut to black: the main loop returns `result`.
    void LeaveAt(int result) {
        wynik = result;
        fade = dFade = 1;
    }
    // A level's answer to its pause screen: the main menu, a restart or the
    // map leave the level at once; anything else resumes it.
    void LeaveOnPauseAnswer(int answer);
    virtual void FadeUp(int reset);
    virtual void FadeDown(int reset);
    virtual void Fade2Up(int reset);
    virtual void Fade2Down(int reset);
    // start -514 keeps the current level.
    virtual void FadeMe(float target, float start);
    virtual void Fade2Me(float target, float start);
    // Slide-in offset of a panel CounterSize high: CounterSize at t = 0, 0 at t = 1.
    virtual float CountY(float t);

    // Escape and Enter for a modal screen: its Cancel/Back and its default
    // answer. Read every frame of the modal's loop, so a press is answered in
    // its own frame or dropped, never kept for a later screen.
    enum AnswerKey { NoAnswerKey = 0, CancelKey = 1, ConfirmKey = 2 };
    static int ReadAnswerKey();
    // Forgets Escape and Enter pressed before the modal opened.
    static void DropAnswerKeys();

private:
    static bool sharedLoaded_;
};
using TEkranPtr = std::shared_ptr<TEkran>;
