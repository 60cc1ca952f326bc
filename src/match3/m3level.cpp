/*
 * Loads, sets up, saves and queries a match-3 level. loadFrom reads a record file in a fixed
 * order: the header data first, since it sets rows and cols, then the cells of that grid, then the
 * creator cells (looked up in that grid), then the characters. After loading, Init turns cell
 * counts into pixels, places the characters, links the route and may recount the layers left to
 * clear. InitFrames then picks each cell's border pictures from which neighbours are empty. Saving
 * writes the same keys back, except for characters.
 */
#include "match3/m3level.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/rcm.h"
#include "core/strutil.h"
#include "match3/character.h"
#include "match3/chip.h"
#include "match3/board.h"
#include "match3/m3util.h"
#include "match3/tile.h"
#include "platform/platform.h"

int32_t TM3Level::BoardCenterX = 0;
int32_t TM3Level::BoardCenterY = 0;

namespace {

// Far more creators or characters than a board can hold means a broken file.
constexpr int32_t kMaxListEntries = 10000;

// Formats a cell as "(r, c)" for the log messages below.
std::string Cell(int32_t r, int32_t c) { return "(" + std::to_string(r) + ", " + std::to_string(c) + ")"; }

int32_t ReadCount(const TRCMFile& f, const std::string& key) {
    // Reads a list count with kMaxListEntries as the limit, naming the level file in any message.
    return ReadSaneCount(f, key, kMaxListEntries, "match-3 level");
}

// At most one creator and one character per cell: a larger count is a
// broken file, and reading it all would stall loading.
int32_t BoundByCells(int32_t n, int32_t rows, int32_t cols, const std::string& key) {
    // Negative sizes count as zero, so a level with no grid reads no creators and no characters.
    // For example, an 8 x 9 board caps the count at 72.
    const int32_t cells = std::max(rows, 0) * std::max(cols, 0);
    if (n <= cells) return n;
    plat::DebugLog("match-3 level: \"" + key + "\" = " + std::to_string(n) + " is more than the " +
                   std::to_string(cells) + " cells of the board; only the first " + std::to_string(cells) +
                   " are read");
    return cells;
}

}  // namespace

void TM3Level::Setup(int32_t x, int32_t y) {
    BoardCenterX = x + 1024 / 2;
    BoardCenterY = y + 768 / 2;
}

bool TM3Level::isPositionProper(int32_t r, int32_t c) const {
    return r >= 0 && r < rows && c >= 0 && c < cols && std::size_t(r) < tile.size() &&
           std::size_t(c) < tile[std::size_t(r)].size();
}

bool TM3Level::isTileEmpty(int32_t r, int32_t c) const {
    auto t = GetTileByPosition(r, c);
    return !t || !t->isTileValid();
}

TM3TilePtr TM3Level::GetTileByPosition(int32_t r, int32_t c) const {
    if (!isPositionProper(r, c)) return nullptr;
    return tile[std::size_t(r)][std::size_t(c)];
}

std::vector<TM3TilePtr> TM3Level::AllTiles() const {
    std::vector<TM3TilePtr> out;
    for (const auto& row : tile)
        for (const auto& t : row)
            if (t) out.push_back(t);
    return out;
}

// ------------------------------------------------------------------ loading

void TM3Level::_loadData(const TRCMFile& f) {
    // The game may already be gone; every kind is then null and the lookups are skipped.
    auto game = Game();
    availableChips.clear();
    // Entries that name no kind are kept as nulls, so the list keeps the order and length of the
    // ids in the file.
    for (const auto& word : SplitString(f.getString("level::data::availableChips"), " ")) {
        if (TrimCtl(word).empty()) continue;
        const int32_t id = M3ParseInt(word);
        TM3ChipDataPtr kind = game ? game->GetChipDataById(id) : nullptr;
        if (!kind)
            plat::DebugLog("match-3 level: available piece kind " + word + " does not exist");
        availableChips.push_back(kind);
    }
    // The size is stored as two floats, rows at index 0 and columns at index 1, and truncated. For
    // example, 8.9 is read as 8.
    rows = TruncToInt(f.getFloat("level::data::size", 0));
    cols = TruncToInt(f.getFloat("level::data::size", 1));
    // For example, a size of 70 x 8 is over kMaxM3GridSide (64) and becomes 0 x 0 before any cell
    // is built.
    if (rows < 0 || cols < 0 || rows > kMaxM3GridSide || cols > kMaxM3GridSide) {
        plat::DebugLog("match-3 level: size " + std::to_string(rows) + " x " + std::to_string(cols) +
                       " refused; the level has no cells");
        rows = cols = 0;
    }
    // A grid with zero rows or zero columns becomes 0 x 0 in both, so the loops that follow never
    // see a half-empty shape.
    if (rows == 0 || cols == 0) rows = cols = 0;
    mx = f.getFloat("level::data::position", 0);
    my = f.getFloat("level::data::position", 1);
    Moves = TruncToInt(f.getFloat("level::data::moves"));
    MovesMade = TruncToInt(f.getFloat("level::data::movesMade"));
    Score = TruncToInt(f.getFloat("level::data::score"));
    TilesCounter = TruncToInt(f.getFloat("level::data::TilesCounter"));
    for (int i = 0; i < 4; ++i)
        PowerUpUse[std::size_t(i)] = TruncToInt(f.getFloat("level::data::powerUp" + std::to_string(i)));
    PutTimeString(f.getString("level::data::timeString"));
}

void TM3Level::_loadTiles(const TRCMFile& f) {
    // Throws away any earlier cells and builds a fresh, empty tile for every position of the size
    // just read.
    InitTileArray();
    for (int32_t r = 0; r < rows; ++r) {
        const std::string key = "level::tile::row" + std::to_string(r);
        // Column c of the key "rowN" holds the text record of cell (N, c), in the form that
        // TM3Tile::GetDataToString writes.
        for (int32_t c = 0; c < cols; ++c) tile[std::size_t(r)][std::size_t(c)]->SetDataFromString(f.getString(key, c));
    }
}

void TM3Level::_loadCreators(const TRCMFile& f) {
    chipCreators.clear();
    const int32_t n = BoundByCells(ReadCount(f, "level::creators::i"), rows, cols, "level::creators::i");
    // The creator keys start at c1, not c0.
    for (int32_t k = 1; k <= n; ++k) {
        const std::string key = "level::creators::c" + std::to_string(k);
        const int32_t r = TruncToInt(f.getFloat(key, 0));
        const int32_t c = TruncToInt(f.getFloat(key, 1));
        // GetTileByPosition returns null outside the grid, so a creator at a bad position is
        // logged and skipped rather than indexed.
        auto t = GetTileByPosition(r, c);
        if (!t) {
            plat::DebugLog("match-3 level: creator " + std::to_string(k) + " at " + Cell(r, c) +
                           " lies outside the grid; ignored");
            continue;
        }
        // The isCreator flag set on the tile is what catches a cell that is listed twice.
        if (t->isCreator) {
            plat::DebugLog("match-3 level: creator " + std::to_string(k) + " at " + Cell(r, c) +
                           " repeats an earlier one; ignored");
            continue;
        }
        t->isCreator = 1;
        chipCreators.push_back(t);
    }
    // Creator cells draw their new pieces from availableChips, so if every entry there is null,
    // the creators have nothing to make.
    bool anyKind = std::any_of(availableChips.begin(), availableChips.end(), [](const auto& k) { return k != nullptr; });
    if (!chipCreators.empty() && !anyKind)
        plat::DebugLog("match-3 level: creator cells but no existing piece kind in availableChips; nothing will refill");
}

void TM3Level::_loadCharacters(const TRCMFile& f) {
    characters.clear();
    auto game = Game();
    auto self = weak_from_this();
    const int32_t n = BoundByCells(ReadCount(f, "level::characters::i"), rows, cols, "level::characters::i");
    // One notification for the whole file, however many characters lack a kind.
    std::vector<int32_t> missingKinds;
    int32_t missingCount = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const std::string p = "level::characters::char" + std::to_string(k);
        auto ch = std::make_shared<TM3Character>();
        const int32_t kindId = TruncToInt(f.getFloat(p + "::charData"));
        // A character whose kind is missing is still read and kept, with a null cd.
        ch->cd = game ? game->GetCharDataById(kindId) : nullptr;
        if (!ch->cd) {
            ++missingCount;
            if (std::find(missingKinds.begin(), missingKinds.end(), kindId) == missingKinds.end())
                missingKinds.push_back(kindId);
        }
        ch->id = TruncToInt(f.getFloat(p + "::id"));
        // Both back-links are set before CountStats, since that call may use them.
        ch->myM3Game = myM3Game;
        ch->hp = TruncToInt(f.getFloat(p + "::hp"));
        ch->maxHp = TruncToInt(f.getFloat(p + "::maxHp"));
        ch->maxMana = TruncToInt(f.getFloat(p + "::maxMana"));
        ch->r = TruncToInt(f.getFloat(p + "::position", 0));
        ch->c = TruncToInt(f.getFloat(p + "::position", 1));
        ch->actDir = TruncToInt(f.getFloat(p + "::dir"));
        // The four values of the "c" key fill cechy, in index order.
        for (int i = 0; i < 4; ++i) ch->cechy[std::size_t(i)] = TruncToInt(f.getFloat(p + "::c", i));
        ch->isPlayer = TruncToInt(f.getFloat(p + "::isPlayer"));
        ch->myM3Level = self;
        ch->CountStats();
        characters.push_back(ch);
    }
    if (!missingKinds.empty()) {
        // For example, characters with kinds 7, 7 and 9 that are all missing give "NO CHAR: 7, 9
        // (3 characters)". More than five missing kinds are cut to the first five plus a count of
        // the rest.
        std::string text = "NO CHAR: ";
        constexpr std::size_t kShown = 5;
        for (std::size_t i = 0; i < missingKinds.size() && i < kShown; ++i)
            text += (i ? ", " : "") + std::to_string(missingKinds[i]);
        if (missingKinds.size() > kShown) text += " and " + std::to_string(missingKinds.size() - kShown) + " more kinds";
        if (missingCount > 1) text += " (" + std::to_string(missingCount) + " characters)";
        ShowLevelNotification(text);
    }
}

void TM3Level::loadFrom(const TRCMFile& f) {
    // The order matters. _loadTiles needs rows and cols. _loadCreators needs the tiles and
    // availableChips. _loadCharacters bounds its count by the grid size.
    _loadData(f);
    _loadTiles(f);
    _loadCreators(f);
    _loadCharacters(f);
}

void TM3Level::Load(const std::string& path) {
    auto f = LoadRCMFile(path);
    loadFrom(*f);
}

void TM3Level::LoadFromText(const std::string& text) {
    auto f = NewRCMFile();
    f->LoadFromText(text);
    loadFrom(*f);
}

// ------------------------------------------------------------------ saving

void TM3Level::_SaveData(TRCMFile& f) const {
    std::string ids;
    // A null kind is written as id 0, so the list keeps its length.
    for (const auto& k : availableChips) ids += std::to_string(k ? k->id : 0) + " ";
    f.setString("level::data::availableChips", TrimCtl(ids));
    f.setFloat("level::data::size", float(rows), 0);
    f.setFloat("level::data::size", float(cols), 1);
    f.setFloat("level::data::position", mx, 0);
    f.setFloat("level::data::position", my, 1);
    f.setFloat("level::data::moves", float(Moves));
    f.setFloat("level::data::movesMade", float(MovesMade));
    f.setString("level::data::timeString", GetTimeString());
    f.setFloat("level::data::score", float(Score));
    f.setFloat("level::data::TilesCounter", float(TilesCounter));
    for (int i = 0; i < 4; ++i)
        f.setFloat("level::data::powerUp" + std::to_string(i), float(PowerUpUse[std::size_t(i)]));
}

void TM3Level::_SaveTiles(TRCMFile& f) const {
    for (int32_t r = 0; r < rows; ++r) {
        const std::string key = "level::tile::row" + std::to_string(r);
        for (int32_t c = 0; c < cols; ++c) {
            auto t = GetTileByPosition(r, c);
            // A missing cell is written as a record with every field zero or empty, in the same
            // shape that GetDataToString writes.
            f.setString(key, t ? t->GetDataToString() : std::string("0|0 0  0 0 "), c);
        }
    }
}

void TM3Level::_SaveCreators(TRCMFile& f) const {
    f.setFloat("level::creators::i", float(chipCreators.size()));
    int32_t k = 1;
    for (const auto& t : chipCreators) {
        const std::string key = "level::creators::c" + std::to_string(k++);
        // A null creator entry is written as cell (0, 0).
        f.setFloat(key, float(t ? t->r : 0), 0);
        f.setFloat(key, float(t ? t->c : 0), 1);
    }
}

// Characters are not part of a save: a resumed level has none.
void TM3Level::_SaveCharacters(TRCMFile&) const {}

std::string TM3Level::SaveToText() const {
    // Goes through the same steps as Save, but returns the text instead of writing a file.
    auto f = NewRCMFile();
    _SaveData(*f);
    _SaveTiles(*f);
    _SaveCreators(*f);
    _SaveCharacters(*f);
    return f->ToString();
}

bool TM3Level::Save(const std::string& path) const {
    auto f = NewRCMFile();
    _SaveData(*f);
    _SaveTiles(*f);
    _SaveCreators(*f);
    _SaveCharacters(*f);
    return f->save(path);
}

// ------------------------------------------------------------------ queries

float TM3Level::GetWidth() const {
    // Cell (0, 0) gives the tile size for the whole grid. An empty grid returns 0.
    auto t = GetTileByPosition(0, 0);
    return t ? float(cols) * t->tileW : 0.f;
}

float TM3Level::GetHeight() const {
    auto t = GetTileByPosition(0, 0);
    return t ? float(rows) * t->tileH : 0.f;
}

TM3TilePtr TM3Level::GetRouteStartTile() const {
    // Searches row by row, so if several cells are marked TRACE_Start, the first in reading order
    // wins.
    for (const auto& t : AllTiles())
        if (t->trace == TRACE_Start) return t;
    return nullptr;
}

TM3TilePtr TM3Level::GetRouteEndTile() const {
    for (const auto& t : AllTiles())
        if (t->trace == TRACE_End) return t;
    return nullptr;
}

TM3CharacterPtr TM3Level::GetPlayerCharacter() const {
    for (const auto& ch : characters)
        if (ch && ch->isPlayer != 0) return ch;
    return nullptr;
}

TM3CharacterPtr TM3Level::GetFirstNPCCharacter() const {
    for (const auto& ch : characters)
        if (ch && ch->isPlayer == 0) return ch;
    return nullptr;
}

void TM3Level::DeleteCharacter(const TM3CharacterPtr& ch) {
    if (!ch) return;
    // The cell's back-reference is cleared only while it still points to this character. Every
    // copy of the pointer in the list is removed.
    if (auto t = ch->myTile.lock(); t && t->character == ch) t->character.reset();
    characters.erase(std::remove(characters.begin(), characters.end(), ch), characters.end());
}

// ------------------------------------------------------------------ initialisation

void TM3Level::InitTileArray() {
    // The cells hold only weak links back to the level and the game, so the level that owns them
    // never keeps itself alive.
    tile.assign(std::size_t(rows), {});
    auto self = weak_from_this();
    for (int32_t r = 0; r < rows; ++r) {
        auto& row = tile[std::size_t(r)];
        row.reserve(std::size_t(cols));
        for (int32_t c = 0; c < cols; ++c) {
            auto t = std::make_shared<TM3Tile>();
            t->r = r;
            t->c = c;
            t->myM3Level = self;
            t->myM3Game = myM3Game;
            row.push_back(t);
        }
    }
}

void TM3Level::InitData() {
    auto game = Game();
    // With no game, the tile size is 0, and every cell is then placed at (0, 0).
    tileW = game ? game->tileW : 0.f;
    tileH = game ? game->tileH : 0.f;
    // Scales the width and height fields by the tile size.
    width = int32_t(float(width) * tileW);
    height = int32_t(float(height) * tileH);
}

void TM3Level::InitPositions() {
    for (const auto& t : AllTiles()) {
        // A cell's drawX and drawY are its top-left offset from cell (0, 0) in pixels. For
        // example, with a 64-pixel tile, cell (2, 3) sits at (192, 128) before mx and my are
        // added.
        t->drawX = float(t->c) * tileW;
        t->drawY = float(t->r) * tileH;
        t->tileW = tileW;
        t->tileH = tileH;
        t->tileWHalf = tileW / 2;
        t->tileHHalf = tileH / 2;
    }
}

void TM3Level::InitCharacters() {
    // Rebuilds the list, so any character this pass drops is gone from characters.
    std::vector<TM3CharacterPtr> kept;
    for (const auto& ch : characters) {
        if (!ch) continue;
        TM3TilePtr place;
        // A row or column of 0 counts as having no place. Non-player characters are dropped in
        // that case, and the player is moved to the route start.
        if (ch->r == 0 || ch->c == 0) {
            if (ch->isPlayer == 0) continue;   // a figure without a proper place is dropped
            place = GetRouteStartTile();
            // With no route start, the player is kept but stands on no cell.
            if (place) {
                ch->r = place->r;
                ch->c = place->c;
            }
        } else {
            // A character outside the grid is kept, with a null myTile.
            place = GetTileByPosition(ch->r, ch->c);
            if (!place)
                plat::DebugLog("match-3 level: character " + std::to_string(ch->id) + " at " +
                               Cell(ch->r, ch->c) + " lies outside the grid");
        }
        // SetCharacter with 0 takes any piece off the cell without the drop animation.
        if (place) place->SetCharacter(ch, 0);
        ch->myTile = place;
        kept.push_back(ch);
    }
    characters = std::move(kept);
}

void TM3Level::InitTrace() {
    for (const auto& t : AllTiles()) {
        t->traceN = 0;
        t->nextTile.reset();
    }
    // Numbers the route from 1 at the start. Each step takes the first unnumbered marked
    // neighbour, checking up, left, down and right, and links it through nextTile.
    auto start = GetRouteStartTile();
    auto end = GetRouteEndTile();
    if (!start || !end) return;
    static const int32_t order[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};   // up, left, down, right
    // The start is numbered before the walk, so it can never be chosen again as a neighbour.
    start->traceN = 1;
    int32_t n = 2;
    TM3TilePtr cur = start;
    // Each pass numbers one new cell or returns, so the walk ends after at most rows times cols
    // steps. A fork follows the first direction in the order above.
    while (true) {
        TM3TilePtr next;
        for (const auto& d : order) {
            auto t = GetTileByPosition(cur->r + d[0], cur->c + d[1]);
            if (t && t->traceN == 0 && t->trace != TRACE_None) {
                next = t;
                break;
            }
        }
        if (!next) {
            plat::DebugLog("match-3 level: the route stops at " + Cell(cur->r, cur->c) +
                           " before reaching its end " + Cell(end->r, end->c));
            return;
        }
        next->traceN = n;
        cur->nextTile = next;
        if (next == end) return;
        ++n;
        cur = next;
    }
}

void TM3Level::InitTilesCounter() {
    TilesCounter = 0;
    for (const auto& t : AllTiles())
        if (t->isTileValid()) TilesCounter += t->td[0]->id - 1;
}

void TM3Level::InitMovesAdd(int32_t movesUpgradeLevel) {
    plat::DebugLog("prof.powerUpLevel[6] = " + std::to_string(movesUpgradeLevel));
    // Levels outside 1 to 3 add nothing. For example, level 2 adds 10 moves.
    if (movesUpgradeLevel >= 1 && movesUpgradeLevel <= 3) Moves += 5 * movesUpgradeLevel;
}

void TM3Level::Init(int32_t flag) {
    // InitPositions needs the tile size from InitData. InitCharacters and InitTrace need those
    // positions and the cells. A flag of 0 keeps the loaded TilesCounter, as when a save is
    // resumed.
    InitData();
    InitPositions();
    InitCharacters();
    InitTrace();
    if (flag != 0) InitTilesCounter();
}

// ------------------------------------------------------------------ frame

void TM3Level::InitSingleTileFrame_BasicDirections(const TM3TilePtr& t) {
    const int32_t r = t->r, c = t->c;
    // An empty cell is one outside the grid or one with no base layer, so the border is drawn on
    // every side that faces the edge of the board or a hole.
    if (isTileEmpty(r - 1, c)) t->MyFrames.push_back(FrameSides[0]);
    if (isTileEmpty(r, c + 1)) t->MyFrames.push_back(FrameSides[1]);
    if (isTileEmpty(r + 1, c)) t->MyFrames.push_back(FrameSides[2]);
    if (isTileEmpty(r, c - 1)) t->MyFrames.push_back(FrameSides[3]);
}

void TM3Level::InitSingleTileFrame_OutsideCorners(const TM3TilePtr& t) {
    const int32_t r = t->r, c = t->c;
    auto e = [this](int32_t rr, int32_t cc) { return isTileEmpty(rr, cc); };
    // An outer corner needs both sides and the diagonal between them to be empty. For example, a
    // cell in the top-left corner of the grid gets the NW piece.
    if (e(r - 1, c) && e(r, c - 1) && e(r - 1, c - 1)) t->MyFrames.push_back(FrameOuterCorners[0]);
    if (e(r - 1, c) && e(r, c + 1) && e(r - 1, c + 1)) t->MyFrames.push_back(FrameOuterCorners[1]);
    if (e(r + 1, c) && e(r, c + 1) && e(r + 1, c + 1)) t->MyFrames.push_back(FrameOuterCorners[2]);
    if (e(r + 1, c) && e(r, c - 1) && e(r + 1, c - 1)) t->MyFrames.push_back(FrameOuterCorners[3]);
}

void TM3Level::InitSingleTileFrame_InsideCorners(const TM3TilePtr& t) {
    const int32_t r = t->r, c = t->c;
    auto e = [this](int32_t rr, int32_t cc) { return isTileEmpty(rr, cc); };
    // An inner corner goes where only the diagonal is empty and both cells beside it are filled.
    // This is the notch that appears where a hole meets the board at a corner.
    if (e(r + 1, c + 1) && !e(r, c + 1) && !e(r + 1, c)) t->MyFramesIn.push_back(FrameInnerCorners[0]);
    if (e(r + 1, c - 1) && !e(r, c - 1) && !e(r + 1, c)) t->MyFramesIn.push_back(FrameInnerCorners[1]);
    if (e(r - 1, c - 1) && !e(r, c - 1) && !e(r - 1, c)) t->MyFramesIn.push_back(FrameInnerCorners[2]);
    if (e(r - 1, c + 1) && !e(r, c + 1) && !e(r - 1, c)) t->MyFramesIn.push_back(FrameInnerCorners[3]);
}

void TM3Level::InitSingleTileFrames(const TM3TilePtr& t) {
    // The lists are cleared first, so running this again after a change does not stack the
    // pictures twice.
    t->MyFrames.clear();
    t->MyFramesIn.clear();
    // A cell with no base layer draws no border of its own; its neighbours draw the border around
    // it.
    if (!t->isTileValid()) return;
    InitSingleTileFrame_BasicDirections(t);
    InitSingleTileFrame_OutsideCorners(t);
    InitSingleTileFrame_InsideCorners(t);
}

void TM3Level::InitFrames() {
    for (const auto& t : AllTiles()) InitSingleTileFrames(t);
}

// ------------------------------------------------------------------ position

void TM3Level::CenterAtTile(const TM3TilePtr& t) {
    if (t) CenterAtPosition(t->drawX, t->drawY);
}

void TM3Level::CenterAtPosition(float x, float y) {
    // Moves the board so that the point (x, y) lands on the board centre. For example, with the
    // centre at (544, 416) and a cell at (192, 128), mx and my become (352, 288).
    mx = float(BoardCenterX) - x;
    my = float(BoardCenterY) - y;
}

void TM3Level::CenterMove(float dx, float dy) {
    mx += dx;
    my += dy;
}

void TM3Level::PutCharacter(const TM3CharacterPtr& ch) {
    if (!ch) return;
    // A second player character is refused.
    if (ch->isPlayer != 0 && GetPlayerCharacter()) return;
    characters.push_back(ch);
    ch->myM3Level = weak_from_this();
    ch->myM3Game = myM3Game;
    // Re-places every character, not just the new one.
    InitCharacters();
}

void TM3Level::Free() {
    // Cuts the links from the level and from each cell, so that cells, pieces and kinds that point
    // at each other can be freed.
    myM3Game.reset();
    availableChips.clear();
    chipCreators.clear();
    characters.clear();
    for (const auto& t : AllTiles()) t->Free();
}

std::string TM3Level::ToString() const {
    std::string out = "DIMENSIONS: " + std::to_string(rows) + ", " + std::to_string(cols) + "\n";
    for (const auto& row : tile) {
        // Each cell is shown as base layer id, then "|", then the piece id in two digits.
        for (const auto& t : row) out += (t ? t->ToString() : std::string("0|00")) + " ";
        out += "\n";
    }
    return out;
}
