/*
 * Loads the match-3 settings and the tile, piece and obstacle catalogues, links related kinds by
 * id, and then runs the board each frame. Drawing goes in layers over the current level's tiles.
 * In chain play, pressing a piece starts a chain in chainList and dragging adds adjacent matching
 * pieces. Releasing a chain of more than two pieces scores and destroys it, and may turn its last
 * piece into a power-up. Each update() clears the M3EVENT flags, runs tiles, then pieces, then the
 * other parts, and notes whether anything still moves. Once the board has been quiet for over a
 * second, it searches for a move, caches it in MoveAvailable, and calls ScreenLose when there is
 * none.
 */
#include "match3/board.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/rcm.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/textfile.h"
#include "core/timing.h"
#include "match3/character.h"
#include "match3/chip.h"
#include "match3/drop.h"
#include "match3/finder.h"
#include "match3/hint.h"
#include "match3/m3level.h"
#include "match3/m3util.h"
#include "match3/tile.h"
#include "platform/platform.h"

// Game object shared by the screens; kStateReset below drops this reference when the Rules layer
// of program state is reset.
TM3GamePtr M3Game;

// Registered reset hook: resetting the Rules layer releases the game and, unless other owners
// remain, its kind lists and level.
const TStateReset kStateReset{StateLayer::Rules, [] {
    M3Game.reset();
}};

namespace {

// Far more kinds than any game needs means a broken catalogue.
constexpr int32_t kMaxKinds = 1000;
// A catalogue without frames this long is broken.
constexpr int32_t kMaxFrames = 4096;

// Counts read here are bounded by kMaxFrames through ReadSaneCount, so a corrupt catalogue cannot
// drive the frame loops below to huge sizes.
int32_t ReadFrameCount(const TRCMFile& f, const std::string& key) {
    return ReadSaneCount(f, key, kMaxFrames, "match-3 kinds");
}

// A draw scale pair: both 1 when the first value is 0 or missing.
void ReadDrawScale(const TRCMFile& f, const std::string& key, float& dsx, float& dsy) {
    // Example: DrawScale 0.5 0.75 keeps 0.5 and 0.75, while DrawScale 0 2 gives 1 and 1, because
    // only the first value is tested.
    dsx = f.getFloat(key, 0);
    dsy = f.getFloat(key, 1);
    if (dsx == 0) dsx = dsy = 1;
}

// An empty path gives a null picture, so a kind without one simply holds null. Otherwise the
// image's handle is set to its middle by MidHandleImg.
TImgPtr LoadKindPicture(const std::string& path, int32_t queued, int32_t deferred) {
    if (path.empty()) return nullptr;
    TImgPtr img = LoadImg(path, plat::IMG_DEFAULT, queued, deferred);
    MidHandleImg(img);
    return img;
}

// Reads every entry "<table>::<entry>k" (k from 1 to "<table>::i") of the kind
// catalogue at `path` into a new kind owned by `owner`, appended to `into`.
// The fields every kind has are read here; `fill(file, entryPath, kind)` reads
// the kind's own.
template <class Kind, class Fill>
void ReadKinds(const std::string& path, const std::string& table, const std::string& entry,
               const std::weak_ptr<TM3Game>& owner, std::vector<std::shared_ptr<Kind>>& into,
               Fill fill) {
    auto f = LoadRCMFile(path);
    // Entries are numbered from 1. With tiles::i = 3 the loop reads tiles::tile1, tiles::tile2 and
    // tiles::tile3.
    const int32_t n = ReadSaneCount(*f, table + "::i", kMaxKinds, "match-3 kinds in " + path);
    for (int32_t k = 1; k <= n; ++k) {
        const std::string p = table + "::" + entry + std::to_string(k);
        auto kind = std::make_shared<Kind>();
        // Each kind links back to the game only weakly, so the game that owns these lists is not
        // kept alive by its own kinds.
        kind->myM3Game = owner;
        // The id is truncated, so a stored 3.9 becomes 3. The GetXById lookups return the first
        // kind with an id, so a later duplicate is never found.
        kind->id = TruncToInt(f->getFloat(p + "::id"));
        ReadDrawScale(*f, p + "::DrawScale", kind->dsx, kind->dsy);
        // The kind-specific reader runs after the common fields, so it can use id and draw scale;
        // ReadChipLook logs the id.
        fill(*f, p, *kind);
        into.push_back(kind);
    }
}

// A piece kind's own fields: colour, resource, and its still picture (with
// shadow) or its animation frames and animations.
void ReadChipLook(const TRCMFile& f, const std::string& p, TM3ChipData& kind, int32_t queued,
                  int32_t deferred) {
    // The three channels come from the three values of ::rgb, each truncated.
    kind.r = TruncToInt(f.getFloat(p + "::rgb", 0));
    kind.g = TruncToInt(f.getFloat(p + "::rgb", 1));
    kind.b = TruncToInt(f.getFloat(p + "::rgb", 2));
    kind.resIndex = TruncToInt(f.getFloat(p + "::res"));
    kind.resValue = TruncToInt(f.getFloat(p + "::resQuantity"));
    // A still picture wins. When ::gfx is set, the animation entries of this piece are not read at
    // all.
    const std::string still = f.getString(p + "::gfx");
    if (!still.empty()) {
        kind.gfxPaths.push_back(M3KindPicturePath(still));
        kind.gfx.push_back(LoadKindPicture(kind.gfxPaths.back(), queued, deferred));
        const std::string shadow = f.getString(p + "::gfxShadow");
        if (!shadow.empty()) {
            kind.shadowPaths.push_back(M3KindPicturePath(shadow));
            kind.gfxShadow.push_back(LoadKindPicture(kind.shadowPaths.back(), queued, deferred));
        }
    } else if (const int32_t animCount = ReadFrameCount(f, p + "::anims::i"); animCount > 0) {
        const std::string a = p + "::anims::";
        // Every frame is loaded into gfx in catalogue order, and the animations below refer to
        // these frames by number.
        const int32_t frames = ReadFrameCount(f, a + "allFrames::i");
        DevLog("Len: " + std::to_string(frames));
        for (int32_t i = 1; i <= frames; ++i) {
            kind.gfxPaths.push_back(
                M3KindPicturePath(f.getString(a + "allFrames::Frame" + std::to_string(i))));
            kind.gfx.push_back(LoadKindPicture(kind.gfxPaths.back(), queued, deferred));
        }
        // Shadow frames are read only when the flag is nonzero, and their count is read separately
        // from the frame count.
        if (TruncToInt(f.getFloat(a + "allFrames::haveGFXShadows")) != 0) {
            const int32_t shadows = ReadFrameCount(f, a + "allShadowFrames::i");
            for (int32_t i = 1; i <= shadows; ++i) {
                kind.shadowPaths.push_back(M3KindPicturePath(
                    f.getString(a + "allShadowFrames::Frame" + std::to_string(i))));
                kind.gfxShadow.push_back(
                    LoadKindPicture(kind.shadowPaths.back(), queued, deferred));
            }
        }
        for (int32_t i = 1; i <= animCount; ++i) {
            const std::string ap = a + "anim" + std::to_string(i);
            auto anim = std::make_shared<TM3AnimData>();
            anim->id = TruncToInt(f.getFloat(ap + "::id"));
            const int32_t len = ReadFrameCount(f, ap + "::frames");
            for (int32_t j = 0; j < len; ++j) {
                // Catalogue frame numbers start at 1 and are stored from 0, so frame 1 becomes
                // index 0. A number outside the loaded frames is reported in the log.
                const int32_t fr = TruncToInt(f.getFloat(ap + "::frame", j)) - 1;
                if (fr < 0 || fr >= int32_t(kind.gfx.size()))
                    plat::DebugLog("match-3 kinds: piece " + std::to_string(kind.id) +
                                   " animation " + std::to_string(anim->id) + " names frame " +
                                   std::to_string(fr + 1) + ", which it does not have");
                anim->frame.push_back(fr);
                // Frame time j belongs to frame j of the same animation.
                anim->frameTime.push_back(TruncToInt(f.getFloat(ap + "::framesTime", j)));
            }
            kind.anims.push_back(anim);
        }
        // Truncated like the other ids.
        kind.standardAnim = TruncToInt(f.getFloat(a + "standardAnim"));
    }
}

}  // namespace

// ------------------------------------------------------------------ kinds

void TM3Game::Init_TilesYoungerAndOlder() {
    // Runs after the whole tile list is read, so a link may name a kind listed later. An id that
    // matches no kind leaves the link null.
    for (const auto& k : tilesList) {
        k->younger = GetTileDataById(k->youngerId);
        k->older = GetTileDataById(k->olderId);
    }
}

void TM3Game::Init_ObstaclesHigherAndLower() {
    // Same linking for obstacles, done once all of them are read.
    for (const auto& o : obstaclesList) {
        o->LowerObstacle = GetObstacleById(o->LowerId);
        o->HigherObstacle = GetObstacleById(o->HigherId);
    }
}

void TM3Game::FreeLevel() {
    // The level frees its own contents before the game drops its reference to it.
    if (level) level->Free();
    level.reset();
    lockedChar.reset();   // a figure of the old board must not steer the next one
    chainList.clear();
    chainCHip.reset();
    lastOChip.reset();
    // With holded at 0, the next chain update starts from the not-held branch.
    holded = 0;
    oTile.reset();
    overTile.reset();
    lastOverTile.reset();
    MoveAvailable.reset();
    // A LastNothingTime of 0 keeps isLoseCondition_NoMoves idle until the next quiet start.
    LastNothingTime = 0;
    // Pieces still flying off belong to the level that is gone.
    const auto drops = dropsList;
    // Walks a copy, so Remove may change dropsList while the loop runs.
    for (const auto& d : drops) d->Remove();
    dropsList.clear();
}

void TM3Game::_FreeTiles() {
    // Only the pictures are released; the kinds stay in their lists.
    for (const auto& k : tilesList) k->FreeGFX();
}
void TM3Game::_FreeChips() {
    for (const auto& k : chipsList) k->FreeGFX();
}
void TM3Game::_FreeObstacles() {
    for (const auto& k : obstaclesList) k->FreeGFX();
}
void TM3Game::_FreeCharacters() {
    for (const auto& k : charsList) k->FreeGFX();
}

// Releases the pictures of all four kind lists, characters included.
void TM3Game::FreeAll() {
    _FreeTiles();
    _FreeChips();
    _FreeObstacles();
    _FreeCharacters();
}

void TM3Game::LoadM3Settings(const std::string& path) {
    auto f = LoadRCMFile(path);
    // The two values of settings::size are the cell width and the cell height.
    tileW = f->getFloat("settings::size", 0);
    tileH = f->getFloat("settings::size", 1);
    ChipShadowAlpha = f->getFloat("settings::ChipShadowAlpha");
    ChipShadowAdX = f->getFloat("settings::ChipShadowAdx");
    ChipShadowAdY = f->getFloat("settings::ChipShadowAdy");
    // Both flags are truncated, and any nonzero value enables them; FallSideChip checks
    // isSideFallAvailable.
    isSideFallAvailable = TruncToInt(f->getFloat("settings::isSideFallAvailable"));
    isSlowFallAvailable = TruncToInt(f->getFloat("settings::isSlowFallAvailable"));
    speedChip = f->getFloat("settings::speedChip");
    speedFallChip = f->getFloat("settings::speedFallChip");
    speedFallAcc = f->getFloat("settings::speedFallAcc");
    speedLandAcc = f->getFloat("settings::speedLandAcc");
    // CONTROL handles input only when this equals MATCH_Chain.
    MatchType = TruncToInt(f->getFloat("Settings::matchType"));
    MinMoveX = f->getFloat("settings::MinMove", 0);
    MinMoveY = f->getFloat("settings::MinMove", 1);
    // Without a cell size or a fall speed the board cannot be laid out or
    // would freeze with every piece in mid-air.
    if (tileW <= 0 || tileH <= 0) {
        plat::DebugLog("match-3 settings: no cell size in " + path + "; using 64 x 64");
        tileW = tileH = 64;
    }
    if (speedFallChip <= 0) {
        plat::DebugLog("match-3 settings: no fall speed in " + path + "; using 8");
        speedFallChip = 8;
    }
}

void TM3Game::LoadM3Tiles(const std::string& path, int32_t queued, int32_t deferred) {
    ReadKinds(path, "tiles", "tile", weak_from_this(), tilesList,
              [&](const TRCMFile& f, const std::string& p, TM3TileData& kind) {
                  // The picture path is kept even when empty.
                  kind.gfxPath = M3KindPicturePath(f.getString(p + "::gfx"));
                  kind.youngerId = TruncToInt(f.getFloat(p + "::YoungerTile"));
                  kind.olderId = TruncToInt(f.getFloat(p + "::OlderTile"));
                  // A tile kind without a picture still keeps its id and its younger/older ids.
                  if (kind.gfxPath.empty()) return;
                  kind.gfx = LoadImg(kind.gfxPath, plat::IMG_DEFAULT, queued, deferred);
                  // A first handle value of 0 centres the picture. Otherwise the pair, for example
                  // 32 60, is passed to SetImgHandle.
                  const float handleX = f.getFloat(p + "::handle", 0);
                  const float handleY = f.getFloat(p + "::handle", 1);
                  if (handleX == 0)
                      MidHandleImg(kind.gfx);
                  else
                      SetImgHandle(kind.gfx, handleX, handleY);
              });
    // Linking waits until every tile kind exists.
    Init_TilesYoungerAndOlder();
}

void TM3Game::LoadM3Chips(const std::string& path, int32_t queued, int32_t deferred) {
    ReadKinds(path, "chips", "chip", weak_from_this(), chipsList,
              [&](const TRCMFile& f, const std::string& p, TM3ChipData& kind) {
                  // Piece kinds get colour, resource and look from ReadChipLook.
                  ReadChipLook(f, p, kind, queued, deferred);
              });
}

void TM3Game::LoadM3Obstacles(const std::string& path, int32_t queued, int32_t deferred) {
    ReadKinds(path, "obstacles", "obst", weak_from_this(), obstaclesList,
              [&](const TRCMFile& f, const std::string& p, TM3Obstacle& kind) {
                  kind.gfxPath = M3KindPicturePath(f.getString(p + "::gfx"));
                  kind.gfx = LoadKindPicture(kind.gfxPath, queued, deferred);
                  // The lower and higher ids are resolved to kinds only after all obstacles are
                  // read, at Init_ObstaclesHigherAndLower.
                  kind.LowerId = TruncToInt(f.getFloat(p + "::LowerObstacle"));
                  kind.HigherId = TruncToInt(f.getFloat(p + "::HigherObstacle"));
                  kind.Typ = TruncToInt(f.getFloat(p + "::type"));
                  kind.isNonMatch = TruncToInt(f.getFloat(p + "::isNonMatch"));
              });
    Init_ObstaclesHigherAndLower();
}

void TM3Game::LoadAllM3Kinds() {
    // Settings load first, then the three catalogues, each with queued and deferred 0.
    LoadM3Settings(DataRoot + "data/match-3/settings.txt");
    LoadM3Tiles(DataRoot + "data/match-3/tiles.txt", 0, 0);
    LoadM3Chips(DataRoot + "data/match-3/chips.txt", 0, 0);
    LoadM3Obstacles(DataRoot + "data/match-3/obstacles.txt", 0, 0);
}

// Returns null for an unknown id. The new piece is tied to the game and the current level but is
// not placed on any tile.
TM3ChipPtr TM3Game::CreateChipById(int32_t id) {
    TM3ChipDataPtr kind = GetChipDataById(id);
    if (!kind) return nullptr;
    auto chip = std::make_shared<TM3Chip>();
    chip->cd = kind;
    chip->myM3Game = weak_from_this();
    chip->myM3Level = level;
    return chip;
}

// Builds the union of GetMyPotentials over the tiles of the chained pieces. Duplicates are dropped
// and first-seen order is kept. _drawTiles highlights the result.
std::vector<TM3TilePtr> TM3Game::CreatePotentialDestroyedTiles() const {
    std::vector<TM3TilePtr> out;
    for (const auto& chip : chainList) {
        auto t = chip ? chip->Tile() : nullptr;
        if (!t) continue;
        for (const auto& p : t->GetMyPotentials())
            if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
    return out;
}

// Without a level every tile query below sees an empty board.
std::vector<TM3TilePtr> TM3Game::GetAllTilesList() const { return level ? level->AllTiles() : std::vector<TM3TilePtr>{}; }

std::vector<TM3TilePtr> TM3Game::GetAllTilesWithChipsList() const {
    std::vector<TM3TilePtr> out;
    for (const auto& t : GetAllTilesList())
        if (t->chip) out.push_back(t);
    return out;
}

// A piece counts as free only when its tile has no obstacles.
std::vector<TM3ChipPtr> TM3Game::GetAllFreeChips() const {
    std::vector<TM3ChipPtr> out;
    for (const auto& t : GetAllTilesList())
        if (t->chip && t->obstacles.empty()) out.push_back(t->chip);
    return out;
}

// Counts the non-null entries, draws pick from RandInt(1, n), then counts down over the non-null
// entries. Example: {A, null, B, C} gives n = 3; with pick 2, A brings it to 1, null is skipped,
// and B brings it to 0 and is returned. Without a level or any entry it returns 0.
int32_t TM3Game::GetRandomChipId() const {
    if (!level) return 0;
    int32_t n = 0;
    for (const auto& k : level->availableChips)
        if (k) ++n;
    if (n == 0) return 0;
    int32_t pick = plat::RandInt(1, n);
    for (const auto& k : level->availableChips)
        if (k && --pick == 0) return k->id;
    return 0;
}

// Linear search in which the first kind with the id wins.
TM3TileDataPtr TM3Game::GetTileDataById(int32_t id) const {
    for (const auto& k : tilesList)
        if (k->id == id) return k;
    return nullptr;
}

TM3ChipDataPtr TM3Game::GetChipDataById(int32_t id) const {
    for (const auto& k : chipsList)
        if (k->id == id) return k;
    return nullptr;
}

TM3ObstaclePtr TM3Game::GetObstacleById(int32_t id) const {
    for (const auto& k : obstaclesList)
        if (k->id == id) return k;
    return nullptr;
}

// Unlike the other lookups, this one skips null entries.
std::shared_ptr<TM3CharacterData> TM3Game::GetCharDataById(int32_t id) const {
    for (const auto& k : charsList)
        if (k && k->id == id) return k;
    return nullptr;
}

TM3ChipPtr TM3Game::GetChipFromTile(const TM3TilePtr& t) const { return t ? t->chip : nullptr; }

// dr counts rows and dc counts columns; dr = 1 is the next row down, the direction pieces fall.
TM3TilePtr TM3Game::GetTileByVector(const TM3TilePtr& t, int32_t dr, int32_t dc) const {
    return (t && level) ? level->GetTileByPosition(t->r + dr, t->c + dc) : nullptr;
}

// Positions without a tile are skipped, so a line can be shorter than the board.
std::vector<TM3TilePtr> TM3Game::GetVerticalTilesLine(const TM3TilePtr& t) const {
    std::vector<TM3TilePtr> out;
    if (!t || !level) return out;
    for (int32_t r = 0; r < level->rows; ++r)
        if (auto x = level->GetTileByPosition(r, t->c)) out.push_back(x);
    return out;
}

std::vector<TM3TilePtr> TM3Game::GetHorizontalTilesLine(const TM3TilePtr& t) const {
    std::vector<TM3TilePtr> out;
    if (!t || !level) return out;
    for (int32_t c = 0; c < level->cols; ++c)
        if (auto x = level->GetTileByPosition(t->r, c)) out.push_back(x);
    return out;
}

std::vector<TM3TilePtr> TM3Game::GetHorizontalTilesLineBackwards(const TM3TilePtr& t) const {
    auto out = GetHorizontalTilesLine(t);
    std::reverse(out.begin(), out.end());
    return out;
}

int32_t TM3Game::CountAllChips() const { return int32_t(GetAllTilesWithChipsList().size()); }

// ------------------------------------------------------------------ chain rules

bool TM3Game::isPositionProper(int32_t r, int32_t c) const { return level && level->isPositionProper(r, c); }

// True only for the second-to-last piece, the one the drag steps back onto.
bool TM3Game::isChipBeforeLastInChain(const TM3ChipPtr& chip) const {
    return chip && chainList.size() >= 2 && chainList[chainList.size() - 2] == chip;
}

// Same kind id matches, and a power-up on either side matches anything.
bool TM3Game::isChipMatch(const TM3ChipPtr& a, const TM3ChipPtr& b) const {
    if (!a || !b || !a->cd || !b->cd) return false;
    if (a->cd->id == b->cd->id) return true;
    return a->cd->isPowerUp() || b->cd->isPowerUp();
}

// Neighbours include diagonals: (3,4) and (4,5) are close enough, while (3,4) and (5,4) are not.
// An empty list accepts any piece.
bool TM3Game::isChipMatchCloseEnoughFromLastInList(const TM3ChipPtr& chip,
                                                   const std::vector<TM3ChipPtr>& list) const {
    if (list.empty()) return true;
    auto a = chip ? chip->Tile() : nullptr;
    auto b = list.back() ? list.back()->Tile() : nullptr;
    if (!a || !b) return false;
    return std::abs(a->r - b->r) <= 1 && std::abs(a->c - b->c) <= 1;
}

bool TM3Game::isChipAvailableAtTile(const TM3TilePtr& t) const { return t && t->isAvailableForPickToChain(); }

// A hint may start only on a piece that is not blocked by obstacles and is not moving.
bool TM3Game::isChipAvailableForHint(const TM3TilePtr& t) const {
    return t && !t->isObstaclesBlockingForChain() && t->chip && !t->chip->isMoving();
}

bool TM3Game::isTileWithCharacter(int32_t r, int32_t c) const {
    auto t = level ? level->GetTileByPosition(r, c) : nullptr;
    return t && t->character;
}

// Compares raw pointers, so a caller can pass t->chip.get() without copying a shared pointer.
bool TM3Game::isChipInChain(const TM3Chip* chip) const {
    for (const auto& p : chainList)
        if (p.get() == chip) return true;
    return false;
}

void TM3Game::_CONTROL_CHAIN_NotHolded() {
    // Runs only while the left button is held. The hint is reset on every press, even one that
    // starts no chain.
    if (!Mouse->leftHolded) return;
    if (ScreenResetHint) ScreenResetHint();
    TM3ChipPtr p = GetChipFromTile(oTile);
    if (!p || !isChipAvailableAtTile(oTile)) return;
    if (p->isPowerUp()) {
        // Pressing a power-up piece sets it off; it does not start a chain
        // and costs no move.
        p->Destroy(0, DESTROY_Basic);
        Mouse->clear();
        return;
    }
    // chainCHip keeps the first piece, and every later piece must match it rather than the last
    // piece added. holded = 1 sends _CONTROL_CHAIN to the drag branch from the next frame on.
    chainList = {p};
    chainCHip = p;
    lastOChip = p;
    holded = 1;
}

void TM3Game::_CONTROL_CHAIN_Holded() {
    TM3ChipPtr p = GetChipFromTile(oTile);
    // A piece joins only if it matches the first piece, touches the last piece, and its tile
    // allows picking.
    if (!p || !isChipMatch(p, chainCHip) || !isChipMatchCloseEnoughFromLastInList(p, chainList) ||
        !isChipAvailableAtTile(oTile))
        return;
    // A piece already in the chain is never added twice. Hovering any chained piece other than the
    // second-to-last does nothing.
    if (std::find(chainList.begin(), chainList.end(), p) == chainList.end()) {
        chainList.push_back(p);
        lastOChip = p;
        if (GlobalSnd) GlobalSnd->AddToChain();
    } else if (isChipBeforeLastInChain(p)) {
        // Back onto the previous piece: the player takes the last step back.
        chainList.pop_back();
        lastOChip = p;
        if (GlobalSnd) GlobalSnd->RemoveFromChain();
    }
}

void TM3Game::_CONTROL_CHAIN_Released() {
    // A chain needs three or more pieces. Shorter chains are cleared and cost no move.
    if (chainList.size() > 2) {
        // MatchChipsList gets its own copy, so nothing done to chainList during the destroy calls
        // changes the list it walks.
        const std::vector<TM3ChipPtr> matched = chainList;
        MatchChipsList(matched);
        if (ScreenMadeMove) ScreenMadeMove();
    }
    _CONTROL_CHAIN_CLEAR();
}

void TM3Game::_CONTROL_CHAIN_CLEAR() {
    chainList = {};
    lastOChip.reset();
    chainCHip.reset();
    holded = 0;
}

void TM3Game::_CONTROL_CHAIN() {
    // No input is taken without a level or mouse, or when the level's Moves count is exactly 0.
    if (!level || level->Moves == 0 || !Mouse) return;
    if (!holded)
        _CONTROL_CHAIN_NotHolded();
    else if (!Mouse->leftHolded)
        _CONTROL_CHAIN_Released();
    else
        _CONTROL_CHAIN_Holded();
}

void TM3Game::CONTROL() {
    if (MatchType == MATCH_Chain) _CONTROL_CHAIN();
}

void TM3Game::MatchChipsList(const std::vector<TM3ChipPtr>& list) {
    if (list.empty()) return;
    MoveAvailable.reset();
    if (ScreenResetHint) ScreenResetHint();
    if (GlobalSnd) GlobalSnd->MakeMatch();
    const int32_t n = int32_t(list.size());
    // The score grows with the square of the length: 3 pieces give 45, 4 give 80, and 5 give 125.
    const int32_t money = 5 * n * n;
    if (ProfileAddScore) ProfileAddScore(money);
    if (level) {
        level->Score += money;
        level->MatchesDone += 1;
    }
    // Every piece is told to destroy first; the last one may then be turned into a power-up.
    for (const auto& chip : list)
        if (chip) chip->Destroy(0, DESTROY_Basic);
    const TM3ChipPtr& last = list.back();
    // No power-up comes from a missing or power-up last piece, or while the current level id is 3
    // or less.
    if (!last || last->isPowerUp() || CurrentLevelId() <= 3) return;
    int32_t kind = 0;
    // The bomb length is tested first, so a chain that reaches both lengths gives kind 2.
    if (n >= kBombChainLength)
        kind = 2;
    else if (n >= kDynamiteChainLength)
        kind = 1;
    if (kind == 0) return;
    ChangeToPowerUp(last, kind);
    if (ScreenPowerUpCaption) {
        // The draw position is recomputed first, so the caption appears where the new power-up is
        // drawn.
        last->CountDrawPosition();
        ScreenPowerUpCaption(last->actDrawX, last->actDrawY);
    }
    if (GlobalSnd) GlobalSnd->CreatePowerUp();
    plat::DebugLog(kind == 1 ? "FIRST CREATED" : "SECOND CREATED");
}

void TM3Game::ChangeToPowerUp(const TM3ChipPtr& chip, int32_t kind) {
    if (!chip) return;
    const int32_t line = kind == 1 ? 4 : 5;
    const int32_t upgrade = ProfilePowerUpLevel ? ProfilePowerUpLevel(line) : 0;
    if (upgrade < 0 || upgrade > 2 || (kind != 1 && kind != 2)) return;
    // Upgrade 0 to 2 picks kind ids 19 to 21 for kind 1 and 22 to 24 for kind 2. For example, kind
    // 2 at upgrade 1 uses id 23. Any other upgrade or kind leaves the piece unchanged.
    const int32_t id = (kind == 1 ? 19 : 22) + upgrade;
    if (auto cd = GetChipDataById(id))
        chip->ChangeTo(cd);
    else
        plat::DebugLog("match-3: power-up piece kind " + std::to_string(id) + " is missing from the catalogue");
}

// ------------------------------------------------------------------ search

std::vector<TM3TilePtr> TM3Game::FindHintPath(int32_t limit) {
    std::vector<TM3TilePtr> none;
    if (!level) return none;
    const auto all = level->AllTiles();
    // FinderInt is cleared once on every tile here, not again between candidates.
    for (const auto& t : all) t->FinderInt = 0;
    std::deque<TM3TilePtr> candidates;
    for (const auto& t : all) {
        if (!t->chip || !isChipAvailableForHint(t)) continue;
        // Shuffled by coin flips, so the hint does not always show the same corner.
        if (plat::RandInt(0, 1) != 0)
            candidates.push_front(t);
        else
            candidates.push_back(t);
    }
    // The first start tile that yields a non-empty path wins, and the rest are not tried.
    for (const auto& cand : candidates) {
        auto path = ChainMatchFinder::FindMatches(this, cand, limit);
        if (!path.empty()) return path;
    }
    return none;
}

THintPackPtr TM3Game::FindHint(int32_t limit) {
    auto path = FindHintPath(limit);
    if (path.empty()) return nullptr;
    // A non-empty path is wrapped in a hint pack, and no path gives null.
    return NewHintPack(std::move(path));
}

// Passes a limit of 3, the same count a released chain needs before it is matched.
THintPackPtr TM3Game::FindAnyMove() { return FindHint(3); }

void TM3Game::Resethint() {
    if (ScreenResetHint) ScreenResetHint();
}

void TM3Game::ResetChain() {
    chainList = {};
    if (Mouse) Mouse->clear();
}

// _updateLightUpTime starts the next light wave once Millisecs reaches this time.
void TM3Game::ResetLightUpTime(int32_t delay) { LightUpTime = plat::Millisecs() + delay; }

// ------------------------------------------------------------------ drawing

void TM3Game::_drawFrame() {
    // The frame alpha keeps easing toward dFrameA, scaled by FrameDelta, even when there is no
    // level.
    FrameA = Approached(FrameA, dFrameA, 0.05f * FrameDelta);
    if (!level) return;
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetColor(255, 255, 255);
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::SetAlpha(FrameA);
    const auto all = level->AllTiles();
    // All outer frames are drawn before any inner frame, so inner parts lie on top of neighbouring
    // outer frames.
    for (const auto& t : all) t->drawFrame();
    for (const auto& t : all) t->drawFramein();
    plat::SetAlpha(1);
}

void TM3Game::_drawTiles() {
    if (!level) return;
    const auto all = level->AllTiles();
    // Inactive tiles are skipped, but every tile gets the additive light pass that follows.
    for (const auto& t : all)
        if (t->isTileActive()) t->draw();
    plat::SetBlend(plat::LIGHTBLEND);
    plat::SetColor(255, 255, 255);
    for (const auto& t : all) t->drawLightAlpha();
    for (const auto& t : CreatePotentialDestroyedTiles()) t->drawPotential();
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetAlpha(1);
}

void TM3Game::_drawChips() {
    if (!level) return;
    for (const auto& t : level->AllTiles())
        if (t->isTileActive() && t->chip && !isChipInChain(t->chip.get())) t->chip->draw();
}

void TM3Game::_drawObstacles() {
    if (!level) return;
    for (const auto& t : level->AllTiles()) t->drawObstacles();
}

void TM3Game::_drawChain() {
    const std::size_t n = chainList.size();
    // The chain alpha is 0 below three pieces and 0.5 per piece above that: 3 pieces give 1.5 and
    // 4 give 2.0.
    const float a = n >= 3 ? 0.5f * float(n) : 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        const TM3ChipPtr& p = chainList[i];
        if (!p) continue;
        p->drawInChain(a);
        // The position is truncated to whole pixels before the arrow maths.
        const int32_t x = int32_t(p->actDrawX), y = int32_t(p->actDrawY);
        // lastCDrawX/Y still hold the previous piece's position from the last pass. The arrow sits
        // at the midpoint of the two positions and is rotated by their angle in degrees. Example:
        // from (100,100) to (164,100) the angle is 0 and the arrow is at (132,100); to (100,164)
        // instead, the angle is 90.
        if (i > 0 && chainList[i - 1]) {
            plat::SetColor(255, 255, 255);
            plat::SetBlend(plat::ALPHABLEND);
            plat::SetAlpha(1);
            plat::SetScale(1, 1);
            plat::SetRotation(float(std::atan2(double(y - lastCDrawY), double(x - lastCDrawX)) * 180.0 /
                                    3.14159265358979323846));
            DrawImg(ChainArrow, float(x + lastCDrawX) / 2, float(y + lastCDrawY) / 2);
            plat::SetRotation(0);
        }
        lastCDrawX = x;
        lastCDrawY = y;
    }
}

void TM3Game::_updateDrops() {
    // A drop leaves the list once it is below the screen: walk a copy.
    const auto drops = dropsList;
    for (const auto& d : drops) d->update();
}

void TM3Game::_drawDrops() {
    // Drops advance inside drawing, so they move once per drawn frame.
    _updateDrops();
    const auto drops = dropsList;
    for (const auto& d : drops) d->draw();
}

void TM3Game::_drawHint(const THintPackPtr& pack) {
    if (pack) pack->draw(ChainArrow);
}

void TM3Game::draw() {
    // Later layers cover earlier ones: tiles, frame, pieces, chain, obstacles over pieces, drops,
    // and characters last.
    _drawTiles();
    _drawFrame();
    _drawChips();
    _drawChain();
    _drawObstacles();
    _drawDrops();
    _drawCharacters();
}

// ------------------------------------------------------------------ settings

void TM3Game::SetMatchType(int32_t t) {
    MatchType = t;
    // Changing the match type also forgets pTile.
    pTile.reset();
}

void TM3Game::SetLevel(const TM3LevelPtr& lvl) {
    level = lvl;
    // InitFrames runs on the new level before the board is marked busy.
    if (level) level->InitFrames();
    // A new board counts as just moved: its first still update turns it quiet,
    // so the win/loss and no-move checks run even when nothing has to fall.
    M3EVENT_SomethingIshappening = 1;
    LastNothingTime = 0;
    MoveAvailable.reset();
}

void TM3Game::SetChipShadow(float a, float dx, float dy) {
    ChipShadowAlpha = a;
    ChipShadowAdX = dx;
    ChipShadowAdY = dy;
}

// ------------------------------------------------------------------ events

void TM3Game::ResetEvents() {
    // Every update begins by clearing all the flags, so each flag describes only the current
    // update; update() saves the busy flag first.
    M3EVENT_ChangedOverTile = 0;
    M3EVENT_SomethingIshappening = 0;
    M3EVENT_NothingHappeningStarts = 0;
    M3EVENT_ObstacleRemove = 0;
    M3EVENT_EnemyEncounter.reset();
    M3EVENT_SwapPerformed = 0;
}

void TM3Game::EVENT_NothingHappeningStarts() {
    M3EVENT_NothingHappeningStarts = 1;
    // 0 means "not quiet yet", so a clock reading of 0 counts as 1.
    LastNothingTime = std::max(1, plat::Millisecs());
    // Dropping the cached move makes the next no-move check search afresh.
    MoveAvailable.reset();
}

// ------------------------------------------------------------------ per frame

bool TM3Game::isTileFreeToMove(int32_t r, int32_t c) const {
    auto t = level ? level->GetTileByPosition(r, c) : nullptr;
    // A position without a tile is not free.
    return t && t->isFreeToMoveChip();
}

bool TM3Game::isTileFreeForFall(int32_t r, int32_t c) const {
    auto t = level ? level->GetTileByPosition(r, c) : nullptr;
    return t && t->isFreeToChipFall();
}

bool TM3Game::isTileUnavailable(int32_t r, int32_t c) const {
    auto t = level ? level->GetTileByPosition(r, c) : nullptr;
    // Positions off the board count as unavailable.
    return !t || !t->isTileValid() || t->locked;
}

bool TM3Game::isChipAvailableToFall(const TM3TilePtr& t) const {
    // A piece falls straight when it is free and the cell directly below can take it.
    return t && t->chip && t->chip->isFree() && isTileFreeForFall(t->r + 1, t->c);
}

bool TM3Game::isChipInColumnFalling(int32_t r, int32_t c) const {
    if (!level) return false;
    // Walks up column c from row r. It stops with false at a missing, invalid, locked, obstacle or
    // character tile, and with true at the first piece or creator. Example: a creator at row 0
    // with empty cells below it down to row r gives true, so a side fall into that column is
    // refused.
    for (int32_t rr = r; rr >= 0; --rr) {
        auto t = level->GetTileByPosition(rr, c);
        if (!t || !t->isTileValid() || t->locked || !t->obstacles.empty() || t->character) return false;
        if (t->chip || t->isCreator) return true;
    }
    return false;
}

bool TM3Game::isChipBlockedBySide(const TM3TilePtr& t) const {
    auto up = GetTileByVector(t, -1, 0);
    auto down = GetTileByVector(t, 1, 0);
    // Needs pieces both above and below; a piece at the column's end is never blocked this way.
    if (!up || !up->chip || !down || !down->chip) return false;
    const bool upMoving = !isTileUnavailable(up->r, up->c) && !up->chip->isDoingNothing();
    const bool downMoving = !isTileUnavailable(down->r, down->c) && !down->chip->isDoingNothing();
    // The piece counts as blocked only when both vertical neighbours sit on usable tiles and are
    // busy. It is then left for the column to carry.
    return upMoving && downMoving;
}

bool TM3Game::isChipAvailableToFallLeft(const TM3TilePtr& t) const {
    // The cell down-left must take a fall, the piece must not be blocked by its column, and
    // nothing may be on its way down column c - 1.
    if (!t || !t->chip || !t->chip->isFree() || !isTileFreeForFall(t->r + 1, t->c - 1)) return false;
    return !isChipBlockedBySide(t) && !isChipInColumnFalling(t->r, t->c - 1);
}

bool TM3Game::isChipAvailableToFallRight(const TM3TilePtr& t) const {
    if (!t || !t->chip || !t->chip->isFree() || !isTileFreeForFall(t->r + 1, t->c + 1)) return false;
    return !isChipBlockedBySide(t) && !isChipInColumnFalling(t->r, t->c + 1);
}

void TM3Game::FallChip(const TM3TilePtr& t) {
    if (!t || !t->chip) return;
    t->chip->Fall();
    // Each fall marks the board busy, so the quiet timer cannot start during it.
    EVENT_SomethingIsHappening();
}

void TM3Game::FallChipLeft(const TM3TilePtr& t) {
    if (!t || !t->chip) return;
    t->chip->FallLeft();
    EVENT_SomethingIsHappening();
}

void TM3Game::FalLChipRight(const TM3TilePtr& t) {
    if (!t || !t->chip) return;
    t->chip->FallRight();
    EVENT_SomethingIsHappening();
}

int32_t TM3Game::FallSideChip(const TM3TilePtr& t) {
    if (!isSideFallAvailable || !t) return 0;
    // A coin decides which side is tried first, so heaps do not lean one way.
    const bool leftFirst = plat::RandInt(0, 1) != 0;
    // With leftFirst true, pass 0 tries left and pass 1 tries right; with leftFirst false the
    // order is reversed. Each side is tried once, and the result is 1 if either side moved the
    // piece.
    for (int pass = 0; pass < 2; ++pass) {
        if ((pass == 0) == leftFirst) {
            if (isChipAvailableToFallLeft(t)) {
                FallChipLeft(t);
                return 1;
            }
        } else if (isChipAvailableToFallRight(t)) {
            FalLChipRight(t);
            return 1;
        }
    }
    return 0;
}

void TM3Game::_updateTileFall(const TM3TilePtr& t) {
    // Pieces on tiles with obstacles never fall. A straight fall is tried before any side fall.
    if (!t || !t->obstacles.empty()) return;
    if (isChipAvailableToFall(t))
        FallChip(t);
    else
        FallSideChip(t);
}

void TM3Game::_updateTiles() {
    TilesCleared = 1;
    lastOverTile = overTile;
    overTile.reset();
    oTile.reset();
    TilesWithFire = 0;
    TilesFireSum = 0;
    TilesFireMid = 0;
    if (!level) return;
    // Rows are walked from the bottom row up, and columns from left to right.
    for (int32_t r = level->rows - 1; r >= 0; --r) {
        for (int32_t c = 0; c < level->cols; ++c) {
            TM3TilePtr t = level->GetTileByPosition(r, c);
            if (!t) continue;
            // Effects and light-up run even on inactive tiles, and those tiles also count toward
            // clearing and fire.
            t->updateEffects();
            t->updateLightUp();
            // TilesCleared stays 1 only if every tile reports cleared.
            if (!t->isTileCleared(0)) TilesCleared = 0;
            if (t->FirePer > 0) {
                ++TilesWithFire;
                TilesFireSum += t->FirePer;
            }
            if (!t->isTileActive()) continue;
            t->update();
            t->HideOver();
            if (t->isTileValid() && t->isOver()) {
                overTile = t;
                t->ShowOver();
            }
            if (!t->chip) {
                // An empty cell with a movable cell above it keeps the board busy while pieces
                // come down.
                if (isTileFreeToMove(r - 1, c)) EVENT_SomethingIsHappening();
            } else {
                t->chip->dOadx = 0;
                t->chip->dOady = 0;
                _updateTileFall(t);
            }
        }
    }
    // The change event fires only when the hovered tile differs from the last update's. oTile, the
    // tile chain input reads, is set only when the hovered tile has a piece.
    if (overTile != lastOverTile) EVENT_ChangedOverTile();
    if (overTile && overTile->chip) oTile = overTile;
    // The average is taken over burning tiles only: FirePer values of 0.5 and 1.0 give 0.75.
    if (TilesWithFire > 0) TilesFireMid = TilesFireSum / float(TilesWithFire);
}

void TM3Game::_updateChips() {
    EXIST_BoardPowerUp = 0;
    if (!level) return;
    // Without any available kind, empty creator cells cannot refill and do not keep the board
    // busy.
    const bool canRefill = std::any_of(level->availableChips.begin(), level->availableChips.end(),
                                       [](const TM3ChipDataPtr& k) { return k != nullptr; });
    for (int32_t r = level->rows - 1; r >= 0; --r) {
        for (int32_t c = 0; c < level->cols; ++c) {
            TM3TilePtr t = level->GetTileByPosition(r, c);
            if (!t || !t->isTileActive()) continue;
            if (!t->chip) {
                // Emptied in this update: its creator fills it in the next.
                if (t->isCreator && canRefill) EVENT_SomethingIsHappening();
                continue;
            }
            // Held here: a finished destruction takes the piece off its cell.
            TM3ChipPtr p = t->chip;
            if (p->isPowerUp()) EXIST_BoardPowerUp = 1;
            // update() returning true marks the end of the piece's current step.
            const bool stepDone = p->update();
            // A piece that left its cell in this update (destroyed, blown
            // away), or one being destroyed, changed, dropped in by a creator
            // or landing, keeps the board busy, even where nothing falls (a
            // chain in the creator row refills in place).
            if (t->chip != p || !p->isDoingNothing()) EVENT_SomethingIsHappening();
            if (!stepDone) continue;
            // A finished step returns the piece to STATE_Nothing. It then falls straight, or
            // sideways, or, if neither works, StopFall ends its fall.
            p->SetState(STATE_Nothing);
            if (t->chip != p) continue;
            if (isChipAvailableToFall(t))
                _updateTileFall(t);
            else if (!FallSideChip(t))
                p->StopFall();
        }
    }
}

void TM3Game::_updateLocked() {
    if (!lockedChar || !level) return;
    // The view follows the locked character's tile. Without one, it uses the grid position: row 2,
    // column 3 at 64 x 64 gives (192, 128).
    if (auto t = lockedChar->myTile.lock())
        level->CenterAtPosition(t->drawX, t->drawY);
    else
        level->CenterAtPosition(float(lockedChar->c) * tileW, float(lockedChar->r) * tileH);
}

void TM3Game::_updateLightUpTime() {
    const int32_t now = plat::Millisecs();
    if (now < LightUpTime) return;
    // Passes (r + c) * 100 to each tile: 0 for (0,0) and 500 for (2,3), so equal values run along
    // anti-diagonals. The next wave is set 10000 ms later.
    for (const auto& t : GetAllTilesList()) t->LightUp((t->r + t->c) * 100);
    LightUpTime = now + 10000;
}

bool TM3Game::isLoseCondition_NoMoves() {
    // The check needs a quiet start, no cached move, and no activity in this update.
    if (LastNothingTime == 0 || MoveAvailable || M3EVENT_SomethingIshappening) return false;
    // Waits more than a second: quiet from 5000 ms is first checked at 5001 ms after that.
    if (plat::Millisecs() - LastNothingTime <= 1000) return false;
    if (ScreenIsPlaying && !ScreenIsPlaying()) return false;
    // The result is cached, so while a move exists the search does not run again until
    // MoveAvailable is reset.
    MoveAvailable = FindAnyMove();
    if (!MoveAvailable) {
        // A power-up piece the player can press is a move too.
        for (const auto& t : GetAllTilesWithChipsList())
            if (t->chip->isPowerUp() && isChipAvailableAtTile(t)) {
                MoveAvailable = NewHintPack({t});
                break;
            }
    }
    // Loss only when neither a chain nor a pressable power-up exists.
    return !MoveAvailable;
}

bool TM3Game::isWaitingForExplode() const {
    for (const auto& d : dropsList)
        if (auto e = std::dynamic_pointer_cast<TM3Explode>(d); e && !e->chip) return true;
    return false;
}

void TM3Game::update() {
    // Read before ResetEvents clears it, so the busy-to-quiet change can be detected.
    const int32_t wasBusy = M3EVENT_SomethingIshappening;
    ResetEvents();
    _updateLocked();
    _updateTiles();
    _updateChips();
    _updateObstacles();
    _updatePairs();
    _updateCharacters();
    _updateLightUpTime();
    // Fire still eats pieces, and a blast still takes pieces off their cells.
    if (TilesWithFire > 0 || isWaitingForExplode()) EVENT_SomethingIsHappening();
    // A busy board drops the cached move, so the search runs again once the board settles.
    if (M3EVENT_SomethingIshappening) MoveAvailable.reset();
    // Only the update in which the board turns quiet stamps LastNothingTime. SetLevel sets the
    // flag, so a fresh board also passes through this.
    if (wasBusy && !M3EVENT_SomethingIshappening) EVENT_NothingHappeningStarts();
    if (isLoseCondition_NoMoves() && ScreenLose) ScreenLose();
}
