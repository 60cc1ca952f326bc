/*
 * Models one cell of a match-3 board: its tile layers (index 0 is the base, index 1 the top), at
 * most one piece, a stack of obstacles whose last entry is the top, an optional character and
 * route links. SetDataFromString fills a cell from the level file, and GetDataToString writes the
 * same fields back. Each frame, update refills creator cells and the updateEffects and
 * updateLightUp steps run the fire and glow timers. The draw calls use ActDrawX and actDrawY,
 * which CountDrawPosition sets from the level's offset. Hits on a cell always go to the top
 * obstacle first; only a cell with no obstacle loses its piece.
 */
#include "match3/tile.h"

#include <cmath>
#include <cstdio>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/timing.h"
#include "effects/particles.h"
#include "match3/board.h"
#include "match3/character.h"
#include "match3/chip.h"
#include "match3/drop.h"
#include "match3/effect_hooks.h"
#include "match3/m3level.h"
#include "match3/m3util.h"
#include "platform/platform.h"

namespace {

constexpr int kOrthogonal[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};   // up, down, left, right

}  // namespace

void TM3Tile::Free() {
    // Cuts every link, so that cells, pieces and kinds that refer to each other can be freed.
    myM3Level.reset();
    myM3Game.reset();
    myM3FlyingTile.reset();
    character.reset();
    td.clear();
    if (chip) {
        chip->Free();
        chip.reset();
    }
    nextTile.reset();
}

std::string TM3Tile::ToString() const {
    char buf[32];
    // For example, base layer 3 with piece 5 gives "3|05".
    std::snprintf(buf, sizeof buf, "%d|%02d", int(GetMyTileId(0)), int(GetMyChipId()));
    return buf;
}

TM3TilePtr TM3Tile::GetTileNeighbor(int32_t dr, int32_t dc) const {
    auto level = Level();
    return level ? level->GetTileByPosition(r + dr, c + dc) : nullptr;
}

// Returns 0 when there is no piece, or when the piece has no kind.
int32_t TM3Tile::GetMyChipId() const { return chip && chip->cd ? chip->cd->id : 0; }

int32_t TM3Tile::GetMyTileId(int32_t layer) const {
    if (layer < 0 || std::size_t(layer) >= td.size() || !td[std::size_t(layer)]) return 0;
    return td[std::size_t(layer)]->id;
}

int32_t TM3Tile::GetMyObstacleId(int32_t i) const {
    if (i < 0 || std::size_t(i) >= obstacles.size() || !obstacles[std::size_t(i)]) return 0;
    return obstacles[std::size_t(i)]->id;
}

std::string TM3Tile::GetMyObstaclesString() const {
    std::string out;
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        if (i > 0) out += '|';
        out += std::to_string(obstacles[i] ? obstacles[i]->id : 0);
    }
    return out;
}

// Collects up to 4 * n cells in a plus shape. For example, n = 2 reaches two cells up, down, left
// and right. Cells beyond the grid are skipped.
void TM3Tile::AddTilesCross(std::vector<TM3TilePtr>& list, int32_t n) const {
    for (int32_t d = 1; d <= n; ++d)
        for (const auto& dir : kOrthogonal)
            if (auto t = GetTileNeighbor(dir[0] * d, dir[1] * d)) list.push_back(t);
}

void TM3Tile::AddTilesBoom(std::vector<TM3TilePtr>& list, int32_t n) const {
    // Collects the square of side 2n + 1 around the cell, including the cell itself. For example,
    // n = 1 gives up to 9 cells.
    for (int32_t dr = -n; dr <= n; ++dr)
        for (int32_t dc = -n; dc <= n; ++dc)
            if (auto t = GetTileNeighbor(dr, dc)) list.push_back(t);
}

std::vector<TM3TilePtr> TM3Tile::GetMyPotentials() {
    std::vector<TM3TilePtr> list{shared_from_this()};
    if (!chip) return list;
    const int32_t type = chip->GetMyPowerUpType();
    // Power-up types 1 to 3 reach that many cells in a plus shape. Types 11 to 13 cover a square
    // whose radius is the type minus 10. Other types return only this cell.
    if (type >= 1 && type <= 3)
        AddTilesCross(list, type);
    else if (type >= 11 && type <= 13)
        AddTilesBoom(list, type - 10);
    return list;
}

std::string TM3Tile::GetDataToString() const {
    // For example, base 3, no top layer, piece 5, obstacles 1 and 1, trace 2 and unlocked gives
    // "3|0 5 1|1 2 0 ".
    return std::to_string(GetMyTileId(0)) + "|" + std::to_string(GetMyTileId(1)) + " " +
           std::to_string(GetMyChipId()) + " " + GetMyObstaclesString() + " " +
           std::to_string(trace) + " " + std::to_string(locked) + " ";
}

void TM3Tile::CountDrawPosition() {
    auto level = Level();
    ActDrawX = (level ? level->mx : 0.f) + drawX;
    actDrawY = (level ? level->my : 0.f) + drawY;
}

// ------------------------------------------------------------------ drawing

void TM3Tile::drawObstacles() {
    // While a flying tile is attached, its obstacles are not drawn here.
    if (myM3FlyingTile) return;
    CountDrawPosition();
    for (const auto& o : obstacles)
        if (o) o->draw(ActDrawX, actDrawY);
}

void TM3Tile::drawPotential() {
    CountDrawPosition();
    plat::SetBlend(plat::LIGHTBLEND);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(0.5f);
    plat::DrawRect(ActDrawX - tileWHalf, actDrawY - tileHHalf, tileW, tileH);
}

void TM3Tile::drawLightAlpha() {
    if (LightAlpha == 0 || !isTileValid()) return;
    CountDrawPosition();
    // Clean ground (base id 1) glows at half the strength of other layers.
    plat::SetAlpha(LightAlpha * (GetMyTileId(0) == 1 ? 0.05f : 0.1f));
    DrawImg(TileLightImage, ActDrawX, actDrawY);
}

void TM3Tile::drawOver() {
    // The overlay fades in at 0.05 and out at 0.025 per frame step, so it fades out in twice the
    // time. It uses the position that the caller set last.
    oA = Approached(oA, doA, (doA > oA ? 0.05f : 0.025f) * FrameDelta);
    if (oA == 0) return;
    // The caller's alpha is restored, so the draws that follow are not dimmed.
    const float keep = plat::GetAlpha();
    plat::SetAlpha(oA * 0.3f);
    plat::DrawRect(ActDrawX - tileWHalf, actDrawY - tileHHalf, tileW, tileH);
    plat::SetAlpha(keep);
}

void TM3Tile::drawFrame() {
    CountDrawPosition();
    for (const auto& img : MyFrames) DrawImg(img, ActDrawX, actDrawY);
}

void TM3Tile::drawFramein() {
    CountDrawPosition();
    for (const auto& img : MyFramesIn) DrawImg(img, ActDrawX, actDrawY);
}

void TM3Tile::draw() {
    CountDrawPosition();
    // Resets the render state that earlier draws may have changed. The layer is drawn at whole
    // pixels.
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(1);
    if (isTileValid()) td[0]->Draw(std::trunc(ActDrawX), std::trunc(actDrawY));
    drawOver();
}

// ------------------------------------------------------------------ questions

bool TM3Tile::isChestBlocking() const {
    for (const auto& o : obstacles)
        if (o && o->Typ == OBSTACLE_Chest) return true;
    return false;
}

bool TM3Tile::isObstaclesBlockingForChain() const {
    for (const auto& o : obstacles)
        if (!o || o->Typ != OBSTACLE_Chain) return true;
    return false;
}

bool TM3Tile::isNonMatchObstacled() const {
    for (const auto& o : obstacles)
        if (o && o->isNonMatch != 0) return true;
    return false;
}

bool TM3Tile::isChestObstacleTop() const {
    // Only the top of the stack counts, so a chest under a chain is not hit by matches next to it.
    return !obstacles.empty() && obstacles.back() && obstacles.back()->Typ == OBSTACLE_Chest;
}

// A piece can fall into a cell only if the cell is empty, unlocked and has a base layer. To move a
// piece there, the cell must also have no obstacles.
bool TM3Tile::isFreeToChipFall() const { return !chip && !character && !locked && isTileValid(); }
bool TM3Tile::isFreeToMoveChip() const { return isFreeToChipFall() && obstacles.empty(); }
bool TM3Tile::isChipMoving() const { return chip && !chip->isFree(); }
bool TM3Tile::isFreeToSwapChip() const { return !isChipMoving() && obstacles.empty(); }

bool TM3Tile::isOver() {
    if (!Mouse) return false;
    CountDrawPosition();
    // The hit area is 6 pixels smaller on each side. For example, a 64 x 64 tile reacts only to
    // its inner 52 x 52 pixels.
    return Mouse->inRect(ActDrawX - tileWHalf + 6, actDrawY - tileHHalf + 6, tileW - 12,
                         tileH - 12) != 0;
}

bool TM3Tile::isAvailableForPick() const { return obstacles.empty() && !locked && isTileValid(); }

bool TM3Tile::isAvailableForPickToChain() const {
    return !isChipMoving() && !isObstaclesBlockingForChain() && !locked && isTileValid();
}

bool TM3Tile::isSingleTD() const { return td.size() < 2 || !td[1]; }

int32_t TM3Tile::isBlockedForWalk() const {
    // Returns 1 for an obstacle or a top layer and 2 for a character. Obstacles are checked first,
    // so an obstacled cell with a character returns 1.
    if (!obstacles.empty()) return 1;
    if (character) {
        plat::DebugLog("CHARCTER");
        return 2;
    }
    if (td.size() > 1 && td[1]) return 1;
    return 0;
}

bool TM3Tile::isTileActive() const { return !td.empty() && !myM3FlyingTile; }
bool TM3Tile::isTileValid() const { return !td.empty() && td[0] != nullptr; }

bool TM3Tile::isTileCleared(int32_t layer) const {
    // A missing layer counts as cleared, as does a kind with no younger kind left.
    if (td.empty() || layer < 0 || std::size_t(layer) >= td.size()) return true;
    const auto& kind = td[std::size_t(layer)];
    return !kind || !kind->Younger();
}

// ------------------------------------------------------------------ per frame

void TM3Tile::update() {
    // FinderInt is reset every frame, before the early returns.
    FinderInt = 0;
    if (!isCreator || chip) return;
    auto game = Game();
    if (!game) return;
    // Only creator cells without a piece make one, drawn from the game's random kind id.
    TM3ChipPtr fresh = game->CreateChipById(game->GetRandomChipId());
    if (!fresh) return;
    SetChip(fresh);
    // It drops into view from one cell above while fading in.
    fresh->alpha = 0;
    fresh->ady = -tileH;
    fresh->state = STATE_Fall;
    if (GlobalSnd) GlobalSnd->ChipFall();
}

void TM3Tile::updateEffects() {
    if (FirePer == 0) return;
    LastFirePer = FirePer;
    // FirePer falls by 0.015 per frame step. When it passes 0.5 on the way down, the piece burns,
    // after a random delay of up to 100.
    FirePer = std::max(0.f, FirePer - 0.015f * FrameDelta);
    if (LastFirePer > 0.5f && FirePer <= 0.5f && chip)
        chip->Destroy(plat::RandInt(0, 100), DESTROY_Burn);
    const int32_t now = plat::Millisecs();
    // At most one burst every 50 ms, with 5 fire particles at random points inside the cell.
    if (now < FirePartTime) return;
    FirePartTime = now + 50;
    CountDrawPosition();
    auto game = Game();
    auto pkg = game ? game->Package : nullptr;
    for (int i = 0; i < 5; ++i) {
        const float x = ActDrawX + plat::RandFloat(-tileWHalf, tileWHalf);
        const float y = actDrawY + plat::RandFloat(-tileHHalf, tileHHalf);
        EmitFire(x, y, 24, float(plat::RandInt(-110, -70)), float(plat::RandInt(32, 64)), 0, 800, pkg);
    }
}

void TM3Tile::updateLightUp() {
    // This is a three-state cycle. The sweep waits until lightUpTime, rises to full glow, falls
    // back to zero, then clears itself. At a frame step of 1, each half takes 20 frames.
    if (lightUpTime != 0 && !startedLightUp && plat::Millisecs() >= lightUpTime) {
        dLightAlpha = 1;
        startedLightUp = 1;
    }
    if (!startedLightUp) return;
    LightAlpha = Approached(LightAlpha, dLightAlpha, 0.05f * FrameDelta);
    if (dLightAlpha == 1 && LightAlpha >= 1) {
        dLightAlpha = 0;
    } else if (dLightAlpha == 0 && LightAlpha <= 0) {
        lightUpTime = 0;
        startedLightUp = 0;
    }
}

void TM3Tile::LightUp(int32_t delay) {
    // 0 means "no sweep pending", so a sweep due at clock 0 is moved to 1.
    lightUpTime = std::max(1, plat::Millisecs() + delay);
    startedLightUp = 0;
}

// ------------------------------------------------------------------ setters

void TM3Tile::SetCharacter(const std::shared_ptr<TM3Character>& ch, int32_t drop) {
    character = ch;
    // With drop set to 0, the piece is simply detached. Otherwise it goes through DropChip, which
    // hits the top obstacle instead if there is one.
    if (drop == 0) {
        if (chip) {
            chip->myTile.reset();
            chip.reset();
        }
    } else {
        DropChip();
    }
}

void TM3Tile::SetTileData(const TM3TileDataPtr& kind, int32_t layer) {
    // A layer outside the cell's current layers is ignored; td is never grown here.
    if (layer < 0 || std::size_t(layer) >= td.size()) return;
    td[std::size_t(layer)] = kind;
}

void TM3Tile::SetChip(const TM3ChipPtr& newChip) {
    chip = newChip;
    if (!newChip) return;
    // The piece gets the same level and game links as its cell, plus a weak link back to the cell.
    newChip->myTile = weak_from_this();
    newChip->myM3Level = myM3Level;
    newChip->myM3Game = myM3Game;
}

void TM3Tile::SetTilesData(const std::string& text) {
    auto game = Game();
    const auto ids = SplitString(text, "|");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int32_t id = M3ParseInt(ids[i]);
        // An id of 0 leaves that layer empty, as does an unknown id, which is also logged.
        TM3TileDataPtr kind = (game && id != 0) ? game->GetTileDataById(id) : nullptr;
        if (id != 0 && !kind)
            plat::DebugLog("match-3 level: cell (" + std::to_string(r) + ", " + std::to_string(c) +
                           ") names tile kind " + std::to_string(id) + ", which no kind has");
        // Ids beyond the cell's layer slots are ignored. Only the nonzero ones are logged.
        if (i >= td.size()) {
            if (id != 0)
                plat::DebugLog("match-3 level: cell (" + std::to_string(r) + ", " + std::to_string(c) +
                               ") has more than two tile layers; the rest is ignored");
            continue;
        }
        td[i] = kind;
    }
}

namespace {
// Obstacles one cell keeps at most (the boards stack two: both chains).
constexpr std::size_t kMaxObstaclesPerCell = 8;
}  // namespace

void TM3Tile::SetObstaclesFromString(const std::string& text) {
    obstacles.clear();
    auto game = Game();
    // Unknown obstacle ids are logged once per cell, however many appear.
    bool unknownTold = false;
    for (const auto& piece : SplitString(text, "|")) {
        const std::string item = TrimCtl(piece);
        if (item.empty()) continue;
        const int32_t id = M3ParseInt(item);
        TM3ObstaclePtr kind = game ? game->GetObstacleById(id) : nullptr;
        if (!kind) {
            if (!unknownTold)
                plat::DebugLog("match-3 level: cell (" + std::to_string(r) + ", " + std::to_string(c) +
                               ") names obstacle " + item + ", which no kind has; left out");
            unknownTold = true;
            continue;
        }
        // A cell is drawn with its whole stack every frame; a stack this high
        // is a broken file, not a board.
        if (obstacles.size() >= kMaxObstaclesPerCell) {
            plat::DebugLog("match-3 level: cell (" + std::to_string(r) + ", " + std::to_string(c) +
                           ") stacks more than " + std::to_string(kMaxObstaclesPerCell) +
                           " obstacles; the rest is left out");
            break;
        }
        obstacles.push_back(kind);
    }
}

void TM3Tile::SetDataFromString(const std::string& text) {
    const auto f = SplitString(text, " ");
    // The fields are, in order: layers, piece, obstacles, trace and locked. A field the text lacks
    // keeps its current value.
    if (f.size() > 0) SetTilesData(f[0]);
    if (f.size() > 1) {
        const int32_t id = M3ParseInt(f[1]);
        auto game = Game();
        TM3ChipPtr piece = (game && id != 0) ? game->CreateChipById(id) : nullptr;
        if (id != 0 && !piece)
            plat::DebugLog("match-3 level: cell (" + std::to_string(r) + ", " + std::to_string(c) +
                           ") names piece kind " + std::to_string(id) + ", which no kind has; left empty");
        SetChip(piece);
    }
    if (f.size() > 2) SetObstaclesFromString(f[2]);
    if (f.size() > 3) trace = M3ParseInt(f[3]);
    if (f.size() > 4) locked = M3ParseInt(f[4]);
}

// ------------------------------------------------------------------ pieces leaving

void TM3Tile::DropChip() {
    // An obstacle takes the hit, and the piece stays put.
    if (!obstacles.empty()) {
        RemoveObstacle();
        return;
    }
    if (chip) NewM3Drop(shared_from_this());
}

void TM3Tile::ExplodeChip(float x, float y, int32_t delay, int32_t mode) {
    if (!obstacles.empty()) {
        RemoveObstacle();
        return;
    }
    if (!chip) return;
    // Mode 1 drops the piece instead of blasting it away.
    if (mode == 1) {
        DropChip();
        return;
    }
    CountDrawPosition();
    // The angle from the cell to the blast point; the piece flies the other way.
    const float angle = float(std::atan2(y - actDrawY, x - ActDrawX) * 180.0 / 3.14159265358979323846);
    NewM3Explode(shared_from_this(), angle, delay);
}

void TM3Tile::RemoveObstacle_Effect() {
    if (obstacles.empty() || !obstacles.back()) return;
    CountDrawPosition();
    // Obstacle ids 1, 2 and 3 have their own effect and sound; other ids show nothing. Each hook
    // may be unset.
    switch (obstacles.back()->id) {
        case 1:
            if (M3Effects.CrashChain) M3Effects.CrashChain(ActDrawX, actDrawY);
            if (GlobalSnd) GlobalSnd->CrashChain();
            break;
        case 2:
            if (M3Effects.CrashChainMirrored) M3Effects.CrashChainMirrored(ActDrawX, actDrawY);
            if (GlobalSnd) GlobalSnd->CrashChain();
            break;
        case 3:
            if (M3Effects.CrashChest) M3Effects.CrashChest(ActDrawX, actDrawY);
            if (GlobalSnd) GlobalSnd->CrashChest();
            break;
        default:
            break;
    }
}

void TM3Tile::RemoveObstacle() {
    if (obstacles.empty()) return;
    // The top is kept so that the effect and the event can still name it after the stack changes.
    TM3ObstaclePtr top = obstacles.back();
    RemoveObstacle_Effect();
    TM3ObstaclePtr lower = top ? top->LowerObstacle.lock() : nullptr;
    // A top with a lower kind steps down to it in the same slot. Otherwise it leaves the stack.
    if (lower)
        obstacles.back() = lower;
    else
        obstacles.pop_back();
    if (auto game = Game()) game->EVENT_ObstacleRemove(top ? top->Typ : 0);
}

// ------------------------------------------------------------------ matches here

void TM3Tile::MatchChestNeighbors() {
    for (const auto& dir : kOrthogonal) {
        auto n = GetTileNeighbor(dir[0], dir[1]);
        // Each side neighbour whose top obstacle is a chest loses one level.
        if (n && n->isChestObstacleTop()) n->RemoveObstacle();
    }
}

void TM3Tile::MatchTileData(int32_t layer, int32_t dropLast) {
    if (layer < 0 || std::size_t(layer) >= td.size()) return;
    TM3TileDataPtr kind = td[std::size_t(layer)];
    if (!kind) return;
    // A kind with a younger kind steps down to it and shows the crash effect. The last kind stays
    // unless dropLast is set.
    if (TM3TileDataPtr younger = kind->Younger()) {
        CountDrawPosition();
        if (M3Effects.CrashTile) M3Effects.CrashTile(kind, ActDrawX, actDrawY);
        td[std::size_t(layer)] = younger;
    } else if (dropLast) {
        td[std::size_t(layer)] = nullptr;
    }
}

void TM3Tile::MatchMyTDs() {
    // Only one layer is matched per call. A top layer is worn down first and may vanish, while the
    // base layer is never removed.
    if (td.size() > 1 && td[1])
        MatchTileData(1, 1);
    else if (!td.empty() && td[0])
        MatchTileData(0, 0);
}

void TM3Tile::MatchAtMe() {
    MatchChestNeighbors();
    MatchMyTDs();
}

// ------------------------------------------------------------------ tools and blasts

void TM3Tile::Special_TomahawkMe() {
    // The flag stops the same cell being hit twice; nothing here clears it.
    if (isTomahawking) return;
    isTomahawking = 1;
    DropChip();
    MatchMyTDs();
    if (GlobalSnd) GlobalSnd->ChipTomahawked();
}

void TM3Tile::Special_Boom(int32_t delay) {
    // A chest anywhere in the stack shields the piece from the blast.
    if (chip && !isChestBlocking()) chip->Destroy(delay, DESTROY_Burn);
}

void TM3Tile::Special_Dynamite(int32_t delay) {
    if (chip && !isChestBlocking()) chip->Destroy(delay, DESTROY_Burn);
}
