/*
 * The shared base of every screen. An element file becomes allElements (each element read by
 * index) and screenElements (layers of element ids, looked up in allElements), with sub-element
 * links wired and any cycles cut. Each frame, update() steps the animated levels toward their
 * targets with ApproachValue and updates the buttons, and draw() paints the layers, gui and fades.
 * Button queries look elements up by case-insensitive name. The shared pictures are static, so
 * SetupForAll must run before any screen draws its shadow or stripes, and ReleaseShared undoes it.
 */
#include "ui/screen.h"

#include <cmath>
#include <functional>
#include <unordered_set>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/rcm.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/timing.h"

TScreenHooks ScreenHooks;

// On a reset of the Ui layer, this puts the hooks, the shared pictures and the input screen back
// to their empty start, so SetupForAll may run again afterwards.
const TStateReset kStateReset{StateLayer::Ui, [] {
    ScreenHooks = {};
    TEkran::ReleaseShared();
    TEkran::InputScreen = nullptr;
}};

TImgPtr TEkran::ShadowImg;
TImgPtr TEkran::StripeUpImg;
TImgPtr TEkran::StripeDownImg;
bool TEkran::sharedLoaded_ = false;
TEkran* TEkran::InputScreen = nullptr;

void TEkran::frameUpdate() {
    // Set before FrameUpdate, so anything that reads InputScreen during this frame's input already
    // sees this screen.
    InputScreen = this;
    FrameUpdate();
}

void TEkran::_prepareEntrance() {
    // Order matters: the draw loads pictures, the ticks then swallow the time the draw took, and
    // the answer keys are dropped last so no press made during the preparation counts.
    _prepareDraw();
    _prepareDelta();
    DropAnswerKeys();
}

void TEkran::LeaveOnPauseAnswer(int answer) {
    // Any other answer leaves wynik and the fade untouched, so the level's loop simply goes on.
    if (answer == ScreenMainMenu || answer == QuestRestartLevel || answer == ScreenMap)
        LeaveAt(answer);
}

namespace {

// The value is read as a float and truncated, so an entry like 3.9 gives 3.
int Int(const TRCMFile& f, const std::string& path, int index = 0) { return TruncToInt(f.getFloat(path, index)); }

bool HasGroup(const TRCMFile& f, const std::string& path) {
    // The path is extended by a "::-" segment and split on "::" before the file is asked for the
    // group; only whether a group comes back is used.
    return f.getGroup(SplitString(path + "::-", "::")) != nullptr;
}

// More layers than any screen could draw means a broken count, not a design.
constexpr int kMaxLayers = 1000;

// Does `from` reach `target` through sub-element links?
bool Reaches(const TScreenElement* from, const TScreenElement* target, std::unordered_set<const TScreenElement*>& seen) {
    // This is a depth-first walk. The seen set stops it from walking round a cycle that does not
    // contain target, so it always ends.
    if (from == target) return true;
    if (!seen.insert(from).second) return false;
    for (const auto& sub : from->subObjects)
        if (sub && Reaches(sub.get(), target, seen)) return true;
    return false;
}

}  // namespace

void SetDrawDefaults() {
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(1);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
}

void DrawPlainText(const std::string& text, float x, float y, int r, int g, int b, float alpha) {
    plat::SetColor(r, g, b);
    plat::SetAlpha(alpha);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::DrawText(text, x, y);
}

// ---------------------------------------------------------------- shared pictures

void TEkran::SetupForAll() {
    DevLog("SETUP FOR ALL");
    // A second call before ReleaseShared ends the program instead of loading the pictures over the
    // first ones.
    if (sharedLoaded_) {
        plat::DebugLog("SetupForAll called twice");
        plat::Exit(1);
    }
    sharedLoaded_ = true;
    ShadowImg = LoadImgHandled(DataRoot + "gfx/gui/shadow.png", 171, 0);
    // 1366-wide pictures: the handles put their left edges under the left
    // margin of a wide window.
    StripeUpImg = LoadImgHandled(DataRoot + "gfx/gui/stripe-up.png", 171, 0);
    StripeDownImg = LoadImgHandled(DataRoot + "gfx/gui/stripe-down.png", 171, 67);
}

void TEkran::ReleaseShared() {
    ShadowImg.reset();
    StripeUpImg.reset();
    StripeDownImg.reset();
    sharedLoaded_ = false;
}

// ---------------------------------------------------------------- element files

void TEkran::_LoadElements(const TRCMFile& file, int a, int b) {
    const int count = Int(file, "elements::i");
    // Elements are numbered from 1 up to elements::i. The first missing group stops the read, so
    // the elements after a gap are lost, not renumbered.
    for (int n = 1; n <= count; n++) {
        const std::string p = "elements::element" + std::to_string(n);
        if (!HasGroup(file, p)) {
            plat::DebugLog(ElementsUrl + ": element " + std::to_string(n) + " of " + std::to_string(count) +
                           " is missing; the rest are not read");
            break;
        }
        TScreenElementPtr e;
        // Types -1 to 2 pick a reader. Any other type, or a reader that returns null, adds nothing
        // and the loop goes on.
        switch (Int(file, p + "::type")) {
            case -1: e = ReadPlainElement(file, n); break;
            case 0: e = ReadImageElement(file, n, a, b); break;
            case 1: e = ReadTextElement(file, n); break;
            case 2: e = ReadButtonElement(file, n); break;
            default: break;   // unknown kinds are skipped
        }
        if (e) allElements.push_back(e);
    }
}

void TEkran::_LoadLayers(const TRCMFile& file) {
    int layers = Int(file, "layers::i");
    // A negative count becomes zero layers through the max below, and the loop then runs no times.
    if (layers > kMaxLayers) {
        plat::DebugLog("element file asks for " + std::to_string(layers) + " layers; " +
                       std::to_string(kMaxLayers) + " are made");
        layers = kMaxLayers;
    }
    screenElements.assign(size_t(std::max(0, layers)), {});
    for (int k = 1; k <= layers; k++) {
        const std::string p = "layers::layer" + std::to_string(k);
        const int count = Int(file, p + "::elements");
        for (int m = 1; m <= count; m++) {
            const std::string key = p + "::e" + std::to_string(m);
            if (file.getString(key).empty()) break;   // fewer ids than the count says
            // An id with no loaded element is skipped, so layers need _LoadElements to have run
            // first. An element may sit in more than one layer.
            if (auto e = GetElementById(Int(file, key))) screenElements[size_t(k - 1)].push_back(e);
        }
    }
}

void TEkran::_LoadSubsPosition() {
    for (const auto& e : allElements) {
        if (e->subIds.empty()) continue;
        std::vector<TScreenElementPtr> subs;
        subs.reserve(e->subIds.size());
        // An id that matches no element leaves a null entry in subObjects. Later code checks for
        // null before following a link.
        for (const auto& id : e->subIds) subs.push_back(GetElementById(TruncToInt(ParseFloatPrefix(id))));
        e->subObjects = std::move(subs);
    }
    // An element that contains itself, directly or further down, would be
    // drawn forever; such links are cut (and never keep each other alive).
    for (const auto& e : allElements) {
        // The order of allElements decides which link of a cycle goes. With A→B and B→A, A's link
        // is checked first: B reaches A, so that link is cut. When B is checked, A no longer leads
        // anywhere, so B keeps its link to A.
        for (auto& sub : e->subObjects) {
            std::unordered_set<const TScreenElement*> seen;
            if (sub && Reaches(sub.get(), e.get(), seen)) {
                plat::DebugLog(ElementsUrl + ": element " + std::to_string(e->id) + " contains itself through " +
                               std::to_string(sub->id) + "; link dropped");
                sub.reset();
            }
        }
    }
}

void TEkran::LoadScreenElements(const std::string& url, int a, int b) {
    // The old elements are dropped before the file is read, so a failed or partial read leaves
    // only what this file supplied.
    screenElements.clear();
    allElements = {};
    auto file = LoadRCMFile(DataRoot + url);
    ElementsUrl = url;   // set first so load messages name the file
    // The order is required: layers and sub-links both resolve ids through allElements.
    _LoadElements(*file, a, b);
    _LoadLayers(*file);
    _LoadSubsPosition();
}

TScreenElementPtr TEkran::GetElementById(int id) {
    // This is a linear search. With duplicate ids, the first element in file order wins, both here
    // and for layers and sub-links.
    for (const auto& e : allElements)
        if (e->id == id) return e;
    return nullptr;
}

TScreenElementPtr TEkran::GetElementByName(const std::string& name) {
    // The name match ignores case, and the first match in file order is returned.
    for (const auto& e : allElements)
        if (EqualsNoCase(e->name, name)) return e;
    return nullptr;
}

void TEkran::SetLayerAlpha(int layer, float a) {
    // Layers are 0-based here, while the file numbers them from 1. An index out of range is
    // ignored.
    if (layer < 0 || size_t(layer) >= screenElements.size()) return;
    for (const auto& e : screenElements[size_t(layer)]) e->a = a;
}

void TEkran::UpdateLayerXYByData(int layer, float x, float y) {
    if (layer < 0 || size_t(layer) >= screenElements.size()) return;
    for (const auto& e : screenElements[size_t(layer)]) e->UpdateXYByData(x, y);
}

// ---------------------------------------------------------------- drawing

void TEkran::_drawMyText(const std::string& text, float x, float y, int r, int g, int b) {
    plat::SetColor(r, g, b);
    plat::SetAlpha(1);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::SetBlend(plat::ALPHABLEND);
    plat::DrawText(text, x, y);
}

void TEkran::_drawElementsLayer(int layer, float dy) {
    // The defaults are set before the range check, so the draw state is reset even when there is
    // no such layer.
    SetDrawDefaults();
    if (layer < 0 || size_t(layer) >= screenElements.size()) return;
    // A copy: an element's draw may not change the list it is drawn from.
    const std::vector<TScreenElementPtr> list = screenElements[size_t(layer)];
    for (const auto& e : list) e->draw(0, dy);
}

void TEkran::_drawShadow(float a) {
    SetDrawDefaults();
    plat::SetAlpha(a);
    DrawImg(ShadowImg, 0, 0);
}

void TEkran::_drawStripes(float a) {
    SetDrawDefaults();
    plat::SetAlpha(a);
    DrawImg(StripeUpImg, 0, 0);
    DrawImg(StripeDownImg, 0, 768);
}

void TEkran::_drawStripesF() {
    SetDrawDefaults();
    DrawImg(StripeUpImg, 0, 0);
    DrawImg(StripeDownImg, 0, 768);
}

void TEkran::runFramesUntilFadedOut(const std::function<void()>& control) {
    do {
        plat::Cls();
        update();
        draw();
        FrameFlip();
        control();
    } while (!(fade == 1 && dFade == 1));
}

int TEkran::runUntilLeft(const std::function<void()>& control) {
    runFramesUntilFadedOut(control);
    plat::FlushKeys();
    return wynik;
}

void TEkran::_drawFade() {
    plat::SetColor(0, 0, 0);
    plat::SetAlpha(fade);
    // Wider than the screen so the margins of a wide window go black too.
    plat::DrawRect(-200, 0, 2000, 768);
    plat::SetColor(255, 255, 255);
}

void TEkran::_drawFade2() {
    plat::SetColor(0, 0, 0);
    plat::SetAlpha(fade2);
    // Unlike _drawFade, this covers only the 1024×768 area.
    plat::DrawRect(0, 0, 1024, 768);
    plat::SetColor(255, 255, 255);
}

void TEkran::_drawGui() {
    if (gui && ScreenHooks.DrawGui) ScreenHooks.DrawGui(*gui);
}

// ---------------------------------------------------------------- updating

void TEkran::_updateGrayAlpha() { ApproachValue(greyA, dGreyA, 0.01f * FrameDelta); }

void TEkran::_updateAlpha() {
    // The grey level always moves at its own fixed rate of 0.01 per FrameDelta, together with the
    // alpha.
    _updateGrayAlpha();
    ApproachValue(alpha, dAlpha, aSpeed * FrameDelta);
}

void TEkran::_updateFade() { ApproachValue(fade, dFade, fSpeed * FrameDelta); }
void TEkran::_updateFade2() { ApproachValue(fade2, dFade2, f2Speed * FrameDelta); }
void TEkran::_updatePer() { ApproachValue(per, dPer, pSpeed * FrameDelta); }

void TEkran::_updateScreenElements() {
    // Designers edit an element file and see it at once. The chord is read
    // by the frame update every frame, so an old O press cannot fire it.
    if (TakeElementsReloadRequest() && CheatsEnabled && !ElementsUrl.empty()) LoadScreenElements(ElementsUrl, 0, 0);
    // This is a copy, so a button's update that changes allElements cannot disturb this loop.
    const std::vector<TScreenElementPtr> list = allElements;
    for (const auto& e : list)
        if (auto b = std::dynamic_pointer_cast<TSEButton>(e)) b->update();
}

void TEkran::_updateGui() {
    _updateScreenElements();
    if (gui && ScreenHooks.UpdateGui) ScreenHooks.UpdateGui(*gui, alpha);
}

// ---------------------------------------------------------------- buttons by name

void TEkran::SetButtonActive(const std::string& name, int active) {
    // Only the first button of that name, in file order, is changed.
    for (const auto& e : allElements)
        if (auto b = std::dynamic_pointer_cast<TSEButton>(e); b && EqualsNoCase(b->name, name)) {
            b->SetActive(active);
            return;
        }
}

void TEkran::SetELState(const std::string& name, int visible, int active) {
    if (auto e = GetElementByName(name)) e->SetState(visible, active);
}

int TEkran::isButtonClicked(const std::string& name) {
    int clicked = 0;
    // Every button of that name is asked, not only the first one that reports a click; the sound
    // still plays at most once.
    for (const auto& e : allElements)
        if (auto b = std::dynamic_pointer_cast<TSEButton>(e); b && EqualsNoCase(b->name, name) && b->isClicked())
            clicked = 1;
    if (clicked && GlobalSnd) GlobalSnd->click();
    return clicked;
}

int TEkran::isButtonOver(const std::string& name) {
    for (const auto& e : allElements)
        if (auto b = std::dynamic_pointer_cast<TSEButton>(e); b && EqualsNoCase(b->name, name) && b->isOver())
            return 1;
    return 0;
}

// ---------------------------------------------------------------- preparing

void TEkran::_prepareProfileSave() {
    if (ScreenHooks.SaveProfile) ScreenHooks.SaveProfile();
}

void TEkran::_prepareDraw() { draw(); }

void TEkran::_prepareDelta() {
    // Each call to TickTimer is one tick; 101 of them are run back to back.
    for (int i = 0; i < 101; i++) TickTimer();
}

// ---------------------------------------------------------------- fades

namespace {

// Sends an animated level toward `to` (0 or 1); with `reset` it first jumps
// to the other end, so the whole way is seen.
void FadeToward(float& level, float& target, float to, int reset) {
    // With reset, FadeUp(1) first jumps to 1, full black, and then heads for 0, which is how a
    // screen comes out of black. FadeDown(1) starts from clear.
    if (reset) level = 1 - to;
    target = to;
}

// Sends an animated level toward `to`, first setting it to `start` unless
// that is -514 (keep where it is).
void FadeFrom(float& level, float& target, float to, float start) {
    // -514 is the marker value that means the level keeps its current value; only the target
    // moves.
    if (start != -514) level = start;
    target = to;
}

}  // namespace

void TEkran::FadeUp(int reset) {
    FadeToward(fade, dFade, 0, reset);
}
void TEkran::FadeDown(int reset) {
    FadeToward(fade, dFade, 1, reset);
}

void TEkran::Fade2Up(int reset) {
    FadeToward(fade2, dFade2, 0, reset);
}
void TEkran::Fade2Down(int reset) {
    FadeToward(fade2, dFade2, 1, reset);
}

void TEkran::FadeMe(float target, float start) {
    FadeFrom(fade, dFade, target, start);
}
void TEkran::Fade2Me(float target, float start) {
    FadeFrom(fade2, dFade2, target, start);
}

float TEkran::CountY(float t) {
    // With CounterSize 200: t = 0 gives 200, t = 0.5 gives about 58.6, and t = 1 gives 0.
    return float(CounterSize) - float(CounterSize) * std::sin(t * float(M_PI) / 2);
}

// ---------------------------------------------------------------- modal keys

int TEkran::ReadAnswerKey() {
    // Both keys are read before deciding, so each call consumes both hits; a call that returns
    // Cancel also uses up an Enter pressed in the same frame.
    const bool cancel = plat::KeyHit(plat::KEY_ESCAPE) > 0;
    const bool confirm = plat::KeyHit(plat::KEY_ENTER) > 0;
    // Both at once: the careful answer.
    if (cancel) return CancelKey;
    return confirm ? ConfirmKey : NoAnswerKey;
}

// The answer is thrown away; only the side effect of consuming the key hits is wanted.
void TEkran::DropAnswerKeys() { ReadAnswerKey(); }
