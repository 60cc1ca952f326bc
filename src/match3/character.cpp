/*
 * Loads character kinds, whose pictures sit in one flat list that the animations index by
 * direction and frame, and drives the figures placed on a level's cells. The board game passes its
 * per-frame update and draw to each figure of the level, working on a copy of the list. A standing
 * player figure takes one step at a time towards its cell's nextTile. Move records the target cell
 * and an end clock time. Each later update slides the drawn position from the old cell to the new
 * one by the elapsed share of the kind's step time, then returns the figure to standing.
 */
#include "match3/character.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/rcm.h"
#include "core/strutil.h"
#include "core/textfile.h"
#include "match3/board.h"
#include "match3/m3level.h"
#include "match3/tile.h"
#include "platform/platform.h"

namespace {

// Counts beyond these mean a broken file, not a figure: refused before loading.
constexpr int32_t kMaxCharacterKinds = 1000;
// Each animation frame needs four pictures, one per direction, so an animation of n frames uses 4n
// of this budget.
constexpr int32_t kMaxCharacterAnims = 256;
constexpr int32_t kMaxCharacterPictures = 4096;   // per kind, all animations and directions

// Every count of the character files passes through here, with a limit and a context that names
// the file.
int32_t ReadBoundedCount(const TRCMFile& f, const std::string& key, int32_t limit, const std::string& path) {
    return ReadSaneCount(f, key, limit, "match-3 characters in " + path);
}

// Keys are 1-based: animation a reads character::anim<a>, and direction d adds ::dir<d>.
std::string AnimKey(int32_t a) { return "character::anim" + std::to_string(a); }

std::string DirKey(int32_t a, int32_t d) { return AnimKey(a) + "::dir" + std::to_string(d); }

// One kind from its kind file: pictures, then animations indexing them in
// the same order, then the basics.
TM3CharacterDataPtr LoadCharacterKind(const std::string& path, const std::weak_ptr<TM3Game>& game,
                                      int32_t queued, int32_t deferred) {
    auto f = LoadRCMFile(path);
    auto kind = std::make_shared<TM3CharacterData>();
    kind->myM3Game = game;

    const int32_t anims = ReadBoundedCount(*f, "character::anims", kMaxCharacterAnims, path);
    std::vector<int32_t> frames;
    int32_t pictures = 0;
    for (int32_t a = 1; a <= anims; ++a) {
        frames.push_back(ReadBoundedCount(*f, AnimKey(a) + "::frames", kMaxCharacterPictures, path));
        // Example: two animations of 3 and 5 frames need 4 × 3 + 4 × 5 = 32 pictures.
        pictures += 4 * frames.back();
    }
    if (pictures > kMaxCharacterPictures) {
        plat::DebugLog("match-3 characters: " + path + " asks for " + std::to_string(pictures) +
                       " pictures; the kind is left without animations");
        // Over budget, the kind keeps its animations, but each has zero frames, so no picture is
        // loaded and nothing draws.
        frames.assign(frames.size(), 0);
    }

    // Pictures.
    const std::string charPath = ReplaceBaseDir(f->getString("character::charPath"));
    const std::string charEnd = f->getString("character::charEnd");
    for (int32_t a = 1; a <= anims; ++a) {
        const int32_t n = frames[std::size_t(a - 1)];
        // Pictures are pushed animation by animation, then direction 1 to 4, then frame; the
        // indices built below rely on this exact order.
        for (int32_t d = 1; d <= 4; ++d) {
            for (int32_t fr = 0; fr < n; ++fr) {
                const std::string k = DirKey(a, d);
                const std::string picture = charPath + f->getString(k + "::frame" + std::to_string(fr)) + charEnd;
                TImgPtr img = LoadImg(picture, plat::IMG_DEFAULT, queued, deferred);
                const std::string handle = k + "::handle" + std::to_string(fr);
                SetImgHandle(img, f->getFloat(handle, 0), f->getFloat(handle, 1));
                kind->gfx.push_back(img);
            }
        }
    }

    // Animations: the running counter follows the order of the pictures.
    int32_t next = 0;
    for (int32_t a = 1; a <= anims; ++a) {
        auto anim = std::make_shared<TM3CharAnim>();
        anim->frames = frames[std::size_t(a - 1)];
        // Names are stored lower-case so SetAnim can match any case.
        anim->name = LowerCase(f->getString(AnimKey(a) + "::name"));
        for (auto& dir : anim->frame) {
            dir.resize(std::size_t(anim->frames));
            for (auto& index : dir) index = next++;
        }
        kind->charAnims.push_back(anim);
    }

    // Basics.
    kind->id = TruncToInt(f->getFloat("character::id"));
    kind->moveTime = TruncToInt(f->getFloat("character::MoveTime"));
    const int32_t standard = TruncToInt(f->getFloat("character::standardAnim"));
    // standardAnim is 1-based. Outside 1 to the number of animations the kind has no idle
    // animation, and figures falling back on it are skipped by draw.
    if (standard >= 1 && standard <= int32_t(kind->charAnims.size()))
        kind->standardAnim = kind->charAnims[std::size_t(standard - 1)];
    else
        plat::DebugLog("match-3 characters: " + path + " names idle animation " + std::to_string(standard) +
                       " of " + std::to_string(kind->charAnims.size()) + "; its figures stay undrawn");
    // A step time of 0 or less makes CountMovePer set the progress straight to 1.
    if (kind->moveTime <= 0)
        plat::DebugLog("match-3 characters: " + path + " has no step time; steps end at once");
    return kind;
}

}  // namespace

// ------------------------------------------------------------------ kinds

void TM3CharacterData::LoadGFX() {
    for (const auto& g : gfx)
        if (g) g->Reload();
}

void TM3CharacterData::FreeGFX() {
    for (const auto& g : gfx)
        if (g) g->Free();
}

// ------------------------------------------------------------------ the board game's characters

void TM3Game::LoadM3Characters(const std::string& path, int32_t queued, int32_t deferred) {
    auto list = LoadRCMFile(path);
    // Entries are char1 to charN; an empty entry is skipped, so charsList may hold fewer kinds
    // than n.
    const int32_t n = ReadBoundedCount(*list, "characters::i", kMaxCharacterKinds, path);
    for (int32_t k = 1; k <= n; ++k) {
        const std::string kindPath = ReplaceBaseDir(list->getString("characters::char" + std::to_string(k)));
        if (kindPath.empty()) {
            plat::DebugLog("match-3 characters: " + path + " names no file for kind " + std::to_string(k));
            continue;
        }
        // Kinds hold the game weakly; weak_from_this is empty unless the game is already owned by
        // a shared pointer.
        charsList.push_back(LoadCharacterKind(kindPath, weak_from_this(), queued, deferred));
    }
}

std::vector<std::shared_ptr<TM3CharacterData>> TM3Game::GetAllUsedCharactersFromLevel() const {
    std::vector<std::shared_ptr<TM3CharacterData>> out;
    if (!level) return out;
    for (const auto& ch : level->characters)
        if (ch && ch->cd && std::find(out.begin(), out.end(), ch->cd) == out.end()) out.push_back(ch->cd);
    return out;
}

void TM3Game::_LoadNeededCharacters() {
    // Only kinds the level uses get their pictures reloaded.
    for (const auto& kind : GetAllUsedCharactersFromLevel()) kind->LoadGFX();
}

void TM3Game::Init_Characters() {
    if (!level) return;
    const auto chars = level->characters;
    for (const auto& ch : chars)
        if (ch) ch->_updateAnim();
}

void TM3Game::_updateCharacters() {
    if (!level) return;
    // A copy: an update may change the level's list (a future rule removing a figure).
    const auto chars = level->characters;
    for (const auto& ch : chars)
        if (ch) ch->update();
}

void TM3Game::_drawCharacters() {
    if (!level) return;
    const auto chars = level->characters;
    for (const auto& ch : chars)
        if (ch) ch->draw();
}

void TM3Game::CenterLockAtCharacter(const std::shared_ptr<TM3Character>& ch) {
    // Only records the figure; following it is left to whatever reads lockedChar. Figures still
    // without an animation get their idle one.
    lockedChar = ch;
    Init_Characters();
}

// ------------------------------------------------------------------ getting

void TM3Character::GetStandardAnim() {
    if (!cd) return;
    actAnim = cd->standardAnim;
    CountDirection();
}

TImgPtr TM3Character::GetActFrame() const {
    // Any index out of range gives a null picture rather than reading past a list.
    if (!cd || !actAnim || actDir < 0 || actDir > 3) return nullptr;
    const auto& dir = actAnim->frame[std::size_t(actDir)];
    if (actFrame < 0 || std::size_t(actFrame) >= dir.size()) return nullptr;
    const int32_t index = dir[std::size_t(actFrame)];
    if (index < 0 || std::size_t(index) >= cd->gfx.size()) return nullptr;
    return cd->gfx[std::size_t(index)];
}

// ------------------------------------------------------------------ counting

float TM3Character::CountAtLevelPosX() const {
    auto t = myTile.lock();
    // The cell's drawn position plus the sliding offset set by advanceStep; without a cell, only
    // the offset.
    return t ? t->drawX + adx : adx;
}

float TM3Character::CountAtLevelPosY() const {
    auto t = myTile.lock();
    return t ? t->drawY + ady : ady;
}

void TM3Character::CountDrawPosition() {
    auto level = myM3Level.lock();
    // The level's scroll offset is added on top; without a level it counts as 0.
    actDrawX = (level ? level->mx : 0.f) + CountAtLevelPosX();
    actDrawY = (level ? level->my : 0.f) + CountAtLevelPosY();
}

void TM3Character::CountDirection() {
    // Only player figures turn; the others keep their facing.
    if (!isPlayer) return;
    auto t = myTile.lock();
    auto next = t ? t->nextTile.lock() : nullptr;
    if (!next) return;
    // Rows grow downward and columns grow to the right; a next cell at the same row and column
    // leaves the facing unchanged.
    if (next->r > t->r)
        actDir = DIR_Down;
    else if (next->r < t->r)
        actDir = DIR_Up;
    else if (next->c > t->c)
        actDir = DIR_Right;
    else if (next->c < t->c)
        actDir = DIR_Left;
}

void TM3Character::CountMovePer() {
    const int32_t now = plat::Millisecs();
    // moveTime is the step's end clock time set by Move. At or past it the progress is left alone,
    // and advanceStep sets it to 1.
    if (now >= moveTime) return;
    const int32_t stepTime = cd ? cd->moveTime : 0;
    if (stepTime <= 0) {
        movePer = 1;
        return;
    }
    // Example: a 400 ms step with 100 ms left gives 1 - 100 / 400 = 0.75.
    movePer = std::clamp(1.f - float(moveTime - now) / float(stepTime), 0.f, 1.f);
}

void TM3Character::CountAnimFrameByPer(float per) {
    if (!actAnim) return;
    // Example: 5 frames at per 0.75 gives frame trunc(4 × 0.75) = 3, and per 1 reaches the last
    // frame, 4. With no frames, max keeps the frame at 0.
    actFrame = std::max(0, TruncToInt(double(actAnim->frames - 1) * double(per)));
}

void TM3Character::CountStats() {
    // Example: cechy[3] of 4 allows at most 60 mana.
    maxMana = 15 * cechy[3];
    ResetMoves();
}

// ------------------------------------------------------------------ draw

void TM3Character::draw() {
    if (!cd || !actAnim) return;
    CountDrawPosition();
    const float s = CountMyScale();
    plat::SetScale(s, s);
    plat::SetAlpha(CountMyAlpha());
    plat::SetRotation(0);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetColor(255, 255, 255);
    DrawImg(GetActFrame(), actDrawX, actDrawY);
    // The facing digit is a designer's aid: players never see it.
    if (CheatsEnabled) plat::DrawText(std::to_string(actDir), actDrawX, actDrawY);
    plat::SetScale(1, 1);
    plat::SetAlpha(1);
}

// ------------------------------------------------------------------ update

void TM3Character::_updateAnim() {
    if (!actAnim) GetStandardAnim();
}

void TM3Character::_updateMove() {
    // Cleared every frame; advanceStep, which update runs after this, sets it again while a step
    // is under way.
    isMoving = 0;
    // A step already under way is never cut short; a new one starts only from standing.
    if (!isPlayer || state != DIR_Standing) return;
    auto t = myTile.lock();
    auto next = t ? t->nextTile.lock() : nullptr;
    if (!next) return;   // the route end: the walk is over
    const int32_t walk = next->isBlockedForWalk();
    // Code 1 blocks the step, and the figure tries again on the next frame.
    if (walk == 1) return;
    if (walk == 2) {
        // Code 2 reports the figure on the next cell through the game's event, and the step below
        // still starts.
        if (auto game = myM3Game.lock()) game->EVENT_EnemyEncounter(next->character);
    }
    CountDirection();
    Move(actDir);
}

void TM3Character::advanceStep(int32_t dir) {
    isMoving = 1;
    // At or past the end time the step finishes in this frame with progress 1.
    const bool ended = plat::Millisecs() >= moveTime;
    if (ended)
        movePer = 1;
    else
        CountMovePer();
    CountAnimFrameByPer(movePer);
    auto game = myM3Game.lock();
    const float w = game ? game->tileW : 0.f, h = game ? game->tileH : 0.f;
    // The figure slides from the old cell's centre to the new one's.
    const float q = 1 - movePer;
    adx = ady = 0;
    switch (dir) {
        case DIR_Up: ady = q * h; break;
        case DIR_Down: ady = -q * h; break;
        case DIR_Left: adx = q * w; break;
        case DIR_Right: adx = -q * w; break;
        default: break;
    }
    // Back to standing, so the next update's _updateMove can start the following step.
    if (ended) state = DIR_Standing;
}

void TM3Character::_update_STATE_Up() { advanceStep(DIR_Up); }
void TM3Character::_update_STATE_Down() { advanceStep(DIR_Down); }
void TM3Character::_update_STATE_Left() { advanceStep(DIR_Left); }
void TM3Character::_update_STATE_Right() { advanceStep(DIR_Right); }

void TM3Character::_updateState() {
    switch (state) {
        case DIR_Up: _update_STATE_Up(); break;
        case DIR_Left: _update_STATE_Left(); break;
        case DIR_Down: _update_STATE_Down(); break;
        case DIR_Right: _update_STATE_Right(); break;
        default: break;
    }
}

void TM3Character::update() {
    // Without a kind there is no step time and nothing to show: the figure
    // keeps its cell and stays out of the way.
    if (!cd) return;
    // The order matters: an animation is ensured before the move picks a facing and before the
    // state advances the frame.
    _updateAnim();
    _updateMove();
    _updateState();
}

// ------------------------------------------------------------------ settings

void TM3Character::SetC(const std::vector<int32_t>& values) {
    // Copies up to the shorter length; extra values are ignored, and missing ones keep their old
    // values.
    for (std::size_t i = 0; i < values.size() && i < cechy.size(); ++i) cechy[i] = values[i];
}

void TM3Character::SetAnim(const std::string& name) {
    if (!cd) return;
    // Kind names were lowered on load, so any case matches; an unknown name keeps the current
    // animation.
    const std::string want = LowerCase(name);
    for (const auto& a : cd->charAnims) {
        if (a && a->name == want) {
            actAnim = a;
            actFrame = 0;
            return;
        }
    }
}

void TM3Character::SetData(int32_t newHp, int32_t newMaxHp, const std::vector<int32_t>& values) {
    SetHp(newHp);
    SetMaxHP(newMaxHp);
    SetC(values);
}

// ------------------------------------------------------------------ commands

void TM3Character::Move(int32_t dir) {
    if (dir < DIR_Up || dir > DIR_Right) return;
    auto from = myTile.lock();
    // The route's next cell wins over dir; only without one is the neighbour in direction dir
    // used.
    TM3TilePtr to = from ? from->nextTile.lock() : nullptr;
    if (!to && from) {
        // The table is indexed by dir itself, so its rows follow the direction values from DIR_Up
        // to DIR_Right.
        static const int32_t delta[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};   // up, left, down, right
        to = from->GetTileNeighbor(delta[dir][0], delta[dir][1]);
    }
    if (!to) return;
    state = dir;
    // Without a kind the end time is now, so the step ends on the next update.
    moveTime = plat::Millisecs() + (cd ? cd->moveTime : 0);
    auto self = shared_from_this();
    // The old cell is cleared before the new one is set; self holds a reference to the figure
    // across both calls.
    from->SetCharacter(nullptr, 1);
    // A figure recorded on the new cell loses the cell to the walker.
    to->SetCharacter(self, 1);
    myTile = to;
    r = to->r;
    c = to->c;
    SetAnim("WALK");
    movePer = 0;
}

// Health stops at 0; Heal and RiseMana likewise stop at their maximum.
void TM3Character::Hit(int32_t n) { hp = std::max(0, hp - n); }

void TM3Character::Heal(int32_t n) {
    if (hp != maxHp) hp = std::min(maxHp, hp + n);
}

void TM3Character::RiseMana(int32_t n) {
    if (mana != maxMana) mana = std::min(maxMana, mana + n);
}
