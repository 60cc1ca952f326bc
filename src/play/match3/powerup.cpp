/*
 * Runs the match-3 tool buttons and the flying tool effects. Buttons are read from an RCM table
 * into PowerUpButtons; each frame they move their fade value a toward da (set by whether the
 * profile has stock) and their hover value o toward dO, and draw a cross-fade between locked and
 * normal pictures. The effects (tomahawk, lamp, rifle, TNT) sit in the global EffectObjs list:
 * DrawEffectObjs calls each one's draw, which first steps it and may end it through Destroy, which
 * takes it out of the list. Bullet holes are ImageFantoms that hold still until their lifetime
 * passes, then fade. All three lists are emptied together when the level screens' state is reset.
 */
#include "play/match3/powerup.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/rcm.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/timing.h"
#include "effects/particles.h"
#include "match3/board.h"
#include "match3/chip.h"
#include "match3/m3level.h"
#include "match3/m3util.h"
#include "match3/tile.h"
#include "progression/profile.h"

// ToolHome reads index 0 as the tomahawk's home and index 1 as the lamp's, so the order of the
// table's rows decides where those two tools fly from and back to.
std::vector<TPowerUpPtr> PowerUpButtons;

const TStateReset kStateReset{StateLayer::LevelScreens, [] {
    PowerUpButtons.clear();
    ClearEffectObjs();
    ClearImageFantoms();
}};

TImgPtr PowerUpBack, PowerUpBackGrey;
plat::Font PowerUpCounterFont;
std::vector<TEffectObjPtr> EffectObjs;
std::vector<TImageFantomPtr> ImageFantoms;

namespace {

// A table with more buttons than this is broken, not a layout.
constexpr int32_t kMaxButtons = 64;

// Where a flying tool leaves from / returns to: the button's tool picture
// plus the handle of the picture that flies. Without that button the tool
// uses the bottom middle of the screen.
void ToolHome(std::size_t index, const TImgPtr& icon, float& hx, float& hy) {
    // A button missing at that index (the table was short, or a row was skipped for a bad id)
    // falls through to the fixed point below.
    if (index < PowerUpButtons.size() && PowerUpButtons[index]) {
        hx = float(PowerUpButtons[index]->x) + (icon ? icon->hx : 0.f);
        hy = float(PowerUpButtons[index]->y) + (icon ? icon->hy : 0.f);
        return;
    }
    hx = 512;
    hy = 768;
}

// Every caller pairs this with RestoreDrawState, so that later drawing is not left faded, scaled
// or turned.
void SetDrawState(float alpha, float sx, float sy, float rot) {
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetAlpha(alpha);
    plat::SetScale(sx, sy);
    plat::SetRotation(rot);
}

void RestoreDrawState() {
    plat::SetAlpha(1);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
}

// A tool's frame: it steps itself on, then, unless that ended it, draws its
// icon where it stands with the given scale and turn. These are read after
// the step (hence references: the step moves them).
template <class Tool>
void StepAndDraw(Tool& tool, const TImgPtr& icon, const float& sx, const float& sy,
                 const float& rot) {
    // update may call Destroy, which erases the effect from EffectObjs; DrawEffectObjs walks a
    // copy of the list, so the object stays alive through the rest of this call.
    tool.update();
    if (tool.isDestroyed()) return;
    SetDrawState(tool.alpha, sx, sy, rot);
    DrawImg(icon, tool.x, tool.y);
    RestoreDrawState();
}

// A cell hands its piece over when it goes; the piece still "belongs" to it
// only while the cell still holds it.
std::shared_ptr<TM3Tile> CellOf(const TM3ChipPtr& chip) {
    if (!chip) return nullptr;
    auto t = chip->Tile();
    // A piece's Tile() can still name a cell that has since taken another piece; comparing that
    // cell's chip to this piece rejects that case.
    return (t && t->chip == chip) ? t : nullptr;
}

TImgPtr LoadButtonPicture(const std::string& path, int32_t k) {
    if (path.empty()) {
        plat::DebugLog("powerups: button " + std::to_string(k) + " names no picture");
        return nullptr;
    }
    TImgPtr img = LoadImgHandled(DataRoot + path, 0, 0);
    return img;
}

}  // namespace

// Tool ids run 1..4 while the profile counts from 0, hence id - 1; without a profile the stock is
// 0, so every button fades to its locked look.
int32_t ToolStock(int32_t id) { return ActProfile ? ActProfile->isPowerUpActive(id - 1) : 0; }

int32_t ToolUpgradeLevel(int32_t line) { return ActProfile ? ActProfile->GetPowerUpLevel(line) : 0; }

// ------------------------------------------------------------------ buttons

void TPowerUp::_DrawBack(float dy) {
    const float bx = float(backX), by = float(backY) + dy;
    // With a between 0 and 1 the grey back is drawn at 1 - a and the normal back over it at a; for
    // example a = 0.4 gives grey at 0.6 under normal at 0.4.
    if (a >= 1) {
        SetDrawState(1, 1, 1, 0);
        DrawImg(PowerUpBack, bx, by);
    } else if (a <= 0) {
        SetDrawState(1, 1, 1, 0);
        DrawImg(PowerUpBackGrey, bx, by);
    } else {
        SetDrawState(1 - a, 1, 1, 0);
        DrawImg(PowerUpBackGrey, bx, by);
        SetDrawState(a, 1, 1, 0);
        DrawImg(PowerUpBack, bx, by);
    }
}

void TPowerUp::_DrawImg(float dy) {
    // inUse is set by the screen while the tool's picture is out on the board, so the button shows
    // only its back and counter.
    if (inUse) return;
    const float px = float(x), py = float(y) + dy;
    // Hover only shows on a fully active button: with o = 0.3 the normal picture is drawn at full
    // alpha and the hover picture over it at 0.3; once o reaches 1 only the hover picture is
    // drawn.
    if (a >= 1) {
        if (o >= 1) {
            SetDrawState(1, 1, 1, 0);
            DrawImg(img[2], px, py);
        } else {
            SetDrawState(1, 1, 1, 0);
            DrawImg(img[0], px, py);
            if (o > 0) {
                SetDrawState(o, 1, 1, 0);
                DrawImg(img[2], px, py);
            }
        }
    } else if (a <= 0) {
        SetDrawState(1, 1, 1, 0);
        DrawImg(img[1], px, py);
    } else {
        SetDrawState(1 - a, 1, 1, 0);
        DrawImg(img[1], px, py);
        SetDrawState(a, 1, 1, 0);
        DrawImg(img[0], px, py);
    }
}

void TPowerUp::_DrawCounter(float dy) {
    // A button that is locked or still fading in shows no stock number.
    if (a < 1) return;
    const std::string text = std::to_string(ToolStock(id));
    const float tx = float(backX + 74), ty = float(backY + 50) + dy;
    const plat::Font old = plat::GetFont();
    plat::SetFont(PowerUpCounterFont);
    // SetDrawState leaves the tint white, and the next line turns it black; the shadow is drawn 3
    // px down and right at half alpha.
    SetDrawState(0.5f, 1, 1, 0);
    plat::SetColor(0, 0, 0);
    plat::DrawText(text, tx + 3, ty + 3);
    plat::SetAlpha(1);
    // Four black copies at the diagonal one-pixel offsets, now at full alpha, outline the white
    // number drawn last.
    for (const auto& [ox, oy] : {std::pair{-1, -1}, {-1, 1}, {1, -1}, {1, 1}})
        plat::DrawText(text, tx + float(ox), ty + float(oy));
    plat::SetColor(255, 255, 255);
    plat::DrawText(text, tx, ty);
    plat::SetFont(old);
}

void TPowerUp::Draw(float dy) {
    // Kept so that isOver and isImageOver test the rectangle where the button was last drawn,
    // since the panel slides by dy.
    lastDY = dy;
    _DrawBack(dy);
    _DrawImg(dy);
    _DrawCounter(dy);
    RestoreDrawState();
}

void TPowerUp::_updateAlpha() {
    // a and o are moved toward their targets by 0.05 per frame unit, so at FrameDelta 1 a full
    // fade takes 20 frames.
    a = Approached(a, da, 0.05f * FrameDelta);
    o = Approached(o, dO, 0.05f * FrameDelta);
}

// The screen's click handling uses this: a click counts only while the hover target is set and the
// tool is not out on the board.
bool TPowerUp::_updateOver() const { return dO != 0 && !inUse; }

void TPowerUp::_updateActive() { da = ToolStock(id) != 0 ? 1.f : 0.f; }

void TPowerUp::update() {
    // dO is cleared every frame and set again only when the button is fully faded in, has stock
    // and is under the mouse, so a button still fading in cannot be hovered or clicked.
    dO = 0;
    _updateActive();
    if (a == 1 && da == 1 && isOver()) dO = 1;
    _updateAlpha();
}

bool TPowerUp::isOver() const {
    if (!Mouse) return false;
    // The hit area is the back picture's size placed at the back position, moved by the last drawn
    // panel offset.
    return Mouse->inRect(float(backX), float(backY) + lastDY, ImgWidth(PowerUpBack), ImgHeight(PowerUpBack)) != 0;
}

bool TPowerUp::isImageOver() const {
    if (!Mouse || !img[0]) return false;
    return Mouse->inRect(float(x), float(y) + lastDY, ImgWidth(img[0]), ImgHeight(img[0])) != 0;
}

void TPowerUp::MoveImage(int32_t dx, int32_t dy) {
    x += dx;
    y += dy;
}

void TPowerUp::MoveBack(int32_t dx, int32_t dy) {
    backX += dx;
    backY += dy;
}

void LoadPowerUps(const std::string& path) {
    PowerUpButtons.clear();
    auto f = LoadRCMFile(path);
    int32_t n = TruncToInt(f->getFloat("powerUps::i"));
    // A missing, zero, negative or over-64 count leaves the screen with no tool buttons at all,
    // rather than reading a runaway number of rows.
    if (n <= 0 || n > kMaxButtons) {
        plat::DebugLog("powerups: " + path + " holds no usable button count (" + std::to_string(n) +
                       "); no tool buttons");
        n = 0;
    }
    for (int32_t k = 1; k <= n; ++k) {
        const std::string p = "powerUps::p" + std::to_string(k);
        auto b = std::make_shared<TPowerUp>();
        b->id = TruncToInt(f->getFloat(p + "::id"));
        // Later rows still load, so a skipped row moves the following buttons to lower indices in
        // PowerUpButtons.
        if (b->id < PWR_Tomahawk || b->id > PWR_TNT) {
            plat::DebugLog("powerups: button " + std::to_string(k) + " has tool id " + std::to_string(b->id) +
                           ", not 1..4; skipped");
            continue;
        }
        b->url = {f->getString(p + "::imgNormal"), f->getString(p + "::imgLocked"), f->getString(p + "::imgOver")};
        for (std::size_t i = 0; i < 3; ++i) b->img[i] = LoadButtonPicture(b->url[i], k);
        // Positions are stored as two-element arrays: element 0 is x and element 1 is y, for both
        // the tool picture and its back.
        b->x = TruncToInt(f->getFloat(p + "::position", 0));
        b->y = TruncToInt(f->getFloat(p + "::position", 1));
        b->backX = TruncToInt(f->getFloat(p + "::backposition", 0));
        b->backY = TruncToInt(f->getFloat(p + "::backposition", 1));
        PowerUpButtons.push_back(b);
    }
    PowerUpBack = LoadImg(DataRoot + "gfx/gui/mainGame/Power-up-back.png");
    PowerUpBackGrey = LoadImg(DataRoot + "gfx/gui/mainGame/Power-up-back-grey.png");
    // The backs are handled at their top-left corner, which matches the rectangle that isOver
    // tests from backX and backY.
    SetImgHandle(PowerUpBack, 0, 0);
    SetImgHandle(PowerUpBackGrey, 0, 0);
}

bool SavePowerUps(const std::string& path) {
    auto f = NewRCMFile();
    f->setFloat("powerups::i", float(PowerUpButtons.size()));
    // Rows are numbered from 1, in the same p1..pn order that LoadPowerUps reads.
    int32_t k = 0;
    for (const auto& b : PowerUpButtons) {
        ++k;
        const std::string n = std::to_string(k);
        f->setFloat("powerups::p" + n + "::id", float(b->id));
        const std::string p = "powerUps::p" + n;
        f->setString(p + "::imgNormal", b->url[0]);
        f->setString(p + "::imgLocked", b->url[1]);
        f->setString(p + "::imgOver", b->url[2]);
        f->setFloat(p + "::position", float(b->x), 0);
        f->setFloat(p + "::position", float(b->y), 1);
        f->setFloat(p + "::backposition", float(b->backX), 0);
        f->setFloat(p + "::backposition", float(b->backY), 1);
    }
    const bool ok = f->save(path);
    plat::DebugLog(ok ? "powerups: button table written to " + path : "powerups: could not write " + path);
    return ok;
}

// ------------------------------------------------------------------ effects: common

void TEffectObj::_update_Position() {
    // A quadratic Bézier from (x1,y1) through the control point (mx,my) to (x2,y2), expanded; at p
    // = 0.5 it gives x = 0.25*x1 + 0.5*mx + 0.25*x2.
    x = (x2 - 2 * mx + x1) * p * p + 2 * (mx - x1) * p + x1;
    y = (y2 - 2 * my + y1) * p * p + 2 * (my - y1) * p + y1;
}

void TEffectObj::Destroy() {
    // The flag is set first so that a list copy still holding this effect skips it;
    // shared_from_this keeps the object alive while it erases itself, which needs the effect to be
    // owned by a shared_ptr, as every Create function here makes it.
    destroyed = true;
    auto self = shared_from_this();
    EffectObjs.erase(std::remove(EffectObjs.begin(), EffectObjs.end(), self), EffectObjs.end());
}

void DrawEffectObjs() {
    const auto all = EffectObjs;   // an effect may leave the list while it runs
    for (const auto& e : all)
        if (e && !e->isDestroyed()) e->draw();
    RestoreDrawState();
}

int32_t CountLamps() {
    int32_t n = 0;
    for (const auto& e : EffectObjs)
        if (dynamic_cast<const TLamp*>(e.get())) ++n;
    return n;
}

void ClearEffectObjs() { EffectObjs.clear(); }

// ------------------------------------------------------------------ tomahawk

std::shared_ptr<TTomahawk> CreateTomahawk(const TToolScene& scene, const std::vector<TM3TilePtr>& tiles,
                                          float fromX, float fromY) {
    // An empty line of cells throws nothing and returns null.
    if (tiles.empty()) return nullptr;
    auto t = std::make_shared<TTomahawk>();
    t->scene = scene;
    t->tiles = tiles;
    t->StartTile = tiles.front();
    t->EndTile = tiles.back();
    // dir 0 is a horizontal cut when the first and last cells share a row, dir 1 a vertical one; a
    // one-cell line counts as horizontal.
    t->dir = t->StartTile->r == t->EndTile->r ? 0 : 1;
    t->Start(fromX, fromY);
    EffectObjs.push_back(t);
    return t;
}

void TTomahawk::Start(float fromX, float fromY) {
    per = p = 0;
    alpha = 1;
    state = 0;
    x1 = x = fromX;
    y1 = y = fromY;
    StartTile->CountDrawPosition();
    // A horizontal cut enters 64 px right of its first cell and travels left, ending 64 px left of
    // the last; a vertical one enters 64 px above and travels down to 64 px below.
    x2 = StartTile->ActDrawX + (dir == 0 ? 64.f : 0.f);
    y2 = StartTile->actDrawY + (dir == 0 ? 0.f : -64.f);
    MyRot = -15;
    // x and y take independent random fractions, so the control point usually lies off the
    // straight path and each throw curves differently.
    mx = x1 + plat::RandFloat(0, 1) * (x2 - x1);
    my = y1 + plat::RandFloat(0, 1) * (y2 - y1);
    if (GlobalSnd) GlobalSnd->Tomahawk();
}

void TTomahawk::_update_FlyIn() {
    // At FrameDelta 1 the fly-in takes 20 frames, and the sine ease makes it slow down as it
    // arrives.
    per = std::min(1.f, per + 0.05f * FrameDelta);
    p = SinDeg(90 * per);
    rot = MyRot * per;
    _update_Position();
    if (per < 1) return;
    // startX and startY keep the cut's starting point, from which the cut measures distance to set
    // its turn.
    x1 = startX = x;
    y1 = startY = y;
    EndTile->CountDrawPosition();
    x2 = EndTile->ActDrawX - (dir == 0 ? 64.f : 0.f);
    y2 = EndTile->actDrawY + (dir == 0 ? 0.f : 64.f);
    mx = (x1 + x2) / 2;
    my = (y1 + y2) / 2;
    MyRot = 45;
    RemRot = rot;
    per = p = 0;
    // The tool's states are 0, 2 and 3; update sends any other value straight to Destroy.
    state = 2;
}

void TTomahawk::_cutPassedTiles() {
    for (const auto& t : tiles) {
        if (!t || t->isTomahawking) continue;
        t->CountDrawPosition();
        // Horizontal: a cell is cut once the tool's x has moved to or left of the cell's x;
        // vertical: once the tool's y is at or below the cell's y.
        const bool passed = dir == 0 ? x <= t->ActDrawX : t->actDrawY <= y;
        if (passed) t->Special_TomahawkMe();
    }
}

void TTomahawk::_update_Cut() {
    // The cut moves at a constant rate (p equals per) and lasts 50 frames at FrameDelta 1.
    per = std::min(1.f, per + 0.02f * FrameDelta);
    p = per;
    _update_Position();
    const float d = std::hypot(x - startX, y - startY);
    // The added turn of MyRot (45) is spread over the first 64 px of travel: at 32 px the turn is
    // RemRot + 22.5, after 64 px it stays at RemRot + 45.
    rot = d < 64 ? RemRot + (d / 64) * MyRot : RemRot + MyRot;
    _cutPassedTiles();
    if (per < 1) return;
    x1 = x;
    y1 = y;
    // The way home is the tomahawk button at index 0.
    ToolHome(0, scene.axeIcon, x2, y2);
    mx = x1 + plat::RandFloat(0, 1) * (x2 - x1);
    my = y1 + plat::RandFloat(0, 1) * (y2 - y1);
    per = p = 0;
    state = 3;
}

void TTomahawk::_update_FlyHome() {
    per = std::min(1.f, per + 0.05f * FrameDelta);
    p = SinDeg(90 * per);
    // The turn unwinds from RemRot to 0 as the tool flies home.
    rot = (1 - per) * RemRot;
    _update_Position();
    if (per >= 1) Destroy();
}

void TTomahawk::update() {
    switch (state) {
        case 0: _update_FlyIn(); break;
        case 2: _update_Cut(); break;
        case 3: _update_FlyHome(); break;
        default: Destroy(); break;
    }
}

void TTomahawk::draw() {
    StepAndDraw(*this, scene.axeIcon, scale, scale, rot);
}

// ------------------------------------------------------------------ lamp

std::shared_ptr<TLamp> CreateLamp(const TToolScene& scene, const TM3TilePtr& tile) {
    if (!tile) return nullptr;
    auto l = std::make_shared<TLamp>();
    l->scene = scene;
    l->tile = tile;
    // The lamp leaves from button index 1; its control point sits halfway across and 64 px above
    // the target cell, so it arcs down onto the cell.
    ToolHome(1, scene.lampIcon, l->x1, l->y1);
    tile->CountDrawPosition();
    l->x2 = tile->ActDrawX;
    l->y2 = tile->actDrawY;
    l->mx = (l->x1 + l->x2) / 2;
    l->my = l->y2 - 64;
    l->x = l->x1;
    l->y = l->y1;
    l->scale = 0.25f;
    EffectObjs.push_back(l);
    return l;
}

void TLamp::update() {
    // At FrameDelta 1 the flight takes 100 frames; 1 - cos eases in, so the lamp speeds up, and
    // its scale goes from 0.25 up to 1.0 at half way (sin 90) and back to 0.25 on landing.
    per = std::min(1.f, per + 0.01f * FrameDelta);
    p = 1 - CosDeg(90 * per);
    scale = 0.25f + 0.75f * SinDeg(180 * per);
    _update_Position();
    if (per >= 1) {
        Blow();
        Destroy();
    }
}

void TLamp::Blow() {
    if (GlobalSnd) GlobalSnd->UsePowerUp_Lamp();
    // The first lamp upgrade widens the burnt area from radius 1 to 2 and uses larger rings of
    // particles.
    const int32_t radius = ToolUpgradeLevel(1) >= 1 ? 2 : 1;
    if (radius == 1) {
        EmitRingBurst(x, y, 150, 0, 1500, 180, scene.package);
        EmitRingBurst(x, y, 1, 0, 1500, 180, scene.package);
    } else {
        EmitRingBurst(x, y, 200, 0, 1500, 180, scene.package);
        EmitRingBurst(x, y, 50, 0, 1500, 180, scene.package);
    }
    // Without a target cell only the particles play.
    if (!tile) return;
    std::vector<TM3TilePtr> square;
    tile->AddTilesBoom(square, radius);
    // Holes in the board have nothing to burn.
    for (const auto& t : square)
        if (t->isTileValid()) t->Special_SetupFire();
}

void TLamp::draw() {
    StepAndDraw(*this, scene.lampIcon, scale, scale, 0);
}

// ------------------------------------------------------------------ rifle

std::shared_ptr<TRifle> CreateRifle(const TToolScene& scene, const TM3ChipPtr& chip, int32_t delay) {
    if (!chip) return nullptr;
    auto r = std::make_shared<TRifle>();
    r->scene = scene;
    r->myChip = chip;
    // Null when the piece is not held by a cell right now; Shoot looks up the cell again when it
    // fires.
    r->tile = CellOf(chip);
    chip->CountDrawPosition();
    const float cx = chip->actDrawX, cy = chip->actDrawY;
    // The rifle stands below the piece on the side nearer the screen edge,
    // aiming up at it.
    if (cx >= 512) {
        r->RifleX = cx + 64;
        r->FlipScale = -1;
    } else {
        r->RifleX = cx - 64;
        r->FlipScale = 1;
    }
    // The rifle stands 84 px below the piece and 64 px to its side.
    r->RifleY = cy + 84;
    r->x = r->RifleX;
    r->y = r->RifleY;
    r->dRot = 50;
    // With dRotSgn 0 the turn in stage 0 goes from StartRot (23 or -23 by facing) to 0.
    r->dRotSgn = 0;
    // The delay is in milliseconds; before then the rifle neither moves nor draws.
    r->waitTime = plat::Millisecs() + delay;
    r->alpha = 0;
    r->StartRot = r->rot = 23 * r->FlipScale;
    EffectObjs.push_back(r);
    return r;
}

void ShootRifles(const TToolScene& scene, std::vector<TM3ChipPtr> candidates, int32_t shots) {
    // shots is capped by the count of candidates before the pieces without a cell are dropped; the
    // loop also stops when no candidate is left.
    shots = std::min<int32_t>(shots, int32_t(candidates.size()));
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [](const TM3ChipPtr& c) { return !CellOf(c); }),
                     candidates.end());
    int32_t delay = 100;
    for (int32_t i = 0; i < shots && !candidates.empty(); ++i) {
        // Each pick is removed, so no piece is aimed at by two rifles.
        const auto k = std::size_t(plat::RandInt(0, int32_t(candidates.size()) - 1));
        const TM3ChipPtr chip = candidates[k];
        candidates.erase(candidates.begin() + std::ptrdiff_t(k));
        CreateRifle(scene, chip, delay);
        // The first rifle fires its stages after 100 ms and each next one 100 to 200 ms after the
        // one before, for example 100, 250, 430 ms.
        delay += plat::RandInt(100, 200);
    }
}

float TRifle::MuzzleX() const {
    // The muzzle point is found from the rifle's position and turn by two fixed offset vectors,
    // with a different pair for each facing.
    return FlipScale < 0 ? x + 10 * CosDeg(rot - 30) + 62 * CosDeg(rot - 126)
                         : x + 10 * CosDeg(rot - 120) + 56 * CosDeg(rot - 53);
}

float TRifle::MuzzleY() const {
    return FlipScale < 0 ? y + 10 * SinDeg(rot - 30) + 62 * SinDeg(rot - 126)
                         : y + 10 * SinDeg(rot - 120) + 56 * SinDeg(rot - 53);
}

void TRifle::Shoot() {
    fired = true;
    if (GlobalSnd) GlobalSnd->RifleShot();
    const float barrel = FlipScale < 0 ? rot - 126 : rot - 53;
    EmitShotFlash(MuzzleX(), MuzzleY(), barrel, 0.5f, 200, scene.package);
    // The cell is looked up again at the moment of the shot, since the piece may have moved or
    // left while the rifle waited.
    auto cell = CellOf(myChip);
    // A piece that left the board meanwhile is missed; the hole marks where it stood.
    float hx = RifleX - 64 * FlipScale, hy = RifleY - 84;
    if (cell) {
        tile = cell;
        myChip->CountDrawPosition();
        hx = myChip->actDrawX;
        hy = myChip->actDrawY;
    }
    // One of the three hole pictures is picked at random; it stays 250 ms before it starts to
    // fade.
    const auto& hole = scene.bulletHoles[std::size_t(plat::RandInt(0, 2))];
    if (hole) CreateImageFantom(hole, hx, hy, 250, 1);
    if (cell) {
        // The cell loses its piece only when the piece was still in a cell at the moment of the
        // shot.
        cell->DropChip();
        cell->MatchMyTDs();
    }
}

namespace {

// The end of one of the rifle's stages: once its progress is full, the next
// stage starts from nothing. True on that frame.
bool EndStage(float& per, int32_t& state, int32_t next) {
    // per is capped at 1 by each stage, so this fires on the first frame it reaches 1.
    if (per < 1) return false;
    per = 0;
    state = next;
    return true;
}

}  // namespace

void TRifle::update() {
    // The position is reset to the stand every frame, so the recoil in stage 2 is only an offset
    // from it.
    if (plat::Millisecs() < waitTime) return;
    x = RifleX;
    y = RifleY;
    switch (state) {
        case 0:
            // Stage 0 lasts 40 frames at FrameDelta 1: the first quarter fades the rifle in, the
            // rest turns it with a sine ease.
            per = std::min(1.f, per + 0.025f * FrameDelta);
            if (per < 0.25f) {
                alpha = per / 0.25f;
            } else {
                alpha = 1;
                p = SinDeg(90 * (per - 0.25f) / 0.75f);
                rot = StartRot + (dRot * dRotSgn - StartRot) * p;
            }
            EndStage(per, state, 1);
            break;
        case 1:
            per = std::min(1.f, per + 0.0625f * FrameDelta);
            // Stage 1 is a 16-frame pause; Shoot runs once, on the frame the pause ends.
            if (EndStage(per, state, 2)) Shoot();
            break;
        case 2: {
            per = std::min(1.f, per + 0.0125f * FrameDelta);
            const float q = -240 * FlipScale + (FlipScale < 0 ? 180.f : 0.f) + rot;
            // The recoil pushes out to 48 px over the first 20% of the 80-frame stage, then eases
            // back to the stand with a cosine.
            p = per < 0.2f ? per / 0.2f : CosDeg(90 * (per - 0.2f) / 0.8f);
            x = RifleX + 48 * p * CosDeg(q);
            y = RifleY + 48 * p * SinDeg(q);
            EndStage(per, state, 3);
            break;
        }
        case 3:
            per = std::min(1.f, per + 0.0625f * FrameDelta);
            // Stage 3 fades the rifle out over 16 frames and then removes it.
            alpha = CosDeg(90 * per);
            if (per >= 1) Destroy();
            break;
        default: Destroy(); break;
    }
}

void TRifle::draw() {
    if (plat::Millisecs() < waitTime) return;
    // FlipScale as the x scale mirrors the picture for rifles standing right of the piece.
    StepAndDraw(*this, scene.rifleIcon, FlipScale, 1, rot);
}

// ------------------------------------------------------------------ TNT

std::shared_ptr<TTNT> CreateTNT(const TToolScene& scene, int32_t power) {
    auto t = std::make_shared<TTNT>();
    t->scene = scene;
    t->power = power;
    // The TNT drops from 128 px above the top, straight down (the control point is the midpoint)
    // to the point 512, 384.
    t->x1 = t->x = 512;
    t->y1 = t->y = -128;
    t->x2 = 512;
    t->y2 = 384;
    t->mx = (t->x1 + t->x2) / 2;
    t->my = (t->y1 + t->y2) / 2;
    t->alpha = 0;
    t->scale = 1;
    EffectObjs.push_back(t);
    return t;
}

void TTNT::update() {
    // The drop takes 40 frames at FrameDelta 1, fades in over its first quarter, and shrinks from
    // scale 1 to 0.5.
    per = std::min(1.f, per + 0.025f * FrameDelta);
    alpha = std::min(1.f, per / 0.25f);
    scale = 0.5f + 0.5f * CosDeg(90 * per);
    p = per;
    _update_Position();
    if (per >= 1) Blow();
}

void TTNT::Blow() {
    auto& pkg = scene.package;
    EmitRays(x, y, 400, 0, 500, 15, 255, 230, 150, 1, pkg);
    auto level = scene.game ? scene.game->level : nullptr;
    const int32_t rows = level ? level->rows : 0, cols = level ? level->cols : 0;
    // The blast is a rectangle around the middle cell; for an 8 by 8 board, cr = cc = 4 and the
    // half size is 4, or 2 at power 0, giving rows and columns 2..6.
    const int32_t cr = rows / 2, cc = cols / 2;
    int32_t hr = rows / 2, hc = cols / 2;
    if (power <= 0) {
        EmitRingBurst(x, y, 150, 0, 700, 180, pkg);
        EmitRingBurst(x, y, 100, 0, 700, 180, pkg);
        EmitRingBurst(x, y, 50, 0, 700, 180, pkg);
        hr /= 2;
        hc /= 2;
    } else if (power == 1) {
        EmitBigExplosion(x, y, pkg);
        // Power 1 keeps the screen in TNT mode at least 5 s past now, through the hook that raises
        // the screen's tntTime.
        if (scene.holdModeUntil) scene.holdModeUntil(plat::Millisecs() + 5000);
    }
    if (level) {
        for (int32_t r = cr - hr; r <= cr + hr; ++r)
            for (int32_t c = cc - hc; c <= cc + hc; ++c) {
                auto t = level->GetTileByPosition(r, c);
                // Cells with no tile or no piece are passed over; each piece explodes away from
                // the blast point with its own time of 500 plus a random 0 to 500.
                if (t && t->chip) t->ExplodeChip(x, y, 500 + plat::RandInt(0, 500), power);
            }
    }
    if (GlobalSnd) GlobalSnd->TNTBoom();
    Destroy();
}

void TTNT::draw() {
    StepAndDraw(*this, scene.tntIcon, scale, scale, 0);
}

// ------------------------------------------------------------------ fading copies

TImageFantomPtr CreateImageFantom(const TImgPtr& img, float x, float y, int32_t delay, float scale) {
    auto f = std::make_shared<TImageFantom>();
    f->img = img;
    f->x = int32_t(x);
    f->y = int32_t(y);
    f->scale = scale;
    // lifeTime is the time the fade starts, not the time the copy is removed.
    f->lifeTime = plat::Millisecs() + delay;
    ImageFantoms.push_back(f);
    return f;
}

void TImageFantom::draw() {
    SetDrawState(alpha, scale, scale, 0);
    DrawImg(img, float(x), float(y));
    if (plat::Millisecs() < lifeTime) return;
    // After lifeTime the copy fades by 0.025 per frame unit, gone after 40 frames at FrameDelta 1.
    alpha = std::max(0.f, alpha - 0.025f * FrameDelta);
    if (alpha <= 0) Destroy();
}

void TImageFantom::Destroy() {
    // Called from draw while DrawImageFantoms walks a copy; the local shared_ptr keeps the object
    // alive through the erase.
    auto self = shared_from_this();
    ImageFantoms.erase(std::remove(ImageFantoms.begin(), ImageFantoms.end(), self), ImageFantoms.end());
}

void DrawImageFantoms() {
    const auto all = ImageFantoms;
    for (const auto& f : all)
        if (f) f->draw();
    RestoreDrawState();
}

void ClearImageFantoms() { ImageFantoms.clear(); }
