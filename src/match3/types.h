// The match-3 board's classes by name, and the shared pointers that the
// board, its levels and cells hold each other by before either class is
// known. Headers that only need the names include this instead of each
// other; every other pointer name stands after its class.
#pragma once

#include <memory>

class TM3Game;          // the board (board.h)
class TM3Level;         // a level's cells, moves and score (m3level.h)
class TM3Tile;          // one cell (tile.h)
class TM3Chip;          // a piece on a cell (chip.h)
class TM3Drop;          // a piece falling off the board (drop.h)
class TM3FlyingTile;    // a cell flying in or out (flying.h)
class TM3Character;     // a walker on the board (character.h)
class TM3CharacterData;
class THintPack;        // the hint's traced chain (hint.h)
class TM3TileData;      // the kinds (kinds.h)
class TM3ChipData;
class TM3Obstacle;
class TM3AnimData;

using TM3LevelPtr = std::shared_ptr<TM3Level>;
using TM3TilePtr = std::shared_ptr<TM3Tile>;
using TM3ChipPtr = std::shared_ptr<TM3Chip>;
using TM3CharacterPtr = std::shared_ptr<TM3Character>;
using THintPackPtr = std::shared_ptr<THintPack>;
