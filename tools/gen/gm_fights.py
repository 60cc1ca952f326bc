"""The eight gunfights: their painted places, the cover the bandits hide
behind, the gang itself, and the shooting screen's top panel.

    /usr/bin/python3 tools/gen/gm_fights.py <game_dir> [--only=5,11,...] [--preview] [--gang]

--preview also writes /tmp/gmart-fight-NN.png (the screen with every bandit
out); --gang writes /tmp/gmart-gang.png (the cast) and nothing else.
The panel reuses the match-3 bar's painting code (tools/gen/maingame_art.py)
and the places reuse the story backdrops' helpers (tools/gen/backdrops.py).

A fight is a stack of pictures drawn in file order over the 1366 x 768 stage
(handle (171, 0) for the backdrop, so picture x = screen x + 171). The game
crops a bandit while he comes out, so the art follows its rules:
- a bandit who rises (dir 0) has his handle at (0, picture height): his
  picture's bottom edge sits on posY and the rows above it grow out of that
  line; a cover drawn after him hides the cut at his waist;
- a bandit who leans out (dir 2 to the right, dir 1 to the left) has the
  cut on the picture's left (right) edge, where a wall or post drawn after
  him stands, and his bottom edge is hidden by something low in front;
- bandits stay in y 110..600 and out of the bottom corners, where the
  pistols sit; the hit is pixel-exact on the bandit picture (cover does not
  shield him), so silhouettes are solid.

Difficulty rises through the story: more appearances (gnomesLeft 12 -> 25),
shorter pauses between them (gnomeSpeed 12-22 -> 6-12 ticks of 100 ms), and
smaller, farther bandits mixed in.

Writes:
  gfx/gm/bandits/<name>-<pose>-<size>.png   the gang (five and the boss)
  gfx/gm/<place>/back.jpg, cover-*.png       each fight's scenery
  data/levels/gm-NN.txt                      the level files
  gfx/gui/GnomeGame/panel-up.png             the top bar (shots and money)
"""
import math
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
from kit import (BLACK, BRASS, BRASS_DARK, BRASS_LIGHT, INK, LEATHER_DARK, RUST_DARK, STEEL,
    STEEL_DARK, STEEL_LIGHT, WOOD, WOOD_DARK, WOOD_GREY, WOOD_LIGHT, blur, circle, darker,
    downsample, empty, erode, layer, leather, lighter, mask, mix, noise, over, painted, planks,
    polygon, radial, ramp, rounded_rect, save_jpg, save_png, smoothstep, union, wood)  # noqa: E402
from kit import FONT_TITLE, need_font  # noqa: E402
from kit import scenery as sc  # noqa: E402
from kit.figures import Figure, eye, hat, hand, plaid, SKIN_TAN, SKIN_FAIR, SKIN_WEATHERED  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402
import backdrops as bd  # noqa: E402

OUT = None
W, H = 1366, 768
SX = 171                       # picture x of screen x 0
BAND = (110, 600)              # where a bandit may show on screen
ONLY = None


def out(rel):
    return os.path.join(OUT, rel)

# ---------------------------------------------------------------- the gang


class Mirrored(Figure):
    """A figure drawn left for right, still lit from the top left."""

    def P(self, x, y):
        return Figure.P(self, -x, y)

    def ellipse(self, x, y, rx, ry, rot=0.0):
        return Figure.ellipse(self, x, y, rx, ry, -rot)


# Each bandit: hat, face, neck cloth, clothes and gun. Colours are kit tuples.
GANG = {
    "redmask": dict(skin=SKIN_TAN, hat="cowboy", hat_col=(0.16, 0.12, 0.11), band=(0.55, 0.14, 0.1),
                    mask=(0.72, 0.13, 0.1), coat="duster", coat_col=(0.5, 0.36, 0.22),
                    shirt=(0.82, 0.76, 0.62), brows=(0.18, 0.1, 0.06), gun=STEEL_DARK, tilt=-5),
    "stubble": dict(skin=SKIN_WEATHERED, hat="tall", hat_col=(0.5, 0.46, 0.4), band=(0.2, 0.16, 0.12),
                    scarf=(0.86, 0.62, 0.2), coat="vest", coat_col=(0.22, 0.16, 0.12),
                    shirt="plaid", shirt_col=((0.86, 0.82, 0.7), (0.22, 0.42, 0.26)),
                    stubble=True, brows=(0.25, 0.16, 0.1), gun=STEEL_LIGHT, tilt=4),
    "patch": dict(skin=SKIN_FAIR, hat="bowler", hat_col=(0.2, 0.18, 0.2), band=(0.1, 0.08, 0.1),
                  scarf=(0.32, 0.2, 0.5), coat="vest", coat_col=(0.42, 0.1, 0.12),
                  shirt="stripes", shirt_col=((0.92, 0.9, 0.84), (0.36, 0.36, 0.5)),
                  moustache=(0.2, 0.12, 0.08), patch=True, brows=(0.2, 0.12, 0.08), gun=STEEL_DARK, tilt=0),
    "kid": dict(skin=SKIN_FAIR, hat="slouch", hat_col=(0.72, 0.56, 0.34), band=(0.42, 0.24, 0.12),
                scarf=(0.9, 0.76, 0.2), coat="jacket", coat_col=(0.3, 0.42, 0.6),
                shirt=(0.82, 0.3, 0.22), freckles=True, hair=(0.8, 0.45, 0.16),
                brows=(0.62, 0.3, 0.1), gun=STEEL, tilt=8),
    "ginger": dict(skin=SKIN_WEATHERED, hat="cowboy", hat_col=(0.36, 0.24, 0.16), band=(0.85, 0.75, 0.5),
                   mask=(0.2, 0.3, 0.5), coat="braces", coat_col=(0.25, 0.2, 0.16),
                   shirt="plaid", shirt_col=((0.78, 0.24, 0.18), (0.2, 0.1, 0.08)),
                   beard=(0.62, 0.28, 0.12), brows=(0.55, 0.24, 0.1), gun=STEEL_DARK, tilt=-3, wide=1.12),
    "boss": dict(skin=SKIN_TAN, hat="boss", hat_col=(0.09, 0.08, 0.1), band=(0.8, 0.82, 0.86),
                 scarf=(0.62, 0.06, 0.08), coat="long", coat_col=(0.12, 0.1, 0.12),
                 shirt=(0.42, 0.38, 0.42), moustache=(0.72, 0.72, 0.74), goatee=(0.72, 0.72, 0.74),
                 scar=True, brows=(0.55, 0.55, 0.58), gun=(0.7, 0.73, 0.78), tilt=-2, wide=1.08, silver=True),
}


def stripes(f, base, stripe, seed, gap=2.4):
    xx = np.mgrid[0:f.H, 0:f.W][1].astype(np.float32)
    band = (np.abs(((xx / (gap * f.u * f.S)) % 1.0) - 0.5) < 0.14).astype(np.float32)
    col = ramp(band, [(0, base), (1, stripe)])
    return f.field("cloth", (1, 1, 1), seed, amount=0.05) * col


def revolver(f, x, y, tone, aim=1.0, size=1.0):
    """A revolver held up and pointed at the one looking: the frame rises out
    of the fist, the cylinder behind it, and the barrel comes at us, ending in
    the muzzle ring with its dark bore. `aim` leans it to one side."""
    s = size
    metal = f.field("felt", tone, 71, amount=0.08)
    frame = f.blob([(x - 1.7 * s, y - 0.5 * s), (x + 1.7 * s, y - 0.5 * s), (x + 1.9 * s, y - 4.2 * s),
                    (x - 1.9 * s, y - 4.2 * s)], tension=0.5)
    f.part(frame, metal, round_=0.8 * s, spec=0.35, cel=0.4)
    cyl = f.blob([(x - 2.7 * s, y - 3.4 * s), (x + 2.7 * s, y - 3.4 * s), (x + 2.9 * s, y - 6.6 * s),
                  (x - 2.9 * s, y - 6.6 * s)], tension=0.7)
    f.part(cyl, metal, round_=1.2 * s, spec=0.45, cel=0.4)
    for k in (-1.4, 0.0, 1.4):
        f.line([(x + k * s, y - 3.7 * s), (x + k * s, y - 6.3 * s)], width=0.25 * s, alpha=0.45)
    bx, by = x + aim * 1.2 * s, y - 6.2 * s
    f.part(f.limb([(x, y - 5.0 * s, 2.6 * s), (bx, by, 3.0 * s)]), metal, round_=0.9 * s, spec=0.4, cel=0.4)
    f.part(f.ellipse(bx, by, 1.9 * s, 1.75 * s), metal, round_=0.8 * s, spec=0.6, cel=0.3)
    f.dab(f.ellipse(bx + aim * 0.1 * s, by + 0.05 * s, 0.95 * s, 0.9 * s), (0.04, 0.03, 0.03))
    f.line([(x - 0.3 * s, y - 6.9 * s), (x + 0.3 * s, y - 7.9 * s)], width=0.7 * s, colour=tone, alpha=1)


def boss_hat(f, cx, by, w, ch, colour, band, seed):
    """A tall, flat-crowned black hat with a wide stiff brim and a band of
    silver conchos: the boss is known by it from across the street."""
    felt = f.field("felt", colour, seed, scale=4, amount=0.12)
    crown = f.blob([(cx - w * 0.27, by + 0.5), (cx - w * 0.26, by - ch * 0.6), (cx - w * 0.24, by - ch),
                    (cx + w * 0.24, by - ch), (cx + w * 0.26, by - ch * 0.6), (cx + w * 0.27, by + 0.5)],
                   tension=0.35)
    cm = f.part(crown, felt, round_=w * 0.12, cel=0.55)
    bandm = f.mask(f.poly([(cx - w * 0.3, by - ch * 0.3), (cx + w * 0.3, by - ch * 0.3), (cx + w * 0.3, by),
                           (cx - w * 0.3, by)])) * cm
    f.part(None, darker(colour, 0.3), m=bandm, round_=0.6, edge=0, contact=0.2, silhouette=False)
    for k in range(-2, 3):
        f.part(f.ellipse(cx + k * w * 0.105, by - ch * 0.15, 0.95, 0.95), band, round_=0.5, spec=0.8, edge=0.3,
               contact=0.3, silhouette=False)
    bw = w / 2
    brim = f.blob([(cx - bw, by - 0.8), (cx, by - 0.2), (cx + bw, by - 0.8), (cx + bw * 0.9, by + 1.5),
                   (cx, by + 2.4), (cx - bw * 0.9, by + 1.5)], tension=0.7)
    f.part(brim, felt, round_=1.0, cel=0.6, spec=0.1)
    f.line([(cx - bw * 0.95, by + 0.4), (cx, by + 1.3), (cx + bw * 0.95, by + 0.4)], width=0.35,
           colour=band, alpha=0.6)


def bowler(f, cx, by, w, colour, band, seed):
    felt = f.field("felt", colour, seed, scale=4, amount=0.12)
    dome_ = f.blob([(cx - w * 0.33, by + 0.4), (cx - w * 0.32, by - 4.0), (cx - w * 0.18, by - 8.2),
                    (cx, by - 9.0), (cx + w * 0.18, by - 8.2), (cx + w * 0.32, by - 4.0), (cx + w * 0.33, by + 0.4)])
    dm = f.part(dome_, felt, round_=w * 0.2, cel=0.5, spec=0.15)
    bm = f.mask(f.poly([(cx - w * 0.4, by - 2.0), (cx + w * 0.4, by - 2.0), (cx + w * 0.4, by + 0.3),
                        (cx - w * 0.4, by + 0.3)])) * dm
    f.part(None, band, m=bm, round_=0.5, edge=0, contact=0.2, silhouette=False)
    brim = f.blob([(cx - w * 0.47, by - 1.2), (cx, by + 0.2), (cx + w * 0.47, by - 1.2), (cx + w * 0.42, by + 1.2),
                   (cx, by + 2.0), (cx - w * 0.42, by + 1.2)])
    f.part(brim, felt, round_=0.8, cel=0.6)


def head(f, g, seed):
    """Neck cloth, ears, face, hair and hat, centred on x 0 (figure units).
    The head is drawn large: bandits are read from across a street."""
    hs = 1.18
    skin = f.field("skin", g["skin"], seed, amount=0.05)

    def HP(pts):
        return [(x * hs, 30 + (y - 30) * hs) for x, y in pts]

    f.part(f.limb([(0, 25.5, 6.8), (0, 32, 7.2)], cap=False), skin, round_=2, cel=0.5)
    scarf = g.get("scarf")
    if scarf:
        band = f.blob([(-7.4, 29.4), (0, 30.6), (7.4, 29.4), (5.8, 33.6), (2.0, 37.6), (0, 39.2),
                       (-2.0, 37.6), (-5.8, 33.6)])
        f.part(band, f.field("cloth", scarf, seed + 1, amount=0.12), round_=2, cel=0.55)
        f.line([(-3.5, 31.5), (0, 36.5)], width=0.3, alpha=0.35)
    for side in (-1, 1):
        ex, ey = HP([(side * 6.9, 19.8)])[0]
        f.part(f.ellipse(ex, ey, 1.6, 2.4, side * 10), skin, round_=1.0, cel=0.5)
    wide = g.get("wide", 1.0)
    hm = f.part(f.blob(HP([(-6.8 * wide, 14.4), (-3.2, 11.8), (3.2, 11.8), (6.8 * wide, 14.4), (7.1 * wide, 19.5),
                           (6.4 * wide, 24.4), (3.8, 27.2), (0, 28.2), (-3.8, 27.2), (-6.4 * wide, 24.4),
                           (-7.1 * wide, 19.5)])), skin, round_=5, cel=0.5)
    if g.get("hair"):
        hair = f.field("felt", g["hair"], seed + 2, amount=0.14, aspect=0.3)
        for side in (-1, 1):
            f.part(f.blob(HP([(side * 6.9, 13.8), (side * 7.6, 17.5), (side * 7.2, 20.6), (side * 6.2, 18.0),
                              (side * 5.6, 14.2)])), hair, round_=0.8, cel=0.5, edge=0.4, contact=0.3)
    if g.get("stubble"):
        f.dab(f.blob(HP([(-6.6, 20.6), (-3.4, 23.4), (3.4, 23.4), (6.6, 20.6), (6.3, 24.4), (3.8, 27.2), (0, 28.2),
                         (-3.8, 27.2), (-6.3, 24.4)])), (0.3, 0.22, 0.2), 0.35, soft=0.5, clip=hm)
        rng = np.random.default_rng(seed)
        for _ in range(40):
            x, y = rng.uniform(-5.5, 5.5), rng.uniform(22.5, 27.5)
            f.dab(f.ellipse(*HP([(x, y)])[0], 0.18, 0.18), (0.22, 0.15, 0.12), 0.5, clip=hm)
    if g.get("beard"):
        bcol = f.field("felt", g["beard"], seed + 3, amount=0.14, aspect=0.3)
        f.part(f.blob(HP([(-7.0, 19.0), (-5.6, 24.0), (-3.0, 25.0), (3.0, 25.0), (5.6, 24.0), (7.0, 19.0),
                          (7.2, 24.5), (5.0, 30.5), (0, 33.5), (-5.0, 30.5), (-7.2, 24.5)])), bcol, round_=2.4,
               cel=0.55)
    fx = 0.0
    # freckles and the weathered cheeks
    if g.get("freckles"):
        for dx, dy in ((-4.2, 21.0), (-3.4, 21.7), (-2.6, 21.1), (2.8, 21.1), (3.6, 21.7), (4.3, 21.0)):
            f.dab(f.ellipse(*HP([(fx + dx, dy)])[0], 0.25, 0.25), (0.7, 0.38, 0.24), 0.6, clip=hm)
    # eyes under brows knitted down toward the nose: a hard stare at us
    for side in (-1, 1):
        ex = fx + side * 2.6
        if g.get("patch") and side == 1:
            f.line(HP([(-7.0, 15.4), (ex - 1.2, 17.2)]), width=0.45, alpha=0.9)
            f.line(HP([(ex + 1.6, 17.4), (7.0, 19.2)]), width=0.45, alpha=0.9)
            f.part(f.ellipse(*HP([(ex, 18.6)])[0], 2.0, 1.8), (0.08, 0.06, 0.06), round_=0.8, spec=0.2, edge=0.3,
                   contact=0.3, silhouette=False)
            continue
        exy = HP([(ex, 18.8)])[0]
        f.dab(f.ellipse(exy[0], exy[1], 1.35, 0.95), (0.98, 0.96, 0.9))
        eye(f, exy[0], exy[1] + 0.05, 0.8)
        f.line([(exy[0] - 1.5, exy[1] - 0.55), (exy[0], exy[1] - 1.05), (exy[0] + 1.5, exy[1] - 0.55)], width=0.4)
    brow = g["brows"]
    for side in (-1, 1):
        pts = HP([(fx + side * 4.7, 15.6), (fx + side * 2.8, 15.9), (fx + side * 1.0, 17.2)])
        f.part(f.limb([(x, y, wd) for (x, y), wd in zip(pts, (0.9, 1.4, 1.1))]), brow, edge=0.3, contact=0,
               round_=0.4, silhouette=False)
    if g.get("scar"):
        f.line(HP([(fx - 5.2, 16.2), (fx - 4.0, 19.6), (fx - 2.6, 23.4)]), width=0.55, colour=(0.62, 0.26, 0.24),
               alpha=0.85)
        for t in (0.3, 0.55, 0.8):
            x, y = fx - 5.2 + 2.6 * t, 16.2 + 7.2 * t
            f.line(HP([(x - 0.7, y), (x + 0.7, y - 0.2)]), width=0.25, colour=(0.5, 0.2, 0.2), alpha=0.7)
    nose = f.blob(HP([(fx - 0.4, 19.0), (fx + 0.4, 19.0), (fx + 1.2, 21.8), (fx + 0.4, 22.6), (fx - 1.2, 22.6),
                      (fx - 1.4, 21.8)]))
    f.part(nose, skin, round_=1.0, cel=0.4, edge=0.4, contact=0.3, silhouette=False)
    if g.get("mask"):
        # the bandana up over nose and mouth, knotted behind
        mk = f.blob(HP([(-7.2, 20.2), (-3, 20.9), (0, 21.4), (3, 20.9), (7.2, 20.2), (7.0, 24.0), (4.5, 28.2),
                        (0, 31.8), (-4.5, 28.2), (-7.0, 24.0)]))
        mcol = f.field("cloth", g["mask"], seed + 4, amount=0.12)
        mm = f.part(mk, mcol, round_=2.4, cel=0.55)
        f.line(HP([(0.6, 21.6), (0.2, 26), (0.5, 31)]), width=0.3, alpha=0.3, clip=mm)
        f.line(HP([(-5.6, 23.4), (-1.6, 28.4)]), width=0.3, alpha=0.3, clip=mm)
        rng = np.random.default_rng(seed + 5)
        for _ in range(9):
            x, y = rng.uniform(-5, 5), rng.uniform(22.6, 28.5)
            f.dab(f.ellipse(*HP([(x, y)])[0], 0.45, 0.45), (0.97, 0.93, 0.85), 0.75, clip=mm)
    else:
        # a tight, mean mouth
        f.line(HP([(fx - 2.0, 25.0), (fx, 24.6), (fx + 2.2, 25.2)]), width=0.5, alpha=0.85)
        f.line(HP([(fx + 2.2, 25.2), (fx + 2.7, 24.6)]), width=0.35, alpha=0.6)
    if g.get("moustache"):
        mc = f.field("felt", g["moustache"], seed + 6, amount=0.12)
        must = f.blob(HP([(fx, 22.8), (fx + 2.4, 23.0), (fx + 4.6, 24.3), (fx + 5.2, 26.8), (fx + 3.8, 25.2),
                          (fx + 1.2, 24.5), (fx, 24.2), (fx - 1.2, 24.5), (fx - 3.8, 25.2), (fx - 5.2, 26.8),
                          (fx - 4.6, 24.3), (fx - 2.4, 23.0)]))
        f.part(must, mc, round_=0.9, cel=0.5, edge=0.5, contact=0.3, silhouette=False)
    if g.get("goatee"):
        gc = f.field("felt", g["goatee"], seed + 7, amount=0.12)
        f.part(f.blob(HP([(fx - 1.4, 26.3), (fx + 1.4, 26.3), (fx + 1.0, 29.2), (fx, 30.2), (fx - 1.0, 29.2)])), gc,
               round_=0.7, cel=0.5, edge=0.4, contact=0.3, silhouette=False)
    bx, by = HP([(0.0, 12.8)])[0]
    kind = g["hat"]
    if kind == "cowboy":
        hat(f, bx, by, 32 * hs, 15.5 * hs, 11.0 * hs, g["hat_col"], g["band"], tilt=g.get("tilt", 0), seed=seed + 8)
    elif kind == "tall":
        hat(f, bx, by, 30 * hs, 14.5 * hs, 14.5 * hs, g["hat_col"], g["band"], tilt=g.get("tilt", 0),
            seed=seed + 8, dent=False, brim_curl=0.4)
    elif kind == "slouch":
        hat(f, bx, by + 0.6, 33 * hs, 14.0 * hs, 9.0 * hs, g["hat_col"], g["band"], tilt=g.get("tilt", 0),
            seed=seed + 8, brim_curl=-0.7)
    elif kind == "bowler":
        bowler(f, bx, by + 0.4, 17 * hs, g["hat_col"], g["band"], seed + 8)
    else:
        boss_hat(f, bx, by, 36 * hs, 14.5 * hs, g["hat_col"], g["band"], seed + 8)


def torso(f, g, seed, length):
    """Shoulders, chest and clothes down to `length` (figure units)."""
    wide = g.get("wide", 1.0)
    shirt_kind = g["shirt"]
    if shirt_kind == "plaid":
        shirt = plaid(f, g["shirt_col"][0], g["shirt_col"][1], seed, size=3.2, angle=6)
    elif shirt_kind == "stripes":
        shirt = stripes(f, g["shirt_col"][0], g["shirt_col"][1], seed)
    else:
        shirt = f.field("cloth", shirt_kind, seed, amount=0.08)
    coat = f.field("leather" if g["coat"] in ("vest", "long") else "cloth", g["coat_col"], seed + 1, amount=0.1)
    bottom = length + 4
    body = f.blob([(-10.5 * wide, 31.0), (-4, 30.2), (4, 30.2), (10.5 * wide, 31.0), (14.0 * wide, 34.5),
                   (13.0 * wide, 44), (11.6 * wide, bottom - 6), (11.4 * wide, bottom), (-11.4 * wide, bottom),
                   (-11.6 * wide, bottom - 6), (-13.0 * wide, 44), (-14.0 * wide, 34.5)], tension=0.8)
    tm = f.part(body, shirt, round_=5, cel=0.55)
    f.line([(0.2, 32), (0.2, bottom)], width=0.3, alpha=0.35, clip=tm)
    for y in range(38, int(bottom), 6):
        f.dab(f.ellipse(0.6, y, 0.5, 0.5), (0.95, 0.93, 0.88), clip=tm)
    kind = g["coat"]
    if kind in ("vest", "duster", "long", "jacket"):
        inner = {"vest": 2.6, "duster": 3.6, "long": 4.2, "jacket": 3.2}[kind]
        for side in (-1, 1):
            panel = f.blob([(side * inner * 0.9, 31.0), (side * 10.8 * wide, 31.2), (side * 14.2 * wide, 34.8),
                            (side * 13.2 * wide, 44), (side * 12.0 * wide, bottom), (side * (inner + 1.0), bottom),
                            (side * (inner + 0.4), 44), (side * (inner + 2.0), 36)])
            f.part(panel, coat, round_=3, spec=0.08 if kind != "jacket" else 0.0, cel=0.6, clip=tm)
            if kind in ("duster", "long", "jacket"):
                lapel = f.blob([(side * (inner * 0.9), 31.0), (side * (inner + 4.2), 31.6), (side * (inner + 2.0), 40),
                                (side * (inner + 0.4), 40)])
                f.part(lapel, darker(g["coat_col"], 0.2), round_=1.2, cel=0.6, clip=tm, edge=0.4, contact=0.3,
                       silhouette=False)
        if g.get("silver"):
            for y in (36, 42, 48, 54):
                if y < bottom - 1:
                    for side in (-1, 1):
                        f.part(f.ellipse(side * 5.6, y, 0.8, 0.8), (0.85, 0.87, 0.9), round_=0.4, spec=0.8, edge=0.3,
                               contact=0.3, silhouette=False)
            # a silver chain across the vest
            f.line([(-5.2, 50), (-2.0, 52.4), (1.5, 52.8), (5.0, 50.6)], width=0.5, colour=(0.86, 0.88, 0.9), alpha=0.9)
    elif kind == "braces":
        for side in (-1, 1):
            br = f.limb([(side * 6.0, 31.0, 2.0), (side * 5.2, 44, 2.0), (side * 4.6, bottom, 2.0)], cap=False)
            f.part(br, g["coat_col"], round_=0.5, edge=0.4, contact=0.3, clip=tm, silhouette=False)
            f.dab(f.ellipse(side * 5.0, 48, 0.7, 0.7), BRASS_LIGHT)
    if length >= 56:
        belt = f.blob([(-11.8 * wide, 55.0), (0, 56.4), (11.8 * wide, 55.0), (12.0 * wide, 59.4), (0, 60.8),
                       (-12.0 * wide, 59.4)])
        f.part(belt, f.field("leather", (0.42, 0.26, 0.14), seed + 2, amount=0.1), round_=1.4, cel=0.5, clip=tm)
        for k in range(-10, 11, 2):
            if abs(k) > 3:
                f.dab(f.ellipse(k * wide, 58.4 - abs(k) * 0.05, 0.32, 0.9), BRASS_LIGHT, 0.9, clip=tm)
        buckle = (0.85, 0.87, 0.9) if g.get("silver") else BRASS
        f.part(f.blob([(-2.4, 55.8), (2.4, 55.8), (2.6, 60.0), (-2.6, 60.0)]), buckle, round_=0.8, spec=0.5, edge=0.5,
               contact=0.3, silhouette=False)
    return shirt, coat, tm


def sleeve_col(f, g, shirt, coat):
    return coat if g["coat"] in ("duster", "long", "jacket") else shirt


def bandit_up(name, u, seed=0):
    """A bandit seen from the waist up, gun raised at us; the bottom edge is
    the straight cut a cover hides. Returns the picture."""
    g = GANG[name]
    top_pad = 6
    length = 56.0
    # the picture spans figure y -4 (hat top) .. length
    h = int(round((length + 5) * u)) + top_pad
    w = int(round(48 * u * g.get("wide", 1.0))) + 24
    f = Figure(w, h, ground=top_pad + 104 * u, height=100 * u, cx=w / 2, S=2, outline=0.9)
    f.top = top_pad + 4.5 * u
    skin = f.field("skin", g["skin"], seed + 11, amount=0.05)
    shirt, coat, tm = torso(f, g, seed + 20, length)
    sl = sleeve_col(f, g, shirt, coat)
    wide = g.get("wide", 1.0)
    # his left arm (picture right) comes forward to steady the gun hand;
    # his right arm (picture left) holds the gun up before his shoulder
    f.part(f.limb([(11.5 * wide, 34.0, 7.0), (14.0 * wide, 42, 6.4), (10.0, 47.2, 6.0), (3.5, 47.0, 5.4)]), sl,
           round_=2.4, cel=0.55)
    f.part(f.limb([(-11.5 * wide, 34.0, 7.0), (-15.5 * wide, 41.5, 6.4), (-13.0, 45.2, 6.0), (-7.8, 44.5, 5.4)]),
           sl, round_=2.4, cel=0.55)
    revolver(f, -6.0, 42.6, g["gun"], aim=0.6, size=1.55)
    hand(f, -6.0, 44.2, 2.9, skin, angle=0, thumb=1)
    hand(f, 2.0, 46.4, 2.6, skin, angle=0, thumb=-1)
    head(f, g, seed + 30)
    pic = f.finish(outer=1.6)
    return trim_top(pic)


def bandit_lean(name, u, mirror=False, seed=0, tilt=9.0):
    """A bandit leaning out past a corner to his left (the picture's right),
    arm out, gun at us; the picture's left edge is the cut the wall hides and
    the bottom edge the cut something low hides. `mirror` leans him the
    other way (cut on the right edge)."""
    g = GANG[name]
    length = 74.0
    top_pad = 6
    h = int(round((length + 5) * u)) + top_pad
    w = int(round(66 * u * g.get("wide", 1.0))) + 30
    cls = Mirrored if mirror else Figure
    cx = w * 0.36 if not mirror else w * 0.64
    f = cls(w, h, ground=top_pad + 104 * u, height=100 * u, cx=cx, S=2, outline=0.9)
    f.top = top_pad + 4.5 * u
    skin = f.field("skin", g["skin"], seed + 11, amount=0.05)
    wide = g.get("wide", 1.0)
    pants = f.field("denim" if name in ("kid", "redmask") else "cloth",
                    (0.3, 0.3, 0.36) if name != "stubble" else (0.5, 0.42, 0.3), seed + 12, amount=0.08)
    for side in (-1, 1):
        f.part(f.limb([(side * 5.6, 58, 10.4), (side * 6.8, 70, 9.4), (side * 7.2, 80, 8.8)]), pants, round_=3,
               cel=0.55)
    if g["coat"] == "long" or g["coat"] == "duster":
        coat_c = f.field("leather" if g["coat"] == "long" else "cloth", g["coat_col"], seed + 13, amount=0.1)
        for side in (-1, 1):
            tail = f.blob([(side * 4.6, 54), (side * 12.6 * wide, 54), (side * 15.5 * wide, 80),
                           (side * 6.0, 80)], tension=0.5)
            f.part(tail, coat_c, round_=3, cel=0.6)
    shirt, coat, tm = torso(f, g, seed + 20, 58.0)
    sl = sleeve_col(f, g, shirt, coat)
    # the far arm stays back behind the corner; the near one reaches out
    f.part(f.limb([(-11.5 * wide, 34.0, 7.0), (-15.0 * wide, 42, 6.4), (-15.5 * wide, 50, 5.8)]), sl,
           round_=2.4, cel=0.55)
    hand(f, -15.5 * wide, 51.5, 2.7, skin, angle=0, thumb=1)
    f.part(f.limb([(11.5 * wide, 34.0, 7.0), (17.5 * wide, 37.5, 6.4), (23.5 * wide, 40.0, 5.8),
                   (27.0 * wide, 40.4, 5.4)]), sl, round_=2.4, cel=0.55)
    gx = 28.5 * wide
    revolver(f, gx, 39.2, g["gun"], aim=0.9 if not mirror else 0.9, size=1.25)
    hand(f, gx, 40.6, 2.8, skin, angle=0, thumb=-1)
    head(f, g, seed + 30)
    pic = f.finish(outer=1.6)
    # lean him out: turn the picture about the foot of his body
    px, py = cx, f.top + length * f.u
    pic = rotate_about(pic, (-tilt if not mirror else tilt), px, py)
    pic = pic[:int(round(py))]
    cut = int(round(px - 6.0 * u)) if not mirror else int(round(px + 6.0 * u))
    pic = pic[:, cut:] if not mirror else pic[:, :cut]
    pic = trim_top(pic)
    return trim_side(pic, keep_left=not mirror)


def rotate_about(l, deg, px, py):
    """Turns a layer by `deg` (positive = counter-clockwise) about (px, py)."""
    h, w = l.shape[:2]
    p = l.copy()
    p[..., :3] *= p[..., 3:4]
    chans = []
    for c in range(4):
        im = Image.fromarray(np.ascontiguousarray(p[..., c]), "F")
        chans.append(np.asarray(im.rotate(deg, resample=Image.BICUBIC, center=(px, py))))
    r = np.clip(np.dstack(chans), 0, 1).astype(np.float32)
    r[..., :3] /= np.maximum(r[..., 3:4], 1e-6)
    return np.clip(r, 0, 1)


def trim_top(l, pad=2):
    a = l[..., 3]
    rows = np.nonzero(a.max(axis=1) > 0.01)[0]
    cols = np.nonzero(a.max(axis=0) > 0.01)[0]
    y0 = max(0, rows.min() - pad)
    x0, x1 = max(0, cols.min() - pad), min(l.shape[1], cols.max() + pad + 1)
    return l[y0:, x0:x1]


def trim_side(l, keep_left, pad=2):
    """Trims the free side of a leaning bandit (the cut side stays)."""
    a = l[..., 3]
    cols = np.nonzero(a.max(axis=0) > 0.01)[0]
    if keep_left:
        return l[:, :min(l.shape[1], cols.max() + pad + 1)]
    return l[:, max(0, cols.min() - pad):]


def solid_alpha(l):
    """Hard alpha inside the figure so the pixel-exact hit has no holes."""
    out = l.copy()
    a = out[..., 3]
    out[..., 3] = np.where(a > 0.5, 1.0, a)
    return out


_bandit_cache = {}


def bandit_pic(name, pose, size):
    """(path, picture) of a bandit pose at a size ("s", "m", "l"), written once."""
    key = (name, pose, size)
    if key not in _bandit_cache:
        u = {"s": 1.75, "m": 2.3, "l": 2.9, "xl": 3.4}[size]
        if name == "boss":
            u *= 1.12
        seed = 1000 + 37 * list(GANG).index(name)
        if pose == "up":
            pic = bandit_up(name, u, seed)
        else:
            pic = bandit_lean(name, u, mirror=(pose == "left"), seed=seed)
        pic = solid_alpha(pic)
        rel = "gfx/gm/bandits/%s-%s-%s.png" % (name, pose, size)
        save_png(out(rel), pic)
        _bandit_cache[key] = (rel, pic)
    return _bandit_cache[key]


def gang_sheet(path):
    """All bandits side by side (a look at the cast, not game data)."""
    pics = []
    for name in GANG:
        for pose in ("up", "right", "left"):
            pics.append(bandit_pic(name, pose, "m")[1])
    wsum = sum(p.shape[1] for p in pics) + 10 * len(pics)
    hmax = max(p.shape[0] for p in pics)
    sheet = layer((0.75, 0.65, 0.5), np.ones((hmax + 20, wsum), np.float32))
    x = 5
    for p in pics:
        sc.place(sheet, p, x, hmax + 10 - p.shape[0])
        x += p.shape[1] + 10
    save_png(path, sheet)



# ---------------------------------------------------------------- a fight: layers and files


class Fight:
    """Collects one fight's layers in drawing order and writes its pictures,
    its level file and a preview with every bandit fully out."""

    def __init__(self, num, place, speed, left):
        self.num, self.place = num, place
        self.speed, self.left = speed, left
        self.layers = []          # dicts: typ, rel, handle, pos, dir, pic, screen top-left
        self.n_cover = 0

    def back(self, pic):
        rel = "gfx/gm/%s/back.jpg" % self.place
        save_jpg(out(rel), pic, quality=90)
        self.layers.append(dict(typ=0, rel=rel, handle=(SX, 0), pos=(0, 0), pic=pic, at=(-SX, 0)))

    def cover(self, piece, x, y):
        """A cover piece (layer, pad) with its art's top-left at screen (x, y)."""
        l, p = piece
        l = crop_alpha(l)
        self.n_cover += 1
        rel = "gfx/gm/%s/cover-%d.png" % (self.place, self.n_cover)
        save_png(out(rel), l[0])
        sx, sy = int(round(x - p + l[1])), int(round(y - p + l[2]))
        self.layers.append(dict(typ=0, rel=rel, handle=(0, 0), pos=(sx, sy), pic=l[0], at=(sx, sy)))

    def rise(self, name, size, cx, line_y):
        """A bandit who rises from behind the line y = line_y, centred on cx."""
        rel, pic = bandit_pic(name, "up", size)
        h, w = pic.shape[:2]
        x0 = int(round(cx - w / 2))
        self.layers.append(dict(typ=1, rel=rel, handle=(0, h), pos=(x0, int(line_y)), dir=0, pic=pic,
                                at=(x0, int(line_y) - h)))

    def lean(self, name, size, side, edge_x, bottom_y):
        """A bandit leaning out past the wall edge at x = edge_x, to the
        right (side 'right', dir 2) or to the left (side 'left', dir 1)."""
        rel, pic = bandit_pic(name, side, size)
        h, w = pic.shape[:2]
        x0 = int(round(edge_x)) if side == "right" else int(round(edge_x - w))
        y0 = int(round(bottom_y - h))
        self.layers.append(dict(typ=1, rel=rel, handle=(0, 0), pos=(x0, y0), dir=2 if side == "right" else 1,
                                pic=pic, at=(x0, y0)))

    def check(self):
        problems = []
        n = 0
        for L in self.layers:
            if L["typ"] != 1:
                continue
            n += 1
            x0, y0 = L["at"]
            h, w = L["pic"].shape[:2]
            if y0 < BAND[0] or y0 + h > BAND[1] or x0 < 0 or x0 + w > 1024:
                problems.append("%s at (%d, %d)-(%d, %d) leaves the band" % (L["rel"], x0, y0, x0 + w, y0 + h))
        if not 3 <= n <= 6:
            problems.append("%d bandits" % n)
        if problems:
            raise SystemExit("fight %d: %s" % (self.num, "; ".join(problems)))

    def write(self):
        self.check()
        lines = ["level {", "\tsettings {", "\t\tgnomeSpeed = %d, %d" % self.speed, "\t\tgnomesAtStart = 0",
                 "\t\tgnomesShowed = 0", "\t\tgnomesLeft = %d" % self.left, "\t\tgnomesHit = 0",
                 "\t\tgnomesMissed = 0", "\t\tcicle = 0", "\t\tshots = 0", "\t\tScore = 0", "\t}",
                 "\tlayers {", "\t\ti = %d" % len(self.layers)]
        for k, L in enumerate(self.layers, 1):
            lines += ["\t\tlayer%d {" % k, "\t\t\ttyp = %d" % L["typ"], '\t\t\timg = "%s"' % L["rel"],
                      "\t\t\thandle = %d, %d" % L["handle"], "\t\t\tPos = %d, %d" % L["pos"]]
            if L["typ"] == 1:
                lines += ["\t\t\tstate = 0", "\t\t\tdir = %d" % L["dir"]]
            lines.append("\t\t}")
        lines += ["\t}", "}", ""]
        path = out("data/levels/gm-%02d.txt" % self.num)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="\n") as f:
            f.write("\n".join(lines))

    def preview(self, path):
        """The screen as the player sees it with every bandit fully out."""
        st = layer((0, 0, 0), np.ones((768, 1024), np.float32))
        for L in self.layers:
            sc.place(st, L["pic"], L["at"][0], L["at"][1])
        save_png(path, st)


def crop_alpha(l):
    """(cropped layer, x offset, y offset) trimmed to its visible pixels."""
    a = l[..., 3]
    rows = np.nonzero(a.max(axis=1) > 0.002)[0]
    cols = np.nonzero(a.max(axis=0) > 0.002)[0]
    y0, y1, x0, x1 = rows.min(), rows.max() + 1, cols.min(), cols.max() + 1
    return l[y0:y1, x0:x1], x0, y0

# ---------------------------------------------------------------- props that bandits hide behind


def lit(col, m, light=sc.TOP_LEFT, **kw):
    a = dict(outline=2.0, shade=0.4, rim_w=1.4, rim_a=0.35, shadow_r=5, shadow_d=(4, 6), shadow_a=0.5)
    a.update(kw)
    return sc.painted_lit(col, m, light=light, **a)


def paint(l, m, colour, light=sc.TOP_LEFT, pad=26, flat=False, **kw):
    """Paints the mask `m` (full size of `l`) onto `l` in the house look,
    working only on the box round the shape. `colour` is a tuple or a
    function (w, h) -> colour field, made at the box's size."""
    ys, xs = np.nonzero(m > 0.002)
    if not len(ys):
        return l
    hh, ww = m.shape
    y0, y1 = max(0, ys.min() - pad), min(hh, ys.max() + pad + 1)
    x0, x1 = max(0, xs.min() - pad), min(ww, xs.max() + pad + 1)
    mm = m[y0:y1, x0:x1]
    col = colour(x1 - x0, y1 - y0) if callable(colour) else \
        np.broadcast_to(np.asarray(colour, np.float32), mm.shape + (3,))
    piece = layer(col, mm) if flat else lit(col, mm, light, **kw)
    l[y0:y1, x0:x1] = over(l[y0:y1, x0:x1], piece, kw.get("opacity", 1.0) if flat else 1.0)
    return l


def straw(w, h, seed, base=(0.86, 0.7, 0.34)):
    streak = noise(w, h, scale=2.5, seed=seed, octaves=3, aspect=0.2)
    blot = noise(w, h, scale=30, seed=seed + 1, octaves=3)
    t = np.clip(0.55 * streak + 0.45 * blot, 0, 1)
    return ramp(t, [(0, darker(base, 0.4)), (0.5, base), (1, lighter(base, 0.35))])


def hay_bales(w, h, seed, rows=((0, 2), (1, 3)), light=sc.TOP_LEFT):
    """Bales stacked in rows (offset, count), the bottom row last in the list."""
    Wc, Hc, p = sc.canvas(w, h, 16)
    out_ = empty(Wc, Hc)
    nrows = len(rows)
    bh = h / nrows
    maxc = max(off * 0.5 + c for off, c in rows)
    bw = w / maxc
    col = straw(Wc, Hc, seed)
    for r, (off, count) in enumerate(rows):
        y = p + r * bh
        for k in range(count):
            x = p + (off * 0.5 + k) * bw
            m = mask(Wc, Hc, rounded_rect(x + 1, y + 1, bw - 2, bh - 2, bh * 0.18))
            out_ = over(out_, lit(col, m, light, outline=1.8, shade=0.55, bevel_r=bh * 0.12, shadow_r=4,
                                  shadow_d=(3, 4)))
            tw = np.zeros((Hc, Wc), np.float32)
            for fx in (0.3, 0.7):
                tw[int(y + 2):int(y + bh - 2), int(x + bw * fx - 1.5):int(x + bw * fx + 1.5)] = 1
            out_ = over(out_, layer((0.42, 0.28, 0.14), tw * m * 0.9))
            wisps = np.clip(noise(Wc, Hc, 1.6, seed=seed + 10 * r + k, octaves=1, aspect=0.5) - 0.72, 0, 1) * 3
            out_ = over(out_, layer(lighter((0.9, 0.76, 0.4), 0.3), wisps * m * 0.6))
    return out_, p


def trough(w, h, seed, light=sc.TOP_LEFT):
    Wc, Hc, p = sc.canvas(w, h, 14)
    body = mask(Wc, Hc, polygon([(p, p + 6), (p + w, p + 6), (p + w - 10, p + h), (p + 10, p + h)]))
    col = planks(Wc, Hc, seed, WOOD_LIGHT, WOOD_DARK, n=3, gap=2, grey=WOOD_GREY, weather=0.5)
    o = lit(col, body, light, shade=0.4)
    rimm = mask(Wc, Hc, rounded_rect(p - 4, p, w + 8, 10, 2))
    o = over(o, lit(wood(Wc, Hc, seed + 1, WOOD_LIGHT, WOOD, grey=WOOD_GREY), rimm, light, outline=1.6,
                    shadow_r=3, shadow_d=(2, 3)))
    bands = np.zeros((Hc, Wc), np.float32)
    for fx in (0.12, 0.88):
        bands[int(p + 6):int(p + h), int(p + w * fx - 4):int(p + w * fx + 4)] = 1
    o = over(o, layer(sc.metal_fill(Wc, Hc, seed, STEEL_DARK), bands * body))
    return o, p


def beam(w, h, seed, light=sc.TOP_LEFT, tone=WOOD):
    Wc, Hc, p = sc.canvas(w, h, 12)
    m = mask(Wc, Hc, rounded_rect(p, p, w, h, 2))
    col = wood(Wc, Hc, seed, lighter(tone, 0.25), darker(tone, 0.35), grey=WOOD_GREY, weather=0.4)
    return lit(col, m, light, outline=1.8, shade=0.45, shadow_r=4, shadow_d=(3, 5)), p


def post(w, h, seed, light=sc.TOP_LEFT, tone=WOOD):
    Wc, Hc, p = sc.canvas(w, h, 14)
    m = mask(Wc, Hc, rounded_rect(p, p, w, h, 2))
    col = wood(Wc, Hc, seed, lighter(tone, 0.25), darker(tone, 0.35), grey=WOOD_GREY, weather=0.4, aspect=0.15)
    return lit(col, m, light, outline=2, shade=0.5, shadow_r=6, shadow_d=(5, 5)), p


def crates(boxes, seed, light=sc.TOP_LEFT):
    """Crates and barrels piled up: boxes = [(kind, x, y_bottom, size)] in
    local coordinates, drawn in order. Returns (layer, pad) like a prop."""
    x1 = max(x + s for _, x, _, s in boxes) + 10
    y1 = max(y for _, _, y, _ in boxes) + 6
    Wc, Hc, p = sc.canvas(x1, y1, 16)
    o = empty(Wc, Hc)
    for k, (kind, x, yb, s) in enumerate(boxes):
        piece = sc.crate(s, seed + k, light) if kind == "crate" else sc.barrel(s, seed + k, light)
        l, pp = piece
        hh = (s * 0.85) if kind == "crate" else s
        sc.place(o, l, p + x - pp, p + yb - hh - pp)
    return o, p


def wagon(w, h, seed, light=sc.TOP_LEFT, tone=(0.5, 0.26, 0.16)):
    """A freight wagon seen from the side: a plank box on two spoked wheels."""
    Wc, Hc, p = sc.canvas(w, h, 16)
    box_h = h * 0.5
    m = mask(Wc, Hc, polygon([(p, p), (p + w, p), (p + w - 6, p + box_h), (p + 6, p + box_h)]))
    col = planks(Wc, Hc, seed, lighter(tone, 0.2), darker(tone, 0.4), n=4, gap=2, grey=WOOD_GREY, weather=0.35)
    o = lit(col, m, light, shade=0.35)
    rail = mask(Wc, Hc, rounded_rect(p - 5, p - 2, w + 10, 10, 2))
    o = over(o, lit(wood(Wc, Hc, seed + 1, WOOD_LIGHT, WOOD_DARK), rail, light, outline=1.6, shadow_d=(2, 3)))
    irons = np.zeros((Hc, Wc), np.float32)
    for fx in (0.06, 0.5, 0.94):
        irons[int(p + 8):int(p + box_h), int(p + w * fx - 3):int(p + w * fx + 3)] = 1
    o = over(o, layer(sc.metal_fill(Wc, Hc, seed, STEEL_DARK), irons * m))
    r = (h - box_h) * 0.95
    for fx in (0.2, 0.8):
        wl, wp = sc.wheel(r, seed + 3 + int(fx * 10), light)
        sc.place(o, wl, p + w * fx - r - wp, p + h - 2 * r - wp)
    return o, p

# ---------------------------------------------------------------- backdrops


def backdrop_base(stops, seed, sun, clouds, ground_y, near, far, hills=None, hill_col=None, horizon=None):
    """Sky with clouds, optional far hills and a dirt ground from ground_y."""
    l = bd.sky_with_clouds(stops, seed, sun, clouds=clouds)
    if hills:
        base, amp, scale = hills
        top = sc.hills(W, seed + 1, base, amp, scale)
        l = bd.land(l, top, sc.rock_face(W, H, seed + 2, *hill_col, strata=5), sc.side_light(top, W, H), 0.35,
                    horizon)
    gy = np.full(W, float(ground_y), np.float32)
    l = bd.land(l, gy, sc.ground(W, H, ground_y, seed + 3, near, far))
    return l


def facade_planks(w, h, seed, tone, vertical=True):
    if vertical:
        return np.transpose(planks(h, w, seed, lighter(tone, 0.2), darker(tone, 0.35), n=max(3, w // 22), gap=2,
                                   grey=WOOD_GREY, weather=0.35, ink=darker(tone, 0.65)), (1, 0, 2))
    return planks(w, h, seed, lighter(tone, 0.2), darker(tone, 0.35), n=max(3, h // 20), gap=2,
                  grey=WOOD_GREY, weather=0.35, ink=darker(tone, 0.65))


def opening(l, x, y, w, h, seed, inside=(0.1, 0.06, 0.04), r=3):
    """A dark doorway or window hole with its deep inner shadow."""
    m = mask(W, H, rounded_rect(x, y, w, h, r))
    g = ramp(np.clip((np.arange(H, dtype=np.float32)[:, None] - y) / max(1, h), 0, 1) * np.ones((1, W), np.float32),
             [(0, inside), (1, lighter(inside, 0.12))])
    l = over(l, layer(g, m))
    return over(l, sc.inner_shadow(m, 10, 0.8, dx=4, dy=6))


def sign_board(l, text, cx, cy, w, h, seed, font, tone=(0.3, 0.16, 0.08), letters=(0.96, 0.86, 0.55), size=None):
    m = mask(W, H, rounded_rect(cx - w / 2, cy - h / 2, w, h, 5))
    paint(l, m, lambda w, h: planks(w, h, seed, lighter(tone, 0.2), darker(tone, 0.3), n=2, gap=2), outline=2,
          shadow_r=5, shadow_d=(3, 6))
    return over(l, sc.lettering(W, H, text, font, size or h * 0.55, cx, cy + 2, letters, spacing=3))


def tufts(l, seed, spots, colours=((0.62, 0.58, 0.3), (0.72, 0.64, 0.36), (0.5, 0.46, 0.24))):
    for i, (x, y) in enumerate(spots):
        g = sc.grass(70, 28, seed + i, list(colours), 0.6, 0.2)
        sc.place(l, g, x - 35, y - 28)


def finish_back(l, seed, vig=0.35):
    rgb = sc.finish(l[..., :3], seed, grain_amount=0.03, vig=vig)
    return layer(rgb, np.ones((H, W), np.float32))

# ---------------------------------------------------------------- 5: shoot-out at the livery


def fight_5():
    font = need_font(FONT_TITLE)
    fi = Fight(5, "livery", (12, 22), 12)
    horizon = (0.95, 0.86, 0.7)
    l = backdrop_base([(0, (0.32, 0.55, 0.8)), (0.4, (0.56, 0.74, 0.88)), (0.62, horizon), (1, horizon)], 501,
                      (300, 60, 30), [(140, 140, 300, 80), (1180, 120, 340, 90), (760, 60, 260, 60, 0.8)],
                      560, (0.78, 0.6, 0.4), (0.88, 0.76, 0.56), hills=(470, 60, 260),
                      hill_col=((0.88, 0.7, 0.52), (0.74, 0.54, 0.38), (0.55, 0.38, 0.26)), horizon=horizon)
    X = SX   # picture x of screen 0
    # corral fence off to the left, a shed to the right
    fl, fp = sc.fence(420, 70, 502, posts=6)
    sc.place(l, fl, X - 200 - fp, 500 - fp)
    shed = mask(W, H, polygon([(X + 820, 250), (X + 1210, 250), (X + 1210, 580), (X + 820, 580)]))
    paint(l, shed, lambda w, h: facade_planks(w, h, 503, (0.52, 0.4, 0.3)), shade=0.3)
    roof_s = mask(W, H, polygon([(X + 800, 256), (X + 1230, 236), (X + 1230, 214), (X + 810, 236)]))
    paint(l, roof_s, lambda w, h: planks(w, h, 504, (0.5, 0.4, 0.34), (0.3, 0.22, 0.18), n=4, gap=1))
    # the barn: a big gable of red boards
    barn = mask(W, H, polygon([(X + 150, 560), (X + 150, 250), (X + 512, 96), (X + 874, 250), (X + 874, 560)]))
    red = (0.62, 0.22, 0.14)
    paint(l, barn, lambda w, h: facade_planks(w, h, 505, red), shade=0.3, shadow_r=8, shadow_d=(6, 8))
    roof = mask(W, H, polygon([(X + 120, 262), (X + 512, 88), (X + 904, 262), (X + 904, 246), (X + 512, 70),
                               (X + 120, 246)]))
    paint(l, roof, lambda w, h: wood(w, h, 506, (0.45, 0.38, 0.34), (0.25, 0.2, 0.18)), shadow_d=(3, 8))
    # white trim boards: corners and the cross braces of the big doors
    trim = np.zeros((H, W), np.float32)
    trim[250:560, X + 150:X + 164] = 1
    trim[250:560, X + 860:X + 874] = 1
    paint(l, trim * barn, (0.9, 0.86, 0.78), outline=1.2, shadow_a=0.3, shadow_r=2, shadow_d=(2, 2))
    # hayloft: a dark opening with hay inside and a hoisting beam above
    l = opening(l, X + 430, 176, 164, 120, 507)
    hay_in = mask(W, H, polygon([(X + 430, 300), (X + 445, 268), (X + 480, 256), (X + 540, 262), (X + 580, 252),
                                 (X + 594, 270), (X + 594, 300)]))
    paint(l, hay_in, lambda w, h: straw(w, h, 508) * 0.55, flat=True)
    hb = mask(W, H, rounded_rect(X + 490, 140, 140, 18, 2))
    paint(l, hb, lambda w, h: wood(w, h, 509, WOOD_LIGHT, WOOD_DARK), shadow_d=(3, 6))
    rope = mask(W, H, lambda c: (c.move_to(X + 610, 158), c.curve_to(X + 612, 200, X + 606, 230, X + 612, 250)),
                stroke=3)
    l = over(l, layer((0.78, 0.64, 0.4), rope))
    l = sign_board(l, "LIVERY STABLE", X + 512, 342, 330, 48, 510, font)
    # the big doorway, the doors swung open against the wall
    l = opening(l, X + 384, 376, 256, 190, 511)
    straw_floor = mask(W, H, polygon([(X + 384, 566), (X + 384, 540), (X + 640, 530), (X + 640, 566)]))
    paint(l, straw_floor, lambda w, h: straw(w, h, 512) * 0.5, flat=True)
    for dx0, dx1 in ((X + 250, X + 378), (X + 646, X + 774)):
        dm = mask(W, H, rounded_rect(dx0, 372, dx1 - dx0, 194, 2))
        paint(l, dm, lambda w, h: facade_planks(w, h, 513 + dx0, mix(red, WOOD_DARK, 0.2)), shade=0.35)
        brace = np.zeros((H, W), np.float32)
        brace[372:386, dx0:dx1] = 1
        brace[552:566, dx0:dx1] = 1
        brace = np.maximum(brace, mask(W, H, polygon([(dx0, 552), (dx0 + 14, 566), (dx1, 386), (dx1 - 14, 372)])))
        paint(l, brace * dm, (0.9, 0.86, 0.78), outline=1.0, shadow_a=0.35, shadow_r=2, shadow_d=(2, 3))
    l = bd.cast_shadow(l, X + 140, X + 880, 562, 20, 20, 0.3)
    l = bd.ruts(l, 514, 600, (0.45, 0.3, 0.18), [(-20, 640, 1386, 630, 0), (-20, 700, 1386, 712, 0)])
    tufts(l, 516, [(X - 120, 590), (X + 330, 640), (X + 560, 600), (X + 700, 700), (X + 980, 610), (X + 1100, 690)])
    l = finish_back(l, 515)
    fi.back(l)
    # the loft: a bandit over the sill, the sill beam in front
    fi.rise("kid", "s", 500, 298)
    fi.cover(beam(176, 14, 520), 424, 292)
    # the doorway: one leans out past the left door post, the trough hides his legs
    fi.lean("redmask", "m", "right", 384, 556)
    fi.cover(post(20, 200, 521, tone=(0.9, 0.86, 0.78)), 374, 372)
    fi.cover(trough(236, 62, 522), 382, 514)
    # hay bales at the left, a wagon at the right
    fi.rise("ginger", "l", 205, 470)
    fi.cover(hay_bales(270, 150, 523, rows=((1, 2), (0, 3))), 60, 462)
    fi.rise("stubble", "m", 745, 468)
    # one leans out to the left past the crate pile, the wagon box hides his legs
    fi.lean("patch", "m", "left", 928, 508)
    fi.cover(wagon(250, 150, 524), 660, 456)
    fi.cover(crates([("crate", 0, 160, 100), ("crate", 8, 75, 88), ("barrel", 104, 160, 96)], 525), 918, 396)
    return fi


# ---------------------------------------------------------------- more cover


def big_rock(w, h, seed, colour=(0.62, 0.4, 0.3), light=sc.TOP_LEFT, pts=None, strata=5):
    """A boulder or rock pillar from a rough outline in a w x h box (0..1
    coordinates), in layered sandstone."""
    Wc, Hc, p = sc.canvas(w, h, 16)
    rng = np.random.default_rng(seed)
    if pts is None:
        pts = [(0.0, 1.0), (0.02, 0.6), (0.12, 0.25), (0.35, 0.04), (0.6, 0.0), (0.85, 0.12), (0.97, 0.45),
               (1.0, 1.0)]
    q = [(p + x * w + rng.uniform(-0.02, 0.02) * w, p + y * h + rng.uniform(-0.02, 0.02) * h) for x, y in pts]
    m = mask(Wc, Hc, polygon(q))
    bands = sc.rock_face(Wc, Hc, seed, (1, 1, 1), (0.5, 0.5, 0.5), (0, 0, 0), strata=strata)[..., 0]
    blot = noise(Wc, Hc, scale=max(6, min(w, h) / 5), seed=seed + 1, octaves=4)
    t = np.clip(0.45 * bands + 0.5 * blot + 0.05, 0, 1)
    col = ramp(t, [(0, darker(colour, 0.35)), (0.55, colour), (1, lighter(colour, 0.3))])
    # sunlit top, shaded foot
    yy = np.linspace(0, 1, Hc, dtype=np.float32)[:, None]
    col = col * (1.12 - 0.3 * smoothstep(p / Hc, 1.0, yy))[..., None]
    o = lit(np.clip(col, 0, 1), m, light, outline=2, shade=0.8, bevel_r=max(5, min(w, h) * 0.14), shadow_r=6,
            shadow_d=(5, 6), rim_w=2.5, rim_a=0.45)
    cracks = np.zeros((Hc, Wc), np.float32)
    for _ in range(3):
        x = p + rng.uniform(0.2, 0.8) * w
        cracks = np.maximum(cracks, mask(Wc, Hc, lambda c, x=x: (
            c.move_to(x, p + h * rng.uniform(0.1, 0.4)),
            c.curve_to(x + rng.uniform(-20, 20), p + h * 0.5, x + rng.uniform(-20, 20), p + h * 0.7,
                       x + rng.uniform(-25, 25), p + h)), stroke=2.2))
    return over(o, layer(darker(colour, 0.6), cracks * m * 0.55)), p


def full_cover(fi, back, shape, holes=None):
    """A cover cut out of the finished backdrop (so it matches it to the
    pixel) along the alpha `shape`, with `holes` (a mask) cleared so bandits
    behind show through them."""
    c = back.copy()
    c[..., 3] = shape if holes is None else shape * np.clip(1 - holes, 0, 1)
    fi.cover((c, 0), -SX, 0)


def window_hole(x, y, w, h, r=3):
    return mask(W, H, rounded_rect(x, y, w, h, r))


def sash(l, x, y, w, h, seed, trim=(0.86, 0.8, 0.68), sill=True):
    """The frame round a window or door hole (painted on the facade)."""
    fr = np.clip(mask(W, H, rounded_rect(x - 8, y - 8, w + 16, h + 16, 3)) - window_hole(x, y, w, h), 0, 1)
    paint(l, fr, trim, outline=1.4, shade=0.4, shadow_r=3, shadow_d=(2, 3), shadow_a=0.4)
    if sill:
        paint(l, mask(W, H, rounded_rect(x - 14, y + h + 2, w + 28, 12, 2)), lighter(trim, 0.05), outline=1.4,
              shadow_r=4, shadow_d=(2, 5))
    return l

# ---------------------------------------------------------------- 11: ambush at the ridge


def fight_11():
    fi = Fight(11, "ridge", (11, 20), 14)
    X = SX
    horizon = (0.96, 0.84, 0.66)
    l = backdrop_base([(0, (0.3, 0.5, 0.78)), (0.42, (0.58, 0.74, 0.88)), (0.6, horizon), (1, horizon)], 1101,
                      (1100, 90, 30), [(300, 110, 380, 90), (1000, 70, 300, 70, 0.85)], 600,
                      (0.8, 0.6, 0.4), (0.9, 0.74, 0.54))
    far = sc.mesas(W, H, 1102, 420, 160, 7)
    l = bd.land(l, far, sc.rock_face(W, H, 1103, (0.86, 0.62, 0.5), (0.72, 0.48, 0.4), (0.54, 0.34, 0.3)),
                sc.side_light(far, W, H), 0.45, (0.84, 0.76, 0.78))
    # the canyon walls closing in at both sides
    for k, pts in enumerate(([(-10, 120), (X + 40, 150), (X + 120, 260), (X + 150, 420), (X + 110, 610),
                              (-10, 610)],
                             [(W + 10, 90), (X + 960, 140), (X + 900, 280), (X + 880, 430), (X + 920, 610),
                              (W + 10, 610)])):
        paint(l, mask(W, H, polygon(pts)), lambda w, h, k=k: sc.rock_face(w, h, 1104 + k, (0.82, 0.5, 0.36),
                                                                            (0.66, 0.36, 0.26), (0.42, 0.22, 0.16)),
              outline=2, shade=0.6, bevel_r=18, shadow_r=10, shadow_d=(6, 6))
    # the ridge the trail runs under: its crest is cover for the far rifleman
    crest = sc.hills(W, 1106, 330, 40, 160)
    crest = np.where((np.arange(W) > X + 140) & (np.arange(W) < X + 890), crest, 700).astype(np.float32)
    crest = blur(crest[None, :].repeat(3, 0), 6, edge=True)[1]
    l = bd.land(l, crest, sc.rock_face(W, H, 1107, (0.9, 0.62, 0.44), (0.76, 0.48, 0.34), (0.52, 0.32, 0.22),
                                       strata=6), sc.side_light(crest, W, H, 0.45, seed=1108), 0.0, None,
                edge_light=(1.0, 0.9, 0.7))
    slope = smoothstep(330, 600, np.arange(H, dtype=np.float32))[:, None] * sc.profile_mask(W, H, crest)
    l = over(l, layer((0.4, 0.2, 0.14), slope * 0.35))
    # the trail in front of it
    l = bd.land(l, np.full(W, 590.0, np.float32), sc.ground(W, H, 590, 1109, (0.8, 0.6, 0.4), (0.9, 0.74, 0.54)))
    l = bd.cast_shadow(l, X + 140, X + 890, 592, 16, 10, 0.3)
    for i, (x, y, hh) in enumerate(((X + 30, 600, 150), (X + 990, 610, 120))):
        piece = sc.saguaro(hh, 1107 + i)
        bd.put_bottom(l, piece, x, y)
    tufts(l, 1110, [(X + 180, 640), (X + 520, 700), (X + 860, 650), (X - 60, 700), (X + 1100, 680)])
    l = finish_back(l, 1111)
    fi.back(l)
    # on the ridge's crest, far off: a small one rises from behind the rocks
    fi.rise("stubble", "s", 560, 318)
    fi.cover(big_rock(230, 60, 1120, pts=[(0, 1), (0.05, 0.5), (0.3, 0.1), (0.55, 0.0), (0.8, 0.2), (1, 0.6),
                                            (1, 1)]), 440, 304)
    # a rock pillar at the left: one leans out to the right past it, a boulder at its foot
    fi.lean("ginger", "m", "right", 262, 532)
    fi.cover(big_rock(110, 360, 1121, pts=[(0.1, 1), (0.0, 0.35), (0.2, 0.05), (0.6, 0.0), (0.85, 0.1),
                                             (1.0, 0.5), (0.95, 1)], strata=9), 160, 210)
    fi.cover(big_rock(200, 110, 1122, colour=(0.56, 0.46, 0.4)), 190, 500)
    # boulders in the middle of the trail: the nearest riser
    fi.rise("redmask", "l", 540, 492)
    fi.cover(big_rock(330, 150, 1123, colour=(0.6, 0.48, 0.4)), 380, 482)
    # the right: one rises from a rock shelf, one leans out left past the big rock
    fi.rise("kid", "m", 770, 400)
    fi.cover(big_rock(190, 80, 1124, pts=[(0, 1), (0.02, 0.3), (0.3, 0.0), (0.75, 0.05), (1, 0.4), (1, 1)]),
             680, 390)
    fi.lean("patch", "m", "left", 876, 560)
    fi.cover(big_rock(150, 300, 1125, pts=[(0.05, 1), (0.0, 0.3), (0.3, 0.02), (0.7, 0.0), (1.0, 0.25),
                                             (0.95, 1)], strata=8), 866, 290)
    fi.cover(big_rock(210, 90, 1126, colour=(0.56, 0.46, 0.4)), 690, 530)
    return fi

# ---------------------------------------------------------------- 19: bank hold-up


def fight_19():
    font = need_font(FONT_TITLE)
    fi = Fight(19, "bank", (10, 18), 16)
    X = SX
    horizon = (1.0, 0.74, 0.46)
    l = backdrop_base([(0, (0.3, 0.26, 0.5)), (0.25, (0.64, 0.38, 0.5)), (0.5, (0.96, 0.58, 0.4)),
                       (0.64, horizon), (1, horizon)], 1901, (1150, 300, 50),
                      [(180, 90, 360, 80), (1160, 140, 300, 70)], 590, (0.56, 0.36, 0.24), (0.74, 0.5, 0.34))
    # the bank: stone front, a parapet with its name, two windows and the door
    bank = empty(W, H)
    front = mask(W, H, polygon([(X + 110, 590), (X + 110, 240), (X + 914, 240), (X + 914, 590)]))
    paint(bank, front, lambda w, h: sc.bricks(w, h, 1902, (0.74, 0.62, 0.5), mortar=(0.6, 0.5, 0.42), bw=34, bh=16,
                                              vary=0.12), outline=2.5, shade=0.25, shadow_r=10, shadow_d=(8, 8))
    parapet = mask(W, H, polygon([(X + 96, 254), (X + 96, 216), (X + 380, 216), (X + 400, 180), (X + 624, 180),
                                  (X + 644, 216), (X + 928, 216), (X + 928, 254)]))
    paint(bank, parapet, lambda w, h: sc.rock_face(w, h, 1903, (0.9, 0.84, 0.74), (0.78, 0.7, 0.6),
                                                    (0.6, 0.52, 0.44), strata=2), outline=2, shade=0.4,
          shadow_d=(3, 8))
    bank = over(bank, sc.lettering(W, H, "BANK", font, 50, X + 512, 222, (0.34, 0.2, 0.1), spacing=10))
    cornice = mask(W, H, rounded_rect(X + 100, 252, 824, 14, 2))
    paint(bank, cornice, (0.86, 0.8, 0.7), outline=1.6, shadow_d=(2, 6))
    holes = np.zeros((H, W), np.float32)
    wins = [(X + 180, 330, 150, 150), (X + 694, 330, 150, 150)]
    door = (X + 432, 370, 160, 220)
    for (x, y, w_, h_) in wins + [door]:
        holes = np.maximum(holes, window_hole(x, y, w_, h_))
    for (x, y, w_, h_) in wins:
        sash(bank, x, y, w_, h_, 1904)
        sign = mask(W, H, rounded_rect(x + 10, y - 48, w_ - 20, 30, 4))
        paint(bank, sign, (0.2, 0.3, 0.22), outline=1.4, shadow_d=(2, 4))
    bank = over(bank, sc.lettering(W, H, "LOANS", font, 20, wins[0][0] + 75, 298, (0.96, 0.84, 0.5), spacing=3))
    bank = over(bank, sc.lettering(W, H, "DEPOSITS", font, 20, wins[1][0] + 75, 298, (0.96, 0.84, 0.5),
                                   spacing=2))
    sash(bank, *door, 1905, sill=False)
    # pilasters beside the door
    for px in (X + 400, X + 604):
        paint(bank, mask(W, H, rounded_rect(px, 280, 20, 310, 2)), (0.86, 0.8, 0.7), outline=1.6, shade=0.5)
    # inside: the dark hall, the teller's grille and a lamp glow
    inside = layer(np.asarray((0.16, 0.1, 0.08), np.float32) * np.ones((H, W, 3), np.float32), holes)
    glow = blur(mask(W, H, circle(X + 512, 420, 90)), 40) * holes
    inside = over(inside, layer((0.9, 0.6, 0.3), glow * 0.5))
    grille = np.zeros((H, W), np.float32)
    for gx in range(X + 180, X + 860, 14):
        grille[410:490, gx:gx + 3] = 1
    grille[408:414] = 1
    inside = over(inside, layer((0.55, 0.42, 0.2), grille * holes * 0.7))
    l = over(l, inside)
    bank[..., 3] *= np.clip(1 - holes, 0, 1)
    l = over(l, bank)
    # the boardwalk in front
    walk = mask(W, H, polygon([(-10, 590), (W + 10, 590), (W + 10, 620), (-10, 620)]))
    paint(l, walk, lambda w, h: planks(w, h, 1906, WOOD_LIGHT, WOOD_DARK, n=2, gap=2, grey=WOOD_GREY), outline=2,
          shadow_d=(0, 6))
    l = bd.ruts(l, 1907, 640, (0.4, 0.26, 0.16), [(-20, 680, 1386, 670, 0), (-20, 730, 1386, 745, 0)])
    l = finish_back(l, 1908, vig=0.4)
    fi.back(l)
    # on the roof behind the parapet
    fi.rise("patch", "s", 290, 220)
    # in the windows: each rises from below the sill
    fi.rise("stubble", "m", 255 + 8, 482)
    fi.rise("kid", "m", 769 - 8, 482)
    # the door: one leans out to the left past the right-hand post
    fi.lean("redmask", "m", "left", 590, 560)
    full_cover(fi, l, bank[..., 3])
    # sacks of coin on the boardwalk hide his legs, a trough in the street
    fi.cover(money_sacks(210, 70, 1910), 400, 510)
    fi.rise("ginger", "l", 700, 520)
    fi.cover(trough(300, 90, 1911), 560, 508)
    return fi


def money_sacks(w, h, seed, light=sc.TOP_LEFT):
    Wc, Hc, p = sc.canvas(w, h, 14)
    o = empty(Wc, Hc)
    n = 4
    for k in range(n):
        cx = p + w * (k + 0.5) / n + (6 if k % 2 else -6)
        sw, sh = w / n * 1.15, h * (0.9 if k % 2 else 1.0)
        top = p + h - sh
        m = mask(Wc, Hc, lambda c, cx=cx, sw=sw, top=top: (
            c.move_to(cx - sw * 0.18, top + sh * 0.12),
            c.curve_to(cx - sw * 0.6, top + sh * 0.3, cx - sw * 0.6, top + sh, cx - sw * 0.3, top + sh),
            c.line_to(cx + sw * 0.3, top + sh),
            c.curve_to(cx + sw * 0.6, top + sh, cx + sw * 0.6, top + sh * 0.3, cx + sw * 0.18, top + sh * 0.12),
            c.line_to(cx + sw * 0.28, top), c.line_to(cx - sw * 0.28, top), c.close_path()))
        col = leather(Wc, Hc, seed + k, (0.78, 0.66, 0.46))
        o = over(o, lit(col, m, light, outline=1.6, shade=0.6, bevel_r=8, shadow_r=4, shadow_d=(3, 4)))
        tie = mask(Wc, Hc, rounded_rect(cx - sw * 0.2, top + sh * 0.1, sw * 0.4, 5, 2))
        o = over(o, layer((0.4, 0.24, 0.12), tie))
        o = over(o, sc.lettering(Wc, Hc, "$", FONT_TITLE, sh * 0.42, cx, top + sh * 0.6, (0.4, 0.26, 0.14)))
    return o, p

# ---------------------------------------------------------------- 25: duel at high noon


def fight_25():
    font = need_font(FONT_TITLE)
    fi = Fight(25, "noon", (9, 17), 18)
    X = SX
    horizon = (0.98, 0.9, 0.74)
    l = backdrop_base([(0, (0.26, 0.5, 0.82)), (0.45, (0.5, 0.72, 0.9)), (0.62, horizon), (1, horizon)], 2501,
                      (690, 40, 36), [(200, 120, 300, 70, 0.8), (1200, 90, 260, 60, 0.8)], 575,
                      (0.84, 0.66, 0.44), (0.94, 0.82, 0.62))
    street = empty(W, H)
    # across the street: the saloon with its balcony, a store each side
    row = [(X - 150, 300, 210, "flat", "FEED", (0.56, 0.44, 0.32), (0.86, 0.8, 0.66)),
           (X + 620, 280, 230, "stepped", "DRY GOODS", (0.46, 0.54, 0.58), (0.9, 0.86, 0.76))]
    for i, (x, bw, bh, style, sign, wall, trim) in enumerate(row):
        pal = sc.Palette(wall, trim, lighter(trim, 0.1), (0.3, 0.14, 0.08))
        b = sc.false_front(bw, bh, 2502 + i, pal, style=style, sign=sign, font=font)
        bd.put_bottom(street, b, x, 575)
    sal = mask(W, H, polygon([(X + 170, 575), (X + 170, 170), (X + 300, 170), (X + 320, 130), (X + 704, 130),
                              (X + 724, 170), (X + 854, 170), (X + 854, 575)]))
    paint(street, sal, lambda w, h: facade_planks(w, h, 2504, (0.64, 0.4, 0.26), vertical=False), shade=0.3,
          shadow_r=8, shadow_d=(6, 8))
    street = sign_board(street, "SALOON", X + 512, 168, 300, 56, 2505, font, tone=(0.5, 0.14, 0.1))
    holes = np.zeros((H, W), np.float32)
    # upstairs windows (the balcony rail is their cover) and the batwing door
    for wx in (X + 230, X + 640):
        holes = np.maximum(holes, window_hole(wx, 236, 150, 150))
        sash(street, wx, 236, 150, 150, 2506, sill=False)
    dx, dy, dw, dh = X + 452, 420, 120, 155
    holes = np.maximum(holes, window_hole(dx, dy, dw, dh))
    sash(street, dx, dy, dw, dh, 2507, sill=False)
    for wx in (X + 230, X + 640):
        holes = np.maximum(holes, window_hole(wx, 440, 130, 100))
        sash(street, wx, 440, 130, 100, 2508)
    inside = layer(np.asarray((0.14, 0.08, 0.06), np.float32) * np.ones((H, W, 3), np.float32), holes)
    lamp = blur(mask(W, H, circle(X + 512, 440, 60)), 30) * holes
    inside = over(inside, layer((1.0, 0.7, 0.35), lamp * 0.45))
    l = over(l, inside)
    street[..., 3] *= np.clip(1 - holes, 0, 1)
    l = over(l, street)
    # the porch roof over the door and its shadow, noon-short
    l = bd.cast_shadow(l, X - 160, X + 1220, 577, 10, 4, 0.35)
    tufts(l, 2510, [(X + 60, 690), (X + 420, 740), (X + 900, 700), (X + 1150, 730)])
    l = finish_back(l, 2511)
    fi.back(l)
    # upstairs: two rise behind the balcony rail
    fi.rise("kid", "s", 305, 388)
    fi.rise("patch", "s", 715, 388)
    full_cover(fi, l, street[..., 3])
    fi.cover(balcony(690, 60, 2512), X - SX + 170, 354)
    # the batwing door: one leans out to the right past its left post
    fi.lean("stubble", "m", "right", 456, 584)
    fi.cover(batwings(120, 80, 2513), 452, 470)
    # the street: barrels at the left, a water trough at the right
    fi.rise("redmask", "l", 190, 520)
    fi.cover(crates([("barrel", 0, 150, 120), ("barrel", 90, 150, 120), ("barrel", 180, 150, 120)], 2514),
             80, 386)
    fi.rise("ginger", "l", 820, 532)
    fi.cover(trough(260, 84, 2515), 690, 520)
    return fi


def balcony(w, h, seed, light=sc.TOP_LEFT):
    Wc, Hc, p = sc.canvas(w, h, 14)
    m = np.zeros((Hc, Wc), np.float32)
    m = np.maximum(m, mask(Wc, Hc, rounded_rect(p - 6, p, w + 12, 10, 2)))
    m = np.maximum(m, mask(Wc, Hc, rounded_rect(p - 6, p + h - 14, w + 12, 14, 2)))
    for bx in np.arange(p + 4, p + w, 16):
        m = np.maximum(m, mask(Wc, Hc, rounded_rect(bx, p + 8, 7, h - 18, 2)))
    col = wood(Wc, Hc, seed, (0.9, 0.84, 0.72), (0.66, 0.58, 0.48))
    return lit(col, m, light, outline=1.4, shade=0.4, shadow_r=4, shadow_d=(3, 6)), p


def batwings(w, h, seed, light=sc.TOP_LEFT):
    """Saloon doors hung in the doorway: both wings, slatted, hanging between
    knee and chest height."""
    Wc, Hc, p = sc.canvas(w, h, 12)
    o = empty(Wc, Hc)
    for k, (x0, x1) in enumerate(((p, p + w / 2 - 1), (p + w / 2 + 1, p + w))):
        m = mask(Wc, Hc, lambda c, x0=x0, x1=x1: (c.move_to(x0, p + 12), c.curve_to(x0 + (x1 - x0) * 0.3, p,
                                                                                     x1 - (x1 - x0) * 0.3, p,
                                                                                     x1, p + 12),
                                                  c.line_to(x1, p + h), c.line_to(x0, p + h), c.close_path()))
        col = np.transpose(planks(Hc, Wc, seed + k, (0.74, 0.5, 0.3), (0.44, 0.26, 0.14), n=10, gap=1), (1, 0, 2))
        o = over(o, lit(col, m, light, outline=1.6, shade=0.4, shadow_r=3, shadow_d=(2, 4)))
    return o, p

# ---------------------------------------------------------------- 32: train robbery


def fight_32():
    font = need_font(FONT_TITLE)
    fi = Fight(32, "train", (8, 16), 19)
    X = SX
    horizon = (0.95, 0.84, 0.64)
    l = backdrop_base([(0, (0.25, 0.5, 0.78)), (0.4, (0.52, 0.72, 0.88)), (0.6, horizon), (1, horizon)], 3201,
                      (1150, 110, 30), [(260, 100, 340, 80), (760, 70, 280, 60, 0.85)], 560,
                      (0.74, 0.52, 0.34), (0.86, 0.68, 0.46))
    far = sc.mesas(W, H, 3202, 470, 170, 6, slope=(10, 22))
    l = bd.land(l, far, sc.rock_face(W, H, 3203, (0.9, 0.6, 0.44), (0.76, 0.44, 0.32), (0.54, 0.3, 0.24)),
                sc.side_light(far, W, H, 0.5), 0.35, (0.84, 0.74, 0.74))
    l = bd.land(l, np.full(W, 548.0, np.float32), sc.ground(W, H, 548, 3204, (0.74, 0.52, 0.34),
                                                              (0.86, 0.68, 0.46)))
    # the track bed and rails under the cars
    bed = mask(W, H, polygon([(-10, 560), (W + 10, 560), (W + 10, 604), (-10, 604)]))
    paint(l, bed, (0.5, 0.4, 0.32), outline=0, shadow_a=0, rim_w=0)
    ties = np.zeros((H, W), np.float32)
    for x in range(-10, W, 24):
        ties[578:596, x:x + 13] = 1
    l = over(l, layer((0.32, 0.2, 0.12), ties))
    rails = np.zeros((H, W), np.float32)
    rails[574:580] = 1
    l = over(l, layer((0.4, 0.36, 0.36), rails))
    train = empty(W, H)
    holes = np.zeros((H, W), np.float32)
    # a boxcar on the left, its sliding door open
    box = mask(W, H, rounded_rect(X - 200, 300, 480, 244, 4))
    paint(train, box, lambda w, h: facade_planks(w, h, 3205, (0.56, 0.26, 0.16)), shade=0.3)
    paint(train, mask(W, H, rounded_rect(X - 210, 290, 500, 16, 3)), (0.3, 0.22, 0.18), outline=1.6)
    door = (X + 70, 330, 150, 190)
    holes = np.maximum(holes, window_hole(*door, r=2))
    slid = mask(W, H, rounded_rect(X - 90, 326, 150, 198, 2))
    paint(train, slid, lambda w, h: facade_planks(w, h, 3206, (0.5, 0.22, 0.14)), shade=0.3, shadow_d=(5, 3))
    train = over(train, sc.lettering(W, H, "D.R. & W.", font, 30, X - 110, 470, (0.92, 0.86, 0.7), spacing=2))
    # the passenger car: dark green, gold lining, a row of windows
    car = mask(W, H, rounded_rect(X + 300, 300, 560, 244, 6))
    paint(train, car, lambda w, h: facade_planks(w, h, 3207, (0.2, 0.34, 0.26)), shade=0.3)
    roof = mask(W, H, polygon([(X + 286, 302), (X + 300, 280), (X + 380, 264), (X + 780, 264), (X + 860, 280),
                               (X + 874, 302)]))
    paint(train, roof, (0.26, 0.22, 0.2), outline=1.8, shadow_d=(2, 6))
    gold = np.zeros((H, W), np.float32)
    gold[312:316, X + 306:X + 854] = 1
    gold[460:464, X + 306:X + 854] = 1
    train = over(train, layer(BRASS_LIGHT, gold * car))
    train = over(train, sc.lettering(W, H, "PACIFIC EXPRESS", font, 26, X + 580, 500, (0.96, 0.84, 0.5),
                                     spacing=3))
    wins = [(X + 330 + k * 130, 340, 96, 108) for k in range(4)]
    for wx, wy, ww, wh in wins:
        holes = np.maximum(holes, window_hole(wx, wy, ww, wh, r=8))
        fr = np.clip(mask(W, H, rounded_rect(wx - 6, wy - 6, ww + 12, wh + 12, 10)) - window_hole(wx, wy, ww, wh, 8),
                     0, 1)
        paint(train, fr, BRASS, outline=1.2, shade=0.5, shadow_r=2, shadow_d=(1, 2), shadow_a=0.4)
    # the tender on the right, heaped with coal
    tender = mask(W, H, rounded_rect(X + 880, 360, 400, 184, 4))
    paint(train, tender, lambda w, h: sc.metal_fill(w, h, 3208, (0.24, 0.24, 0.26)), shade=0.4)
    coal = mask(W, H, polygon([(X + 884, 366), (X + 930, 330), (X + 1000, 318), (X + 1080, 326), (X + 1160, 312),
                               (X + 1276, 340), (X + 1276, 366)]))
    paint(train, coal, lambda w, h: ramp(noise(w, h, 3, seed=3209, octaves=3), [(0, (0.05, 0.05, 0.06)),
                                                                                (1, (0.3, 0.3, 0.34))]),
          outline=1.4, shade=0.6)
    rivets = np.zeros((H, W), np.float32)
    for x in range(X + 892, X + 1270, 22):
        for y in (372, 536):
            rivets = np.maximum(rivets, mask(W, H, circle(x, y, 2.2)))
    train = over(train, layer((0.5, 0.5, 0.52), rivets))
    # couplers, the platform between cars, and the wheels on the rails
    for x0, x1 in ((X + 280, X + 300), (X + 860, X + 880)):
        paint(train, mask(W, H, rounded_rect(x0 - 4, 500, x1 - x0 + 8, 16, 3)), (0.2, 0.2, 0.22), outline=1.4)
    for k, x in enumerate((X - 120, X + 160, X + 380, X + 560, X + 760, X + 960, X + 1180)):
        wl, wp = sc.wheel(30, 3210 + k)
        sc.place(train, wl, x - 30 - wp, 574 - 60 - wp)
    inside = layer(np.asarray((0.12, 0.08, 0.06), np.float32) * np.ones((H, W, 3), np.float32), holes)
    lamp = np.zeros((H, W), np.float32)
    for wx, wy, ww, wh in wins:
        lamp += blur(mask(W, H, circle(wx + ww / 2, wy + 20, 26)), 18)
    inside = over(inside, layer((1.0, 0.72, 0.36), np.clip(lamp, 0, 1) * holes * 0.55))
    l = over(l, inside)
    train[..., 3] *= np.clip(1 - holes, 0, 1)
    l = over(l, train)
    l = finish_back(l, 3211)
    fi.back(l)
    fi.rise("stubble", "m", 560, 278)                  # on the car's roof
    fi.rise("redmask", "s", 378, 462)                  # in the windows
    fi.rise("kid", "s", 768, 462)
    fi.lean("patch", "m", "right", 72, 524)            # out of the boxcar door
    fi.rise("ginger", "m", 960, 344)                   # up from the coal
    full_cover(fi, l, train[..., 3])
    return fi

# ---------------------------------------------------------------- 39: claim jumpers at the mine


def timber(w, h, seed, tone=(0.5, 0.36, 0.24), vertical=True):
    def f(ww, hh):
        return wood(ww, hh, seed, lighter(tone, 0.25), darker(tone, 0.45), grey=WOOD_GREY, weather=0.4,
                    aspect=0.15 if vertical else 10.0)
    return f


def fight_39():
    font = need_font(FONT_TITLE)
    fi = Fight(39, "mine", (8, 15), 21)
    X = SX
    horizon = (0.96, 0.8, 0.6)
    l = backdrop_base([(0, (0.3, 0.48, 0.74)), (0.45, (0.62, 0.72, 0.84)), (0.62, horizon), (1, horizon)], 3901,
                      (250, 70, 30), [(900, 90, 320, 80)], 590, (0.6, 0.46, 0.34), (0.72, 0.58, 0.44))
    # the hillside the adit is driven into
    hill = sc.hills(W, 3902, 240, 110, 300)
    l = bd.land(l, hill, sc.rock_face(W, H, 3903, (0.74, 0.6, 0.5), (0.56, 0.44, 0.36), (0.36, 0.28, 0.24),
                                      strata=7), sc.side_light(hill, W, H, 0.5, seed=3904), 0.0, None,
                edge_light=(1.0, 0.92, 0.78))
    shade_ = smoothstep(260, 620, np.arange(H, dtype=np.float32))[:, None] * sc.profile_mask(W, H, hill)
    l = over(l, layer((0.24, 0.16, 0.14), shade_ * 0.3))
    l = bd.land(l, np.full(W, 590.0, np.float32), sc.ground(W, H, 590, 3905, (0.6, 0.46, 0.34),
                                                              (0.7, 0.56, 0.42)))
    # the tunnel mouth and its timber set
    tx0, tx1, ty0, ty1 = X + 392, X + 632, 300, 590
    l = opening(l, tx0, ty0, tx1 - tx0, ty1 - ty0, 3906, inside=(0.06, 0.04, 0.04), r=30)
    glow = blur(mask(W, H, circle(X + 512, 420, 40)), 30)
    l = over(l, layer((1.0, 0.7, 0.3), glow * 0.35))
    frame = empty(W, H)
    for px in (tx0 - 26, tx1 - 4):
        paint(frame, mask(W, H, rounded_rect(px, ty0 - 20, 30, ty1 - ty0 + 20, 3)), timber(30, 300, 3907 + px))
    paint(frame, mask(W, H, rounded_rect(tx0 - 50, ty0 - 44, tx1 - tx0 + 100, 30, 3)),
          timber(340, 30, 3908, vertical=False))
    l = over(l, frame)
    l = sign_board(l, "KEEP OUT", X + 512, 218, 200, 40, 3909, font, tone=(0.55, 0.5, 0.42),
                   letters=(0.6, 0.1, 0.08))
    # rails out of the tunnel
    rails = np.zeros((H, W), np.float32)
    for xa, xb in ((X + 470, X + 400), (X + 556, X + 640)):
        rails = np.maximum(rails, mask(W, H, lambda c, xa=xa, xb=xb: (c.move_to(xa, 590), c.line_to(xb, 768)),
                                       stroke=6))
    for y in range(596, 768, 22):
        t = (y - 590) / 178
        rails = np.maximum(rails, mask(W, H, rounded_rect(X + 450 - 80 * t, y, 130 + 160 * t, 7, 2)) * 0.8)
    l = over(l, layer((0.3, 0.24, 0.2), rails))
    # a rusty bucket, a pick against the rock, tailings at the left
    tufts(l, 3910, [(X + 40, 640), (X + 900, 660), (X + 1200, 620)], colours=((0.5, 0.5, 0.28),
                                                                            (0.58, 0.56, 0.3), (0.42, 0.4, 0.22)))
    l = finish_back(l, 3911)
    fi.back(l)
    # a lookout up on the hill above the adit
    fi.rise("stubble", "s", 760, 262)
    fi.cover(big_rock(200, 70, 3920, colour=(0.56, 0.46, 0.4), pts=[(0, 1), (0.06, 0.4), (0.3, 0.05), (0.6, 0.0),
                                                                   (0.9, 0.3), (1, 1)]), 660, 252)
    # the adit: one leans out past each post, the ore cart hides their legs
    fi.lean("patch", "m", "right", tx0 - SX + 4, 520)
    fi.lean("redmask", "m", "left", tx1 - SX - 4, 520)
    fi.cover((frame, 0), -SX, 0)
    fi.cover(ore_cart(210, 120, 3921), 408, 468)
    # tailings heap at the left, dynamite crates at the right
    fi.rise("ginger", "l", 200, 478)
    fi.cover(big_rock(300, 130, 3922, colour=(0.52, 0.44, 0.38), pts=[(0, 1), (0.1, 0.5), (0.35, 0.1), (0.55, 0.0),
                                                                     (0.8, 0.25), (1, 1)]), 40, 466)
    fi.rise("kid", "l", 830, 496)
    fi.cover(dynamite_crates(220, 110, 3923, font), 720, 486)
    return fi


def ore_cart(w, h, seed, light=sc.TOP_LEFT):
    Wc, Hc, p = sc.canvas(w, h, 16)
    body = mask(Wc, Hc, polygon([(p, p + 8), (p + w, p + 8), (p + w - 16, p + h * 0.72), (p + 16, p + h * 0.72)]))
    o = lit(sc.metal_fill(Wc, Hc, seed, (0.46, 0.3, 0.22)), body, light, outline=2, shade=0.5)
    ore = mask(Wc, Hc, polygon([(p + 6, p + 10), (p + 40, p - 6), (p + 90, p - 12), (p + 150, p - 4),
                                (p + w - 6, p + 10)]))
    o = over(layer((0, 0, 0), np.zeros((Hc, Wc), np.float32)), o)
    o = over(lit(ramp(noise(Wc, Hc, 4, seed=seed + 1, octaves=3), [(0, (0.3, 0.26, 0.24)), (0.8, (0.6, 0.52, 0.44)),
                                                                (1, (0.95, 0.8, 0.4))]), ore, light, outline=1.6,
                 shade=0.6, shadow_a=0.3), o)
    lip = mask(Wc, Hc, rounded_rect(p - 4, p + 4, w + 8, 10, 3))
    o = over(o, lit(sc.metal_fill(Wc, Hc, seed + 2, (0.3, 0.3, 0.32)), lip, light, outline=1.4))
    bands = np.zeros((Hc, Wc), np.float32)
    for fx in (0.25, 0.75):
        bands[int(p + 10):int(p + h * 0.72), int(p + w * fx - 4):int(p + w * fx + 4)] = 1
    o = over(o, layer((0.22, 0.2, 0.2), bands * body))
    for fx in (0.25, 0.75):
        wl, wp = sc.wheel(h * 0.2, seed + 3 + int(fx * 4))
        sc.place(o, wl, p + w * fx - h * 0.2 - wp, p + h - h * 0.4 - wp)
    return o, p


def dynamite_crates(w, h, seed, font, light=sc.TOP_LEFT):
    l, p = crates([("crate", 0, h, w * 0.55), ("crate", w * 0.5, h, w * 0.5)], seed, light)
    for cx, cy, size in ((p + w * 0.27, p + h - w * 0.24, 22), (p + w * 0.75, p + h - w * 0.22, 20)):
        l = over(l, sc.lettering(l.shape[1], l.shape[0], "TNT", font, size, cx, cy, (0.72, 0.12, 0.08),
                                 shadow_col=(0.95, 0.86, 0.7)))
    return l, p

# ---------------------------------------------------------------- 46: jailbreak


def fight_46():
    font = need_font(FONT_TITLE)
    fi = Fight(46, "jail", (7, 14), 23)
    X = SX
    horizon = (0.98, 0.62, 0.38)
    l = bd.sky_with_clouds([(0, (0.1, 0.1, 0.26)), (0.25, (0.24, 0.18, 0.4)), (0.45, (0.54, 0.32, 0.5)),
                            (0.6, horizon), (1, horizon)], 4601, None,
                           clouds=[(260, 200, 380, 50, 0.6), (1100, 160, 400, 56, 0.55)],
                           lit=(0.98, 0.6, 0.5), shade=(0.3, 0.2, 0.4), light=(0.3, 1.0))
    l = over(l, sc.stars(W, H, 4602, 200, 220))
    mountains = sc.hills(W, 4603, 470, 90, 300)
    paint(l, sc.profile_mask(W, H, mountains), (0.32, 0.2, 0.36), flat=True)
    l = bd.land(l, np.full(W, 580.0, np.float32), sc.ground(W, H, 580, 4604, (0.46, 0.3, 0.3), (0.6, 0.42, 0.38)))
    for i, (x, bw, bh) in enumerate(((X - 170, 300, 190), (X + 880, 320, 200))):
        b = sc.adobe(bw, bh, 4605 + i, wall=(0.74, 0.52, 0.48), light=(0.3, -0.9), windows=2, lit=True)
        bd.put_bottom(l, bd.hazed(b, 0.15, (0.5, 0.32, 0.45)), x, 582)
    # the jail: thick adobe, a stone lintel over the door, barred windows
    jail = empty(W, H)
    body = mask(W, H, lambda c: (c.move_to(X + 150, 584), c.line_to(X + 150, 214),
                                 c.curve_to(X + 150, 200, X + 160, 196, X + 180, 196),
                                 c.line_to(X + 844, 196), c.curve_to(X + 864, 196, X + 874, 200, X + 874, 214),
                                 c.line_to(X + 874, 584), c.close_path()))
    def adobe_col(w, h):
        n = noise(w, h, 30, seed=4606, octaves=5)
        return ramp(n, [(0, (0.66, 0.46, 0.4)), (0.5, (0.74, 0.54, 0.46)), (1, (0.82, 0.62, 0.52))])
    paint(jail, body, adobe_col, light=(0.3, -0.9), outline=2.5, shade=0.5, bevel_r=10, shadow_r=8, shadow_d=(6, 8))
    for k, vx in enumerate(range(X + 200, X + 840, 90)):
        paint(jail, mask(W, H, rounded_rect(vx, 212, 44, 16, 6)), timber(44, 16, 4607 + k, vertical=False),
              outline=1.4)
    jail = sign_board(jail, "JAIL", X + 512, 262, 180, 50, 4608, font, tone=(0.24, 0.16, 0.12),
                      letters=(0.96, 0.86, 0.55))
    holes = np.zeros((H, W), np.float32)
    bars = np.zeros((H, W), np.float32)
    wins = [(X + 206, 320, 150, 120), (X + 668, 320, 150, 120)]
    for wx, wy, ww, wh in wins:
        holes = np.maximum(holes, window_hole(wx, wy, ww, wh, r=4))
        paint(jail, np.clip(mask(W, H, rounded_rect(wx - 10, wy - 10, ww + 20, wh + 20, 6)) -
                            window_hole(wx, wy, ww, wh, 4), 0, 1), (0.6, 0.42, 0.36), outline=1.2, shade=0.6)
        for bx in np.linspace(wx + 18, wx + ww - 18, 5):
            bars = np.maximum(bars, mask(W, H, rounded_rect(bx - 3, wy - 2, 6, wh + 4, 2)))
        bars = np.maximum(bars, mask(W, H, rounded_rect(wx - 2, wy + wh * 0.3, ww + 4, 6, 2)))
    door = (X + 442, 356, 140, 228)
    holes = np.maximum(holes, window_hole(*door, r=4))
    paint(jail, mask(W, H, rounded_rect(door[0] - 24, door[1] - 26, door[2] + 48, 24, 3)),
          lambda w, h: sc.rock_face(w, h, 4609, (0.8, 0.76, 0.7), (0.6, 0.56, 0.52), (0.4, 0.38, 0.36), strata=2),
          outline=1.6)
    # the iron door hangs open against the wall
    idoor = mask(W, H, rounded_rect(door[0] - 120, door[1] + 2, 112, door[3] - 2, 3))
    paint(jail, idoor, lambda w, h: sc.metal_fill(w, h, 4610, (0.3, 0.3, 0.32)), outline=1.8, shade=0.5)
    ib = np.zeros((H, W), np.float32)
    for y in (door[1] + 30, door[1] + 110, door[1] + 190):
        ib[y:y + 8, door[0] - 120:door[0] - 8] = 1
    jail = over(jail, layer((0.18, 0.18, 0.2), ib * idoor))
    inside = layer(np.asarray((0.08, 0.05, 0.06), np.float32) * np.ones((H, W, 3), np.float32), holes)
    lamp = blur(mask(W, H, circle(X + 512, 400, 40)), 30)
    inside = over(inside, layer((1.0, 0.68, 0.32), lamp * holes * 0.6))
    l = over(l, inside)
    jail[..., 3] *= np.clip(1 - holes, 0, 1)
    l = over(l, jail)
    barl = layer((0.16, 0.16, 0.18), bars)
    l = over(l, barl)
    l = bd.cast_shadow(l, X + 150, X + 880, 586, 14, 20, 0.35, colour=(0.12, 0.06, 0.12))
    l = finish_back(l, 4611, vig=0.45)
    fi.back(l)
    # on the roof behind the parapet, in both cells, out of the door
    fi.rise("kid", "s", 300, 224)
    fi.rise("ginger", "s", 281, 448)
    fi.rise("patch", "s", 743, 448)
    fi.lean("stubble", "m", "left", door[0] + door[2] - SX - 2, 560)
    full_cover(fi, l, np.clip(jail[..., 3] + bars, 0, 1))
    # a low adobe wall in the street, and the prisoners' cart
    fi.cover(adobe_wall(260, 70, 4612), 380, 512)
    fi.rise("redmask", "l", 850, 520)
    fi.cover(wagon(220, 140, 4613, tone=(0.42, 0.3, 0.22)), 730, 508)
    return fi


def adobe_wall(w, h, seed, light=(0.3, -0.9)):
    Wc, Hc, p = sc.canvas(w, h, 14)
    m = mask(Wc, Hc, lambda c: (c.move_to(p, p + h), c.line_to(p, p + 10), c.curve_to(p, p, p + 10, p, p + 24, p + 2),
                                c.line_to(p + w - 24, p + 2), c.curve_to(p + w - 10, p, p + w, p, p + w, p + 10),
                                c.line_to(p + w, p + h), c.close_path()))
    n = noise(Wc, Hc, 20, seed=seed, octaves=5)
    col = ramp(n, [(0, (0.58, 0.4, 0.34)), (0.5, (0.74, 0.52, 0.44)), (1, (0.84, 0.64, 0.54))])
    return lit(col, m, light, outline=2, shade=0.5, bevel_r=8, shadow_r=6, shadow_d=(4, 6)), p

# ---------------------------------------------------------------- 52: the final showdown in the forest


def fight_52():
    fi = Fight(52, "forest", (6, 12), 25)
    light = (0.5, -0.85)
    horizon = (0.78, 0.86, 0.82)
    l = bd.sky_with_clouds([(0, (0.36, 0.56, 0.76)), (0.4, (0.62, 0.76, 0.84)), (0.62, horizon), (1, horizon)],
                           5201, (1150, 80, 36), clouds=[(300, 90, 340, 80, 0.85), (900, 60, 300, 70, 0.8)],
                           glow=(1.0, 0.95, 0.78), glow_r=480, glow_s=0.6, light=(0.6, -0.8))
    peaks = sc.hills(W, 5202, 330, 170, 240, octaves=6)
    l = bd.land(l, peaks, sc.rock_face(W, H, 5203, (0.78, 0.8, 0.88), (0.58, 0.62, 0.72), (0.42, 0.46, 0.56),
                                       strata=4), sc.side_light(peaks, W, H, 0.5, sun_x=1.0), 0.4, horizon)
    snow = sc.profile_mask(W, H, peaks) * smoothstep(250, 215, np.arange(H, dtype=np.float32))[:, None]
    l = over(l, layer((0.97, 0.98, 1.0), snow * 0.85))
    rng = np.random.default_rng(5204)
    for band, (base, hmin, hmax, hz, count) in enumerate([(400, 90, 140, 0.5, 30), (470, 130, 190, 0.3, 22)]):
        tone = darker((0.22, 0.4, 0.3), 0.1 * band)
        top = sc.hills(W, 5205 + band, base - 30, 20, 200)
        l = bd.land(l, top, np.ones((H, W, 3), np.float32) * np.asarray(tone, np.float32), None, hz, horizon)
        for k in range(count):
            x = rng.uniform(-40, W + 40)
            hgt = rng.uniform(hmin, hmax)
            bd.put_bottom(l, bd.hazed(sc.pine(hgt, 5210 + band * 100 + k, light=light, colour=tone), hz, horizon),
                          x - hgt * 0.26, base + rng.uniform(-6, 10))
    l = over(l, sc.light_rays(W, H, 1150, -40, 5206, strength=0.16, spread=0.7))
    meadow = sc.hills(W, 5207, 560, 16, 400)
    mcol = ramp(np.clip((np.arange(H, dtype=np.float32)[:, None] - 540) / 230, 0, 1) * np.ones((1, W), np.float32),
                [(0, (0.5, 0.6, 0.3)), (1, (0.3, 0.4, 0.2))])
    mcol = mcol * (0.85 + 0.3 * noise(W, H, 10, seed=5208, octaves=4, aspect=4))[..., None]
    l = bd.land(l, meadow, np.clip(mcol, 0, 1))
    for k, y in enumerate(range(570, 768, 40)):
        blades = sc.grass(W, 30 + k * 3, 5209 + k, [(0.42, 0.55, 0.26), (0.5, 0.62, 0.3), (0.34, 0.46, 0.22)],
                          0.5 + 0.1 * k, 0.1)
        sc.place(l, blades, 0, y - 30, 0.25 + 0.35 * (y - 570) / 200)
    l = finish_back(l, 5211, vig=0.4)
    fi.back(l)
    # far: one rises from the bushes under the pines
    fi.rise("stubble", "s", 610, 440)
    fi.cover(bushes(240, 60, 5220), 490, 430)
    # the boss: up behind the fallen pine in the middle of the clearing
    fi.rise("boss", "xl", 450, 520)
    fi.cover(fallen_log(460, 92, 5221, light), 220, 498)
    # the two big trunks: one leans out past each
    fi.lean("redmask", "l", "right", 150, 560)
    fi.lean("patch", "m", "left", 908, 584)
    fi.cover(bushes(150, 56, 5226, light), 770, 540)
    fi.cover(trunk_cover(120, 768, 5222, light), 40, 0)
    fi.cover(trunk_cover(110, 768, 5223, light), 900, 0)
    fi.cover(big_rock(260, 110, 5224, colour=(0.5, 0.52, 0.46), light=light), 110, 500)
    fi.rise("kid", "m", 712, 568)
    fi.cover(big_rock(280, 100, 5225, colour=(0.5, 0.52, 0.46), light=light), 600, 556)
    return fi


def bushes(w, h, seed, light=sc.TOP_LEFT):
    Wc, Hc, p = sc.canvas(w, h, 14)
    rng = np.random.default_rng(seed)
    m = np.zeros((Hc, Wc), np.float32)
    for k in range(9):
        cx = p + w * (k + 0.5) / 9 + rng.uniform(-6, 6)
        r = h * rng.uniform(0.45, 0.7)
        m = np.maximum(m, mask(Wc, Hc, circle(cx, p + h - r * 0.8, r)))
    m *= (np.arange(Hc)[:, None] < p + h).astype(np.float32)
    col = ramp(noise(Wc, Hc, 3, seed=seed, octaves=3), [(0, (0.14, 0.26, 0.14)), (1, (0.36, 0.52, 0.26))])
    return lit(col, m, light, outline=1.6, shade=0.6, bevel_r=6, shadow_r=4, shadow_d=(3, 4)), p


def fallen_log(w, h, seed, light):
    Wc, Hc, p = sc.canvas(w, h, 16)
    m = mask(Wc, Hc, rounded_rect(p, p + h * 0.1, w - h * 0.5, h * 0.9, h * 0.45))
    bark = ramp(noise(Wc, Hc, 2.5, seed=seed, octaves=3, aspect=6), [(0, (0.2, 0.13, 0.09)), (1, (0.5, 0.36, 0.24))])
    o = lit(bark, m, light, outline=2, shade=0.7, bevel_r=h * 0.3, shadow_r=6, shadow_d=(3, 8))
    end = mask(Wc, Hc, lambda c: (c.save(), c.translate(p + w - h * 0.5, p + h * 0.55), c.scale(0.45, 1.0),
                                  c.arc(0, 0, h * 0.45, 0, 2 * math.pi), c.restore()))
    rings = 0.5 + 0.5 * np.sin(radial(Wc, Hc, p + w - h * 0.5, p + h * 0.55, h * 0.45) * 18)
    o = over(o, lit(ramp(rings, [(0, (0.62, 0.46, 0.3)), (1, (0.84, 0.7, 0.5))]), end, light, outline=1.8, shade=0.3))
    moss = smoothstep(0.55, 0.7, noise(Wc, Hc, 8, seed=seed + 1, octaves=3)) * m * \
        smoothstep(p + h * 0.6, p + h * 0.1, np.arange(Hc, dtype=np.float32))[:, None]
    return over(o, layer((0.36, 0.5, 0.22), moss * 0.8)), p


def trunk_cover(w, h, seed, light):
    Wc, Hc, p = sc.canvas(w, h, 16)
    m = mask(Wc, Hc, polygon([(p + 8, p - 20), (p + w - 8, p - 20), (p + w, p + h + 20), (p, p + h + 20)]))
    u = (np.arange(Wc, dtype=np.float32)[None, :] - (p + w / 2)) / (w / 2)
    roundt = np.sqrt(np.clip(1 - u ** 2, 0, 1))
    wav = noise(Wc, Hc, scale=40, seed=seed, octaves=3) * 6
    fur = np.abs(np.sin((np.arange(Wc, dtype=np.float32)[None, :] + wav) / 7.5)) ** 0.6
    plates = noise(Wc, Hc, scale=6, seed=seed + 1, octaves=3, aspect=0.25)
    tone = np.clip(0.15 + 0.45 * fur * (0.6 + 0.4 * plates) + 0.35 * roundt * (1 - 0.5 * u * light[0]), 0, 1)
    bark = (0.42, 0.3, 0.22)
    col = ramp(tone, [(0, darker(bark, 0.65)), (0.55, bark), (1, lighter(bark, 0.3))])
    return lit(col, m, light, outline=2.5, shade=0.3, bevel_r=6, rim_w=2, rim_a=0.45, shadow_r=10,
               shadow_d=(8, 4)), p

# ---------------------------------------------------------------- the top panel


def panel_up():
    """The shooting screen's top bar: the match-3 bar's wood and leather,
    with a framed plate under each number the code writes (shots on x 198,
    money on x 826, pen at y 48), a cartridge beside the shots and a coin
    beside the money; labels go on the strap, MENU on the middle tab."""
    import maingame_art as mg
    from kit import mapart as ma
    mg.OUT = OUT
    w, h = mg.UP_W, mg.UP_H
    P2 = mg.P2
    W2, H2 = w * P2, h * P2
    bot, mid, tab = 85, 61, 80
    left = [(2, -20), (2, bot - 12)] + mg.cubic((2, bot - 12), (2, bot - 4), (6, bot), (14, bot)) + \
        [(232, bot)] + mg.s_curve((232, bot), (266, mid)) + [(318, mid)] + mg.s_curve((318, mid), (346, tab)) + \
        [(436, tab)]
    prof = left + [(w - x, y) for x, y in reversed(left[:-1])]
    body = mask(W2, H2, polygon([(x * P2, y * P2) for x, y in prof]))
    col = planks(W2, H2, 2601, mix(WOOD, WOOD_LIGHT, 0.45), WOOD_DARK, n=3, gap=3, grey=WOOD_GREY, weather=0.3)
    pic = painted(col, body, outline=3, shade=0.5, rim_w=2.5, rim_a=0.35, shadow_r=5, shadow_d=(0, 4),
                  shadow_a=0.6)
    e = erode(body, 7 * P2)
    groove = np.clip(e - erode(e, 1.4 * P2), 0, 1)
    groove[: 30 * P2] = 0
    pic = over(pic, layer(INK, groove * 0.55))
    strap = mask(W2, H2, union(rounded_rect(8 * P2, -10 * P2, (w - 16) * P2, 39 * P2, 8 * P2),
                               rounded_rect(340 * P2, 0, (w - 680) * P2, (tab - 5) * P2, 12 * P2)))
    lcol = leather(W2, H2, 2602, mix(LEATHER_DARK, RUST_DARK, 0.35), mix(LEATHER_DARK, BLACK, 0.35))
    pic = over(pic, painted(lcol, strap, outline=2.5, shade=0.35, rim_w=1.5, rim_a=0.3, shadow_r=4,
                            shadow_d=(0, 3), shadow_a=0.55))
    pic = downsample(pic, P2)
    sk = ma.Sketch(w, h, 2)
    mg.stitch_line(sk, [(14, 4.5), (w - 14, 4.5)])
    mg.stitch_line(sk, [(14, 24.5), (w - 14, 24.5)])
    pic = over(pic, sk.layer())
    tack = ma.brass_tack(7)
    th, tw = tack.shape[:2]
    for x, y in ((20, 14.5), (w - 20, 14.5), (14, 48), (14, 72), (w - 14, 48), (w - 14, 72), (292, 44),
                 (w - 292, 44)):
        pic = sc.place(pic, tack, x - tw / 2, y - th / 2)
    cy = mg.counter_mid_y()
    fw, fh = mg.PANELIK[2], mg.PANELIK[3]
    for k, cx in enumerate((mg.MOVES_X - mg.UP_X, mg.MONEY_X - mg.UP_X)):
        fx, fy = cx - fw / 2, cy - (fh - 4) / 2
        pic = sc.place(pic, mg.counter_frame(fw, fh, 2603 + k, rivets=(False, True)), fx, fy)
        icon = cartridge(14, 30) if k == 0 else ma.coin(22, seed=3)
        pic = sc.place(pic, icon, fx + 22 - icon.shape[1] / 2, cy - icon.shape[0] / 2)
    save_png(out("gfx/gui/GnomeGame/panel-up.png"), pic)


def cartridge(w, h, S=4):
    """A brass cartridge standing up, lead nose on top."""
    Wc, Hc = (w + 6) * S, (h + 6) * S
    case = mask(Wc, Hc, rounded_rect(3 * S, 3 * S + h * 0.38 * S, w * S, h * 0.62 * S, 1.5 * S))
    nose = mask(Wc, Hc, lambda c: (c.move_to(3 * S, (3 + h * 0.4) * S),
                                   c.curve_to(3 * S, 3 * S, (3 + w) * S, 3 * S, (3 + w) * S, (3 + h * 0.4) * S),
                                   c.close_path()))
    o = painted(sc.metal_fill(Wc, Hc, 2605, BRASS), case, outline=1.2 * S, shade=0.6, rim_w=S, shadow_a=0.4,
                shadow_r=S, shadow_d=(S, S))
    o = over(o, painted(sc.metal_fill(Wc, Hc, 2606, (0.55, 0.55, 0.6)), nose, outline=1.2 * S, shade=0.6,
                        rim_w=S, shadow_a=0))
    rimm = mask(Wc, Hc, rounded_rect(2 * S, (1 + h) * S, (w + 2) * S, 3 * S, S))
    o = over(o, painted(sc.metal_fill(Wc, Hc, 2607, BRASS_DARK), rimm, outline=S, shade=0.5, rim_w=0, shadow_a=0))
    return downsample(o, S)


FIGHTS = {5: fight_5, 11: fight_11, 19: fight_19, 25: fight_25, 32: fight_32, 39: fight_39, 46: fight_46,
          52: fight_52}

def main():
    global OUT, ONLY
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    for a in sys.argv[1:]:
        if a.startswith("--only="):
            ONLY = {int(x) for x in a.split("=", 1)[1].split(",") if x}
    if len(args) != 1:
        raise SystemExit("usage: gm_fights.py <game_dir> [--only=5,11]")
    OUT = args[0]
    if "--gang" in sys.argv:
        gang_sheet("/tmp/gmart-gang.png")
        return
    if not ONLY:
        panel_up()
    for num, make in FIGHTS.items():
        if ONLY and num not in ONLY:
            continue
        fi = make()
        fi.write()
        if "--preview" in sys.argv:
            fi.preview("/tmp/gmart-fight-%02d.png" % num)


if __name__ == "__main__":
    main()
