"""Match-3 level files of the story, from the board maps in content/levels/.

    /usr/bin/python3 tools/gen/levels.py <game_dir> [--stats]

content/levels/story.txt holds one section per level:

    [m3-02]                    the file: data/levels/m3-02.lvl
    kinds = 1 2 3 4 5          piece kinds the creators draw from (and the fill)
    seed = 2                   fill of the cells without a fixed piece
    tiles                      one line per row: '.' hole, 1..4 base tile kind
    obstacles                  optional, same shape: '.' none, '/' chain,
                               '\\' mirrored chain, 'x' both chains, 'c' chest
    pieces                     optional, same shape: '.' filled at random,
                               1..9 or a (10) a fixed piece kind
    route                      optional, same shape: '.' off the trail, 'S' its
                               start, '#' the trail, 'E' its end; a rider
                               stands on S and walks the trail to E as
                               chains clear the obstacles on it
    rider = 1                  the rider's character kind (with a route)

Every column gets a creator on its top cell; moves are left 0, so the
allowance comes from data/HowManyMoves.txt (and the moves upgrade applies).
Each written level is checked the way tools/check_levels.py checks a built
game (kinds files and allowances read from content/game/); a fill without a
possible chain at the start is redrawn. Deterministic: the fill uses the seed.
--stats prints the clearing work of every board (for setting allowances).
"""
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import check_levels  # noqa: E402
from kit.cli import generator_args  # noqa: E402

SOURCE = os.path.join(ROOT, "content", "levels", "story.txt")
KINDS_DIR = os.path.join(ROOT, "content", "game")
OBSTACLES = {".": "", "/": "1", "\\": "2", "x": "1|2", "c": "3"}
# Route marks of a cell record: none, part of the trail, its start, its end.
TRACE = {".": 0, "#": 1, "S": 2, "E": 3}


def parse_source(text):
    levels = []
    cur = None
    grid = None
    for raw in text.split("\n"):
        line = raw.rstrip()
        if not line or line.startswith("#"):
            grid = None if not line else grid
            continue
        if line.startswith("[") and line.endswith("]"):
            cur = {"name": line[1:-1], "tiles": [], "obstacles": [], "pieces": [], "route": []}
            levels.append(cur)
            grid = None
        elif line in ("tiles", "obstacles", "pieces", "route"):
            grid = cur[line]
        elif "=" in line and grid is None:
            k, v = line.split("=", 1)
            cur[k.strip()] = v.strip()
        elif grid is not None:
            grid.append(line)
        else:
            raise SystemExit("levels: cannot read line %r" % raw)
    return levels


def piece_id(ch):
    return 10 if ch == "a" else int(ch)


def build(spec):
    tiles = spec["tiles"]
    rows, cols = len(tiles), max(len(r) for r in tiles)
    tiles = [r.ljust(cols, ".") for r in tiles]
    obstacles = [r.ljust(cols, ".") for r in spec["obstacles"]] or ["." * cols] * rows
    pieces = [r.ljust(cols, ".") for r in spec["pieces"]] or ["." * cols] * rows
    route = [r.ljust(cols, ".") for r in spec["route"]] or ["." * cols] * rows
    if len(obstacles) != rows or len(pieces) != rows or len(route) != rows:
        raise SystemExit("levels: %s: grids of different heights" % spec["name"])
    kinds = [int(k) for k in spec["kinds"].split()]
    seed = int(spec.get("seed", "1"))
    for attempt in range(100):
        rng = random.Random(seed + 7919 * attempt)
        records = []
        for r in range(rows):
            row = []
            for c in range(cols):
                t = tiles[r][c]
                if t == ".":
                    row.append("0|0 0  0 0 ")
                    continue
                p = pieces[r][c]
                chip = piece_id(p) if p != "." else rng.choice(kinds)
                row.append("%s|0 %d %s %d 0 " % (t, chip, OBSTACLES[obstacles[r][c]], TRACE[route[r][c]]))
            records.append(row)
        creators = []
        for c in range(cols):
            top = next((r for r in range(rows) if tiles[r][c] != "."), None)
            if top is not None:
                creators.append((top, c))
        riders = []
        for r in range(rows):
            for c in range(cols):
                if route[r][c] == "S":
                    riders.append((r, c))
        text = level_text(spec, rows, cols, records, creators, riders)
        board = check_levels.Board(check_levels.parse_rcm(text), KIND_TABLE, spec["name"], [])
        if board.has_possible_chain():
            return text, board
    raise SystemExit("levels: %s: no fill with a possible chain" % spec["name"])


def level_text(spec, rows, cols, records, creators, riders=()):
    out = ["level {", "\tdata {",
           '\t\tavailableChips = "%s"' % " ".join(spec["kinds"].split()),
           "\t\tsize = %d, %d" % (rows, cols),
           "\t\tposition = 0, 0",
           "\t\tmoves = 0",
           "\t\tmovesMade = 0",
           "\t\tscore = 0",
           "\t\tTilesCounter = 0",
           "\t\tpowerUp0 = 0", "\t\tpowerUp1 = 0", "\t\tpowerUp2 = 0", "\t\tpowerUp3 = 0",
           '\t\ttimeString = "00:00:00"',
           "\t}", "\ttile {"]
    for r, row in enumerate(records):
        out.append("\t\trow%d = %s" % (r, ", ".join('"%s"' % rec for rec in row)))
    out += ["\t}", "\tcreators {", "\t\ti = %d" % len(creators)]
    for k, (r, c) in enumerate(creators, 1):
        out.append("\t\tc%d = %d, %d" % (k, r, c))
    out += ["\t}", "\tcharacters {", "\t\ti = %d" % len(riders)]
    for k, (r, c) in enumerate(riders, 1):
        # The rider walks the trail; the stats are not used in play.
        out += ["\t\tchar%d {" % k,
                "\t\t\tid = %d" % k,
                "\t\t\tcharData = %d" % int(spec.get("rider", "1")),
                "\t\t\thp = 10", "\t\t\tmaxHp = 10", "\t\t\tmaxMana = 15",
                "\t\t\tposition = %d, %d" % (r, c),
                "\t\t\tdir = 2",
                "\t\t\tc = 1, 1, 0, 1",
                "\t\t\tisPlayer = 1",
                "\t\t}"]
    out += ["\t}", "}", ""]
    return "\n".join(out)


def level_id_of(name, registry):
    for lid, _, url in registry:
        if os.path.basename(url) == name + ".lvl":
            return lid
    return None


KIND_TABLE = None


def main(argv):
    global KIND_TABLE
    game_dir, _, flags = generator_args("[--stats]", flags=("--stats",), argv=argv)
    out_dir = os.path.join(game_dir, "data", "levels")
    stats = "--stats" in flags
    KIND_TABLE = check_levels.Kinds(KINDS_DIR)
    registry = check_levels.read_registry(KINDS_DIR)
    allowances = check_levels.read_allowances(KINDS_DIR)
    with open(SOURCE, encoding="utf-8") as f:
        specs = parse_source(f.read())
    os.makedirs(out_dir, exist_ok=True)
    problems = []
    for spec in specs:
        text, board = build(spec)
        lid = level_id_of(spec["name"], registry)
        if lid is None:
            problems.append("%s: not named in data/levels.txt" % spec["name"])
        problems += check_levels.check_board(board, allowances.get(lid, 0), lid)
        if stats:
            print("%s level %s: %d x %d, clearings %d, allowance %d" % (
                spec["name"], lid, board.rows, board.cols, board.tiles_counter(), allowances.get(lid, 0)))
        with open(os.path.join(out_dir, spec["name"] + ".lvl"), "w", encoding="ascii", newline="\n") as f:
            f.write(text)
    for p in problems:
        print("levels: " + p, file=sys.stderr)
    if problems and not stats:
        raise SystemExit(1)


if __name__ == "__main__":
    main(sys.argv)
