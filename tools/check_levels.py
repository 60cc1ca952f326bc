#!/usr/bin/python3
"""Checks the story's levels in a built game/ folder.

    /usr/bin/python3 tools/check_levels.py <game_dir>

- "data/levels.txt": 52 triples; the kinds the story's tips depend on (level 1
  hidden-object; 2, 3, 4, 6, 9, 14, 16, 28 and 33 match-3); every match-3 file
  exists (hidden-object and gunfight files only warn while missing);
- "data/HowManyMoves.txt": an allowance for every match-3 level whose file
  gives none, and enough moves for the clearing work the board holds;
- every match-3 level file, read with the kinds files of data/match-3/:
  size at most 9 x 12; every cell record well formed and naming kinds that
  exist; available kinds exist and are no power-up pieces; characters only
  as one rider of an existing kind on the start of one unbranched trail
  (route marks) whose end is clean ground;
  every valid cell holds a piece; a creator on the top valid cell of every
  column and none outside the grid; every cell can be refilled (straight or
  sideways from a creator); a possible chain at the start, found the way the
  game's own search finds it (a path of depth 3 over matching pieces);
- level 2 (the tutorial) has at least 6 x 10 cells and one piece kind on the
  nine cells its tip shows as the first chain.

The module is also imported by tools/gen/levels.py to check what it writes.
Exits 1 with one line per problem, 0 when all is well (warnings do not fail).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import datafile  # noqa: E402

POWER_UPS = set(range(19, 25))
MAX_ROWS, MAX_COLS = 9, 12
STORY_LEVELS = 52
MUST_BE = {1: "HIDDEN-OBJECT", 2: "MATCH-3", 3: "MATCH-3", 4: "MATCH-3", 6: "MATCH-3", 9: "MATCH-3",
           14: "MATCH-3", 16: "MATCH-3", 28: "MATCH-3", 33: "MATCH-3"}
TUTORIAL_CELLS = [(0, 8), (0, 9), (1, 9), (2, 8), (2, 7), (3, 6), (4, 6), (5, 5), (4, 4)]
# Clearing steps one move is expected to manage; the allowance must cover
# the board's work at this rate (the first chains clear more, the last less).
CLEARINGS_PER_MOVE = 2.5
OBSTACLE_CHAIN = 1
OBSTACLE_CHEST = 2
EIGHT = [(-1, -1), (-1, 0), (-1, 1), (0, -1), (0, 1), (1, -1), (1, 0), (1, 1)]


# ---------------------------------------------------------------- data files

def parse_rcm(text):
    """The data file's root group, read as the game reads it (tools/datafile.py)."""
    return datafile.parse(text)


def get(tree, path, index=0, default=""):
    _, entry = datafile.find(tree, path)
    if entry is None or index >= len(entry.values):
        return default
    return entry.values[index].decode("utf-8", "replace")


def num(value):
    """An integer field's value: the number reading truncated toward zero."""
    return int(datafile.number(value)) if value else 0


def read(path):
    with open(path, "rb") as f:
        return datafile.decode(f.read()).decode("utf-8")


class Kinds:
    def __init__(self, game_dir):
        base = os.path.join(game_dir, "data", "match-3")
        tiles = parse_rcm(read(os.path.join(base, "tiles.txt")))
        chips = parse_rcm(read(os.path.join(base, "chips.txt")))
        obst = parse_rcm(read(os.path.join(base, "obstacles.txt")))
        self.tile_younger = {}
        for n in range(1, num(get(tiles, "tiles::i")) + 1):
            p = "tiles::tile%d" % n
            self.tile_younger[num(get(tiles, p + "::id"))] = num(get(tiles, p + "::YoungerTile"))
        self.chips = {num(get(chips, "chips::chip%d::id" % n)) for n in range(1, num(get(chips, "chips::i")) + 1)}
        self.obstacle_type = {}
        for n in range(1, num(get(obst, "obstacles::i")) + 1):
            p = "obstacles::obst%d" % n
            self.obstacle_type[num(get(obst, p + "::id"))] = num(get(obst, p + "::type"))
        # Character kinds by id (None: no catalogue, so any rider lacks a kind).
        self.characters = None
        catalogue = os.path.join(base, "characters.txt")
        if os.path.isfile(catalogue):
            self.characters = set()
            cat = parse_rcm(read(catalogue))
            for n in range(1, num(get(cat, "characters::i")) + 1):
                rel = get(cat, "characters::char%d" % n).replace("[BDIR]", "")
                kind_file = os.path.join(game_dir, rel)
                if os.path.isfile(kind_file):
                    self.characters.add(num(get(parse_rcm(read(kind_file)), "character::id")))


# ---------------------------------------------------------------- a board

class Cell:
    def __init__(self):
        self.layers = [0, 0]
        self.chip = 0
        self.obstacles = []
        self.trace = 0
        self.locked = 0

    def valid(self):
        return self.layers[0] != 0


def parse_record(record, kinds, problems, where):
    cell = Cell()
    fields = record.split(" ")
    if fields and fields[-1] == "":
        fields.pop()
    if len(fields) != 5:
        problems.append("%s: record %r does not have the five fields" % (where, record))
    if len(fields) > 0:
        ids = [num(x) for x in fields[0].split("|")]
        for i, t in enumerate(ids[:2]):
            if t and t not in kinds.tile_younger:
                problems.append("%s: tile kind %d does not exist" % (where, t))
                t = 0
            cell.layers[i] = t
    if len(fields) > 1:
        cell.chip = num(fields[1])
        if cell.chip and cell.chip not in kinds.chips:
            problems.append("%s: piece kind %d does not exist" % (where, cell.chip))
            cell.chip = 0
    if len(fields) > 2:
        for item in fields[2].split("|"):
            if item.strip():
                o = num(item)
                if o not in kinds.obstacle_type:
                    problems.append("%s: obstacle %s does not exist" % (where, item))
                else:
                    cell.obstacles.append(o)
    if len(fields) > 3:
        cell.trace = num(fields[3])
    if len(fields) > 4:
        cell.locked = num(fields[4])
    return cell


class Board:
    def __init__(self, tree, kinds, name, problems):
        self.name = name
        self.kinds = kinds
        self.rows = num(get(tree, "level::data::size", 0))
        self.cols = num(get(tree, "level::data::size", 1))
        self.moves = num(get(tree, "level::data::moves"))
        self.available = [num(x) for x in get(tree, "level::data::availableChips").split(" ") if x.strip()]
        self.cells = []
        for r in range(self.rows):
            row = []
            for c in range(self.cols):
                rec = get(tree, "level::tile::row%d" % r, c, None)
                if rec is None:
                    problems.append("%s: no record for cell (%d, %d)" % (name, r, c))
                    rec = ""
                row.append(parse_record(rec, kinds, problems, "%s (%d, %d)" % (name, r, c)))
            self.cells.append(row)
        self.creators = []
        for k in range(1, num(get(tree, "level::creators::i")) + 1):
            key = "level::creators::c%d" % k
            self.creators.append((num(get(tree, key, 0)), num(get(tree, key, 1))))
        self.characters = []
        for k in range(1, num(get(tree, "level::characters::i")) + 1):
            key = "level::characters::char%d" % k
            self.characters.append({
                "kind": num(get(tree, key + "::charData")),
                "pos": (num(get(tree, key + "::position", 0)), num(get(tree, key + "::position", 1))),
                "player": num(get(tree, key + "::isPlayer")),
            })

    def at(self, r, c):
        if 0 <= r < self.rows and 0 <= c < self.cols:
            return self.cells[r][c]
        return None

    def tiles_counter(self):
        return sum(cell.layers[0] - 1 for row in self.cells for cell in row if cell.valid())

    def obstacle_types(self, cell):
        return [self.kinds.obstacle_type.get(o, 0) for o in cell.obstacles]

    def pickable(self, cell):
        """A cell a chain may pass: only chains on it, not locked, a base layer."""
        return cell.valid() and not cell.locked and all(t == OBSTACLE_CHAIN for t in self.obstacle_types(cell))

    @staticmethod
    def match(a, b):
        return a != 0 and b != 0 and (a == b or a in POWER_UPS or b in POWER_UPS)

    def deepest_from(self, r0, c0):
        """The depth the game's search reaches from (r0, c0): 3 or more is a chain."""
        start = self.cells[r0][c0].chip
        depth = {(r0, c0): 1}
        queue = [(r0, c0)]
        best = 1
        while queue:
            r, c = queue.pop(0)
            for dr, dc in EIGHT:
                n = self.at(r + dr, c + dc)
                key = (r + dr, c + dc)
                if n is None or key in depth or not n.chip or not self.pickable(n):
                    continue
                if not self.match(n.chip, start):
                    continue
                depth[key] = depth[(r, c)] + 1
                best = max(best, depth[key])
                queue.append(key)
        return best

    def has_possible_chain(self):
        for r in range(self.rows):
            for c in range(self.cols):
                cell = self.cells[r][c]
                hint_ok = cell.chip and all(t == OBSTACLE_CHAIN for t in self.obstacle_types(cell))
                if hint_ok and self.deepest_from(r, c) >= 3:
                    return True
        return False

    def route(self):
        """The trail as the game builds it: from the start (mark 2), the first
        unvisited marked neighbour up, left, down, right, until the end (mark
        3). (cells in order, problem or None)."""
        marks = {(r, c): self.cells[r][c].trace for r in range(self.rows) for c in range(self.cols)
                 if self.cells[r][c].trace}
        starts = [k for k, v in marks.items() if v == 2]
        ends = [k for k, v in marks.items() if v == 3]
        if not marks:
            return [], None
        if len(starts) != 1 or len(ends) != 1:
            return [], "the trail needs one start and one end (%d, %d)" % (len(starts), len(ends))
        path = [starts[0]]
        while path[-1] != ends[0]:
            r, c = path[-1]
            nxt = next((k for k in ((r - 1, c), (r, c - 1), (r + 1, c), (r, c + 1))
                        if k in marks and k not in path), None)
            if nxt is None:
                return path, "the trail stops at (%d, %d) before its end" % (r, c)
            path.append(nxt)
        if len(path) != len(marks):
            return path, "%d marked cells are off the trail" % (len(marks) - len(path))
        return path, None

    def fed(self):
        """Cells a piece can reach: creators, and below a fed cell straight or
        sideways (obstacles go away in play, so they do not stop the flow; a
        rider at the trail's end stands there for good, so nothing passes it)."""
        path, _ = self.route()
        blocked = {path[-1]} if path and self.characters else set()
        fed = set((r, c) for (r, c) in self.creators
                  if self.at(r, c) is not None and self.at(r, c).valid() and (r, c) not in blocked)
        changed = True
        while changed:
            changed = False
            for r in range(self.rows):
                for c in range(self.cols):
                    cell = self.cells[r][c]
                    if (r, c) in fed or not cell.valid() or cell.locked or (r, c) in blocked:
                        continue
                    for dc in (0, -1, 1):
                        if (r - 1, c + dc) in fed:
                            fed.add((r, c))
                            changed = True
                            break
        return fed


def check_board(board, allowance, level_id=None):
    """Problems of one level (strings); the allowance is its number of moves."""
    p = []
    n = board.name
    if not (1 <= board.rows <= MAX_ROWS and 1 <= board.cols <= MAX_COLS):
        p.append("%s: size %d x %d is outside 1..%d x 1..%d" % (n, board.rows, board.cols, MAX_ROWS, MAX_COLS))
        return p
    if not board.available:
        p.append("%s: no available piece kinds" % n)
    for k in board.available:
        if k in POWER_UPS:
            p.append("%s: power-up piece %d listed as available" % (n, k))
        elif k not in board.kinds.chips:
            p.append("%s: available piece kind %d does not exist" % (n, k))
    path, trail_problem = board.route()
    if trail_problem:
        p.append("%s: %s" % (n, trail_problem))
    for ch in board.characters:
        if not ch["player"]:
            p.append("%s: a character that is not the rider would only stand in the way" % n)
        if board.kinds.characters is not None and ch["kind"] not in board.kinds.characters:
            p.append("%s: character kind %d is not in data/match-3/characters.txt" % (n, ch["kind"]))
        if not path or ch["pos"] != path[0]:
            p.append("%s: the rider at %s is not on the trail's start" % (n, ch["pos"]))
    if len(board.characters) > 1:
        p.append("%s: %d characters; a board has one rider" % (n, len(board.characters)))
    if path and not board.characters:
        p.append("%s: a trail without a rider" % n)
    if path and board.characters:
        end = board.at(*path[-1])
        if end.layers[0] != 1:
            p.append("%s: the trail ends on (%d, %d), which is not clean ground: the rider "
                     "stays there and it could never be cleared" % ((n,) + path[-1]))
    for r in range(board.rows):
        for c in range(board.cols):
            cell = board.cells[r][c]
            if cell.valid() and not cell.chip:
                p.append("%s: cell (%d, %d) starts without a piece" % (n, r, c))
            if not cell.valid() and (cell.chip or cell.obstacles):
                p.append("%s: hole (%d, %d) holds a piece or obstacle" % (n, r, c))
            if cell.layers[1]:
                p.append("%s: cell (%d, %d) has an (invisible) upper layer" % (n, r, c))
            if cell.locked:
                p.append("%s: cell (%d, %d) is locked" % (n, r, c))
            if cell.trace and not cell.valid():
                p.append("%s: hole (%d, %d) is marked as trail" % (n, r, c))
    for (r, c) in board.creators:
        if board.at(r, c) is None:
            p.append("%s: creator (%d, %d) outside the grid" % (n, r, c))
        elif board.cells[r][c].obstacles:
            p.append("%s: creator (%d, %d) carries an obstacle" % (n, r, c))
    for c in range(board.cols):
        top = next((r for r in range(board.rows) if board.cells[r][c].valid()), None)
        if top is not None and (top, c) not in board.creators:
            p.append("%s: column %d has no creator on its top cell (%d, %d)" % (n, c, top, c))
    fed = board.fed()
    # The rider's last cell holds the rider, never a piece again.
    rider_end = {path[-1]} if path and board.characters else set()
    for r in range(board.rows):
        for c in range(board.cols):
            if board.cells[r][c].valid() and (r, c) not in fed and (r, c) not in rider_end:
                p.append("%s: cell (%d, %d) can never be refilled" % (n, r, c))
    if not board.has_possible_chain():
        p.append("%s: no possible chain at the start" % n)
    moves = board.moves or allowance
    if moves <= 0:
        p.append("%s: no moves (file and HowManyMoves.txt both 0)" % n)
    elif level_id != 2:
        need = math.ceil(board.tiles_counter() / CLEARINGS_PER_MOVE)
        if moves < need:
            p.append("%s: %d moves for %d clearings (want at least %d)" % (n, moves, board.tiles_counter(), need))
    if level_id == 2:
        if board.rows < 6 or board.cols < 10:
            p.append("%s: the tutorial board needs at least 6 x 10 cells" % n)
        kinds = {board.at(r, c).chip if board.at(r, c) else None for (r, c) in TUTORIAL_CELLS}
        if len(kinds) != 1 or None in kinds or 0 in kinds:
            p.append("%s: the tutorial's first chain cells hold %s, not one kind" % (n, sorted(map(str, kinds))))
    return p


def load_board(path, kinds, problems):
    return Board(parse_rcm(read(path)), kinds, os.path.basename(path), problems)


# ---------------------------------------------------------------- the story

def read_registry(game_dir):
    text = read(os.path.join(game_dir, "data", "levels.txt"))
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    out = []
    for i in range(0, len(lines) - 2, 3):
        out.append((len(out) + 1, lines[i + 1].strip().upper(), lines[i + 2].strip()))
    return out


def read_allowances(game_dir):
    tree = parse_rcm(read(os.path.join(game_dir, "data", "HowManyMoves.txt")))
    return {n: num(get(tree, "moves::level%d" % n)) for n in range(1, 101)}


def check_story(game_dir):
    problems, warnings = [], []
    kinds = Kinds(game_dir)
    registry = read_registry(game_dir)
    allowances = read_allowances(game_dir)
    if len(registry) != STORY_LEVELS:
        problems.append("levels.txt: %d levels, the story has %d" % (len(registry), STORY_LEVELS))
    for lid, kind, url in registry:
        if kind not in ("MATCH-3", "HIDDEN-OBJECT", "GNOME-GAME"):
            problems.append("levels.txt: level %d has kind %r" % (lid, kind))
        if lid in MUST_BE and MUST_BE[lid] != kind:
            problems.append("levels.txt: level %d must be %s (its tips), not %s" % (lid, MUST_BE[lid], kind))
        path = os.path.join(game_dir, url)
        if not os.path.isfile(path):
            (problems if kind == "MATCH-3" else warnings).append("level %d: %s is missing" % (lid, url))
            continue
        if kind == "MATCH-3":
            file_problems = []
            board = load_board(path, kinds, file_problems)
            problems += file_problems + check_board(board, allowances.get(lid, 0), lid)
    return problems, warnings


def main(argv):
    if len(argv) != 2:
        raise SystemExit("usage: check_levels.py <game_dir>")
    problems, warnings = check_story(argv[1])
    for w in warnings:
        print("warning: " + w)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
