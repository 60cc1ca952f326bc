"""The match-3 play screen's own pictures: the two sliding panels, the frame
of the move counter, the four tool buttons, the tools as they fly over the
board, the chain arrow, the light sweep and the rifle's bullet holes.

    /usr/bin/python3 tools/gen/maingame_art.py <game_dir>

The code draws numbers and pictures at fixed places, so the panels are
painted around them (screen coordinates, panels fully shown):
- panel-up.png 872 x 88, handle (436, 0), drawn at x 512: spans x 76..948.
  The move count (white, 24 px, no outline) is written centred on x 198 and
  the money on x 826, both with the pen at y 48 (digits about y 50..67), so
  dark plates sit there; labels (text elements, 20 px cream) go on the
  leather strap along the top; the MENU plate (160 x 56) is centred at
  (512, 44) on the middle tab.
- panelik.png 200 x 56, top-left (98, 31): the framed plate the move count
  is written on; the same frame is painted into panel-up round the money.
- panel-down.png 544 x 92, handle (272, 92): x 240..784, y 676..768, a shelf
  with four seats for the tool buttons (BACK_XS below, the same places
  as data/powerups.txt).
- Power-up-back(-grey).png 120 x 84: a tool button; the stock is written
  with its pen at (74, 50) inside it, on a dark disc.
- pu-<tool>[-locked|-over].png 64 x 64: tool pictures, at (8, 10) inside
  their button. power-up-0 / power-up-1 (the flying tomahawk and lamp) are
  the same pictures, so a flight ends exactly over its button.
- power-up-2.png 140 x 140, centred: the rifle, its bore pointing up-right at
  53 degrees with the muzzle at (+29, -53) from the centre (the muzzle puff
  is emitted there); power-up-3.png 128 x 128: the TNT bundle.
- Shot-0..2.png: bullet holes centred on the handles the code sets,
  (65, 63), (57, 56) and (69, 63).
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
    LEATHER_LIGHT, PAPER, RUST, RUST_DARK, RUST_LIGHT, SAND, SAND_DARK, SAND_LIGHT, STEEL,
    STEEL_DARK, STEEL_LIGHT, WHITE, WOOD, WOOD_DARK, WOOD_GREY, WOOD_LIGHT, blur, circle,
    darker, dilate, downsample, erode, gradient, inner_shadow, layer, leather, lighter, mask,
    mix, noise, over, painted, paper, planks, polygon, radial, ramp, rounded_rect, save_png,
    shift, smoothstep, star_points, union, wood,
)
from kit import FONT_TEXT, FONT_TITLE, need_font  # noqa: E402
from kit import mapart as ma  # noqa: E402
from kit import scenery as sc  # noqa: E402
from kit import pieces as pc  # noqa: E402
import numpy as np  # noqa: E402
from PIL import ImageFont  # noqa: E402

OUT = None
S = 4                               # supersampling of the small pictures
DIR = "gfx/gui/MainGame/"           # one folder: the game finds "mainGame/..." in it too

UP_W, UP_H = 872, 88
UP_X = 512 - 436                    # panel-up's left edge on screen
MOVES_X, MONEY_X = 198, 826         # counters centred on these screen x
COUNTER_PEN_Y = 48                  # counters' pen y (top of the ascent)
PANELIK = (98, 31, 200, 56)         # screen x, y (from the panel top), w, h
MENU = (512, 44, 160, 56)           # button centre and plate size

DOWN_W, DOWN_H = 544, 92
DOWN_X, DOWN_Y = 512 - 272, 768 - 92
BACK_W, BACK_H = 120, 84
BACK_Y = 681
BACK_XS = (257, 387, 517, 647)      # 17 px margins, 10 px gaps
TOOL_OFF = (8, 10)                  # tool picture inside its button
COUNT_PEN = (74, 50)                # the stock's pen inside the button
TOOL = 64

TNT_BOX = (5, 7, 59, 61)
DYNAMITE_RED = mix(RUST_LIGHT, (0.86, 0.18, 0.12), 0.6)


def out(rel):
    return os.path.join(OUT, rel)


def digits_box(size, text="0"):
    """(x0, y0, x1, y1) of digits drawn with the pen at (0, 0), as the game
    draws them (the pen's y is the top of the font's ascent)."""
    return ImageFont.truetype(need_font(FONT_TEXT), size).getbbox(text, anchor="la")


def counter_mid_y():
    b = digits_box(24, "0123456789")
    return COUNTER_PEN_Y + (b[1] + b[3]) / 2

# ---------------------------------------------------------------- layer helpers


def greyed(l, dark=0.62, warm=0.12):
    """A locked look: the colours drained to a dim, slightly warm grey."""
    out_ = l.copy()
    lum = (l[..., 0] * 0.3 + l[..., 1] * 0.59 + l[..., 2] * 0.11)[..., None]
    g = lum * dark
    out_[..., :3] = np.clip(g + (np.asarray(mix(SAND_DARK, STEEL, 0.5), np.float32) * dark - g) * warm, 0, 1)
    return out_


def glowing(l, radius=3.5, colour=(1.0, 0.82, 0.38), strength=1.0, lift=0.16):
    """An over look: the picture a little brighter and warmer, in a soft halo."""
    a = l[..., 3]
    h, w = a.shape
    halo = np.clip(blur(dilate(a, radius * 0.6), radius) * 1.6 * strength, 0, 1)
    # fade out toward the picture's border so the halo never ends in a cut
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    edge = np.minimum(np.minimum(x + 0.5, w - 0.5 - x), np.minimum(y + 0.5, h - 0.5 - y))
    halo *= smoothstep(0.0, radius * 0.9, edge)
    g = layer(colour, halo)
    lit = l.copy()
    lit[..., :3] = np.clip(lit[..., :3] * (1 + lift) + np.asarray((0.06, 0.04, 0.0), np.float32) * lift * 4, 0, 1)
    return over(g, lit)


# ---------------------------------------------------------------- tools


def art_box(paint, target, probe=200):
    """The design box that fits a prop painted in a 100 x 100 design square
    (`paint(w, h, box)`) into `target` (x0, y0, x1, y1) of the picture: the
    props reach past their square in different ways, so measure once."""
    l = paint(probe, probe, (50, 50, 150, 150))
    ys, xs = np.nonzero(l[..., 3] > 0.1)
    dx0, dx1, dy0, dy1 = xs.min() - 50, xs.max() + 1 - 50, ys.min() - 50, ys.max() + 1 - 50
    k = min((target[2] - target[0]) / (dx1 - dx0), (target[3] - target[1]) / (dy1 - dy0))
    ox = (target[0] + target[2]) / 2 - k * (dx0 + dx1) / 2
    oy = (target[1] + target[3]) / 2 - k * (dy0 + dy1) / 2
    return (ox, oy, ox + 100 * k, oy + 100 * k)


def tomahawk(w, h, box, seed=0):
    """The throwing axe: a wrapped wooden haft at 45 degrees, the steel head
    at its top with the blade toward the upper left."""
    F = ma.Frame(w, h, box, S)
    a, b = (16, 92), (76, 20)

    def along(u, v):
        return ma._along(a, b, u, v)
    handle = F.mask([a, b], closed=False, stroke=9)
    grain = wood(F.W, F.H, seed + 1, mix(WOOD_LIGHT, LEATHER_LIGHT, 0.5), mix(WOOD, LEATHER, 0.5), rings=3,
                 aspect=0.3)
    layers = [pc.part(grain, handle, S, radius=F.len(4), spec=0.25, edge=0.8)]
    wraps = np.zeros_like(handle)
    for u0 in (8, 15, 22):
        wraps = np.maximum(wraps, F.mask([along(u0, 0), along(u0 + 4.5, 0)], closed=False, stroke=11))
    layers.append(pc.part(mix(LEATHER, RUST_DARK, 0.3), wraps, S, radius=F.len(2), spec=0.2, edge=0.6))
    # a feather tied under the head
    fb = along(70, 5)
    feather = F.mask([fb, along(62, 13), along(50, 19), along(46, 17), along(57, 9)])
    layers.append(pc.part(mix(CREAM, SAND, 0.3), feather, S, radius=F.len(2), spec=0.1, edge=0.6))
    layers.append(layer(mix(RUST, BLOOD, 0.4), F.mask([along(52, 17.5), along(49, 17)], closed=False, stroke=3) *
                        feather))
    E = along(86, 0)
    far = along(300, 0)
    head_uv = [(-6, -12), (6, -12), (8, -4), (7, 9), (13, 27), (14, 34), (6, 38), (-5, 39), (-14, 37), (-18, 31),
               (-8, 9), (-8, -4)]
    head = F.mask([ma._along(E, far, u, v) for (u, v) in head_uv])
    layers.append(pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, head, S, radius=F.len(4), edge=0.9))
    edge_pts = [ma._along(E, far, u, v) for (u, v) in [(13, 31), (6, 36.5), (-5, 37.5), (-15, 34)]]
    layers.append(layer(WHITE, F.mask(edge_pts, closed=False, stroke=2.4) * head * 0.6))
    layers.append(layer(STEEL_DARK, F.circle(*E, 3.0) * 0.9))
    sil = np.maximum.reduce([handle, wraps, head, feather])
    return ma.finish_prop(layers, sil, S, outline=1.6)


def tomahawk_art():
    box = art_box(lambda w, h, b: tomahawk(w, h, b, seed=501), (3, 3, 61, 61))
    return tomahawk(TOOL, TOOL, box, seed=501)


def lamp_art(lit=True):
    box = art_box(lambda w, h, b: ma.lantern(w, h, b, seed=502, lit=False), (8, 2, 56, 62))
    return ma.lantern(TOOL, TOOL, box, seed=502, lit=lit, glow=0.9)


def rifle_parts():
    """The rifle drawn level, pointing +x, in pixels about its pivot (the
    point the game turns it about, under the action): the bore runs 9.2 px
    above the pivot and ends 60 px ahead of it, which puts the muzzle 10 px
    at -120 degrees and then 56 px at -53 degrees from the pivot once the
    gun is turned up by 53 degrees."""
    b = -9.2                    # bore axis
    return dict(
        barrel=[(-6, b - 2.3), (60, b - 2.3), (60, b + 2.1), (-6, b + 2.1)],
        sight=[(55, b - 2.2), (56.5, b - 5.2), (58.5, b - 5.2), (59.5, b - 2.2)],
        tube=[(-6, b + 2.4), (50, b + 2.4), (51, b + 4.2), (50, b + 6.2), (-6, b + 6.2)],
        fore=[(-2, b + 1.2), (30, b + 1.2), (32, b + 3.6), (30, b + 7.8), (-2, b + 8.6)],
        band=[(34, b + 1.6), (38, b + 1.6), (38, b + 6.8), (34, b + 6.8)],
        receiver=[(-24, b - 3.4), (-4, b - 3.4), (-3, b + 9.5), (-8, b + 11.4), (-24, b + 11.4)],
        hammer=[(-25, b - 2.4), (-28, b - 7.4), (-25.5, b - 8.2), (-21, b - 3.4)],
        stock=[(-23, b - 2.6), (-36, b + 0.4), (-64, b + 5.0), (-65, b + 9), (-64, b + 23.5), (-57, b + 23.5),
               (-36, b + 16.4), (-28, b + 13.4), (-22, b + 11.4)],
        butt=[(-65.5, b + 4.4), (-61.5, b + 4.0), (-61.5, b + 23.8), (-65.5, b + 24.2)],
        lever=[(-20, b + 11), (-20.5, b + 17.5), (-14, b + 21), (-6, b + 19.5), (-5, b + 11.5)],
        trigger=[(-13, b + 11), (-12.5, b + 14.5), (-10.5, b + 16)],
    )


def rifle(w, h, pivot, angle, scale, seed=0):
    """The lever-action rifle of the tool, turned `angle` degrees (negative =
    up to the right) about its pivot, which lands on `pivot` (picture px)."""
    W, H = w * S, h * S
    a = math.radians(angle)
    ca, sa = math.cos(a), math.sin(a)

    def T(pts):
        return [((pivot[0] + (x * ca - y * sa) * scale) * S, (pivot[1] + (x * sa + y * ca) * scale) * S)
                for x, y in pts]

    P = rifle_parts()
    k = scale * S

    def M(name):
        return mask(W, H, polygon(T(P[name])))

    def L(name, width):
        return mask(W, H, ma.poly_path(T(P[name]), closed=False), stroke=width * k)

    barrel = np.maximum.reduce([M("barrel"), M("sight"), M("hammer")])
    tube = M("tube")
    fore, band, recv, stock, butt = M("fore"), M("band"), M("receiver"), M("stock"), M("butt")
    lever = np.maximum(L("lever", 2.2), L("trigger", 1.6))
    # grain along the gun: paint it level, then turn it with the gun
    g = wood(W * 2, H * 2, seed + 3, mix(WOOD_LIGHT, LEATHER_LIGHT, 0.55), mix(LEATHER, WOOD_DARK, 0.45),
             rings=9, aspect=3.0)
    g = np.dstack([g, np.ones(g.shape[:2], np.float32)])
    g = ma.rotated(g, angle, W, H, W, H, pivot[0] * S, pivot[1] * S)[..., :3]
    layers = [
        pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, np.maximum(barrel, tube), S, radius=1.6 * k, edge=0.7 * scale),
        pc.part(g, np.maximum(stock, fore), S, radius=4 * k, spec=0.35, edge=0.8 * scale),
        pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, recv, S, radius=3 * k, edge=0.8 * scale),
        pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, band, S, radius=1 * k, edge=0.5 * scale),
        pc.part(mix(LEATHER_DARK, INK, 0.4), butt, S, radius=1 * k, spec=0.2, edge=0.5 * scale),
        pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, lever, S, radius=0.8 * k, edge=0.5 * scale),
    ]
    # a screw head on the brass side plate
    sx, sy = T([(-14, -4)])[0]
    layers.append(layer(BRASS_DARK, mask(W, H, circle(sx, sy, 1.3 * k)) * 0.9))
    sil = np.maximum.reduce([barrel, tube, fore, band, recv, stock, butt, lever])
    return ma.finish_prop(layers, sil, S, outline=max(1.0, 1.6 * scale))


def rifle_flying():
    """140 x 140, centred on the pivot; bore at -53 degrees, the muzzle 10 px
    at -120 degrees then 56 px at -53 degrees from the centre: (+29, -53)."""
    return rifle(140, 140, (70, 70), -53.0, 1.0, seed=510)


def rifle_button():
    # flatter than in flight so it fills the square button
    return rifle(TOOL, TOOL, (34.5, 30.5), -40.0, 0.52, seed=511)


def rope_band(F, x0, x1, y, width, seed):
    """A rope lashing across the sticks: twisted strands."""
    m = F.mask([(x0, y), (x1, y)], closed=False, stroke=width)
    yy, xx = np.mgrid[0:F.H, 0:F.W].astype(np.float32)
    twist = 0.5 + 0.5 * np.sin((xx + yy * 0.9) / F.len(width * 0.55) * math.pi)
    col = ramp(twist, [(0, mix(SAND_DARK, LEATHER, 0.45)), (1, mix(SAND_LIGHT, SAND, 0.4))])
    return pc.part(col, m, S, radius=F.len(width * 0.45), spec=0.15, edge=0.6), m


def tnt_bundle(w, h, box, seed=0, spark=True):
    """Five sticks of dynamite lashed with rope, a paper TNT label, one long
    fuse with a spark. Drawn in the 100 x 100 design square of `box`."""
    F = ma.Frame(w, h, box, S)
    layers, sil = [], np.zeros((F.H, F.W), np.float32)
    paperc = paper(F.W, F.H, seed, mix(PAPER, CREAM, 0.4), dark=SAND, edge=0.2)

    def stick(x, top, bottom, tone):
        m = F.rrect(x - 10, top, 20, bottom - top, 5)
        col = ramp(noise(F.W, F.H, F.len(6), seed=seed + int(x), octaves=3, aspect=0.3),
                   [(0, darker(DYNAMITE_RED, 0.15 + tone)), (1, lighter(DYNAMITE_RED, 0.08) if not tone else
                                                          darker(DYNAMITE_RED, tone))])
        l = pc.part(col, m, S, radius=F.len(7), spec=0.3, edge=0.7)
        # the cut end of the wrapper: a paler cap ring at the top
        cap = F.rrect(x - 10, top, 20, 6, 5) * m
        l = over(l, layer(mix(darker(DYNAMITE_RED, 0.3), INK, 0.2), cap * 0.55))
        return l, m

    back = [(30, 24, 92), (50, 20, 90), (70, 24, 92)]
    front = [(40, 30, 97), (60, 30, 97)]
    for x, t, b in back:
        l, m = stick(x, t, b, 0.18)
        layers.append(l)
        sil = np.maximum(sil, m)
    # fuses of the back row, cut short, and the long one from the middle
    for x, t, _ in back:
        if x == 50:
            continue
        f = F.mask([(x, t + 2), (x + 1.5, t - 5)], closed=False, stroke=2.4)
        layers.append(layer(mix(INK, SAND_DARK, 0.35), f))
        sil = np.maximum(sil, f)
    for x, t, b in front:
        l, m = stick(x, t, b, 0.0)
        layers.append(l)
        sil = np.maximum(sil, m)
    fuse_pts = ma.smooth_curve([(50, 21), (51, 12), (57, 6), (66, 6), (72, 2)], step=0.6)
    fuse = F.mask(fuse_pts, closed=False, stroke=2.6)
    layers.insert(3, layer(mix(INK, SAND_DARK, 0.35), fuse))
    sil = np.maximum(sil, fuse)
    # two lashings
    for y, sd in ((46, 1), (80, 2)):
        l, m = rope_band(F, 17, 83, y, 6.5, seed + sd)
        layers.append(l)
        sil = np.maximum(sil, m)
    # the label across the front pair
    lab = F.mask([(27, 54), (73, 54), (74, 72), (26, 72)])
    layers.append(pc.part(paperc, lab, S, radius=F.len(2), spec=0.05, ambient=0.85, diffuse=0.25, edge=0.6))
    from PIL import Image, ImageDraw
    f = ImageFont.truetype(need_font(FONT_TITLE), int(F.len(16)))
    im = Image.new("L", (F.W, F.H), 0)
    X, Y = F.p(50, 63.5)
    ImageDraw.Draw(im).text((X, Y), "TNT", font=f, fill=255, anchor="mm")
    lt = np.asarray(im, np.float32) / 255.0
    layers.append(layer(mix(BLOOD, INK, 0.2), lt * lab * 0.95))
    sil = np.maximum(sil, lab)
    pic = ma.finish_prop(layers, sil, S, outline=1.6)
    if spark:
        pic = over(pic, spark_layer(w, h, F, 73, 1.5, 7))
    return pic


def spark_layer(w, h, F, x, y, r):
    """A fuse spark: a hot core, a warm glow and a few short rays."""
    cx, cy = F.p(x, y)
    cx, cy, rr = cx / S, cy / S, F.len(r) / S
    sk = ma.Sketch(w, h, 4)
    rng = np.random.default_rng(7)
    for k in range(9):
        a = 2 * math.pi * k / 9 + rng.uniform(-0.2, 0.2)
        ln = rr * rng.uniform(0.9, 1.6)
        sk.line([(cx + math.cos(a) * rr * 0.3, cy + math.sin(a) * rr * 0.3),
                 (cx + math.cos(a) * ln, cy + math.sin(a) * ln)], max(0.7, rr * 0.13), (1, 0.86, 0.45), 0.9)
    sk.dot(cx, cy, rr * 0.42, (1, 0.98, 0.85), 1.0)
    g = layer((1.0, 0.72, 0.3), np.clip(1 - radial(w, h, cx, cy, rr * 1.5), 0, 1) ** 1.5 * 0.85)
    return over(g, sk.layer())


def tools():
    axe = tomahawk_art()
    lamp, lamp_off = lamp_art(True), lamp_art(False)
    rifle_b = rifle_button()
    tnt_b = tnt_bundle(TOOL, TOOL, TNT_BOX, seed=520)
    for name, pic, locked in (("axe", axe, axe), ("lamp", lamp, lamp_off), ("rifle", rifle_b, rifle_b),
                              ("tnt", tnt_b, tnt_bundle(TOOL, TOOL, TNT_BOX, seed=520, spark=False))):
        save_png(out(DIR + "pu-%s.png" % name), pic)
        save_png(out(DIR + "pu-%s-locked.png" % name), greyed(locked))
        save_png(out(DIR + "pu-%s-over.png" % name), glowing(pic))
    # the flying tools: the tomahawk and lamp fly home onto their buttons,
    # so they are the very same pictures
    save_png(out(DIR + "power-up-0.png"), axe)
    save_png(out(DIR + "power-up-1.png"), lamp)
    save_png(out(DIR + "power-up-2.png"), rifle_flying())
    save_png(out(DIR + "power-up-3.png"), tnt_bundle(128, 128, (10, 14, 118, 124), seed=530))

# ---------------------------------------------------------------- board overlays


def arrow():
    """The chain link arrow, pointing +x: a bright brass arrow with a dark
    edge and a soft dark halo, so it reads over every piece."""
    w, h = 40, 24
    W, H = w * S, h * S
    pts = [(3, 8.6), (21, 8.6), (21, 3.2), (37.5, 12), (21, 20.8), (21, 15.4), (3, 15.4), (6, 12)]
    m = mask(W, H, polygon([(x * S, y * S) for x, y in pts]))
    col = ramp(gradient(W, H, 90), [(0, lighter(BRASS_LIGHT, 0.55)), (0.5, BRASS_LIGHT), (1, BRASS)])
    body = pc.part(col, m, S, radius=2.2 * S, ambient=0.75, diffuse=0.45, spec=0.6, edge=0, rim_a=0.5)
    ol = dilate(m, 1.6 * S)
    halo = layer(INK, np.clip(blur(dilate(m, 2.6 * S), 1.6 * S) * 0.55, 0, 1))
    pic = over(over(halo, layer(INK, ol)), body)
    return downsample(pic, S)


def light():
    """White light, soft to the edge: the sweep adds it over the cells."""
    w = 96
    d = radial(w, w, r=w / 2 - 1)
    a = np.clip(1 - d, 0, 1)
    a = a * a * (3 - 2 * a)
    a = np.clip(a ** 1.3 * 1.05, 0, 1)
    return layer(WHITE, a.astype(np.float32))


def bullet_hole(w, h, cx, cy, r, seed, reach):
    """A bullet hole punched through planking: a dark hole in a torn collar
    of raw wood, slivers sprung out mostly along the grain, cracks running
    off from it and a smudge of powder."""
    rng = np.random.default_rng(seed)
    W, H = w * S, h * S
    C = (cx * S, cy * S)
    smudge = np.clip(1 - radial(W, H, C[0], C[1], reach * 0.45 * S), 0, 1) ** 1.8
    smudge *= 0.5 + 0.5 * noise(W, H, 5 * S, seed=seed, octaves=3)
    pic = downsample(layer(mix(INK, BLACK, 0.4), np.clip(smudge * 0.55, 0, 1)), S)
    # cracks: the long ones follow the grain (x), short ones cross it
    sk = ma.Sketch(w, h, 4)
    crack = mix(INK, BLACK, 0.35)
    for k in range(8):
        along = k < 4
        a = ((0 if k % 2 == 0 else math.pi) + rng.uniform(-0.3, 0.3)) if along else rng.uniform(0, 2 * math.pi)
        ln = reach * (rng.uniform(0.7, 0.95) if along else rng.uniform(0.25, 0.45))
        x, y = cx + math.cos(a) * r * 1.2, cy + math.sin(a) * r * 1.2
        pts = [(x, y)]
        for i in range(7):
            a += rng.uniform(-0.3, 0.3) - (math.sin(a) * 0.25 if along else 0)
            x += math.cos(a) * ln / 7
            y += math.sin(a) * ln / 7
            pts.append((x, y))
        for i in range(1, len(pts)):
            t = i / len(pts)
            sk.line([pts[i - 1], pts[i]], 1.7 * (1 - t) + 0.35, crack, 0.8)
        if along:
            bx, by = pts[int(rng.integers(2, 5))]
            ba = a + rng.choice([-1, 1]) * rng.uniform(0.5, 1.0)
            sk.line([(bx, by), (bx + math.cos(ba) * ln * 0.25, by + math.sin(ba) * ln * 0.25)], 0.7, crack, 0.6)
    pic = over(pic, sk.layer())
    raw = ramp(noise(W, H, 1.5 * S, seed=seed + 1, octaves=2, aspect=5),
               [(0, mix(WOOD_LIGHT, SAND, 0.35)), (1, mix(SAND_LIGHT, CREAM, 0.3))])
    # slivers: thin spikes from the collar, a few bent, most along the grain
    slivers = np.zeros((H, W), np.float32)
    for k in range(9):
        if k < 6:
            a = (0 if k % 2 == 0 else math.pi) + rng.uniform(-0.55, 0.55)
        else:
            a = rng.uniform(0, 2 * math.pi)
        ln = r * rng.uniform(1.3, 2.6) if k < 6 else r * rng.uniform(0.8, 1.3)
        base = r * 1.25
        half = rng.uniform(1.2, 2.4)
        nx, ny = -math.sin(a), math.cos(a)
        bx, by = cx + math.cos(a) * base, cy + math.sin(a) * base
        bend = rng.uniform(-0.35, 0.35)
        mx, my = bx + math.cos(a) * ln * 0.55, by + math.sin(a) * ln * 0.55
        tx, ty = mx + math.cos(a + bend) * ln * 0.45, my + math.sin(a + bend) * ln * 0.45
        pts = [(bx + nx * half, by + ny * half), (mx + nx * half * 0.5, my + ny * half * 0.5), (tx, ty),
               (mx - nx * half * 0.45, my - ny * half * 0.45), (bx - nx * half, by - ny * half)]
        slivers = np.maximum(slivers, mask(W, H, polygon([(px * S, py * S) for px, py in pts])))
    # the torn collar round the hole
    pts = []
    n = 44
    for k in range(n):
        a = 2 * math.pi * k / n
        rr = r * (1.3 + 0.35 * rng.random() + (0.3 * rng.random() if k % 3 == 0 else 0))
        pts.append((C[0] + math.cos(a) * rr * S, C[1] + math.sin(a) * rr * 0.9 * S))
    collar = mask(W, H, polygon(pts))
    torn = np.maximum(collar, slivers)
    wood_l = pc.part(raw, torn, S, radius=1.5 * S, spec=0.1, edge=0, ambient=0.72, diffuse=0.4)
    wood_l = over(wood_l, inner_shadow(collar, radius=1.5 * S, opacity=0.35, dx=0, dy=0))
    wood_l, sh = pc.finish([wood_l], torn, S, outline=0.8, dx=1.2, dy=1.6, radius=1.4, opacity=0.55)
    pic = over(pic, downsample(over(sh, wood_l), S))
    # the hole: a dark irregular disc, its far wall catching a little light
    hp = []
    for k in range(16):
        a = 2 * math.pi * k / 16
        rr = r * rng.uniform(0.85, 1.05)
        hp.append((C[0] + math.cos(a) * rr * S, C[1] + math.sin(a) * rr * S))
    hm = mask(W, H, polygon(hp))
    depth = ramp(radial(W, H, C[0] + 0.25 * r * S, C[1] + 0.3 * r * S, r * S),
                 [(0, (0.02, 0.01, 0.01)), (0.7, (0.08, 0.04, 0.03)), (1, (0.3, 0.18, 0.11))])
    hole = layer(depth, hm)
    lip = np.clip(hm - shift(hm, -int(1.2 * S), -int(1.5 * S)), 0, 1) * hm
    hole = over(hole, layer(mix(WOOD_LIGHT, SAND_LIGHT, 0.4), blur(lip, 0.5 * S) * 0.55))
    hole = over(layer(mix(INK, BLACK, 0.3), dilate(hm, 1.0 * S)), hole)
    return over(pic, downsample(hole, S))


def shots():
    for k, (w, h, cx, cy, r, reach) in enumerate(((130, 126, 65, 63, 11.0, 60), (114, 112, 57, 56, 10.0, 54),
                                                  (138, 126, 69, 63, 12.0, 66))):
        pic = bullet_hole(w, h, cx, cy, r, 600 + 17 * k, reach)
        save_png(out("gfx/Shot-%d.png" % k), pic)


# ---------------------------------------------------------------- panels

P2 = 2          # the panels are painted at 2x


def cubic(p0, c1, c2, p1, n=16):
    return [tuple((1 - t) ** 3 * p0[i] + 3 * (1 - t) ** 2 * t * c1[i] + 3 * (1 - t) * t * t * c2[i] + t ** 3 * p1[i]
                  for i in (0, 1)) for t in (k / n for k in range(1, n + 1))]


def s_curve(p0, p1, n=16):
    """A step between two levels with level tangents at both ends."""
    dx = p1[0] - p0[0]
    return cubic(p0, (p0[0] + dx * 0.55, p0[1]), (p1[0] - dx * 0.55, p1[1]), p1, n)


def counter_frame(w, h, seed, rivets=(True, True)):
    """The framed dark plate a counter is written on: a brass bezel round a
    near-black leather plate, a rivet at each end. 200 x 56 as panelik."""
    W, H = w * S, h * S
    outer = mask(W, H, rounded_rect(3 * S, 2 * S, (w - 6) * S, (h - 6) * S, 13 * S))
    inner = mask(W, H, rounded_rect(9 * S, 8 * S, (w - 18) * S, (h - 18) * S, 8 * S))
    bez = pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, outer, S, radius=3.5 * S, edge=0, rim_a=0.35)
    # a fine engraved line round the bezel
    line = mask(W, H, rounded_rect(5.6 * S, 4.6 * S, (w - 11.2) * S, (h - 11.2) * S, 11 * S), stroke=0.6 * S)
    bez = over(bez, layer(BRASS_DARK, line * 0.7))
    col = leather(W, H, seed, mix(LEATHER_DARK, INK, 0.45), mix(INK, BLACK, 0.55))
    plate = pc.part(col, inner, S, radius=2 * S, spec=0.08, edge=0.8, ambient=0.75, diffuse=0.3, rim_a=0)
    plate = over(plate, inner_shadow(inner, radius=3 * S, opacity=0.75, dx=S, dy=2 * S, colour=BLACK))
    l = over(bez, plate)
    for on, x in zip(rivets, (15, w - 15)):
        if on:
            m = mask(W, H, circle(x * S, (h - 4) / 2 * S, 2.6 * S))
            l = over(l, pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, m, S, radius=1.2 * S, edge=0.6, rim_a=0.3))
    pic, sh = pc.finish([l], outer, S, outline=1.3, dx=1.2, dy=2.2, radius=1.8, opacity=0.6)
    return downsample(over(sh, pic), S)


def panelik():
    save_png(out(DIR + "panelik.png"), counter_frame(PANELIK[2], PANELIK[3], 701))


def stitch_line(sk, pts, colour=SAND, alpha=0.8, closed=False):
    sk.line(pts, 1.1, colour, alpha, closed=closed, dash=[4.0, 3.0])


def panel_up():
    w, h = UP_W, UP_H
    W, H = w * P2, h * P2
    bot, mid, tab = 85, 61, 80
    left = [(2, -20), (2, bot - 12)] + cubic((2, bot - 12), (2, bot - 4), (6, bot), (14, bot)) + \
        [(232, bot)] + s_curve((232, bot), (266, mid)) + [(318, mid)] + s_curve((318, mid), (346, tab)) + \
        [(436, tab)]
    prof = left + [(w - x, y) for x, y in reversed(left[:-1])]
    body = mask(W, H, polygon([(x * P2, y * P2) for x, y in prof]))
    col = planks(W, H, 1601, mix(WOOD, WOOD_LIGHT, 0.55), WOOD_DARK, n=3, gap=3, grey=WOOD_GREY, weather=0.2)
    pic = painted(col, body, outline=3, shade=0.5, rim_w=2.5, rim_a=0.35, shadow_r=5, shadow_d=(0, 4),
                  shadow_a=0.6)
    # a carved groove following the lower edge
    e = erode(body, 7 * P2)
    groove = np.clip(e - erode(e, 1.4 * P2), 0, 1)
    groove[: 30 * P2] = 0
    pic = over(pic, layer(INK, groove * 0.55))
    pic = over(pic, layer(lighter(WOOD_LIGHT, 0.2), shift(groove, P2, P2) * 0.25))
    # the leather strap across the top (labels) and the tab behind MENU
    strap = mask(W, H, union(rounded_rect(8 * P2, -10 * P2, (w - 16) * P2, 39 * P2, 8 * P2),
                             rounded_rect(340 * P2, 0, (w - 680) * P2, (tab - 5) * P2, 12 * P2)))
    lcol = leather(W, H, 1602, mix(LEATHER_DARK, LEATHER, 0.3), mix(LEATHER_DARK, BLACK, 0.35))
    pic = over(pic, painted(lcol, strap, outline=2.5, shade=0.35, rim_w=1.5, rim_a=0.3, shadow_r=4,
                            shadow_d=(0, 3), shadow_a=0.55))
    pic = downsample(pic, P2)
    sk = ma.Sketch(w, h, 2)
    stitch_line(sk, [(14, 4.5), (w - 14, 4.5)])
    stitch_line(sk, [(14, 24.5)] + [(336 - 4, 24.5)] + ma.smooth_curve([(344, 25), (345, 40), (346, tab - 10),
                                                                         (356, tab - 9)], 1.0) +
                [(w - 356, tab - 9)] + ma.smooth_curve([(w - 356, tab - 9), (w - 346, tab - 10),
                                                        (w - 345, 40), (w - 344, 25)], 1.0)[1:] +
                [(w - 336 + 4, 24.5), (w - 14, 24.5)])
    pic = over(pic, sk.layer())
    # brass tacks on the strap ends and the plank ends
    tack = ma.brass_tack(7)
    th, tw = tack.shape[:2]
    for x, y in ((20, 14.5), (w - 20, 14.5), (14, 48), (14, 72), (w - 14, 48), (w - 14, 72), (292, 44),
                 (w - 292, 44)):
        pic = sc.place(pic, tack, x - tw / 2, y - th / 2)
    # under the move counter's frame: a star burned into the wood (shows on
    # the level that counts no moves, where that frame is not drawn)
    mx = MOVES_X - UP_X
    cy = counter_mid_y()
    st = ma.Sketch(w, h, 4)
    spts = star_points(mx, cy, 5, 17, 7)
    st.fill(spts, mix(WOOD_DARK, INK, 0.5), 0.45)
    st.line(spts, 1.0, INK, 0.5, closed=True)
    st.ring(mx, cy, 21, 1.2, mix(WOOD_DARK, INK, 0.5), 0.45)
    pic = over(pic, st.layer())
    # the money: the same frame as the moves', a coin at its left
    fx = MONEY_X - UP_X - PANELIK[2] / 2
    fy = cy - (PANELIK[3] - 4) / 2
    pic = sc.place(pic, counter_frame(PANELIK[2], PANELIK[3], 702, rivets=(False, True)), fx, fy)
    c = ma.coin(22, seed=3)
    pic = sc.place(pic, c, fx + 22 - c.shape[1] / 2, cy - c.shape[0] / 2)
    save_png(out(DIR + "panel-up.png"), pic)


def panel_down():
    w, h = DOWN_W, DOWN_H
    W, H = w * P2, h * P2
    body = mask(W, H, rounded_rect(2 * P2, 1 * P2, (w - 4) * P2, (h + 20) * P2, 12 * P2))
    col = planks(W, H, 1701, mix(WOOD, WOOD_LIGHT, 0.5), WOOD_DARK, n=3, gap=3, grey=WOOD_GREY, weather=0.2)
    pic = painted(col, body, outline=3, shade=0.5, rim_w=2.5, rim_a=0.35, shadow_r=5, shadow_d=(0, -3),
                  shadow_a=0.5)
    # a seat for every button, cut a little larger than it
    for bx in BACK_XS:
        x, y = bx - DOWN_X - 3, BACK_Y - DOWN_Y - 3
        seat = mask(W, H, rounded_rect(x * P2, y * P2, (BACK_W + 6) * P2, (BACK_H + 8) * P2, 12 * P2))
        pic = over(pic, layer(mix(WOOD_DARK, INK, 0.5), seat * 0.85))
        pic = over(pic, inner_shadow(seat, radius=3 * P2, opacity=0.8, dx=P2, dy=2 * P2, colour=BLACK))
    pic = downsample(pic, P2)
    # iron straps down the sides and between the seats, with rivets
    sk = ma.Sketch(w, h, 2)
    xs = [BACK_XS[0] - DOWN_X - 10] + [BACK_XS[i] - DOWN_X + BACK_W + 5 for i in range(3)] + \
        [BACK_XS[3] - DOWN_X + BACK_W + 10]
    for x in xs:
        sk.line([(x, 3), (x, h)], 5.0, mix(STEEL_DARK, INK, 0.3), 0.95)
        sk.line([(x - 1.2, 3), (x - 1.2, h)], 1.0, STEEL, 0.6)
    pic = over(pic, sk.layer())
    tack = ma.brass_tack(6)
    th, tw = tack.shape[:2]
    for x in xs:
        for y in (14, 46, 78):
            pic = sc.place(pic, tack, x - tw / 2, y - th / 2)
    save_png(out(DIR + "panel-down.png"), pic)


def count_disc(w, h, cx, cy, r):
    """A dark iron disc with a brass ring, under a white count."""
    W, H = w * S, h * S
    m = mask(W, H, circle(cx * S, cy * S, r * S))
    iron = pc.part(mix(STEEL_DARK, INK, 0.55), m, S, radius=3 * S, spec=0.35, edge=0)
    ring = mask(W, H, circle(cx * S, cy * S, (r - 1.4) * S), stroke=2.6 * S)
    iron = over(iron, pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, ring * m, S, radius=S, edge=0, rim_a=0.2))
    inner = mask(W, H, circle(cx * S, cy * S, (r - 3) * S))
    iron = over(iron, inner_shadow(inner, radius=2 * S, opacity=0.6, dx=S, dy=S, colour=BLACK))
    pic, sh = pc.finish([iron], m, S, outline=1.2, dx=1, dy=1.5, radius=1.2, opacity=0.5)
    return downsample(over(sh, pic), S)


def button_back():
    """A tool button: a light board plaque in a brass rim with a soft hollow
    where the tool sits and the dark stock disc at the lower right."""
    w, h = BACK_W, BACK_H
    W, H = w * S, h * S
    m = mask(W, H, rounded_rect(2 * S, 2 * S, (w - 5) * S, (h - 6) * S, 11 * S))
    col = np.zeros((H, W, 3), np.float32)
    edges = np.linspace(0, W, 5).astype(int)        # vertical boards
    for i in range(4):
        g = wood(H, edges[i + 1] - edges[i], 1801 + i, mix(SAND_LIGHT, WOOD_LIGHT, 0.45),
                 mix(WOOD_LIGHT, WOOD, 0.5), rings=2, aspect=8.0)
        col[:, edges[i]:edges[i + 1]] = np.transpose(g, (1, 0, 2))
    l = pc.part(col, m, S, radius=4 * S, spec=0.12, edge=0, ambient=0.8, diffuse=0.35)
    for e in edges[1:4]:
        seam = np.zeros((H, W), np.float32)
        seam[:, e - S // 2:e + S // 2] = 1
        l = over(l, layer(WOOD_DARK, seam * m * 0.7))
    tx, ty = TOOL_OFF[0] + TOOL / 2, TOOL_OFF[1] + TOOL / 2
    hollow = np.clip(1 - radial(W, H, tx * S, ty * S, 31 * S), 0, 1) ** 0.8
    l = over(l, layer(mix(WOOD, LEATHER, 0.4), hollow * m * 0.45))
    ring = mask(W, H, rounded_rect(3.2 * S, 3.2 * S, (w - 7.4) * S, (h - 8.4) * S, 10 * S), stroke=2.6 * S)
    l = over(l, pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, ring * m, S, radius=S, edge=0, rim_a=0.25))
    l = over(l, inner_shadow(erode(m, 3 * S), radius=2.5 * S, opacity=0.45, dx=S, dy=S))
    pic, sh = pc.finish([l], m, S, outline=1.4, dx=1.2, dy=2, radius=1.6, opacity=0.55)
    pic = downsample(over(sh, pic), S)
    for x, y in ((10, 9), (w - 12, 9), (10, h - 13)):
        t = ma.brass_tack(5)
        pic = sc.place(pic, t, x - t.shape[1] / 2, y - t.shape[0] / 2)
    b1, b2 = digits_box(24, "0"), digits_box(24, "00")
    cx = COUNT_PEN[0] + (b1[2] + b2[2]) / 4 + 1.5
    cy = COUNT_PEN[1] + (b1[1] + b1[3]) / 2 + 0.5
    pic = over(pic, count_disc(w, h, cx, cy, 19.5))
    save_png(out(DIR + "Power-up-back.png"), pic)
    save_png(out(DIR + "Power-up-back-grey.png"), greyed(pic, dark=0.7, warm=0.2))


def main():
    global OUT
    OUT, _, _ = generator_args()
    panel_up()
    panel_down()
    panelik()
    button_back()
    tools()
    save_png(out(DIR + "arrow.png"), arrow())
    save_png(out(DIR + "light.png"), light())
    shots()


if __name__ == "__main__":
    main()
