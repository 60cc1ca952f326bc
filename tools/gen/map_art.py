"""The map screen: the desk, the story map with its trail, the level markers,
the three keepsakes that fly in, and the marker table.

    /usr/bin/python3 tools/gen/map_art.py <game_dir> [--only=map,back,props,markers]

The trail comes from content/map_art/trail.txt: a smooth curve through its
knots, each story place's levels spread evenly over its stretch. The painter
draws the trail from that curve and data/maplevels.txt gets the very same
marker points, so the markers always sit on the painted trail.

Writes, under <game_dir>:
  data/maplevels.txt                  levels::i and levels::level1..52 (x, y)
  gfx/gui/mapScreen/back.jpg          1366 x 768, handle (171, 0): the desk
  gfx/gui/mapScreen/map.png           1024 x 726, handle (0, 726): the map
  gfx/gui/mapScreen/horse.png         handle (180, 220), rests at (60, 60)
  gfx/gui/mapScreen/pistol.png        handle (196, 336), rests at (1150, 600)
  gfx/gui/mapScreen/star.png          handle (310, 130), rests at (40, 600)
  gfx/gui/mapScreen/point.png         46 x 42, handle (23, 21): a level ahead
  gfx/gui/mapScreen/point1.png        46 x 42, handle (23, 21): a level won
  gfx/gui/mapScreen/point2.png        42 x 60, handle (21, 30): the current level
"""
import math
import os
import sys

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
from kit.cli import generator_args  # noqa: E402
from kit import (  # noqa: E402
    BLACK, BLOOD, BRASS, BRASS_DARK, BRASS_LIGHT, CREAM, INK, LEATHER, LEATHER_DARK,
    LEATHER_LIGHT, PAPER, RUST, RUST_DARK, RUST_LIGHT, SAGE, SAGE_DARK, SAND, SAND_DARK,
    SAND_LIGHT, SKY, SKY_DEEP, STEEL, STEEL_DARK, STEEL_LIGHT, WHITE, WOOD, WOOD_DARK,
    WOOD_GREY, WOOD_LIGHT, blur, circle, darker, downsample, gradient, grain, layer, leather,
    lighter, mask, mix, noise, over, paper, planks, polygon, radial, ramp, rounded_rect,
    save_jpg, save_png, smoothstep, star_points, union, wood,
)
from kit import FONT_TITLE, FONT_TEXT_ITALIC, need_font  # noqa: E402
from kit import mapart as ma  # noqa: E402
from kit import scenery as sc  # noqa: E402
from kit import pieces as pc  # noqa: E402
import numpy as np  # noqa: E402

OUT = None
TRAIL_FILE = os.path.join(ROOT, "content", "map_art", "trail.txt")
MAP_W, MAP_H = 1024, 726
MAP_Y = 4            # the map rests with its top-left at screen (0, 4)
MARKER_R = 19        # room a marker takes on the map (its disc and shadow)


def out(rel):
    return os.path.join(OUT, rel)

# ---------------------------------------------------------------- the trail


class Place:
    def __init__(self, name, first, last, line):
        self.name, self.first, self.last, self.line = name, first, last, line
        self.knots = []
        self.s0 = self.s1 = 0.0


def read_trail(path=TRAIL_FILE):
    """Places in story order, each with its levels and its knots (screen px)."""
    places = []
    with open(path, encoding="ascii") as f:
        for n, raw in enumerate(f, 1):
            words = raw.split("#", 1)[0].split()
            if not words:
                continue
            try:
                if words[0] == "place":
                    places.append(Place(words[1], int(words[2]), int(words[3]), n))
                elif len(words) == 2 and places:
                    places[-1].knots.append((float(words[0]), float(words[1])))
                else:
                    raise ValueError
            except (ValueError, IndexError):
                raise SystemExit("%s:%d: expected 'place <name> <first> <last>' or '<x> <y>'" % (path, n))
    levels = [lv for p in places for lv in range(p.first, p.last + 1)]
    if not places or levels != list(range(1, len(levels) + 1)):
        raise SystemExit("%s: the places must number the levels 1, 2, 3 ... without gaps" % path)
    for p in places:
        if not p.knots:
            raise SystemExit("%s:%d: place %s has no knots" % (path, p.line, p.name))
    return places


class Trail:
    """The trail curve (map-picture pixels), its places and the marker points."""

    def __init__(self, places):
        self.places = {p.name: p for p in places}
        self.order = places
        knots = [(x, y - MAP_Y) for p in places for (x, y) in p.knots]
        self.curve = ma.Curve(ma.smooth_curve(knots))
        c = self.curve
        starts = [c.nearest(p.knots[0][0], p.knots[0][1] - MAP_Y)[0] for p in places] + [c.length]
        self.markers = []        # map-picture pixels, level 1 first
        self.marker_s = []       # arc positions
        for i, p in enumerate(places):
            p.s0, p.s1 = starts[i], starts[i + 1]
            n = p.last - p.first + 1
            g = (p.s1 - p.s0) / n
            for k in range(n):
                s = p.s0 + g * (k + 0.5)
                self.marker_s.append(s)
                self.markers.append(c.at(s))

    def screen_points(self):
        return [(int(round(x)), int(round(y + MAP_Y))) for x, y in self.markers]

    def mark(self, level):
        """Map-picture point of a level's marker."""
        return self.markers[level - 1]

    def between(self, a, b, t=0.5):
        """The trail point a fraction t of the way from marker a to marker b."""
        s = self.marker_s[a - 1] + (self.marker_s[b - 1] - self.marker_s[a - 1]) * t
        return self.curve.at(s)

    def clear_of_markers(self, x, y, r):
        """True when a circle of radius r at (x, y) keeps off every marker."""
        return all(math.hypot(x - mx, y - my) >= r + 19 for mx, my in self.markers)


def warn_layout(trail):
    """Says on stderr where the trail puts markers too close together or where
    the keepsakes, the buttons or the screen stripes would cover them."""
    pts = trail.screen_points()
    for i, (x, y) in enumerate(pts, 1):
        if not (100 <= x <= 940 and 90 <= y <= 640):
            print("map_art: level %d marker at (%d, %d) is outside x 100..940, y 90..640" % (i, x, y),
                  file=sys.stderr)
        if i > 1 and math.hypot(x - pts[i - 2][0], y - pts[i - 2][1]) < 36:
            print("map_art: levels %d and %d are closer than 36 px: give their place more trail" % (i - 1, i),
                  file=sys.stderr)


def write_maplevels(trail):
    pts = trail.screen_points()
    lines = ["levels {", "\ti = %d" % len(pts)]
    lines += ["\tlevel%d = %d, %d" % (n, x, y) for n, (x, y) in enumerate(pts, 1)]
    lines += ["}", ""]
    path = out("data/maplevels.txt")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines))

# ---------------------------------------------------------------- drawing the map
# Map colours: ink and washes on old paper. Washes are laid thin; the ink
# carries the drawing.
W_SAND = mix(SAND, PAPER, 0.35)
W_GRASS = mix(mix(SAGE, SAND, 0.45), SAND_LIGHT, 0.3)
W_FOREST = mix(SAGE_DARK, (0.18, 0.3, 0.2), 0.5)
W_PINE = (0.24, 0.36, 0.24)
W_ROCK = mix(RUST_LIGHT, SAND, 0.35)
W_ROCK_DARK = mix(RUST, RUST_DARK, 0.3)
W_MOUNTAIN = mix(WOOD_GREY, SAND_DARK, 0.5)
W_WATER = mix(SKY, SKY_DEEP, 0.25)
W_WOOD = mix(WOOD, LEATHER_LIGHT, 0.4)
W_BRICK = mix(RUST, RUST_LIGHT, 0.35)
W_ADOBE = mix(RUST_LIGHT, SAND_LIGHT, 0.55)
W_ROOF = mix(LEATHER, WOOD_DARK, 0.4)
TRAIL_INK = mix(BLOOD, RUST_DARK, 0.4)
INK_SOFT = mix(INK, SAND_DARK, 0.25)


class Occupancy:
    """Where the map is already taken: the trail, its markers and everything
    placed so far. Scattered drawings only go where it is free, so the trail
    can be moved in trail.txt without anything landing under a marker."""

    def __init__(self, trail, w, h):
        self.w, self.h = w, h
        curve = trail.curve.pts
        self.grid = mask(w, h, ma.poly_path(curve, closed=False), stroke=16.0) > 0.05
        for x, y in trail.markers:
            self.grid |= mask(w, h, circle(x, y, MARKER_R)) > 0.05
        edge = 30
        self.grid[:edge, :] = True
        self.grid[-edge:, :] = True
        self.grid[:, :edge] = True
        self.grid[:, -edge:] = True

    def free(self, x0, y0, x1, y1):
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        if x0 >= x1 or y0 >= y1:
            return False
        return not self.grid[y0:y1, x0:x1].any()

    def take(self, x0, y0, x1, y1):
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        self.grid[y0:y1, x0:x1] = True

    def place(self, box, pad=2):
        """Takes box (x0, y0, x1, y1) when it is free; returns whether it was."""
        x0, y0, x1, y1 = box
        if not self.free(x0 - pad, y0 - pad, x1 + pad, y1 + pad):
            return False
        self.take(x0, y0, x1, y1)
        return True


class MapPen:
    """The hand that draws the map: an ink sketch, a wash sketch and the
    small pictures a pictorial map is made of. Standing things are given by
    the middle of their foot (x, y)."""

    def __init__(self, w, h, seed):
        self.ink = ma.Sketch(w, h, 2)
        self.wash = ma.Sketch(w, h, 2)
        self.rng = np.random.default_rng(seed)
        self.seed = seed

    def r(self, a, b):
        return float(self.rng.uniform(a, b))

    def wob(self, pts, amp=0.35, closed=False):
        self.seed += 1
        return ma.wobbly(pts, self.seed, amp=amp, wave=10.0, closed=closed, step=2.0)

    def edge(self, pts, width=1.0, alpha=0.95, closed=True, colour=INK):
        self.ink.line(self.wob(pts, closed=closed), width, colour, alpha, closed=closed)

    def tint(self, pts, colour, alpha=0.8):
        self.wash.fill(pts, colour, alpha)

    # -- buildings: a front elevation with its right side in perspective
    def house(self, x, y, w, h, colour, roof="gable", sign=False, door=True, windows=2, depth=None):
        d = depth if depth is not None else w * 0.32
        lift = d * 0.45
        x0, x1 = x - w / 2, x + w / 2
        front = [(x0, y), (x1, y), (x1, y - h), (x0, y - h)]
        side = [(x1, y), (x1 + d, y - lift), (x1 + d, y - h - lift), (x1, y - h)]
        top = None
        if roof == "gable":
            rh = h * 0.45
            front = [(x0, y), (x1, y), (x1, y - h), (x, y - h - rh), (x0, y - h)]
            top = [(x, y - h - rh), (x1, y - h), (x1 + d, y - h - lift), (x + d, y - h - rh - lift)]
        elif roof == "false":
            # a tall false front hides a low roof behind it
            fh = h * 0.3
            front = [(x0, y), (x1, y), (x1, y - h - fh), (x0, y - h - fh)]
            if sign:
                front = [(x0, y), (x1, y), (x1, y - h - fh), (x1 - w * 0.2, y - h - fh),
                         (x1 - w * 0.2, y - h - fh * 1.5), (x0 + w * 0.2, y - h - fh * 1.5),
                         (x0 + w * 0.2, y - h - fh), (x0, y - h - fh)]
        elif roof == "flat":
            top = [(x0, y - h), (x1, y - h), (x1 + d, y - h - lift), (x0 + d, y - h - lift)]
        self.tint(side, darker(colour, 0.3), 0.85)
        if top:
            self.tint(top, W_ROOF if roof == "gable" else darker(colour, 0.1), 0.85)
        self.tint(front, colour, 0.75)
        self.edge(side, 0.9)
        if top:
            self.edge(top, 0.9)
        self.edge(front, 1.0)
        if door:
            dw, dh = max(2.5, w * 0.16), h * 0.42
            dx = x + (w * 0.18 if windows == 1 else 0)
            self.ink.fill([(dx - dw / 2, y), (dx + dw / 2, y), (dx + dw / 2, y - dh), (dx - dw / 2, y - dh)], INK, 0.8)
        for k in range(windows):
            wx = x0 + w * ((k + 0.5) / windows) * 0.9 + w * 0.05
            if door and windows > 1 and abs(wx - x) < w * 0.15:
                continue
            wy = y - h * 0.68
            s = max(1.6, w * 0.08)
            self.ink.fill([(wx - s, wy - s), (wx + s, wy - s), (wx + s, wy + s), (wx - s, wy + s)], INK, 0.7)
        if roof == "false" or roof == "flat":
            # a boardwalk awning along the front
            ay = y - h * 0.45
            self.ink.line([(x0 - 2, ay), (x1 + 2, ay)], 1.2, INK, 0.9)
        return (x0 - 1, y - h * 1.6 - d * 0.5, x1 + d + 1, y + 1)

    def adobe(self, x, y, w, h, colour=W_ADOBE, tower=False):
        d = w * 0.3
        lift = d * 0.45
        x0, x1 = x - w / 2, x + w / 2
        r = min(3.0, w * 0.12)
        front = [(x0, y), (x1, y), (x1, y - h + r), (x1 - r, y - h), (x0 + r, y - h), (x0, y - h + r)]
        side = [(x1, y), (x1 + d, y - lift), (x1 + d, y - h - lift + r), (x1 + d - r, y - h - lift),
                (x1, y - h)]
        top = [(x0 + r, y - h), (x1, y - h), (x1 + d - r, y - h - lift), (x0 + d, y - h - lift)]
        self.tint(side, darker(colour, 0.25), 0.85)
        self.tint(top, lighter(colour, 0.15), 0.8)
        self.tint(front, colour, 0.75)
        for pts in (side, top, front):
            self.edge(pts, 0.9)
        # roof beams poking out under the parapet
        for k in range(max(2, int(w / 7))):
            bx = x0 + w * (k + 0.5) / max(2, int(w / 7))
            self.ink.line([(bx, y - h + 3), (bx, y - h + 5)], 1.3, INK, 0.85)
        dw, dh = max(3.0, w * 0.2), h * 0.5
        self.ink.fill([(x - dw / 2, y), (x + dw / 2, y), (x + dw / 2, y - dh + dw / 2), (x, y - dh),
                       (x - dw / 2, y - dh + dw / 2)], INK, 0.75)
        return (x0 - 1, y - h - lift - 2, x1 + d + 1, y + 1)

    def mission(self, x, y, w, h):
        """An adobe church: nave with a bell tower and a cross."""
        b = self.adobe(x, y, w, h)
        tx = x - w * 0.3
        tw, th = w * 0.34, h * 1.0
        tower = [(tx - tw / 2, y - h * 0.6), (tx + tw / 2, y - h * 0.6), (tx + tw / 2, y - h - th),
                 (tx, y - h - th - tw * 0.45), (tx - tw / 2, y - h - th)]
        self.tint(tower, lighter(W_ADOBE, 0.1), 0.85)
        self.edge(tower, 1.0)
        self.ink.fill([(tx - 2, y - h - th * 0.35), (tx + 2, y - h - th * 0.35), (tx + 2, y - h - th * 0.7),
                       (tx - 2, y - h - th * 0.7)], INK, 0.8)
        cy = y - h - th - tw * 0.45
        self.ink.line([(tx, cy), (tx, cy - 7)], 1.2)
        self.ink.line([(tx - 2.5, cy - 5), (tx + 2.5, cy - 5)], 1.2)
        return (min(b[0], tx - tw / 2 - 1), cy - 8, b[2], b[3])

    def church(self, x, y, w, h, colour):
        """A white clapboard church with a steeple."""
        b = self.house(x, y, w, h, colour, roof="gable", windows=1)
        sx = x
        top = y - h - h * 0.45
        st = [(sx - 3.5, top + 3), (sx + 3.5, top + 3), (sx + 3.5, top - 8), (sx, top - 18), (sx - 3.5, top - 8)]
        self.tint(st, colour, 0.9)
        self.edge(st, 0.9)
        self.ink.line([(sx, top - 18), (sx, top - 25)], 1.1)
        self.ink.line([(sx - 2.5, top - 22), (sx + 2.5, top - 22)], 1.1)
        return (b[0], top - 26, b[2], b[3])

    def water_tower(self, x, y, h):
        tw = h * 0.55
        ty = y - h * 0.55
        for lx in (-0.4, -0.12, 0.12, 0.4):
            self.ink.line([(x + lx * tw * 1.2, y), (x + lx * tw * 0.8, ty)], 1.0)
        self.ink.line([(x - tw * 0.5, y - h * 0.28), (x + tw * 0.5, y - h * 0.28)], 0.8)
        tank = [(x - tw / 2, ty), (x + tw / 2, ty), (x + tw / 2, ty - h * 0.3), (x - tw / 2, ty - h * 0.3)]
        cone = [(x - tw / 2 - 2, ty - h * 0.3), (x + tw / 2 + 2, ty - h * 0.3), (x, ty - h * 0.45)]
        self.tint(tank, W_WOOD, 0.85)
        self.tint(cone, W_ROOF, 0.85)
        self.edge(tank, 1.0)
        self.edge(cone, 1.0)
        for k in (0.33, 0.66):
            self.ink.line([(x - tw / 2, ty - h * 0.3 * k), (x + tw / 2, ty - h * 0.3 * k)], 0.7, INK, 0.8)
        return (x - tw / 2 - 3, ty - h * 0.46, x + tw / 2 + 3, y + 1)

    def pine(self, x, y, h, colour=W_PINE):
        w = h * 0.5
        tiers = 3
        pts_l, pts_r = [], []
        for k in range(tiers):
            yb = y - h * 0.12 - k * h * 0.25
            wk = w * (1 - k * 0.25) / 2
            pts_l += [(x - wk, yb), (x - wk * 0.45, yb - h * 0.12)]
            pts_r += [(x + wk, yb), (x + wk * 0.45, yb - h * 0.12)]
        outline = pts_l + [(x, y - h)] + pts_r[::-1]
        self.ink.line([(x, y), (x, y - h * 0.15)], 1.3)
        self.tint(outline, colour, 0.8)
        shade = [(x, y - h)] + pts_r[::-1] + [(x, y - h * 0.12)]
        self.tint(shade, darker(colour, 0.35), 0.5)
        self.edge(outline, 0.9)
        return (x - w / 2 - 1, y - h - 1, x + w / 2 + 1, y + 1)

    def cactus(self, x, y, h, colour=SAGE):
        w = max(2.2, h * 0.16)
        body = [(x - w, y), (x - w, y - h + w), (x, y - h), (x + w, y - h + w), (x + w, y)]
        arms = []
        for side, ah, top in ((-1, 0.45, 0.75), (1, 0.55, 0.9)):
            ax = x + side * w
            ox = x + side * (w + h * 0.28)
            arms.append([(ax, y - h * (ah - 0.05)), (ox - side * w * 0.5, y - h * (ah - 0.05)),
                         (ox, y - h * (ah + 0.05)), (ox, y - h * top),
                         (ox - side * w, y - h * top), (ox - side * w, y - h * (ah + 0.12)),
                         (ax, y - h * (ah + 0.12))])
        for a in arms:
            self.tint(a, colour, 0.85)
            self.edge(a, 0.8)
        self.tint(body, colour, 0.85)
        self.tint([(x, y), (x, y - h), (x + w, y - h + w), (x + w, y)], darker(colour, 0.3), 0.5)
        self.edge(body, 0.9)
        return (x - h * 0.32 - w, y - h - 1, x + h * 0.32 + w, y + 1)

    def tuft(self, x, y, s=1.0, alpha=0.75, colour=INK_SOFT):
        for k in range(4):
            a = math.radians(-90 + (k - 1.5) * 22 + self.r(-6, 6))
            l = s * self.r(4, 7)
            self.ink.line([(x + (k - 1.5) * 1.2 * s, y), (x + (k - 1.5) * 1.2 * s + l * math.cos(a), y + l * math.sin(a))],
                          0.7, colour, alpha)

    def shrub(self, x, y, s=1.0):
        pts = []
        for k in range(9):
            a = math.pi + k * math.pi / 8
            rr = s * (4 + self.r(-0.8, 0.8))
            pts.append((x + rr * 1.3 * math.cos(a), y + rr * 0.9 * math.sin(a)))
        self.tint(pts, mix(SAGE, SAND, 0.3), 0.7)
        self.edge(pts, 0.7, 0.8)

    def rock_pile(self, x, y, s=1.0):
        pts = [(x - 6 * s, y), (x - 4 * s, y - 4 * s), (x, y - 6 * s), (x + 5 * s, y - 3 * s), (x + 7 * s, y)]
        self.tint(pts, W_MOUNTAIN, 0.8)
        self.edge(pts, 0.8)

    def mesa(self, x, y, w, h, colour=W_ROCK):
        """A flat-topped butte: cap rock, steep cliffs, scree at the foot,
        strata drawn across and the side away from the sun hatched."""
        tw = w * self.r(0.45, 0.6)
        off = self.r(-0.1, 0.1) * w
        top_y = y - h
        cap = [(x - tw / 2 + off, top_y), (x + tw / 2 + off, top_y)]
        cliff_l = (x - tw / 2 + off - w * 0.06, y - h * 0.35)
        cliff_r = (x + tw / 2 + off + w * 0.06, y - h * 0.35)
        body = [(x - w / 2, y), cliff_l, cap[0], cap[1], cliff_r, (x + w / 2, y)]
        self.tint(body, colour, 0.85)
        shade = [(x + off + tw * 0.2, y), (x + off + tw * 0.2, top_y + 2), cap[1], cliff_r, (x + w / 2, y)]
        self.tint(shade, W_ROCK_DARK, 0.45)
        self.edge(body, 1.1, closed=False)
        self.ink.line([(x - w / 2 - 3, y), (x + w / 2 + 3, y)], 0.6, INK, 0.5)
        for k in range(1, 4):
            yy = top_y + h * 0.65 * k / 4
            fx = (yy - top_y) / (h * 0.65)
            xl = cap[0][0] + (cliff_l[0] - cap[0][0]) * fx
            xr = cap[1][0] + (cliff_r[0] - cap[1][0]) * fx
            self.ink.line(self.wob([(xl + 2, yy), (xr - 2, yy + self.r(-1, 1))], 0.5), 0.6, INK, 0.55)
        for k in range(int(tw / 3.5)):
            hx = x + off + tw * 0.2 + k * 3.5
            if hx > cap[1][0] + w * 0.05:
                break
            self.ink.line([(hx, top_y + 3), (hx - 1, top_y + h * 0.6)], 0.5, INK, 0.45)
        return (x - w / 2 - 3, top_y - 1, x + w / 2 + 3, y + 1)

    def mountain(self, x, y, w, h, snow=False):
        """A peak with a ridge line; the side away from the sun hatched."""
        px = x + self.r(-0.12, 0.12) * w
        left = self.wob([(x - w / 2, y), (x - w / 4, y - h * 0.45), (px, y - h)], 0.6)
        right = self.wob([(px, y - h), (x + w * 0.2, y - h * 0.55), (x + w / 2, y)], 0.6)
        outline = left + right[1:]
        self.tint(outline, W_MOUNTAIN, 0.7)
        ridge = self.wob([(px, y - h), (px + w * 0.05, y - h * 0.6), (px - w * 0.03, y - h * 0.25), (px + w * 0.02, y)], 0.5)
        self.tint(ridge + right[::-1], darker(W_MOUNTAIN, 0.3), 0.55)
        if snow:
            sn = [(px - w * 0.12, y - h * 0.78), (px, y - h), (px + w * 0.1, y - h * 0.8), (px + w * 0.04, y - h * 0.74),
                  (px - w * 0.03, y - h * 0.8)]
            self.tint(sn, CREAM, 1.0)
        self.ink.line(outline, 1.1, INK, 0.95)
        self.ink.line(ridge[:-1], 0.7, INK, 0.7)
        n = int(w / 4.5)
        for k in range(n):
            t = (k + 0.5) / n
            if t < 0.5:
                continue
            sx0 = right[0][0] + (right[-1][0] - right[0][0]) * (t - 0.5) * 2
            top_yy = np.interp(sx0, [p[0] for p in right], [p[1] for p in right])
            self.ink.line([(sx0, top_yy + 2), (sx0 - 2, top_yy + min(14, (y - top_yy) * 0.6))], 0.5, INK, 0.5)
        return (x - w / 2, y - h - 1, x + w / 2, y + 1)

    def hill(self, x, y, w, h):
        pts = self.wob([(x - w / 2, y), (x - w / 4, y - h * 0.8), (x, y - h), (x + w / 4, y - h * 0.75), (x + w / 2, y)], 0.4)
        self.ink.line(pts, 0.8, INK, 0.7)
        for k in range(4):
            hx = x + w * (0.05 + k * 0.1)
            self.ink.line([(hx, y - h * 0.7 + k * h * 0.12), (hx - 2, y - 1)], 0.5, INK, 0.4)

    def bison(self, x, y, s=1.0, face=-1):
        b = [(x - 7 * s, y - 2 * s), (x - 6 * s, y - 7 * s), (x - 2 * s, y - 10 * s), (x + 2 * s, y - 9 * s),
             (x + 6 * s, y - 7 * s), (x + 7 * s, y - 3 * s), (x + 6 * s, y), (x - 6 * s, y)]
        if face > 0:
            b = [(2 * x - px, py) for px, py in b]
        self.tint(b, (0.32, 0.22, 0.14), 0.85)
        self.edge(b, 0.7)
        for lx in (-4, -1.5, 2.5, 5):
            self.ink.line([(x + lx * s, y), (x + lx * s, y + 2.5 * s)], 0.8)
        hx = x + face * 7.5 * s
        self.ink.line([(hx, y - 6 * s), (hx + face * 1.5 * s, y - 8 * s)], 0.7)

    def wagon(self, x, y, s=1.0):
        bed = [(x - 10 * s, y - 5 * s), (x + 10 * s, y - 5 * s), (x + 9 * s, y - 9 * s), (x - 9 * s, y - 9 * s)]
        cover = [(x - 10 * s, y - 9 * s), (x - 11 * s, y - 15 * s), (x - 7 * s, y - 19 * s), (x + 7 * s, y - 19 * s),
                 (x + 11 * s, y - 15 * s), (x + 10 * s, y - 9 * s)]
        self.tint(bed, W_WOOD, 0.85)
        self.tint(cover, CREAM, 1.0)
        self.edge(cover, 0.9)
        for k in (-4, 0, 4):
            self.ink.line([(x + k * s, y - 9 * s), (x + k * s * 1.2, y - 18.5 * s)], 0.5, INK, 0.6)
        self.edge(bed, 0.9)
        for wx in (-6, 6):
            self.ink.ring(x + wx * s, y - 3 * s, 3.3 * s, 0.9)
            self.ink.dot(x + wx * s, y - 3 * s, 0.7 * s)
        self.ink.line([(x - 10 * s, y - 6 * s), (x - 17 * s, y - 4 * s)], 0.8)
        return (x - 18 * s, y - 20 * s, x + 12 * s, y + 1)

    def windmill(self, x, y, h):
        for lx in (-1, 1):
            self.ink.line([(x + lx * h * 0.16, y), (x + lx * h * 0.03, y - h * 0.78)], 0.9)
        for k in (0.25, 0.5):
            self.ink.line([(x - h * 0.16 * (1 - k), y - h * 0.78 * k), (x + h * 0.16 * (1 - k), y - h * 0.78 * k)], 0.6)
        cx, cy = x, y - h * 0.82
        for k in range(8):
            a = k * math.pi / 4
            self.ink.line([(cx, cy), (cx + h * 0.2 * math.cos(a), cy + h * 0.2 * math.sin(a))], 0.8)
        self.ink.ring(cx, cy, h * 0.2, 0.6, INK, 0.8)
        self.ink.line([(cx, cy), (cx + h * 0.28, cy + 1)], 1.0)
        self.ink.fill([(cx + h * 0.2, cy - 3), (cx + h * 0.3, cy - 2), (cx + h * 0.3, cy + 3), (cx + h * 0.2, cy + 2)], INK, 0.8)
        return (x - h * 0.22, y - h * 1.05, x + h * 0.32, y + 1)

    def skull(self, x, y, s=1.0):
        self.ink.ring(x, y - 2 * s, 2.2 * s, 0.7)
        self.ink.line([(x - 2 * s, y - 3 * s), (x - 6 * s, y - 6 * s), (x - 5 * s, y - 8 * s)], 0.7)
        self.ink.line([(x + 2 * s, y - 3 * s), (x + 6 * s, y - 6 * s), (x + 5 * s, y - 8 * s)], 0.7)

    def mine(self, x, y, w, h):
        """A mine adit in a hillside: a timber frame round a dark mouth, a
        short track with an ore cart coming out of it."""
        hill = self.wob([(x - w, y), (x - w * 0.55, y - h * 0.9), (x, y - h * 1.25), (x + w * 0.6, y - h * 0.85),
                         (x + w, y)], 0.6)
        self.tint(hill, W_MOUNTAIN, 0.8)
        self.ink.line(hill, 1.0, INK, 0.9)
        mouth = [(x - w * 0.22, y), (x - w * 0.22, y - h * 0.55), (x + w * 0.22, y - h * 0.55), (x + w * 0.22, y)]
        self.ink.fill(mouth, INK, 0.9)
        for pts in ([(x - w * 0.28, y), (x - w * 0.28, y - h * 0.62)], [(x + w * 0.28, y), (x + w * 0.28, y - h * 0.62)],
                    [(x - w * 0.34, y - h * 0.62), (x + w * 0.34, y - h * 0.62)]):
            self.ink.line(pts, 2.2, mix(WOOD, INK, 0.3), 1.0)
        for k in range(4):
            tx = x + w * 0.3 + k * 5
            self.ink.line([(tx, y + 1), (tx + 2, y + 4)], 1.0, INK, 0.8)
        cart = [(x + w * 0.45, y - 2), (x + w * 0.85, y - 2), (x + w * 0.9, y - 8), (x + w * 0.4, y - 8)]
        self.tint(cart, STEEL, 0.9)
        self.edge(cart, 0.8)
        for cx_ in (x + w * 0.52, x + w * 0.78):
            self.ink.dot(cx_, y - 1, 1.6, INK)
        for k in range(3):
            self.ink.dot(x + w * 0.55 + k * 4, y - 9.5, 1.7, mix(STEEL_LIGHT, BRASS_LIGHT, 0.5))
        return (x - w, y - h * 1.3, x + w, y + 5)

    def cabin(self, x, y, w, h):
        b = self.house(x, y, w, h, mix(WOOD, LEATHER, 0.3), roof="gable", windows=1)
        for k in range(1, 4):
            yy = y - h * k / 4
            self.ink.line([(x - w / 2, yy), (x + w / 2, yy)], 0.5, INK, 0.55)
        cx = x + w * 0.25
        chim = [(cx - 2.5, y - h - 2), (cx + 2.5, y - h - 2), (cx + 2.5, y - h - 13), (cx - 2.5, y - h - 13)]
        self.tint(chim, W_ROCK_DARK, 0.9)
        self.edge(chim, 0.8)
        for k in range(4):
            px, py = cx + 3 + k * 4.5, y - h - 17 - k * 5
            self.ink.ring(px, py, 2 + k * 0.8, 0.6, INK, 0.6 - k * 0.1)
        return (b[0], y - h - 35, b[2] + 18, b[3])

    def locomotive(self, x, y, s=1.0, cars=2):
        """A small steam train running left, (x, y) under the front wheel."""
        X = lambda dx: x + dx * s
        Y = lambda dy: y - dy * s
        boiler = [(X(4), Y(5)), (X(30), Y(5)), (X(30), Y(15)), (X(4), Y(15))]
        cab = [(X(30), Y(3)), (X(42), Y(3)), (X(42), Y(23)), (X(28), Y(23)), (X(28), Y(19)), (X(30), Y(19))]
        stack = [(X(8), Y(15)), (X(13), Y(15)), (X(14.5), Y(23)), (X(6.5), Y(23))]
        cow = [(X(4), Y(5)), (X(4), Y(10)), (X(-3), Y(2)), (X(2), Y(2))]
        self.tint(boiler, STEEL_DARK, 0.75)
        self.tint(cab, W_BRICK, 0.85)
        self.tint(stack, STEEL_DARK, 0.9)
        self.tint(cow, W_BRICK, 0.85)
        for pts in (cow, boiler, stack, cab):
            self.edge(pts, 0.9)
        self.ink.fill([(X(32), Y(14)), (X(38), Y(14)), (X(38), Y(19)), (X(32), Y(19))], CREAM, 1.0)
        self.ink.line([(X(32), Y(14)), (X(38), Y(14)), (X(38), Y(19)), (X(32), Y(19))], 0.6, INK, 0.9, closed=True)
        self.ink.dot(X(4), Y(12), 1.8 * s, BRASS_LIGHT)
        self.ink.ring(X(4), Y(12), 1.8 * s, 0.6)
        for wx, wr in ((9, 3.5), (18, 4.5), (27, 4.5), (37, 3)):
            self.ink.dot(X(wx), Y(wr), wr * s, CREAM)
            self.ink.ring(X(wx), Y(wr), wr * s, 0.9)
        self.ink.line([(X(18), Y(4.5)), (X(27), Y(4.5))], 1.0)
        for k in range(5):
            px, py = X(10 + k * 7 + k * k * 0.8), Y(28 + k * 4 + k * k * 0.5)
            self.ink.dot(px, py, (2.5 + k * 1.2) * s, CREAM, 0.9)
            self.ink.ring(px, py, (2.5 + k * 1.2) * s, 0.6, INK, 0.75 - k * 0.1)
        cx = 45
        for k in range(cars):
            col = W_WOOD if k == 0 else mix(W_BRICK, W_WOOD, 0.5)
            ln = 16 if k == 0 else 26
            car = [(X(cx), Y(4)), (X(cx + ln), Y(4)), (X(cx + ln), Y(17 if k else 13)), (X(cx), Y(17 if k else 13))]
            self.tint(car, col, 0.85)
            self.edge(car, 0.9)
            if k:
                for wk in range(3):
                    wx0 = cx + 3 + wk * 8
                    self.ink.fill([(X(wx0), Y(10)), (X(wx0 + 4), Y(10)), (X(wx0 + 4), Y(14)), (X(wx0), Y(14))], INK, 0.7)
                roof = [(X(cx - 1), Y(17)), (X(cx + ln + 1), Y(17)), (X(cx + ln - 1), Y(19)), (X(cx + 1), Y(19))]
                self.tint(roof, W_ROOF, 0.9)
                self.edge(roof, 0.7)
            for wx in (cx + 4, cx + ln - 4):
                self.ink.dot(X(wx), Y(3), 2.6 * s, CREAM)
                self.ink.ring(X(wx), Y(3), 2.6 * s, 0.8)
            self.ink.line([(X(cx - 3), Y(6)), (X(cx), Y(6))], 1.0)
            cx += ln + 3
        return (X(-4), Y(50), X(cx), y + 1)


def region_mask(w, h, blobs, seed, soft=18.0, warp=0.35):
    """A soft region from (x, y, rx, ry) ellipses, its edge made irregular by noise."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    f = np.zeros((h, w), np.float32)
    for (cx, cy, rx, ry) in blobs:
        f = np.maximum(f, 1 - np.hypot((x - cx) / rx, (y - cy) / ry))
    n = noise(w, h, scale=40, seed=seed, octaves=4)
    return smoothstep(0.0, soft / 100.0, f + (n - 0.5) * warp)


def band_polygon(curve_pts, widths):
    """A ribbon polygon along a polyline with a width per point."""
    c = ma.Curve(curve_pts)
    n = len(curve_pts)
    left, right = [], []
    for i in range(n):
        s = c.s[i]
        nx, ny = c.normal(float(s))
        x, y = curve_pts[i]
        wd = widths[i] / 2
        left.append((x + nx * wd, y + ny * wd))
        right.append((x - nx * wd, y - ny * wd))
    return left + right[::-1], left, right


def scatter(pen, occ, box, count, draw, seed, tries=40, sizes=(1.0, 1.0), pad=2, sort=True):
    """Puts up to `count` drawings where the map is free inside box. `draw`
    is (pen, x, y, size) -> bounding box; it is called once to measure on a
    throwaway pen and again to draw when the spot is free. Back ones (higher
    on the map) are drawn first."""
    rng = np.random.default_rng(seed)
    x0, y0, x1, y1 = box
    spots = []
    for _ in range(count * tries):
        if len(spots) >= count:
            break
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        s = rng.uniform(*sizes)
        bx = measure(draw, x, y, s)
        if occ.place(bx, pad):
            spots.append((y, x, s))
    for y, x, s in (sorted(spots) if sort else spots):
        draw(pen, x, y, s)
    return len(spots)


def paint_map(trail):
    w, h = MAP_W, MAP_H
    title_font = need_font(FONT_TITLE)
    italic = need_font(FONT_TEXT_ITALIC)
    occ = Occupancy(trail, w, h)
    pen = MapPen(w, h, 7)
    T = trail
    # --- ground washes: desert everywhere, grass on the prairie, red rock in
    # the badlands, dark green in the forest
    regions = [
        (W_GRASS, 0.26, [(690, 560, 250, 90), (560, 470, 120, 60), (800, 500, 120, 70), (280, 640, 160, 34)], 11),
        (W_ROCK, 0.3, [(300, 470, 190, 55), (160, 520, 60, 40), (420, 330, 90, 40), (250, 320, 80, 30)], 12),
        (W_FOREST, 0.42, [(720, 120, 190, 80), (880, 190, 90, 70), (620, 230, 70, 40)], 13),
        (W_MOUNTAIN, 0.3, [(420, 100, 200, 60), (600, 60, 90, 40)], 14),
        (W_SAND, 0.25, [(300, 270, 230, 70), (760, 330, 170, 60)], 15),
    ]
    paper_rgb = ma.scorch(paper_base(w, h), np.zeros((h, w), np.float32), 1)
    for colour, strength, blobs, seed in regions:
        m = region_mask(w, h, blobs, seed)
        paper_rgb = ma.ink_on_paper(paper_rgb, ma.wash(m, colour, seed, strength=strength, edge=0.45, mottle=0.18))

    # --- the river: from the falls in the forest down to the bottom edge,
    # crossing the trail between levels where a bridge can carry it
    fall_top, fall_foot = (668, 58), (662, 98)
    river_knots = [fall_foot, (640, 126), (600, 150), T.between(47, 48), (524, 262), (470, 304), (420, 346),
                   T.between(30, 31), (392, 456), (440, 512), T.between(7, 8), (508, 640), (520, h + 10)]
    river = ma.smooth_curve(river_knots, step=2.0)
    widths = np.linspace(3.5, 9.0, len(river))
    poly, bank_l, bank_r = band_polygon(river, widths)
    river_sk = ma.Sketch(w, h, 2)
    river_sk.fill(poly, W_WATER, 0.9)
    paper_rgb = ma.ink_on_paper(paper_rgb, river_sk.layer(), 0.9)
    for bank in (bank_l, bank_r):
        pen.ink.line(pen.wob(bank[::2], 0.3, closed=False), 0.9, INK, 0.85)
    for k in range(8, len(river) - 10, 22):
        x, y = river[k]
        pen.ink.line([(x - 2, y), (x + 2, y - 0.5)], 0.6, SKY_DEEP, 0.7)
    for (x0, y0, x1, y1) in [(min(bank_l[i][0], bank_r[i][0]), min(bank_l[i][1], bank_r[i][1]),
                              max(bank_l[i][0], bank_r[i][0]), max(bank_l[i][1], bank_r[i][1]))
                             for i in range(0, len(river), 4)]:
        occ.take(x0 - 3, y0 - 3, x1 + 3, y1 + 3)

    # --- the falls: a cliff in the forest with the water dropping into a pool
    cliff = [(fall_top[0] - 34, fall_foot[1] + 4), (fall_top[0] - 28, fall_top[1] - 4), (fall_top[0] - 8, fall_top[1] - 10),
             (fall_top[0] + 14, fall_top[1] - 8), (fall_top[0] + 32, fall_top[1] - 2), (fall_top[0] + 38, fall_foot[1] + 4)]
    pen.tint(cliff, W_MOUNTAIN, 0.85)
    pen.tint(cliff[2:] + [(fall_top[0], fall_foot[1] + 4)], darker(W_MOUNTAIN, 0.3), 0.5)
    pen.edge(cliff, 1.1, closed=False)
    water = [(fall_top[0] - 6, fall_top[1]), (fall_top[0] + 5, fall_top[1]), (fall_foot[0] + 7, fall_foot[1]),
             (fall_foot[0] - 8, fall_foot[1])]
    pen.tint(water, lighter(W_WATER, 0.35), 1.0)
    for k in range(5):
        fx = fall_top[0] - 5 + k * 2.6
        pen.ink.line([(fx, fall_top[1] + 2), (fx - 1.5 + k * 0.3, fall_foot[1] - 2)], 0.5, SKY_DEEP, 0.8)
    pen.ink.line(water[:2], 0.9)
    for r_ in (6, 10, 14):
        pen.ink.line([(fall_foot[0] - r_, fall_foot[1] + 3 + r_ * 0.1), (fall_foot[0] + r_, fall_foot[1] + 3 + r_ * 0.1)],
                     0.6, SKY_DEEP, 0.8 - r_ * 0.03)
    occ.take(fall_top[0] - 40, fall_top[1] - 14, fall_top[0] + 42, fall_foot[1] + 10)

    # --- mountains along the top, back to front
    peaks = [(300, 118, 90, 60), (372, 112, 110, 82), (452, 120, 96, 66), (530, 112, 104, 74), (250, 130, 70, 40),
             (410, 140, 80, 44), (490, 146, 70, 40), (590, 120, 80, 52), (340, 150, 64, 34), (560, 150, 60, 36),
             (870, 62, 90, 40), (930, 80, 60, 34)]
    for (x, y, pw, ph) in sorted(peaks, key=lambda p: p[1]):
        bx = (x - pw / 2, y - ph, x + pw / 2, y)
        if occ.free(bx[0] + pw * 0.15, bx[1], bx[2] - pw * 0.15, bx[3] - 2):
            pen.mountain(x, y, pw, ph, snow=ph > 70)
    for (x, y, pw, ph) in peaks:
        occ.take(x - pw * 0.35, y - ph, x + pw * 0.35, y)

    # --- the places; the names and the compass rose keep their room first
    labels = place_labels(T, title_font, italic)
    for lb in labels:
        occ.take(*lb["box"])
    occ.take(ROSE[0] - 58, ROSE[1] - 58, ROSE[0] + 58, ROSE[1] + 58)
    towns(pen, occ, T)
    # the water stop on the railway: a tank on legs beside the line
    wx, wy = T.between(34, 35)
    for dy in (-24, -28, 42, 48):
        box = measure(lambda pn, y=wy + dy: pn.water_tower(wx, y, 30))
        if occ.place(box, 0):
            pen.water_tower(wx, wy + dy, 30)
            break
    forest(pen, occ, T)
    badlands(pen, occ, T)
    prairie(pen, occ, T)
    desert(pen, occ, T)

    # --- the railway: rails and sleepers along the train's stretch, from the
    # depot of the second town to the third town
    rail_s0 = T.places["train"].s0 - 30
    rail_s1 = T.places["train"].s1 + 4
    rail = T.curve.part(rail_s0, rail_s1, 1.5)
    rc = ma.Curve(rail)
    k = 0.0
    while k < rc.length:
        x, y = rc.at(k)
        nx, ny = rc.normal(k)
        pen.ink.line([(x - nx * 6, y - ny * 6), (x + nx * 6, y + ny * 6)], 1.6, mix(INK, WOOD_DARK, 0.4), 0.9)
        k += 5.0
    for side in (-2.8, 2.8):
        pts = [(x + rc.normal(float(s))[0] * side, y + rc.normal(float(s))[1] * side)
               for (x, y), s in zip(rail, rc.s)]
        pen.ink.line(pts, 1.1, INK, 1.0)
    bx, by = T.between(30, 31)
    trestle(pen, bx, by, rc)

    # --- the other crossings of the river
    for a, b in ((47, 48), (7, 8)):
        x, y = T.between(a, b)
        s = T.curve.nearest(x, y)[0]
        tx, ty = T.curve.tangent(s)
        nx, ny = T.curve.normal(s)
        for side in (-7, 7):
            pts = [(x + nx * side - tx * 9, y + ny * side - ty * 9), (x + nx * side + tx * 9, y + ny * side + ty * 9)]
            pen.ink.line(pts, 1.2)
        for k in range(-2, 3):
            cx, cy = x + tx * k * 3.6, y + ty * k * 3.6
            pen.ink.line([(cx - nx * 6, cy - ny * 6), (cx + nx * 6, cy + ny * 6)], 0.8, INK, 0.7)

    # --- the train itself, steaming west along the line
    lx, ly = T.between(33, 34)
    lx, ly = lx - 30, ly - 26
    pen.locomotive(lx, ly, 1.0, cars=2)

    # --- lay the washes and the ink on the paper
    wl = pen.wash.layer()
    wl[..., 3] *= 0.8 + 0.35 * noise(w, h, scale=6, seed=31, octaves=2)
    paper_rgb = ma.ink_on_paper(paper_rgb, wl, 1.0)
    paper_rgb = ma.ink_on_paper(paper_rgb, pen.ink.layer(), 1.0)

    # --- the trail: a worn lighter band, red dashes, the railway stretch
    # left to its rails; a start post and the X of the final showdown
    trail_sk = ma.Sketch(w, h, 2)
    full = T.curve.pts.tolist()
    end_s = T.curve.length
    trail_sk.line(full, 9.0, CREAM, 0.55)
    s_a, s_b = T.places["train"].s0 - 14, T.places["train"].s1
    for (p0, p1) in ((0.0, s_a), (s_b, end_s)):
        seg = T.curve.part(p0, p1, 1.0)
        trail_sk.line(seg, 4.2, CREAM, 0.7)
        trail_sk.line(seg, 2.6, TRAIL_INK, 0.95, dash=[7.0, 4.5])
    paper_rgb = over(layer(paper_rgb, np.ones((h, w), np.float32)), trail_sk.layer())[..., :3]
    marks = ma.Sketch(w, h, 2)
    ex, ey = T.curve.at(end_s)
    tx, ty = T.curve.tangent(end_s)
    ex, ey = ex + tx * 10, ey + ty * 10
    for a in (45, 135):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        marks.line([(ex - 9 * ca, ey - 9 * sa), (ex + 9 * ca, ey + 9 * sa)], 3.6, TRAIL_INK, 1.0)
    sx, sy = T.curve.at(0)
    marks.line([(sx - 4, sy), (sx - 4, sy - 22)], 1.6, INK)
    flag = [(sx - 4, sy - 22), (sx + 10, sy - 18.5), (sx - 4, sy - 15)]
    marks.fill(flag, TRAIL_INK, 0.95)
    marks.line(flag, 0.8, INK, 1.0, closed=True)

    # --- names of the places
    for lb in labels:
        marks.text(lb["text"], lb["x"], lb["y"], lb["font"], lb["size"], INK, 0.92, rot=lb["rot"],
                   spacing=lb["spacing"], halo=2.5, halo_colour=mix(PAPER, CREAM, 0.5))
    paper_rgb = ma.ink_on_paper(paper_rgb, marks.layer(), 1.0)

    # --- compass rose and the map's frame lines
    rose = ma.compass_rose(86, title_font, seed=3)
    rh, rw = rose.shape[:2]
    cx, cy = ROSE
    frame = ma.Sketch(w, h, 2)
    frame.line([(34, 34), (w - 34, 34), (w - 34, h - 34), (34, h - 34)], 1.4, INK, 0.8, closed=True)
    frame.line([(40, 40), (w - 40, 40), (w - 40, h - 40), (40, h - 40)], 0.6, INK, 0.7, closed=True)
    fl = frame.layer()
    fl = sc.place(fl, rose, cx - rw // 2, cy - rh // 2)
    paper_rgb = ma.ink_on_paper(paper_rgb, fl, 1.0)

    # --- age: folds, stains, spots, scorched burned edges
    paper_rgb = age(paper_rgb, w, h)
    holes = [(w - 60, 40, 16), (24, h - 150, 12), (w - 24, h - 260, 10)]
    alpha, scorch_f = ma.burned_sheet(w, h, 77, inset=11, ragged=6.0, char=26.0, holes=holes)
    paper_rgb = ma.scorch(paper_rgb, scorch_f, 78)
    paper_rgb = grain(paper_rgb, 0.03, seed=79)
    sheet = layer(paper_rgb, alpha)
    shade = sc.shift(blur(alpha, 5.0), 4, 6) * 0.55
    pic = over(layer(mix(INK, BLACK, 0.4), shade), sheet)
    save_png(out("gfx/gui/mapScreen/map.png"), pic)
    return pic


def paper_base(w, h):
    base = mix(PAPER, SAND_LIGHT, 0.3)
    col = paper(w, h, 41, base, dark=mix(SAND_DARK, SAND, 0.4), edge=0.3)
    fib = noise(w, h, scale=2, seed=42, octaves=2, aspect=5)
    return np.clip(col * (0.96 + 0.07 * fib)[..., None], 0, 1)


def age(rgb, w, h):
    """Folds where the map was folded in six, coffee rings, foxing spots."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    out = rgb.copy()
    for fx in (w / 3, 2 * w / 3):
        d = x - fx + (noise(w, h, 80, seed=int(fx), octaves=2) - 0.5) * 4
        out *= (1 - 0.12 * np.exp(-(d / 1.6) ** 2) + 0.05 * np.exp(-((d - 3) / 2.5) ** 2))[..., None]
    d = y - h / 2 + (noise(w, h, 80, seed=5, octaves=2) - 0.5) * 4
    out *= (1 - 0.12 * np.exp(-(d / 1.6) ** 2) + 0.05 * np.exp(-((d - 3) / 2.5) ** 2))[..., None]
    for (cx, cy, r) in ((170, 170, 46), (960, 560, 38)):
        rr = np.hypot(x - cx, y - cy)
        ring = np.exp(-((rr - r) / 2.2) ** 2) * 0.5 + (rr < r) * 0.07
        ring *= 0.6 + 0.6 * noise(w, h, 20, seed=cx, octaves=3)
        out = out * (1 - 0.25 * ring[..., None]) + np.asarray(LEATHER, np.float32) * 0.25 * ring[..., None] * 0.4
    spots = smoothstep(0.86, 0.95, noise(w, h, 5, seed=51, octaves=2)) * smoothstep(0.5, 0.8, noise(w, h, 120, seed=52, octaves=2))
    out *= (1 - 0.18 * spots)[..., None]
    return np.clip(out, 0, 1).astype(np.float32)


_NULL = None


def measure(fn, *a, **kw):
    """Bounding box of a drawing without drawing it (on a throwaway pen)."""
    global _NULL
    if _NULL is None:
        _NULL = MapPen(1, 1, 0)
    return fn(_NULL, *a, **kw)


def street(pen, occ, T, place, builders, seed, rows, step=7.0, start=0.0, end=0.0):
    """Lines a town's stretch of trail with buildings: `rows` are offsets
    from the trail (negative above it: the base line; positive below it: the
    roof line), `builders` (weight, fn(pen, x, y, rng) -> box[, most]) pick what
    stands there, at most `most` of a kind (one church is enough). Buildings are
    drawn back to front."""
    rng = np.random.default_rng(seed)
    p = T.places[place]
    todo = []
    weights = np.array([b[0] for b in builders], np.float64)
    weights /= weights.sum()
    used = [0] * len(builders)
    for off in rows:
        s = p.s0 + start
        while s < p.s1 - end:
            x, yt = T.curve.at(s)
            k = int(rng.choice(len(builders), p=weights))
            if len(builders[k]) > 2 and used[k] >= builders[k][2]:
                k = 0
            fn = builders[k][1]
            sub = np.random.default_rng(int(rng.integers(1 << 30)))
            if off < 0:
                y = yt + off
                box = measure(lambda pn, x=x, y=y: fn(pn, x, y, np.random.default_rng(0)))
            else:
                box0 = measure(lambda pn, x=x: fn(pn, x, 0.0, np.random.default_rng(0)))
                y = yt + off - box0[1]
                box = (box0[0], box0[1] + y, box0[2], box0[3] + y)
            if occ.place(box, 0):
                todo.append((y, x, fn, int(sub.integers(1 << 30))))
                used[k] += 1
                s += (box[2] - box[0]) * 0.7 + rng.uniform(2, 8)
            else:
                s += step
    for y, x, fn, sd in sorted(todo, key=lambda t: t[0]):
        fn(pen, x, y, np.random.default_rng(sd))


def towns(pen, occ, T):
    woods = [W_WOOD, mix(W_WOOD, WOOD_GREY, 0.6), mix(WOOD_LIGHT, SAND, 0.3), mix(W_WOOD, SKY, 0.3)]

    def front(pn, x, y, rng):
        return pn.house(x, y, rng.uniform(17, 23), rng.uniform(12, 16), woods[int(rng.integers(len(woods)))],
                        roof="false", sign=rng.random() < 0.5)

    def gable(pn, x, y, rng):
        return pn.house(x, y, rng.uniform(15, 19), rng.uniform(10, 13), woods[int(rng.integers(len(woods)))],
                        roof="gable", windows=1)

    def church1(pn, x, y, rng):
        return pn.church(x, y, 15, 13, mix(CREAM, PAPER, 0.3))

    def tower(pn, x, y, rng):
        return pn.water_tower(x, y, 30)

    # Dusty Gulch: a wooden street town
    town1_place = [(4, front), (3, gable), (0.6, church1, 1), (0.5, tower, 1)]
    street(pen, occ, T, "town1", town1_place, 101, rows=[-47, -24, 24, 47], start=-6, end=10, step=3)

    bricks = [W_BRICK, mix(W_BRICK, RUST_DARK, 0.3), mix(W_BRICK, SAND, 0.4), mix(W_WOOD, W_BRICK, 0.5)]

    def block(pn, x, y, rng):
        return pn.house(x, y, rng.uniform(18, 26), rng.uniform(14, 20), bricks[int(rng.integers(len(bricks)))],
                        roof="flat", windows=3)

    def front2(pn, x, y, rng):
        return pn.house(x, y, rng.uniform(16, 22), rng.uniform(12, 16), woods[int(rng.integers(len(woods)))],
                        roof="false", sign=True)

    def church2(pn, x, y, rng):
        return pn.church(x, y, 16, 15, mix(CREAM, PAPER, 0.2))

    # Copper Springs: brick blocks; the depot stands where the railway starts
    dx, dy = T.curve.at(T.places["train"].s0 - 20)
    depot = (dx - 6, dy - 26)
    box = measure(lambda pn: pn.house(depot[0], depot[1], 40, 11, W_BRICK, roof="flat", windows=4, depth=8))
    if occ.place(box, 0):
        pen.house(depot[0], depot[1], 40, 11, mix(W_BRICK, W_WOOD, 0.4), roof="flat", windows=4, depth=8)
        pen.ink.line([(depot[0] - 22, depot[1] + 3), (depot[0] + 24, depot[1] + 3)], 1.4)
    town2_place = [(4, block), (2, front2), (0.5, church2, 1), (0.5, tower, 1)]
    street(pen, occ, T, "town2", town2_place, 202, rows=[-50, -24, 24, 48], start=4, end=0, step=3)

    def adobe(pn, x, y, rng):
        return pn.adobe(x, y, rng.uniform(15, 24), rng.uniform(9, 13),
                        mix(W_ADOBE, SAND_LIGHT, float(rng.uniform(0, 0.4))))

    def mission(pn, x, y, rng):
        return pn.mission(x, y, 24, 13)

    def saguaro(pn, x, y, rng):
        return pn.cactus(x, y, rng.uniform(12, 18))

    # Silver Gulch: a mining town; its mine in the hills above the trail
    mx, my = T.between(38, 40)
    for dy in (-64, -74, -84, -54):
        box = measure(lambda pn, y=my + dy: pn.mine(mx + 6, y, 24, 18))
        if occ.place(box, 1):
            pen.mine(mx + 6, my + dy, 24, 18)
            break
    # adobe houses, a mission and saguaros between them
    town3_place = [(4, adobe), (0.5, mission, 1), (1.5, saguaro)]
    street(pen, occ, T, "town3", town3_place, 303, rows=[-45, -24, 24, 45], start=30, end=0, step=3)


def forest(pen, occ, T):
    def pine(pn, x, y, s):
        return pn.pine(x, y, 22 * s, mix(W_PINE, SAGE_DARK, float(abs(math.sin(x * 0.7 + y)) * 0.5)))

    # the hideout of the final showdown: a cabin near the last level
    p = T.places["forest"]
    cx, cy = T.mark(p.last)
    for dx, dy in ((6, 48), (-30, 50), (30, 44), (-10, -30), (40, 20)):
        box = measure(lambda pn: pn.cabin(cx + dx, cy + dy, 20, 12))
        if occ.place(box, 1):
            pen.cabin(cx + dx, cy + dy, 20, 12)
            break
    scatter(pen, occ, (540, 44, 990, 250), 110, pine, 401, sizes=(0.75, 1.2), pad=-3)
    scatter(pen, occ, (580, 200, 990, 330), 14, pine, 402, sizes=(0.7, 1.0), pad=0)


def trestle(pen, x, y, rc):
    """A timber trestle carrying the line over the river."""
    s = rc.nearest(x, y)[0]
    tx, ty = rc.tangent(s)
    for k in range(-3, 4):
        px, py = x + tx * k * 5, y + ty * k * 5
        pen.ink.line([(px, py + 4), (px - 1, py + 15)], 0.9, INK, 0.9)
        if k < 3:
            qx, qy = x + tx * (k + 1) * 5, y + ty * (k + 1) * 5
            pen.ink.line([(px, py + 5), (qx - 1, qy + 14)], 0.6, INK, 0.7)
            pen.ink.line([(qx, qy + 5), (px - 1, py + 14)], 0.6, INK, 0.7)
    pen.ink.line([(x - tx * 17, y - ty * 17 + 4), (x + tx * 17, y + ty * 17 + 4)], 1.2, INK, 0.9)


def badlands(pen, occ, T):
    for (x, y, mw, mh) in ((190, 520, 70, 34), (300, 488, 96, 44), (420, 508, 74, 36), (245, 466, 54, 24),
                           (380, 456, 60, 26), (470, 470, 44, 22), (150, 470, 40, 22)):
        box = (x - mw / 2, y - mh, x + mw / 2, y)
        if occ.place(box, 0):
            pen.mesa(x, y, mw, mh)

    def cactus(pn, x, y, s):
        return pn.cactus(x, y, 12 * s)

    def rocks(pn, x, y, s):
        pn.rock_pile(x, y, s)
        return (x - 7 * s, y - 6 * s, x + 7 * s, y + 1)
    scatter(pen, occ, (120, 420, 500, 560), 7, cactus, 501, sizes=(0.8, 1.1))
    scatter(pen, occ, (120, 420, 500, 560), 6, rocks, 502, sizes=(0.7, 1.1))


def prairie(pen, occ, T):
    for (fn, x, y) in ((lambda pn, x, y: pn.windmill(x, y, 34), 812, 520),
                       (lambda pn, x, y: pn.wagon(x, y, 1.0), 585, 530)):
        box = measure(fn, x, y)
        if occ.place(box, 1):
            fn(pen, x, y)
    # a herd of bison grazing between the trail's loops
    herd = [(650, 500), (668, 506), (684, 498), (700, 512), (662, 520), (690, 526), (716, 502), (640, 516)]
    for i, (x, y) in enumerate(herd):
        box = (x - 8, y - 10, x + 8, y + 3)
        if occ.place(box, 0):
            pen.bison(x, y, 0.9, face=-1 if i % 3 else 1)

    def tuft(pn, x, y, s):
        if pn is not None:
            pn.tuft(x, y, s)
        return (x - 4 * s, y - 7 * s, x + 4 * s, y + 1)

    def shrub(pn, x, y, s):
        if pn is not None:
            pn.shrub(x, y, s)
        return (x - 6 * s, y - 4 * s, x + 6 * s, y + 4 * s)

    def skull(pn, x, y, s):
        if pn is not None:
            pn.skull(x, y, s)
        return (x - 7, y - 9, x + 7, y + 1)
    scatter(pen, occ, (490, 440, 930, 690), 1, skull, 601)
    scatter(pen, occ, (480, 430, 930, 700), 70, tuft, 602, sizes=(0.8, 1.2), pad=0)
    scatter(pen, occ, (480, 430, 930, 700), 14, shrub, 603, sizes=(0.8, 1.2), pad=0)
    scatter(pen, occ, (60, 600, 480, 700), 26, tuft, 604, sizes=(0.8, 1.2), pad=0)


def desert(pen, occ, T):
    def cactus(pn, x, y, s):
        return pn.cactus(x, y, 13 * s)

    def shrub(pn, x, y, s):
        if pn is not None:
            pn.shrub(x, y, s)
        return (x - 6 * s, y - 4 * s, x + 6 * s, y + 4 * s)

    def rocks(pn, x, y, s):
        if pn is not None:
            pn.rock_pile(x, y, s)
        return (x - 7 * s, y - 6 * s, x + 7 * s, y + 1)
    for (x, y, mw, mh) in ((182, 338, 50, 24), (520, 322, 60, 26), (620, 300, 56, 24)):
        box = (x - mw / 2, y - mh, x + mw / 2, y)
        if occ.place(box, 0):
            pen.mesa(x, y, mw, mh, colour=mix(W_ROCK, W_ADOBE, 0.4))
    scatter(pen, occ, (100, 150, 560, 360), 14, cactus, 701, sizes=(0.8, 1.2))
    scatter(pen, occ, (100, 150, 560, 360), 14, shrub, 702, sizes=(0.7, 1.1), pad=0)
    scatter(pen, occ, (100, 150, 560, 360), 6, rocks, 703, sizes=(0.7, 1.1))
    scatter(pen, occ, (560, 250, 940, 400), 10, shrub, 704, sizes=(0.7, 1.0), pad=0)


ROSE = (902, 248)     # centre of the compass rose, map pixels


def place_labels(T, title_font, italic):
    """The place names, lettered in ink between the loops of the trail: each
    hangs off a point of the trail (between two levels) by an offset."""
    from PIL import ImageFont
    names = [("DUSTY GULCH", title_font, 17, 3.0, 0, T.between(3, 5), (0, -76)),
             ("Sagebrush Prairie", italic, 19, 1.5, -3, T.between(11, 13), (-10, -64)),
             ("COPPER SPRINGS", title_font, 17, 2.5, 0, T.between(20, 22), (-10, -82)),
             ("Iron Horse Line", italic, 17, 1.0, 0, T.between(30, 32), (-10, 34)),
             ("SILVER GULCH", title_font, 17, 3.0, 0, T.between(41, 43), (0, 62)),
             ("Whispering Pines", italic, 17, 1.0, -8, T.between(49, 51), (14, 48)),
             ("Silver Falls", italic, 13, 0.5, 0, (668, 78), (-72, 0))]
    out_ = []
    for text, font, size, spacing, rot, (x, y), (dx, dy) in names:
        f = ImageFont.truetype(font, size)
        tw = f.getlength(text) + spacing * (len(text) - 1)
        th = size * 1.1 + abs(math.sin(math.radians(rot))) * tw
        cx, cy = x + dx, y + dy
        out_.append(dict(text=text, font=font, size=size, spacing=spacing, rot=rot, x=cx, y=cy,
                         box=(cx - tw / 2 - 4, cy - th / 2 - 3, cx + tw / 2 + 4, cy + th / 2 + 3)))
    return out_


# ---------------------------------------------------------------- markers
# Painted at 4x and boxed down. The ahead marker is drawn at half alpha by
# the game, so it is a plain wooden token; a won level is a brass star coin;
# the current level a tall brass-and-red compass star the game makes pulse.

MS = 4


def _canvas(w, h):
    return np.mgrid[0:h * MS, 0:w * MS][::-1].astype(np.float32) / MS


def marker_ahead():
    w, h, cx, cy, r = 46, 42, 23, 21, 12.5
    W, H = w * MS, h * MS
    disc = mask(W, H, circle(cx * MS, cy * MS, r * MS))
    grainf = wood(W, H, 5, mix(WOOD_LIGHT, SAND, 0.3), WOOD, rings=3, aspect=3.0)
    body = pc.part(grainf, disc, MS, radius=4 * MS, depth=5 * MS, ambient=0.6, diffuse=0.5, spec=0.2, edge=0)
    ring = mask(W, H, circle(cx * MS, cy * MS, r * 0.62 * MS), stroke=1.3 * MS)
    body = over(body, layer(WOOD_DARK, ring * 0.75))
    body = over(body, layer(WOOD_LIGHT, sc.shift(ring, MS, MS) * 0.4 * (1 - ring)))
    body = over(body, layer(WOOD_DARK, mask(W, H, circle(cx * MS, cy * MS, 2.0 * MS)) * 0.8))
    pic, sh = pc.finish([body], disc, MS, outline=1.6, dx=1.5, dy=2.0, radius=1.8, opacity=0.55)
    return downsample(over(sh, pic), MS)


def marker_won():
    w, h, cx, cy, r = 46, 42, 23, 21, 14.0
    W, H = w * MS, h * MS
    disc = mask(W, H, circle(cx * MS, cy * MS, r * MS))
    coin = pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, disc, MS, radius=3.5 * MS, depth=4 * MS, edge=0)
    inner = mask(W, H, circle(cx * MS, cy * MS, (r - 3.2) * MS))
    coin = over(coin, layer(BRASS_DARK, np.clip(inner - sc.shift(inner, MS, MS), 0, 1) * 0.8))
    coin = over(coin, layer(BRASS_LIGHT, np.clip(inner - sc.shift(inner, -MS, -MS), 0, 1) * 0.6))
    star = mask(W, H, polygon([(x * MS, y * MS) for x, y in star_points(cx, cy + 0.5, 5, 8.6, 3.6)]))
    st = pc.metal_part(lighter(BRASS_LIGHT, 0.3), BRASS_LIGHT, BRASS, star, MS, radius=1.6 * MS, depth=2 * MS,
                       edge=0.7)
    coin = over(coin, st)
    pic, sh = pc.finish([coin], disc, MS, outline=1.6, dx=1.5, dy=2.0, radius=1.8, opacity=0.55)
    return downsample(over(sh, pic), MS)


def marker_current():
    w, h, cx, cy = 42, 60, 21, 30
    W, H = w * MS, h * MS
    ns, ew, waist = 27.0, 17.5, 8.0
    pts = []
    for k, rad in enumerate((ns, ew, ns, ew)):
        a = math.radians(-90 + k * 90)
        b = math.radians(-90 + k * 90 + 45)
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
        pts.append((cx + waist * math.cos(b), cy + waist * math.sin(b)))
    star = mask(W, H, polygon([(x * MS, y * MS) for x, y in pts]))
    ring = mask(W, H, circle(cx * MS, cy * MS, 12.5 * MS), stroke=2.6 * MS)
    ring_l = pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, ring, MS, radius=1.2 * MS, edge=0.6, rim_a=0.2)
    # each point lit like a ridge: the half toward the light bright
    y, x = np.mgrid[0:H, 0:W].astype(np.float32) / MS
    ang = np.degrees(np.arctan2(y - cy, x - cx))
    side = ((np.floor((ang + 90 + 360) / 45)).astype(int) % 2).astype(np.float32)
    red = mix(RUST_LIGHT, BLOOD, 0.35)
    col_top = ramp(np.clip((y - 4) / 52, 0, 1), [(0, lighter(red, 0.25)), (0.5, red), (1, darker(red, 0.3))])
    col_brass = ramp(np.clip((y - 4) / 52, 0, 1), [(0, BRASS_LIGHT), (0.5, BRASS), (1, BRASS_DARK)])
    north = (y < cy).astype(np.float32)
    col = col_top * north[..., None] + col_brass * (1 - north[..., None])
    col = col * (0.78 + 0.34 * side)[..., None]
    body = pc.part(col, star, MS, radius=1.5 * MS, depth=2 * MS, ambient=0.75, diffuse=0.35, spec=0.35, edge=0,
                   rim_a=0.3)
    seams = np.zeros((H, W), np.float32)
    for k in range(4):
        a = math.radians(-90 + k * 90)
        rad = (ns, ew, ns, ew)[k]
        seams = np.maximum(seams, mask(W, H, ma.poly_path([(cx * MS, cy * MS), ((cx + rad * math.cos(a)) * MS,
                                                                                (cy + rad * math.sin(a)) * MS)],
                                                          closed=False), stroke=0.9 * MS))
    body = over(body, layer(INK, seams * star * 0.55))
    hub = mask(W, H, circle(cx * MS, cy * MS, 4.6 * MS))
    body = over(body, pc.finish([pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, hub, MS, radius=2 * MS, edge=0)],
                                hub, MS, outline=1.0, shadow=False)[0])
    body = over(body, layer(INK, mask(W, H, circle(cx * MS, cy * MS, 1.4 * MS)) * 0.8))
    sil = np.maximum(star, ring)
    pic, sh = pc.finish([ring_l, body], sil, MS, outline=1.5, dx=1.5, dy=2.0, radius=1.8, opacity=0.55)
    return downsample(over(sh, pic), MS)


def markers():
    save_png(out("gfx/gui/mapScreen/point.png"), marker_ahead())
    save_png(out("gfx/gui/mapScreen/point1.png"), marker_won())
    save_png(out("gfx/gui/mapScreen/point2.png"), marker_current())


# ---------------------------------------------------------------- the desk
# The map lies on a dark walnut desk under a lamp on the left; only the wide
# margins and the burned edges show it, so a few small things lie there.


def paint_back():
    w, h = 1366, 768
    col = planks(w, h, 901, mix(WOOD, LEATHER, 0.45), mix(WOOD_DARK, LEATHER_DARK, 0.6), n=7, gap=3,
                 grey=None, weather=0.0, ink=mix(INK, BLACK, 0.4))
    # each board shifted a little in tone, a soft lamp pool from the top left
    light = np.clip(1.25 - 0.9 * radial(w, h, 260, 120, 1250), 0.45, 1.25)
    col = col * light[..., None]
    desk = layer(col, np.ones((h, w), np.float32))
    # inkwell and quill on the left; cartridges and a coin on the right
    desk = sc.place(desk, inkwell(), 40, 250)
    desk = sc.place(desk, quill(), -10, 200)
    for k, (x, y, a) in enumerate(((1230, 120, 20), (1262, 150, -35), (1300, 108, 70), (1212, 176, 100))):
        desk = sc.place(desk, cartridge(k, a), x, y)
    desk = sc.place(desk, ma.coin(38, 7), 1290, 190)
    # a dark ring where a coffee cup stood
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    rr = np.hypot(x - 1290, y - 60)
    ring = np.exp(-((rr - 34) / 2.5) ** 2) * (0.6 + 0.5 * noise(w, h, 12, seed=905, octaves=2))
    rgb = desk[..., :3] * (1 - 0.3 * ring[..., None])
    rgb = sc.finish(rgb, 906, grain_amount=0.03, vig=0.5)
    save_jpg(out("gfx/gui/mapScreen/back.jpg"), rgb, quality=88)


def inkwell():
    S = 2
    w, h = 110, 110
    W, H = w * S, h * S
    body = mask(W, H, rounded_rect(25 * S, 40 * S, 60 * S, 46 * S, 10 * S))
    neck = mask(W, H, rounded_rect(41 * S, 26 * S, 28 * S, 18 * S, 4 * S))
    glass = ramp(gradient(W, H, 20), [(0, (0.16, 0.2, 0.26)), (0.5, (0.07, 0.08, 0.12)), (1, (0.03, 0.03, 0.05))])
    l = pc.part(glass, body, S, radius=10 * S, spec=0.9, shininess=40, edge=0)
    l = over(l, pc.part(mix(LEATHER_DARK, BLACK, 0.4), neck, S, radius=4 * S, edge=0.8))
    l, sh = pc.finish([l], np.maximum(body, neck), S, outline=1.5, dx=4, dy=5, radius=4, opacity=0.6)
    return downsample(over(sh, l), S)


def quill():
    S = 2
    w, h = 220, 120
    W, H = w * S, h * S
    spine = [(20, 100), (70, 78), (130, 52), (190, 22)]
    vane = [(40, 92), (80, 62), (140, 34), (196, 14), (205, 18), (150, 52), (95, 82), (55, 100)]
    m = mask(W, H, polygon([(x * S, y * S) for x, y in vane]))
    col = ramp(gradient(W, H, 200), [(0, CREAM), (1, mix(CREAM, SAND_DARK, 0.5))])
    barbs = noise(W, H, 1.5, seed=3, octaves=1, aspect=0.25)
    col = col * (0.85 + 0.2 * barbs)[..., None]
    l = pc.part(col, m, S, radius=3 * S, edge=0.6, spec=0.1)
    sp = mask(W, H, ma.poly_path([(x * S, y * S) for x, y in spine], closed=False), stroke=1.6 * S)
    l = over(l, layer(mix(SAND_DARK, INK, 0.3), sp))
    tip = mask(W, H, ma.poly_path([(20 * S, 100 * S), (6 * S, 107 * S)], closed=False), stroke=2.2 * S)
    l = over(l, layer(INK, tip))
    l, sh = pc.finish([l], np.maximum(m, tip), S, outline=0.8, dx=4, dy=5, radius=3, opacity=0.5)
    return downsample(over(sh, l), S)


def cartridge(seed, angle):
    S = 4
    w, h = 40, 14
    W, H = w * S, h * S
    case = mask(W, H, rounded_rect(10 * S, 3 * S, 24 * S, 8 * S, 1.5 * S))
    rim_ = mask(W, H, rounded_rect(32 * S, 2 * S, 3 * S, 10 * S, 1 * S))
    bullet = mask(W, H, union(rounded_rect(2 * S, 3.6 * S, 10 * S, 6.8 * S, 3.4 * S)))
    l = pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, np.maximum(case, rim_), S, radius=2 * S, edge=0)
    l = over(l, pc.metal_part(mix(RUST_LIGHT, BRASS, 0.5), RUST, RUST_DARK, bullet, S, radius=2 * S, edge=0.6))
    m = np.maximum.reduce([case, rim_, bullet])
    l, sh = pc.finish([l], m, S, outline=0.8, dx=1.5, dy=2, radius=1.5, opacity=0.6)
    l = downsample(over(sh, l), S)
    return ma.rotated(l, angle, w / 2, h / 2, 48, 48, 24, 24)


# ---------------------------------------------------------------- keepsakes that fly in


def horse_picture():
    """A whittled wooden horse lying on its side (a toy from the saddler's
    window), its handle near the middle of its body; it rests in the top-left
    corner, so it lies low in its picture where the stripe does not hide it."""
    S = 2
    w, h = 440, 400
    # the horse drawn galloping to the right in its own frame, then laid down
    hw, hh = 320, 210
    HW, HH = hw * S, hh * S

    def P(pts):
        return [(x * S, y * S) for x, y in pts]
    body = union(ma.ellipse_path(150 * S, 100 * S, 74 * S, 34 * S, -4), circle(206 * S, 98 * S, 33 * S),
                 circle(96 * S, 96 * S, 36 * S))
    neck = polygon(P([(188, 76), (214, 40), (236, 22), (262, 34), (246, 62), (232, 92), (214, 118)]))
    head = polygon(P([(234, 22), (252, 14), (272, 26), (296, 58), (300, 70), (290, 76), (268, 70), (248, 56)]))
    ear = polygon(P([(240, 22), (244, 2), (254, 18)]))
    m = mask(HW, HH, union(body, neck, head, ear))
    legs = [[(220, 116), (250, 134), (280, 130), (292, 140)], [(200, 122), (214, 152), (236, 170), (240, 184)],
            [(88, 116), (64, 138), (36, 140), (20, 152)], [(108, 120), (100, 152), (80, 176), (74, 190)]]
    for lg in legs:
        m = np.maximum(m, mask(HW, HH, ma.poly_path(P(lg), closed=False), stroke=14 * S))
    hooves = np.zeros_like(m)
    for lg in legs:
        x0, y0 = lg[-2]
        x1, y1 = lg[-1]
        d = math.hypot(x1 - x0, y1 - y0)
        ux, uy = (x1 - x0) / d, (y1 - y0) / d
        hooves = np.maximum(hooves, mask(HW, HH, ma.poly_path(P([(x1 - ux * 9, y1 - uy * 9), (x1 + ux * 1, y1 + uy * 1)]),
                                                             closed=False), stroke=15 * S))
    tail = mask(HW, HH, ma.poly_path(P([(66, 80), (40, 66), (20, 72), (8, 98), (14, 118)]), closed=False),
                stroke=12 * S)
    mane = mask(HW, HH, ma.poly_path(P([(192, 70), (212, 44), (232, 26), (244, 20)]), closed=False), stroke=10 * S)
    sil = np.maximum.reduce([m, hooves, tail])
    grain_col = wood(HW, HH, 911, lighter(WOOD_LIGHT, 0.1), mix(WOOD, LEATHER_LIGHT, 0.5), rings=6, aspect=4.0)
    carved = pc.part(grain_col, m, S, radius=14 * S, depth=16 * S, ambient=0.55, diffuse=0.6, spec=0.15, edge=0)
    dark_paint = mix(INK, LEATHER_DARK, 0.5)
    carved = over(carved, pc.part(dark_paint, hooves, S, radius=3 * S, edge=0.6, spec=0.3))
    carved = over(carved, pc.part(dark_paint, tail, S, radius=4 * S, edge=0.6, spec=0.2))
    carved = over(carved, pc.part(dark_paint, mane * m, S, radius=3 * S, edge=0, spec=0.2))
    # a red saddle blanket with a brass stud, an eye and a nostril
    blanket = mask(HW, HH, polygon(P([(128, 66), (184, 64), (190, 108), (132, 114)]))) * m
    carved = over(carved, pc.part(mix(RUST, BLOOD, 0.4), blanket, S, radius=5 * S, edge=0.6, spec=0.2))
    trim = mask(HW, HH, polygon(P([(128, 66), (184, 64), (190, 108), (132, 114)])), stroke=3 * S) * m
    carved = over(carved, layer(BRASS, trim * 0.9))
    carved = over(carved, layer(INK, mask(HW, HH, circle(262 * S, 38 * S, 3.2 * S))))
    carved = over(carved, layer(INK, mask(HW, HH, circle(290 * S, 66 * S, 2.2 * S)) * 0.8))
    for (a, b) in (((118, 70), (120, 118)), ((196, 72), (200, 118))):
        carved = over(carved, layer(darker(WOOD, 0.4), mask(HW, HH, ma.poly_path(P([a, b]), closed=False),
                                                             stroke=1.6 * S) * m * 0.6))
    pic, sh = pc.finish([carved], sil, S, outline=2.0, shadow=False)
    pic = downsample(pic, S)
    sil1 = downsample(layer(WHITE, sil), S)[..., 3]
    # lay it down: turned a little, its middle on the handle's side
    laid = ma.rotated(pic, 8, 160, 100, w, h, 250, 268)
    sil_l = ma.rotated(layer(WHITE, sil1), 8, 160, 100, w, h, 250, 268)[..., 3]
    shade = layer(mix(INK, BLACK, 0.3), np.clip(sc.shift(blur(sil_l, 6), 6, 9) * 0.6, 0, 1))
    return over(shade, laid)


def revolver_picture():
    """A long-barrelled revolver lying on the desk in the right margin, its
    muzzle toward the top of the map and its grip near the handle, so it
    swings in about its butt."""
    S = 2
    w, h = 420, 520
    # drawn pointing left in its own frame (560 x 260), then turned
    gw, gh = 560, 260
    GW, GH = gw * S, gh * S

    def P(pts):
        return [(x * S, y * S) for x, y in pts]
    barrel = mask(GW, GH, rounded_rect(80 * S, 92 * S, 190 * S, 26 * S, 4 * S))
    rod = mask(GW, GH, rounded_rect(120 * S, 118 * S, 150 * S, 12 * S, 5 * S))
    sight = mask(GW, GH, polygon(P([(88, 93), (94, 80), (102, 80), (104, 93)])))
    frame = mask(GW, GH, polygon(P([(262, 86), (370, 84), (400, 96), (404, 132), (372, 150), (300, 152), (262, 140)])))
    cyl = mask(GW, GH, rounded_rect(278 * S, 78 * S, 84 * S, 70 * S, 12 * S))
    hammer = mask(GW, GH, polygon(P([(388, 92), (410, 62), (424, 58), (426, 68), (404, 100)])))
    guard = mask(GW, GH, circle(350 * S, 166 * S, 22 * S), stroke=7 * S)
    guard = guard * (mask(GW, GH, rounded_rect(320 * S, 150 * S, 70 * S, 50 * S, 2 * S)))
    trigger = mask(GW, GH, ma.poly_path(P([(352, 146), (356, 160), (350, 174)]), closed=False), stroke=5 * S)
    grip = mask(GW, GH, polygon(P([(372, 140), (404, 128), (432, 150), (470, 212), (478, 240), (440, 252),
                                   (412, 222), (384, 176)])))
    butt = mask(GW, GH, polygon(P([(438, 250), (478, 238), (484, 250), (446, 262)])))
    steel = [pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, np.clip(barrel + sight, 0, 1), S, radius=6 * S, edge=0.8),
             pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, rod, S, radius=3 * S, edge=0.8),
             pc.metal_part(lighter(STEEL, 0.3), STEEL, STEEL_DARK, frame, S, radius=6 * S, edge=0.8),
             pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, hammer, S, radius=3 * S, edge=0.8),
             pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, guard, S, radius=2 * S, edge=0.8),
             pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, trigger, S, radius=2 * S, edge=0.6)]
    grip_col = wood(GW, GH, 921, mix(WOOD_LIGHT, LEATHER_LIGHT, 0.6), mix(LEATHER, WOOD_DARK, 0.5), rings=8,
                    aspect=0.35)
    steel.append(pc.part(grip_col, grip, S, radius=10 * S, spec=0.35, edge=0.8))
    steel.append(pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, butt, S, radius=3 * S, edge=0.8))
    cylinder = pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, cyl, S, radius=10 * S, edge=0.8)
    for fy in (94, 113, 132):
        fl = mask(GW, GH, rounded_rect(290 * S, fy * S, 60 * S, 7 * S, 3.5 * S))
        cylinder = over(cylinder, layer(STEEL_DARK, blur(fl, 1.5 * S) * 0.6))
    steel.insert(3, cylinder)
    for (sx, sy) in ((420, 200), (394, 150)):
        steel.append(pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, mask(GW, GH, circle(sx * S, sy * S, 4 * S)), S,
                                   radius=2 * S, edge=0.5))
    sil = np.maximum.reduce([barrel, rod, sight, frame, cyl, hammer, guard, trigger, grip, butt])
    pic, _ = pc.finish(steel, sil, S, outline=1.8, shadow=False)
    pic = downsample(pic, S)
    sil1 = downsample(layer(WHITE, sil), S)[..., 3]
    # muzzle up and to the left, over the map's edge; the cylinder on the handle
    ang = 56
    laid = ma.rotated(pic, ang, 478, 250, w, h, 136, 452)
    sil_l = ma.rotated(layer(WHITE, sil1), ang, 478, 250, w, h, 136, 452)[..., 3]
    shade = layer(mix(INK, BLACK, 0.3), np.clip(sc.shift(blur(sil_l, 6), 7, 10) * 0.6, 0, 1))
    return over(shade, laid)


def star_picture():
    """The sheriff's star on its leather wallet; the star's middle sits near
    the handle, the wallet reaches out into the left margin."""
    w, h = 440, 260
    S = 2
    W, H = w * S, h * S
    wallet = mask(W, H, rounded_rect(40 * S, 36 * S, 350 * S, 190 * S, 26 * S))
    lcol = leather(W, H, 931, mix(LEATHER, RUST_DARK, 0.3), LEATHER_DARK)
    wl = pc.part(lcol, wallet, S, radius=16 * S, spec=0.15, edge=0)
    st = ma.Sketch(w, h, S)
    st.line(ma.rounded_rect_points(52, 48, 326, 166, 18), 1.6, SAND, 0.9, closed=True, dash=[5.0, 3.5])
    wl = over(wl, supersampled(st))
    fold = mask(W, H, ma.poly_path([(190 * S, 40 * S), (190 * S, 222 * S)], closed=False), stroke=3 * S)
    wl = over(wl, layer(LEATHER_DARK, blur(fold, 2 * S) * wallet * 0.7))
    pic, _ = pc.finish([wl], wallet, S, outline=2.0, shadow=False)
    pic = downsample(pic, S)
    star = ma.sheriff_star(150, 5, font=need_font(FONT_TITLE))
    sh_, sw_ = star.shape[:2]
    pic = sc.place(pic, star, 330 - sw_ // 2, 118 - sh_ // 2)
    sil = downsample(layer(WHITE, wallet), S)[..., 3]
    shade = layer(mix(INK, BLACK, 0.3), np.clip(sc.shift(blur(sil, 6), 6, 9) * 0.6, 0, 1))
    return over(shade, pic)


def supersampled(sk):
    """A sketch kept at its supersampled size (to lay over a supersampled layer)."""
    S = sk.S
    sk.surf.flush()
    a = np.frombuffer(sk.surf.get_data(), np.uint8).reshape(sk.h * S, sk.surf.get_stride() // 4, 4)
    a = a[:, :sk.w * S].astype(np.float32) / 255.0
    rgba = a[..., [2, 1, 0, 3]].copy()
    rgba[..., :3] = np.where(rgba[..., 3:4] > 0, rgba[..., :3] / np.maximum(rgba[..., 3:4], 1e-6), 0)
    return rgba


def props():
    save_png(out("gfx/gui/mapScreen/horse.png"), horse_picture())
    save_png(out("gfx/gui/mapScreen/pistol.png"), revolver_picture())
    save_png(out("gfx/gui/mapScreen/star.png"), star_picture())


# ---------------------------------------------------------------- main

PARTS = ("map", "back", "props", "markers")


def main():
    global OUT
    OUT, only, _ = generator_args("[--only=%s]" % ",".join(PARTS))
    wanted = only or set(PARTS)
    trail = Trail(read_trail())
    warn_layout(trail)
    write_maplevels(trail)
    if "map" in wanted:
        paint_map(trail)
    if "markers" in wanted:
        markers()
    if "back" in wanted:
        paint_back()
    if "props" in wanted:
        props()


if __name__ == "__main__":
    main()
