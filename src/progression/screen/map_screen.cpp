/*
 * Runs the map screen shown between levels. Setup loads the backdrop, the flying panel objects and
 * the level markers from the marker file. prepare resets the fade, marks won levels and hides
 * every marker. Each frame, update waits until the panel objects have shown, then pops the markers
 * up one after another and pulses the current one. Once everything has settled, draw hands the
 * still picture to a layer cache and redraws only the current marker's patch. mainLoop runs
 * prepare, then the shared loop with _controlStep as each frame's controls, and clears the
 * designer flag on leaving.
 */
#include "progression/screen/map_screen.h"

#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/rcm.h"
#include "core/screen_loop.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/timing.h"
#include "progression/profile.h"
#include "progression/screen/shop_screen.h"
#include "progression/screen/tip_hooks.h"

// Indexed by GetMyImageN: 0 ahead, 1 current, 2 won.
std::array<TImgPtr, 3> MapPointImages;
std::shared_ptr<TMapScreen> MapScreen;

// When the Screens layer is reset, the shared map screen is dropped.
const TStateReset kStateReset{StateLayer::Screens, [] {
    MapScreen.reset();
}};

TProgressionTipHooks ProgressionTips;

namespace {

// The map's designer mode, read by the markers (forced fully shown, ids written).
bool gMapEditing = false;

}  // namespace

// ---------------------------------------------------------------- markers

void TMapLevel::Reset(int32_t delay) {
    // Zeroing the show progress makes UpdateMySHow replay the whole pop-up once `delay` ms have
    // passed.
    per = scale = alpha = 0;
    waitTime = plat::Millisecs() + delay;
}

// A one-hour delay keeps the marker invisible and still until _updateLevelsShow resets it.
void TMapLevel::Hide() { Reset(3600000); }

// The hit box is the current picture's size centred on (x, y), whatever the picture's handle is;
// it gives 0 without a mouse or a picture.
int32_t TMapLevel::isOver() {
    const int32_t n = GetMyImageN();
    const TImgPtr& img = MapPointImages[size_t(n)];
    if (!Mouse || !img) return 0;
    const float w = ImgWidth(img), h = ImgHeight(img);
    return Mouse->inRect(float(x) - w / 2, float(y) - h / 2, w, h);
}

void TMapLevel::update() {
    // Designer mode shows the marker in full even before waitTime.
    if (gMapEditing) per = alpha = scale = 1;
    if (plat::Millisecs() < waitTime) return;
    // la moves 0.05 per frame unit toward dla, and the target flips between 0 and 1 each time it
    // is reached; at FrameDelta 1 each half of the pulse takes 20 frames.
    ApproachValue(la, dla, 0.05f * FrameDelta);
    if (la == dla) dla = dla == 0 ? 1.f : 0.f;
}

void TMapLevel::UpdateMySHow() {
    if (plat::Millisecs() < waitTime) return;
    // per reaches 1 in 20 frames at FrameDelta 1. scale grows linearly to 1 by per 0.7, then
    // overshoots and settles: at per 0.85 the sine's angle is (0.15 / 0.3) * 180 = 90, so scale is
    // 1.25; at per 1 it is back to 1.
    per = std::min(1.f, per + 0.05f * FrameDelta);
    alpha = SinDeg(90 * per);
    if (per <= 0.7f)
        scale = per / 0.7f;
    else
        scale = 1 + 0.25f * SinDeg((per - 0.7f) / 0.3f * 180);
}

void TMapLevel::_Draw_Current() {
    // A plain pass, then an additive copy whose strength follows the pulse la, gives the current
    // marker its glow.
    plat::SetAlpha(alpha);
    DrawImg(MapPointImages[1], float(x), float(y));
    plat::SetBlend(plat::LIGHTBLEND);
    plat::SetAlpha(0.5f * la * alpha);
    DrawImg(MapPointImages[1], float(x), float(y));
    plat::SetBlend(plat::ALPHABLEND);
}

void TMapLevel::_Draw_Played() {
    plat::SetAlpha(alpha);
    DrawImg(MapPointImages[2], float(x), float(y));
}

void TMapLevel::_Draw_Locked() {
    plat::SetAlpha(0.5f * alpha);
    DrawImg(MapPointImages[0], float(x), float(y));
}

void TMapLevel::draw() {
    // Drawing advances the pop-up itself. The designer override is applied again afterwards, so
    // editing always shows markers at full size and alpha.
    UpdateMySHow();
    if (gMapEditing) per = alpha = scale = 1;
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetRotation(0);
    plat::SetScale(scale, scale);
    // Any state other than 1 or 2 is drawn as locked.
    switch (GetMyImageN()) {
        case 1: _Draw_Current(); break;
        case 2: _Draw_Played(); break;
        default: _Draw_Locked(); break;
    }
    SetDrawDefaults();
    // In designer mode the id is written with a black shadow offset by 2 pixels.
    if (gMapEditing) {
        plat::SetFont(plat::DefaultFont());
        const std::string t = std::to_string(id);
        plat::SetColor(0, 0, 0);
        plat::DrawText(t, float(x + 2), float(y + 2));
        plat::SetColor(255, 255, 255);
        plat::DrawText(t, float(x), float(y));
    }
}

int32_t TMapLevel::GetMyImageN() {
    // The current level takes precedence, so a marker that is both current and won is drawn as
    // current.
    if (ActProfile && ActProfile->levelId == id) return 1;
    if (isPassed) return 2;
    return 0;
}

// ---------------------------------------------------------------- setup

void TMapScreen::Setup() {
    // The markers come last; _SetupMapLevels also loads the three marker pictures.
    _SetupGFX();
    _SetupPanelObjects();
    _SetupMapLevels();
}

void TMapScreen::_SetupGFX() {
    back = LoadImgHandled(DataRoot + "gfx/gui/mapScreen/back.jpg", 171, 0);
    map = LoadImgHandled(DataRoot + "gfx/gui/mapScreen/map.png", 0, 726);
}

void TMapScreen::_SetupPanelObjects() {
    const std::string dir = DataRoot + "gfx/gui/mapScreen/";
    panelObjects.clear();
    panelObjects.push_back(CreatePanelObj(dir + "map.png", 0, 726, 1400, 0, 0, 730, 0, 0, 45, 0, 0, 0));
    panelObjects.push_back(CreatePanelObj(dir + "horse.png", 180, 220, -200, -200, 60, 60, 0, -200, -90, 0, 250, 0));
    panelObjects.push_back(CreatePanelObj(dir + "pistol.png", 196, 336, 1500, 850, 1150, 600, 1500, 600, 90, 0, 500, 0));
    panelObjects.push_back(CreatePanelObj(dir + "star.png", 310, 130, -250, 850, 40, 600, -250, 600, -90, 0, 750, 0));
    LoadScreenElements("gfx/gui/mapScreen/MapScreen-Elements.dat", 0, 0);
}

void TMapScreen::_SetupMapLevels() {
    mapLevels.clear();
    const std::string path = DataRoot + "data/maplevels.txt";
    auto file = LoadRCMFile(path);
    if (!file) {
        plat::DebugLog("map: no marker file " + path);
    } else {
        // The file holds a count under "levels::i" and markers under "levels::level1",
        // "levels::level2" and so on, with x at index 0 and y at index 1. The count is clamped to
        // 0..1000, so -5 gives no markers and 5000 gives 1000. Ids are the markers' 1-based
        // positions in the file.
        const int32_t count = TruncToInt(file->getFloat("levels::i", 0, 0));
        // A broken count must not stall the loading.
        const int32_t n = std::max(0, std::min(count, 1000));
        for (int32_t i = 1; i <= n; i++) {
            auto m = std::make_shared<TMapLevel>();
            const std::string key = "levels::level" + std::to_string(i);
            m->x = TruncToInt(file->getFloat(key, 0, 0));
            m->y = TruncToInt(file->getFloat(key, 1, 0));
            m->id = i;
            // Markers start hidden and wait for _updateLevelsShow.
            m->Hide();
            mapLevels.push_back(m);
        }
    }
    // The pictures are loaded in index order ahead, current, won, each with its own handle.
    const char* const paths[3] = {"point.png", "point2.png", "point1.png"};
    const float handles[3][2] = {{23, 21}, {21, 30}, {23, 21}};
    for (size_t i = 0; i < 3; i++) {
        MapPointImages[i] = LoadImgHandled(DataRoot + "gfx/gui/mapScreen/" + paths[i],
                                           handles[i][0], handles[i][1]);
    }
}

// Writes the keys the loader reads. Ids are not stored, so after a marker in the middle is
// deleted, every later marker gets an id one lower on the next load.
void TMapScreen::SaveMapLevels() {
    auto file = NewRCMFile();
    file->setFloat("levels::i", float(mapLevels.size()), 0);
    for (size_t i = 0; i < mapLevels.size(); i++) {
        const std::string key = "levels::level" + std::to_string(i + 1);
        file->setFloat(key, float(mapLevels[i]->x), 0);
        file->setFloat(key, float(mapLevels[i]->y), 1);
    }
    const std::string path = DataRoot + "data/maplevels.txt";
    if (!file->save(path)) plat::DebugLog("map: could not write " + path);
}

void TMapScreen::HideMapLevels() {
    for (auto& m : mapLevels) m->Hide();
}

// ---------------------------------------------------------------- opening

void TMapScreen::_prepareSelf() {
    alpha = 0;
    dAlpha = 0;
    fade = 1;
    dFade = 0;
    // ShowStart 0 makes the markers wait again for the panel objects to finish showing.
    ShowStart = 0;
    ShowPanelObjs(panelObjects);
    HideMapLevels();
    if (ActProfile) ActProfile->actScreen = ScreenMap;
    if (GlobalSnd) GlobalSnd->playMyMusic("Map");
    // The shop button is enabled from profile level 3 on.
    const bool shop = ActProfile && ActProfile->levelId >= 3;
    SetELState("SHOP", shop ? 1 : 0, shop ? 1 : 0);
}

void TMapScreen::_prepareLevels() {
    // Without a profile, every marker is ahead.
    for (auto& m : mapLevels) m->isPassed = ActProfile && ActProfile->isLevelPassed(m->id) ? 1 : 0;
}

void TMapScreen::prepare() {
    // wynik stays ScreenMap until GoPlay or GoExit sets the next screen. Clearing the edit
    // pointers keeps a marker held on an earlier visit from being dragged.
    wynik = ScreenMap;
    EditOver.reset();
    EditHold.reset();
    _prepareSelf();
    _prepareLevels();
    if (ActProfile) ActProfile->save(0);
    _prepareDraw();
    _prepareDelta();
    if (GlobalSnd) GlobalSnd->mapShow();
}

// ---------------------------------------------------------------- frame

void TMapScreen::_updateLevelsShow() {
    // Runs once per visit, after every panel object has shown: the markers appear 100, 120, 140 ms
    // and so on from now, so the fifth appears at 180 ms.
    if (ShowStart || !PanelObjsShowed(panelObjects)) return;
    int32_t delay = 100;
    for (auto& m : mapLevels) {
        m->Reset(delay);
        delay += 20;
    }
    ShowStart = 1;
}

void TMapScreen::_updateMapLevels() {
    for (auto& m : mapLevels) m->update();
}

void TMapScreen::_updateEditMode() {
    // Without cheats, designer mode is always off and the markers are never forced visible.
    if (!CheatsEnabled) {
        MapEdit = 0;
        gMapEditing = false;
        return;
    }
    if (plat::KeyHit(plat::KEY_E)) MapEdit = MapEdit ? 0 : 1;
    gMapEditing = MapEdit != 0;
    if (!MapEdit) {
        EditOver.reset();
        EditHold.reset();
        return;
    }
    if (!EditHold) {
        // EditOver ends up as the last marker under the mouse in list order, which is also the
        // last one drawn and so the one on top.
        EditOver.reset();
        for (auto& m : mapLevels)
            if (m->isOver()) EditOver = m;
        if (EditOver && Mouse && Mouse->leftPressed) EditHold = EditOver;
        // Deleting leaves the other markers' ids as they are until the next save and load.
        if (EditOver && plat::KeyHit(plat::KEY_DELETE)) {
            auto it = std::find(mapLevels.begin(), mapLevels.end(), EditOver);
            if (it != mapLevels.end()) mapLevels.erase(it);
            EditOver.reset();
        }
        // A adds a marker under the mouse with id size + 1 and shows it at once.
        if (plat::KeyHit(plat::KEY_A) && Mouse) {
            auto m = std::make_shared<TMapLevel>();
            m->x = Mouse->GetX();
            m->y = Mouse->GetY();
            m->id = int32_t(mapLevels.size()) + 1;
            m->Reset(0);
            m->isPassed = ActProfile && ActProfile->isLevelPassed(m->id) ? 1 : 0;
            mapLevels.push_back(m);
        }
    } else if (Mouse) {
        // A held marker follows the mouse's per-frame movement, rounded to whole pixels, until the
        // left button is released.
        EditHold->x += int32_t(std::lround(Mouse->vx));
        EditHold->y += int32_t(std::lround(Mouse->vy));
        if (!Mouse->leftHolded) EditHold.reset();
    }
    // Only reached in designer mode; saves the current positions to the marker file.
    if (plat::KeyHit(plat::KEY_S)) SaveMapLevels();
}

void TMapScreen::update() {
    frameUpdate();
    // After a lost level the tip is forced only if the profile's flag for that tip is 1, and
    // JustLoseLevel is cleared only then.
    if (ActProfile && JustLoseLevel && ActProfile->bylTutorial[size_t(kAfterLosingTip)] == 1) {
        if (ProgressionTips.ForceTip) ProgressionTips.ForceTip(kAfterLosingTip, *this);
        JustLoseLevel = 0;
    }
    if (ProgressionTips.CheckTips) ProgressionTips.CheckTips(*this);
    _updateAlpha();
    _updateGui();
    _updateFade();
    _updateLevelsShow();
    _updateMapLevels();
    _updateEditMode();
}

void TMapScreen::_drawBack() {
    SetDrawDefaults();
    DrawImg(back, 0, 0);
}

void TMapScreen::_drawMap() { DrawPanelObjs(panelObjects); }

void TMapScreen::_drawLevels() {
    for (auto& m : mapLevels) m->draw();
    SetDrawDefaults();
}

std::string TMapScreen::_stillKey() {
    // An empty key means nothing may be taken from the still layer: while editing, while panel
    // objects are still showing, while any of them is before its waitTime, or while any marker is
    // not fully shown. Otherwise every object's position and rotation and each marker's id, state
    // and position are in the key, so any change there gives a new key. The pulse la is left out.
    if (gMapEditing || !PanelObjsShowed(panelObjects)) return std::string();
    const int32_t now = plat::Millisecs();
    std::string key = "map";
    for (const auto& o : panelObjects) {
        if (!o) continue;
        if (now < o->waitTime) return std::string();
        key += " " + std::to_string(o->x) + "," + std::to_string(o->y) + "," + std::to_string(o->Rot);
    }
    for (const auto& m : mapLevels) {
        if (now < m->waitTime || m->per != 1) return std::string();
        key += " " + std::to_string(m->id) + ":" + std::to_string(m->GetMyImageN()) + "@" + std::to_string(m->x) +
               "," + std::to_string(m->y);
    }
    return key;
}

void TMapScreen::draw() {
    // Once settled, only the current marker pulses under the buttons: the
    // rest comes from the still layer and the marker's patch is drawn anew
    // with every layer over it, clipped to the patch.
    const std::string key = _stillKey();
    // If more than one marker is current, the last one gets the live patch.
    TMapLevel* current = nullptr;
    if (!key.empty())
        for (auto& m : mapLevels)
            if (m->GetMyImageN() == 1) current = m.get();
    auto layers = [this](const TMapLevel* skip) {
        _drawBack();
        _drawMap();
        for (auto& m : mapLevels)
            if (m.get() != skip) m->draw();
        SetDrawDefaults();
        _drawShadow(1);
        _drawStripes(1);
    };
    stillLayer.draw(key, [&] { layers(current); });
    // The viewport is the current marker's picture box in screen coordinates, widened by 2 pixels
    // on each side. For example, a marker at (400, 300) with handle (21, 30), drawScale 1 and
    // origin 0 gives a viewport from (377, 268) of size w + 4 by h + 4. Every layer is drawn again
    // inside it, so the shadow and stripes still cover the marker, and then the old viewport is
    // restored.
    if (current && MapPointImages[1]) {
        const TImgPtr& img = MapPointImages[1];
        float ox = 0, oy = 0;
        plat::GetOrigin(ox, oy);
        int vx, vy, vw, vh;
        plat::GetViewport(vx, vy, vw, vh);
        const float hx = img->hx * img->drawScale, hy = img->hy * img->drawScale;
        plat::SetViewport(int(std::floor(ox + float(current->x) - hx)) - 2, int(std::floor(oy + float(current->y) - hy)) - 2,
                          int(std::ceil(ImgWidth(img) * img->drawScale)) + 4,
                          int(std::ceil(ImgHeight(img) * img->drawScale)) + 4);
        layers(nullptr);
        plat::SetViewport(vx, vy, vw, vh);
    }
    _drawElementsLayer(0, 0);
    if (ProgressionTips.DrawTip) ProgressionTips.DrawTip(*this);
    SetDrawDefaults();
    _drawFade();
    // With cheats, holding Q draws magenta lines at x 0 and x 1024.
    if (CheatsEnabled && plat::KeyDown(plat::KEY_Q)) {
        plat::SetAlpha(1);
        plat::SetColor(255, 0, 255);
        plat::DrawLine(0, 0, 0, 768);
        plat::DrawLine(1024, 0, 1024, 768);
        plat::SetColor(255, 255, 255);
    }
}

void TMapScreen::_controlStep() {
    // Once leaving (fading out after Play or Exit) the buttons no longer answer.
    if (ShowStart && dFade != 1) {
        if (isButtonClicked("Play")) GoPlay();
        else if (isButtonClicked("Shop")) GoShop();
        else if (isButtonClicked("Exit")) GoExit();
    }
    if (CheatsEnabled && plat::KeyHit(plat::KEY_SPACE)) ShowPanelObjs(panelObjects);
}

int32_t TMapScreen::mainLoop() {
    prepare();
    const int32_t result = runUntilLeft([this] { _controlStep(); });
    // gMapEditing is program-wide and read by every marker, so it is cleared on leaving.
    gMapEditing = false;
    return result;
}

void TMapScreen::GoPlay() {
    // The level is loaded now, so the fade-out covers no loading.
    wynik = ActProfile ? ActProfile->QUEST_PlayCurrentLevel() : ScreenMainMenu;
    FadeDown(0);
}

void TMapScreen::GoShop() {
    // The shop runs modally with the map as its caller and draws the map beneath itself.
    if (ShopScreen)
        ShopScreen->mainloop(this);
    else
        plat::DebugLog("map: the shop is not available");
}

void TMapScreen::GoExit() {
    wynik = ScreenMainMenu;
    FadeDown(0);
}
