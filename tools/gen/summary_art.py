"""The level summaries: the two panels, the three flying icons and the two
heroes who come to congratulate after a won board.

    /usr/bin/python3 tools/gen/summary_art.py <game_dir>

Writes, under <game_dir>/gfx/gui/:
  M3Summary/panel.png    510 x 600, handle (255, 300): a ledger on a board;
                         the code writes the numbers at x 590 (y 260, 330, 400)
  M3Summary/coin.png     48 x 48, centred: flies off the moves counter
  M3Summary/tile.png     48 x 48, centred: flies off the tiles counter
  M3Summary/gold.png     48 x 48, centred: also the shop's purchase sparkle
  M3Summary/hero-0.png   363 x 577, handle (618, 193): slides in on the left
  M3Summary/hero-1.png   440 x 564, handle (-107, 180): slides in on the right;
                         she stands clear of the panel (its right edge is at x 767)
  gmSummary/panel.png    520 x 440, centred: a shot-through bounty notice;
                         numbers at x 610 (y 350, 390, 430, 470)
The labels are text elements of the summaries' element files (so they can be
translated); the panels carry the printed rules and leaders they sit on.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
from kit.cli import generator_args  # noqa: E402
from kit import (  # noqa: E402
    BLACK, BLOOD, BRASS, BRASS_DARK, CREAM, INK, LEATHER, LEATHER_DARK, LEATHER_LIGHT, PAPER,
    RUST, RUST_DARK, SAND_DARK, SKY_DEEP, STEEL, STEEL_LIGHT, TURQUOISE, WHITE, WOOD_DARK,
    blur, darker, dilate, downsample, empty, layer, leather, lighter, mask, mix, noise, over,
    polygon, save_png,
)
from kit import FONT_TEXT, need_font  # noqa: E402
from kit import mapart as ma  # noqa: E402
from kit import scenery as sc  # noqa: E402
from kit import pieces as pc  # noqa: E402
import numpy as np  # noqa: E402
from PIL import ImageFont  # noqa: E402


OUT = None
ICON = 48


def out(rel):
    return os.path.join(OUT, rel)


def digits_mid(size):
    """Vertical middle of digits drawn with their pen at y 0."""
    b = ImageFont.truetype(need_font(FONT_TEXT), size).getbbox("0", anchor="la")
    return (b[1] + b[3]) / 2


def leaders(w, h, rows, x0, x1, colour=INK):
    """Dotted leader lines a ledger prints between a label and its number."""
    sk = ma.Sketch(w, h, 2)
    for y in rows:
        x = x0
        while x < x1:
            sk.dot(x, y, 1.2, colour, 0.55)
            x += 7
    return sk.layer()

# ---------------------------------------------------------------- panels


def m3_panel():
    w, h = 510, 600
    ox, oy = 512 - 255, 384 - 300          # screen position of the picture's corner
    pic, _ = ma.framed_paper(w, h, 2101)
    pic = over(pic, ma.rule(w, h, 170 - oy, 60, w - 60))
    base = 25 - 2     # leaders sit on the digits' baseline (32 px numbers)
    pic = over(pic, leaders(w, h, [y + base - oy for y in (260, 330)], 478 - ox, 582 - ox))
    # a ruled line over the total, as in any account book
    sk = ma.Sketch(w, h, 2)
    y = 386 - oy
    sk.line([(300 - ox, y), (740 - ox, y)], 1.4, INK, 0.8)
    sk.line([(300 - ox, y + 4), (740 - ox, y + 4)], 0.7, INK, 0.7)
    pic = over(pic, sk.layer())
    pic = over(pic, ma.rule(w, h, 530 - oy, 110, w - 110))
    save_png(out("gfx/gui/M3Summary/panel.png"), pic)


def bullet_hole(w, h, cx, cy, r, seed):
    """A hole shot through paper: torn dark centre, scorched ragged ring."""
    rng = np.random.default_rng(seed)
    pts = []
    for k in range(14):
        a = 2 * math.pi * k / 14
        rr = r * rng.uniform(0.7, 1.15)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    S = 2
    hole = mask(w * S, h * S, polygon([(x * S, y * S) for x, y in pts]))
    scorch = blur(dilate(hole, r * 0.8 * S), r * 0.5 * S)
    l = layer(mix(LEATHER_DARK, BLACK, 0.3), np.clip(scorch * 0.55, 0, 1))
    cracks = ma.Sketch(w, h, S)
    for k in range(5):
        a = rng.uniform(0, 2 * math.pi)
        L = r * rng.uniform(1.4, 2.2)
        cracks.line([(cx + r * 0.8 * math.cos(a), cy + r * 0.8 * math.sin(a)),
                     (cx + L * math.cos(a + 0.15), cy + L * math.sin(a + 0.15))], 0.8, INK, 0.6)
    l = downsample(over(l, layer(mix(INK, BLACK, 0.5), hole)), S)
    return over(l, cracks.layer())


def gm_panel():
    w, h = 520, 440
    ox, oy = 512 - w // 2, 384 - h // 2
    pic, paper_m = ma.framed_paper(w, h, 2201)
    pic = over(pic, ma.rule(w, h, 258 - oy, 60, w - 60))
    base = 25 - 2
    pic = over(pic, leaders(w, h, [y + base - oy for y in (350, 390, 430)], 478 - ox, 602 - ox))
    sk = ma.Sketch(w, h, 2)
    y = 464 - oy
    sk.line([(300 - ox, y), (740 - ox, y)], 1.4, INK, 0.8)
    sk.line([(300 - ox, y + 4), (740 - ox, y + 4)], 0.7, INK, 0.7)
    pic = over(pic, sk.layer())
    # shot through: three holes in the notice, kept clear of the text
    holes = empty(w, h)
    for k, (x, y, r) in enumerate(((64, 92, 7), (458, 70, 6), (470, 352, 7))):
        holes = over(holes, bullet_hole(w, h, x, y, r, 2210 + k))
    holes[..., 3] *= paper_m
    pic = over(pic, holes)
    star = ma.sheriff_star(58, 21, S=4)
    pic = sc.place(pic, star, w // 2 - star.shape[1] // 2, 304 - oy - star.shape[0] // 2)
    save_png(out("gfx/gui/gmSummary/panel.png"), pic)

# ---------------------------------------------------------------- icons


def icons():
    c = ma.coin(40, 1)
    save_png(out("gfx/gui/M3Summary/coin.png"), fit(c))
    save_png(out("gfx/gui/M3Summary/tile.png"), fit(ma.plank_tile(34, seed=2)))
    save_png(out("gfx/gui/M3Summary/gold.png"), fit(ma.nugget_heap(40, 3)))


def fit(l, size=ICON):
    """Centres a small picture on a size x size canvas (the code centres it)."""
    h, w = l.shape[:2]
    canvas = empty(size, size)
    return sc.place(canvas, l, (size - w) // 2, (size - h) // 2)

# ---------------------------------------------------------------- heroes
# Half figures, cut by the bottom of the screen. Each part is a smooth shape
# lit like everything else (top-left light, ink edges between the parts).

SKIN = (0.93, 0.72, 0.55)
SKIN_SHADE = (0.78, 0.52, 0.38)


class Figure:
    """A figure built from lit parts. `zoom` scales the parts drawn after it
    about a pivot (a cartoon head is drawn bigger than life)."""

    def __init__(self, w, h, S=2):
        self.w, self.h, self.S = w, h, S
        self.W, self.H = w * S, h * S
        self.acc = empty(self.W, self.H)     # the parts so far, composited in order
        self.sil = np.zeros((self.H, self.W), np.float32)
        self.k, self.px, self.py = 1.0, 0.0, 0.0

    def zoom(self, k, px=0.0, py=0.0):
        self.k, self.px, self.py = k, px, py

    def T(self, x, y):
        return ((self.px + (x - self.px) * self.k) * self.S, (self.py + (y - self.py) * self.k) * self.S)

    def P(self, pts):
        return [self.T(x, y) for x, y in pts]

    def blob(self, pts):
        return mask(self.W, self.H, ma.poly_path(self.P(ma.smooth_closed(pts))))

    def poly(self, pts):
        return mask(self.W, self.H, ma.poly_path(self.P(pts)))

    def ell(self, cx, cy, rx, ry, rot=0.0):
        X, Y = self.T(cx, cy)
        return mask(self.W, self.H, ma.ellipse_path(X, Y, rx * self.k * self.S, ry * self.k * self.S, rot))

    def stroke(self, pts, width, smooth=True):
        q = ma.smooth_curve(pts, 1.0) if smooth and len(pts) > 2 else pts
        return mask(self.W, self.H, ma.poly_path(self.P(q), closed=False), stroke=width * self.k * self.S)

    def add(self, colour, m, radius=10, edge=1.2, spec=0.15, ambient=0.62, diffuse=0.5, tex=None, seed=0):
        """One lit part. Shaded on the part's own bounding box only: a figure
        has dozens of parts and most are small."""
        S = self.S
        ys, xs = np.nonzero(m > 0.002)
        if not len(xs):
            return
        pad = int((radius + 6) * S * 2)
        y0, y1 = max(0, ys.min() - pad), min(self.H, ys.max() + pad + 1)
        x0, x1 = max(0, xs.min() - pad), min(self.W, xs.max() + pad + 1)
        sub = m[y0:y1, x0:x1]
        h, w = sub.shape
        col = colour
        if tex == "leather":
            col = leather(w, h, seed, lighter(colour, 0.08), darker(colour, 0.35))
        elif tex == "cloth":
            n = noise(w, h, 2 * S, seed=seed, octaves=2, aspect=3)
            col = np.asarray(colour, np.float32) * (0.93 + 0.1 * n)[..., None]
        elif tex == "felt":
            n = noise(w, h, 8 * S, seed=seed, octaves=3)
            col = np.asarray(colour, np.float32) * (0.9 + 0.16 * n)[..., None]
        part = pc.part(col, sub, S, radius=radius * self.k * S, depth=radius * 1.2 * self.k * S, ambient=ambient,
                       diffuse=diffuse, spec=spec, edge=edge, rim_a=0.25, falloff=0.12)
        self.acc[y0:y1, x0:x1] = over(self.acc[y0:y1, x0:x1], part)
        self.sil = np.maximum(self.sil, m)

    def ink(self, m, colour=INK, a=0.9):
        self.acc = over(self.acc, layer(colour, m * a))

    def done(self, outline=2.2):
        pic = over(layer(INK, pc.outline_of(self.sil, self.S, outline)), self.acc)
        return downsample(pic, self.S)


def face(f, cx, cy, look=1, smile=1.0, lashes=False, seed=0):
    """Eyes, brows, nose, mouth and cheeks on a face centred at (cx, cy);
    `look` turns the eyes toward the panel (+1 right, -1 left)."""
    for ex in (cx - 19, cx + 19):
        white = f.ell(ex, cy, 8.5, 10.5)
        f.add((0.98, 0.96, 0.92), white, radius=3, edge=1.0, spec=0.1, ambient=0.85, diffuse=0.2)
        iris = f.ell(ex + 2.5 * look, cy + 1.5, 5.2, 6.4) * white
        f.ink(iris, (0.28, 0.18, 0.1), 1.0)
        f.ink(f.ell(ex + 2.5 * look, cy + 1.5, 2.6, 3.2) * white, INK, 1.0)
        f.ink(f.ell(ex + 2.5 * look - 1.8, cy - 1.5, 1.6, 1.6), WHITE, 0.95)
        brow = f.stroke([(ex - 9, cy - 14), (ex, cy - 18 - (1 if lashes else 0)), (ex + 9, cy - 15)],
                        2.6 if not lashes else 2.0)
        f.ink(brow, mix(INK, LEATHER_DARK, 0.4), 0.95)
        if lashes:
            f.ink(f.stroke([(ex - 9, cy - 5), (ex, cy - 10.5), (ex + 9, cy - 6)], 2.0), INK, 0.95)
    f.ink(f.stroke([(cx + 2 * look, cy + 6), (cx + 5 * look, cy + 20), (cx - 1 * look, cy + 23)], 2.0),
          mix(SKIN_SHADE, INK, 0.5), 0.8)
    mouth = f.stroke([(cx - 16, cy + 34), (cx, cy + 34 + 7 * smile), (cx + 16, cy + 33)], 2.6)
    f.ink(mouth, mix(INK, BLOOD, 0.3), 0.95)
    for ex in (cx - 25, cx + 25):
        f.ink(blur(f.ell(ex, cy + 20, 8, 5), 3 * f.S), (0.9, 0.45, 0.4), 0.35)


HEAD_ZOOM = 1.28


def hero_cowboy():
    """The trail rider: hat, red neckerchief, leather vest with a deputy's
    star, thumbs in his belt, turned toward the panel on his right."""
    w, h = 363, 577
    f = Figure(w, h)
    cx = 187
    shirt = mix(SKY_DEEP, STEEL, 0.45)
    vest = mix(LEATHER, RUST_DARK, 0.2)
    hat = mix(SAND_DARK, LEATHER_LIGHT, 0.45)
    # body, life size
    f.add(shirt, f.blob([(52, 370), (84, 318), (140, 298), (cx, 294), (234, 298), (290, 318), (322, 370),
                         (334, 470), (340, 600), (34, 600), (40, 470)]), radius=26, tex="cloth", seed=1)
    f.add(SKIN, f.poly([(cx - 22, 240), (cx + 22, 240), (cx + 24, 306), (cx - 24, 306)]), radius=8)
    for side in (-1, 1):
        pts = [(cx + side * 28, 304), (cx + side * 100, 314), (cx + side * 132, 360), (cx + side * 136, 500),
               (cx + side * 24, 500), (cx + side * 20, 380)]
        f.add(vest, f.poly(pts), radius=12, tex="leather", seed=3 + side)
    f.add(mix(LEATHER_DARK, INK, 0.3), f.poly([(38, 496), (336, 496), (338, 526), (36, 526)]), radius=6,
          tex="leather", seed=5)
    f.add(BRASS, f.blob([(cx - 22, 490), (cx + 22, 490), (cx + 24, 534), (cx - 24, 534)]), radius=6, spec=0.8)
    f.ink(f.poly([(cx - 11, 502), (cx + 11, 502), (cx + 11, 522), (cx - 11, 522)]), mix(BRASS_DARK, INK, 0.3), 0.8)
    # arms hanging, thumbs hooked in the belt
    for side in (-1, 1):
        def X(x):
            return x if side < 0 else 2 * cx - x
        f.add(shirt, f.blob([(X(64), 330), (X(102), 334), (X(112), 420), (X(106), 500), (X(70), 500), (X(52), 420)]),
              radius=16, tex="cloth", seed=6 + side)
        f.add(SKIN, f.blob([(X(68), 496), (X(106), 496), (X(108), 524), (X(88), 536), (X(66), 524)]), radius=9)
    f.add(mix(BLOOD, RUST, 0.4), f.poly([(cx - 42, 292), (cx + 42, 292), (cx + 22, 318), (cx + 2, 352),
                                         (cx - 18, 318)]), radius=8, tex="cloth", seed=9)
    f.add(mix(BLOOD, RUST, 0.3), f.blob([(cx - 12, 300), (cx + 12, 300), (cx + 13, 316), (cx - 13, 316)]), radius=5)
    # the head, drawn bigger than life about the top of the hat
    f.zoom(HEAD_ZOOM, cx, 22)
    f.add(mix(LEATHER_DARK, INK, 0.2), f.blob([(132, 124), (150, 96), (224, 96), (242, 124), (240, 168),
                                               (226, 138), (148, 138), (134, 168)]), radius=8)
    f.add(SKIN, f.ell(134, 158, 10, 16), radius=5)
    f.add(SKIN, f.ell(240, 158, 10, 16), radius=5)
    f.add(SKIN, f.blob([(140, 124), (152, 100), (187, 92), (222, 100), (234, 124), (232, 170), (218, 198),
                        (196, 214), (178, 214), (156, 198), (142, 170)]), radius=20)
    face(f, 187, 150, look=1, smile=1.2, seed=1)
    f.add(hat, f.blob([(120, 96), (126, 46), (150, 20), (187, 32), (224, 20), (248, 46), (254, 96)]),
          radius=18, tex="felt", seed=11)
    f.add(mix(LEATHER_DARK, INK, 0.3), f.poly([(124, 76), (250, 76), (252, 96), (122, 96)]), radius=4)
    f.add(hat, f.blob([(58, 92), (80, 98), (140, 106), (187, 110), (234, 106), (294, 98), (316, 90), (310, 112),
                       (270, 124), (187, 130), (104, 124), (64, 112)]), radius=10, tex="felt", seed=12)
    f.zoom(1.0)
    pic = f.done()
    star = ma.sheriff_star(46, 8, S=4)
    return sc.place(pic, star, 122 - star.shape[1] // 2, 392 - star.shape[0] // 2)


def hero_cowgirl():
    """The sharpshooter: wide hat over a red-brown braid, turquoise scarf,
    fringed vest, a hand on her hip; she stands on the right, turned left."""
    w, h = 440, 564
    f = Figure(w, h)
    cx = 292
    shirt = mix(CREAM, PAPER, 0.3)
    vest = mix(LEATHER_LIGHT, LEATHER, 0.5)
    hair = mix(RUST_DARK, LEATHER_DARK, 0.35)
    hat = mix(WOOD_DARK, LEATHER, 0.4)
    f.zoom(HEAD_ZOOM, cx, 22)
    f.add(hair, f.blob([(cx - 66, 120), (cx + 66, 120), (cx + 70, 230), (cx + 50, 262), (cx - 50, 262),
                        (cx - 70, 230)]), radius=16, tex="felt", seed=21)
    f.zoom(1.0)
    f.add(shirt, f.blob([(cx - 112, 370), (cx - 88, 318), (cx - 40, 300), (cx, 296), (cx + 40, 300), (cx + 88, 318),
                         (cx + 112, 370), (cx + 118, 480), (cx + 122, 600), (cx - 122, 600), (cx - 118, 480)]),
          radius=26, tex="cloth", seed=22)
    f.add(SKIN, f.poly([(cx - 20, 240), (cx + 20, 240), (cx + 22, 304), (cx - 22, 304)]), radius=8)
    for side in (-1, 1):
        pts = [(cx + side * 26, 306), (cx + side * 86, 316), (cx + side * 110, 362), (cx + side * 112, 500),
               (cx + side * 28, 500), (cx + side * 22, 380)]
        f.add(vest, f.poly(pts), radius=12, tex="leather", seed=23 + side)
        for k in range(7):
            fx = cx + side * (34 + k * 12)
            f.ink(f.stroke([(fx, 500), (fx + side * 1, 520)], 2.0, smooth=False), mix(LEATHER_DARK, INK, 0.3), 0.9)
    f.add(mix(LEATHER_DARK, INK, 0.2), f.poly([(cx - 120, 516), (cx + 120, 516), (cx + 122, 544), (cx - 122, 544)]),
          radius=6, tex="leather", seed=26)
    f.add(STEEL_LIGHT, f.blob([(cx - 18, 510), (cx + 18, 510), (cx + 20, 550), (cx - 20, 550)]), radius=6, spec=0.9)
    # the arm on the panel side hangs; the other hand rests on her hip
    f.add(shirt, f.blob([(cx - 112, 330), (cx - 80, 336), (cx - 84, 420), (cx - 92, 500), (cx - 126, 500),
                         (cx - 132, 420)]), radius=16, tex="cloth", seed=27)
    f.add(SKIN, f.blob([(cx - 128, 496), (cx - 90, 496), (cx - 88, 524), (cx - 108, 538), (cx - 130, 524)]),
          radius=9)
    f.add(shirt, f.blob([(cx + 80, 330), (cx + 112, 334), (cx + 132, 410), (cx + 118, 492), (cx + 94, 486),
                         (cx + 104, 414)]), radius=16, tex="cloth", seed=28)
    f.add(SKIN, f.blob([(cx + 88, 480), (cx + 120, 474), (cx + 128, 500), (cx + 104, 512), (cx + 86, 500)]),
          radius=9)
    f.add(mix(TURQUOISE, SKY_DEEP, 0.2), f.poly([(cx - 40, 292), (cx + 40, 292), (cx + 20, 318), (cx + 2, 352),
                                                  (cx - 18, 318)]), radius=8, tex="cloth", seed=29)
    f.add(mix(TURQUOISE, SKY_DEEP, 0.3), f.blob([(cx - 12, 298), (cx + 12, 298), (cx + 12, 314), (cx - 12, 314)]),
          radius=5)
    f.zoom(HEAD_ZOOM, cx, 22)
    f.add(SKIN, f.blob([(cx - 46, 128), (cx - 34, 104), (cx, 96), (cx + 34, 104), (cx + 46, 128), (cx + 44, 172),
                        (cx + 30, 200), (cx + 10, 216), (cx - 10, 216), (cx - 30, 200), (cx - 44, 172)]), radius=20)
    f.add(hair, f.blob([(cx - 52, 118), (cx - 20, 100), (cx + 30, 100), (cx + 54, 122), (cx + 50, 150), (cx + 36, 124),
                        (cx - 10, 128), (cx - 40, 136), (cx - 50, 160)]), radius=8, tex="felt", seed=30)
    braid = np.zeros((f.H, f.W), np.float32)
    for k in range(7):
        braid = np.maximum(braid, f.ell(cx - 58 - k * 2, 214 + k * 18, 11 - k * 0.5, 12, -20))
    f.add(hair, braid, radius=6, tex="felt", seed=31)
    f.add(mix(BLOOD, RUST, 0.3), f.ell(cx - 74, 342, 9, 6, -20), radius=4)
    face(f, cx, 152, look=-1, smile=1.0, lashes=True, seed=2)
    f.add(hat, f.blob([(cx - 66, 100), (cx - 60, 52), (cx - 34, 26), (cx, 36), (cx + 34, 26), (cx + 60, 52),
                       (cx + 66, 100)]), radius=18, tex="felt", seed=32)
    f.add(mix(TURQUOISE, SKY_DEEP, 0.4), f.poly([(cx - 64, 80), (cx + 64, 80), (cx + 66, 98), (cx - 66, 98)]),
          radius=4)
    f.add(hat, f.blob([(cx - 104, 90), (cx - 90, 100), (cx - 50, 108), (cx, 112), (cx + 50, 108), (cx + 90, 100),
                       (cx + 104, 90), (cx + 100, 114), (cx + 76, 126), (cx, 132), (cx - 76, 126), (cx - 100, 114)]),
          radius=10, tex="felt", seed=33)
    f.zoom(1.0)
    return f.done()


def heroes():
    save_png(out("gfx/gui/M3Summary/hero-0.png"), hero_cowboy())
    save_png(out("gfx/gui/M3Summary/hero-1.png"), hero_cowgirl())


def main():
    global OUT
    OUT, only, _ = generator_args("[--only=panels,icons,heroes]")
    wanted = only or {"panels", "icons", "heroes"}
    if "panels" in wanted:
        m3_panel()
        gm_panel()
    if "icons" in wanted:
        icons()
    if "heroes" in wanted:
        heroes()


if __name__ == "__main__":
    main()
