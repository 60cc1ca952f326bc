"""Caption banners: the words that fly over the board and the gunfights, and
the two revolvers that spin in beside the win banner.

    /usr/bin/python3 tools/gen/captions.py <game_dir>

The words are part of the pictures (the code shows them by index), lettered
in the game font with the house look: brass or painted fill, dark ink
outline, a lit upper edge and a soft shadow. The pictures are centred by the
code, so each is cropped to its art plus room for the shadow.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kit.cli import generator_args  # noqa: E402
from kit import (  # noqa: E402
    BLACK, BLOOD, BRASS, BRASS_DARK, BRASS_LIGHT, CREAM, INK, LEATHER, LEATHER_DARK,
    LEATHER_LIGHT, PAPER, RUST, RUST_DARK, RUST_LIGHT, SAGE, SAGE_DARK, SAND_DARK, SAND_LIGHT,
    STEEL, STEEL_DARK, STEEL_LIGHT, WHITE, WOOD_DARK, WOOD_GREY, WOOD_LIGHT, blur, circle,
    downsample, empty, gradient, inner_shadow, layer, leather, lighter, mask, mix, noise, over,
    painted, paper, planks, polygon, ramp, rounded_rect, save_png, shift, star_points,
    text_mask, wood,
)
from kit import FONT_TEXT, need_font  # noqa: E402
import numpy as np  # noqa: E402

OUT = None
S = 2          # everything is painted at twice the size and boxed down


def out(rel):
    return os.path.join(OUT, rel)


# ---------------------------------------------------------------- lettering

BRASS_FILL = [(0.0, BRASS_LIGHT), (0.45, mix(BRASS_LIGHT, BRASS, 0.6)), (0.55, BRASS),
              (1.0, BRASS_DARK)]
RUST_FILL = [(0.0, RUST_LIGHT), (0.5, RUST), (1.0, RUST_DARK)]
BLOOD_FILL = [(0.0, mix(BLOOD, CREAM, 0.35)), (0.5, BLOOD), (1.0, mix(BLOOD, BLACK, 0.45))]
SAGE_FILL = [(0.0, lighter(SAGE, 0.55)), (0.5, lighter(SAGE, 0.15)), (1.0, SAGE_DARK)]
CREAM_FILL = [(0.0, (1, 0.98, 0.92)), (0.5, CREAM), (1.0, PAPER)]
GREEN_FILL = [(0.0, (0.78, 0.93, 0.55)), (0.5, (0.36, 0.66, 0.27)), (1.0, (0.16, 0.36, 0.12))]


def lettering(w, h, text, size, fill, cx=None, cy=None, outline=3.0, spacing=0.0,
              shine=True, seed=1):
    """Painted words on a transparent layer of w x h (already at S scale)."""
    font = need_font(FONT_TEXT)
    cx = w / 2 if cx is None else cx
    cy = h / 2 if cy is None else cy
    m = text_mask(w, h, text, font, size, cx, cy, anchor="mm", spacing=spacing)
    ys = np.nonzero(m.max(axis=1) > 0.5)[0]
    top, bot = (ys.min(), ys.max()) if len(ys) else (0, h)
    # the fill runs top to bottom across the letters themselves
    t = np.clip((np.arange(h, dtype=np.float32)[:, None] - top) / max(1, bot - top), 0, 1)
    t = np.broadcast_to(t, (h, w))
    body = ramp(t, fill)
    body = body * (0.9 + 0.2 * noise(w, h, scale=size * 0.12, seed=seed, octaves=3,
                                     aspect=3))[..., None]
    l = painted(np.clip(body, 0, 1), m, outline=outline * S, shade=0.55, bevel_r=size * 0.03,
                rim_w=1.2 * S, rim_a=0.55, shadow_r=3 * S, shadow_d=(2 * S, 3 * S), shadow_a=0.6)
    if shine:
        # a thin bright line across the upper third, as on polished metal
        band = np.exp(-((t - 0.28) / 0.06) ** 2) * m
        l = over(l, layer(WHITE, np.clip(band * 0.35, 0, 1)))
    return l


def crop(l, pad=6):
    """Crops a layer to its visible pixels plus `pad` (final pixels)."""
    a = l[..., 3] > 0.01
    ys, xs = np.nonzero(a)
    p = pad * S
    y0, y1 = max(0, ys.min() - p), min(l.shape[0], ys.max() + 1 + p)
    x0, x1 = max(0, xs.min() - p), min(l.shape[1], xs.max() + 1 + p)
    # keep the art centred on its own box: symmetric crop around the middle
    h, w = l.shape[:2]
    dx = max(w / 2 - x0, x1 - w / 2)
    dy = max(h / 2 - y0, y1 - h / 2)
    x0, x1 = int(max(0, w / 2 - dx)), int(min(w, w / 2 + dx))
    y0, y1 = int(max(0, h / 2 - dy)), int(min(h, h / 2 + dy))
    # whole multiples of S so the box-down is exact
    x1 -= (x1 - x0) % S
    y1 -= (y1 - y0) % S
    return l[y0:y1, x0:x1]


def save(rel, l):
    save_png(out(rel), downsample(l, S))

# ---------------------------------------------------------------- banner shapes


def ribbon(w, h, body_w, body_h, seed, colour, dark, sag=10.0, tail=60.0):
    """A cloth ribbon: a gently arched band with notched tails folded behind."""
    cx, cy = w / 2, h / 2
    bw, bh = body_w, body_h
    x0, x1 = cx - bw / 2, cx + bw / 2
    y0 = cy - bh / 2

    def band(ctx):
        ctx.move_to(x0, y0)
        ctx.curve_to(x0 + bw * 0.33, y0 - sag, x1 - bw * 0.33, y0 - sag, x1, y0)
        ctx.line_to(x1, y0 + bh)
        ctx.curve_to(x1 - bw * 0.33, y0 + bh - sag, x0 + bw * 0.33, y0 + bh - sag, x0, y0 + bh)
        ctx.close_path()

    def tails(ctx):
        for sgn in (-1, 1):
            ex = cx + sgn * bw / 2
            ty = y0 + bh * 0.28
            tx = ex + sgn * tail
            ctx.move_to(ex - sgn * tail * 0.4, ty)
            ctx.line_to(tx, ty)
            ctx.line_to(tx - sgn * tail * 0.35, ty + bh / 2)
            ctx.line_to(tx, ty + bh)
            ctx.line_to(ex - sgn * tail * 0.4, ty + bh)
            ctx.close_path()

    def folds(ctx):
        for sgn in (-1, 1):
            ex = cx + sgn * bw / 2
            ty = y0 + bh * 0.28
            ctx.move_to(ex, y0 + bh)
            ctx.line_to(ex - sgn * tail * 0.4, ty + bh)
            ctx.line_to(ex, ty + bh * 0.6)
            ctx.close_path()

    tex = leather(w, h, seed, colour, dark)
    tm = mask(w, h, tails)
    bm = mask(w, h, band)
    fm = mask(w, h, folds) * (1 - bm)
    l = painted(tex * 0.72, tm, outline=2.5 * S, shade=0.5, rim_w=1.0 * S, rim_a=0.25,
                shadow_r=4 * S, shadow_d=(2 * S, 4 * S), shadow_a=0.5)
    l = over(l, painted(tex * 0.45, fm, outline=2 * S, shade=0.3, rim_w=0, shadow_a=0))
    body = tex * (0.85 + 0.3 * (1 - gradient(w, h, 90)))[..., None]
    l = over(l, painted(np.clip(body, 0, 1), bm, outline=2.5 * S, shade=0.45, rim_w=1.5 * S,
                        rim_a=0.4, shadow_r=4 * S, shadow_d=(2 * S, 4 * S), shadow_a=0.55))
    # stitching along both long edges
    st = np.zeros((h, w), np.float32)
    for off in (7 * S, bh - 7 * S):
        def stitch(ctx, off=off):
            ctx.set_dash([5 * S, 4 * S])
            ctx.move_to(x0 + 8 * S, y0 + off)
            ctx.curve_to(x0 + bw * 0.33, y0 + off - sag, x1 - bw * 0.33, y0 + off - sag,
                         x1 - 8 * S, y0 + off)
        st = np.maximum(st, mask(w, h, stitch, stroke=1.6 * S))
    l = over(l, layer(INK, shift(st, 0, S) * 0.5))
    l = over(l, layer(SAND_LIGHT, st * 0.85))
    return l


def plank(w, h, pw, ph, seed, nails=True):
    """A weathered wooden sign board, hung slightly crooked by nature."""
    x0, y0 = (w - pw) / 2, (h - ph) / 2
    m = mask(w, h, rounded_rect(x0, y0, pw, ph, 6 * S))
    wood_col = planks(w, h, seed, WOOD_LIGHT, WOOD_DARK, n=2, gap=2 * S, grey=WOOD_GREY,
                      weather=0.45, ink=INK)
    l = painted(wood_col, m, outline=2.5 * S, shade=0.5, rim_w=1.5 * S, rim_a=0.35,
                shadow_r=4 * S, shadow_d=(3 * S, 5 * S), shadow_a=0.55)
    l = over(l, inner_shadow(m, radius=6 * S, opacity=0.35))
    if nails:
        for nx in (x0 + 16 * S, x0 + pw - 16 * S):
            for ny in (y0 + 14 * S, y0 + ph - 14 * S):
                nm = mask(w, h, circle(nx, ny, 3.2 * S))
                l = over(l, painted(ramp(gradient(w, h, 60), [(0, STEEL_LIGHT), (1, STEEL_DARK)]),
                                    nm, outline=1 * S, shade=0.6, rim_w=0.8 * S, shadow_r=1 * S,
                                    shadow_d=(S, S), shadow_a=0.4))
    return l


def paper_strip(w, h, pw, ph, seed):
    """A torn strip of wanted-poster paper."""
    rng = np.random.default_rng(seed)
    x0, y0 = (w - pw) / 2, (h - ph) / 2
    pts = []
    n = 28
    for i in range(n + 1):
        pts.append((x0 + pw * i / n, y0 + rng.uniform(-4, 4) * S))
    for i in range(6):
        pts.append((x0 + pw + rng.uniform(-5, 5) * S, y0 + ph * (i + 1) / 7))
    for i in range(n, -1, -1):
        pts.append((x0 + pw * i / n, y0 + ph + rng.uniform(-4, 4) * S))
    for i in range(6, 0, -1):
        pts.append((x0 + rng.uniform(-5, 5) * S, y0 + ph * i / 7))
    m = mask(w, h, polygon(pts))
    col = paper(w, h, seed, PAPER, mix(PAPER, SAND_DARK, 0.6), edge=0.6)
    l = painted(col, m, outline=1.5 * S, shade=0.2, rim_w=0, shadow_r=4 * S,
                shadow_d=(2 * S, 4 * S), shadow_a=0.5)
    return l


def sheriff_star(w, h, cx, cy, r):
    pts = star_points(cx, cy, 6, r, r * 0.55)
    m = mask(w, h, polygon(pts))
    for i in range(6):
        a = math.radians(-90 + i * 60)
        m = np.maximum(m, mask(w, h, circle(cx + r * math.cos(a), cy + r * math.sin(a), r * 0.16)))
    col = ramp(gradient(w, h, 70), [(0, BRASS_LIGHT), (0.5, BRASS), (1, BRASS_DARK)])
    l = painted(col, m, outline=2 * S, shade=0.7, bevel_r=r * 0.12, rim_w=1.2 * S, rim_a=0.6,
                shadow_r=3 * S, shadow_d=(2 * S, 3 * S), shadow_a=0.5)
    inner = mask(w, h, circle(cx, cy, r * 0.3))
    l = over(l, layer(BRASS_DARK, np.clip(inner - mask(w, h, circle(cx, cy, r * 0.24)), 0, 1)))
    return l


def sparkle(w, h, cx, cy, r):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    dx, dy = np.abs(x - cx), np.abs(y - cy)
    a = np.clip(1 - (dx / r + dy / (r * 0.16)), 0, 1) + np.clip(1 - (dy / r + dx / (r * 0.16)), 0, 1)
    a = np.clip(a * 2.5, 0, 1)
    a = np.maximum(a, 0.75 * np.exp(-((dx ** 2 + dy ** 2) / (r * 0.3) ** 2)))
    return layer((1, 0.98, 0.85), np.clip(a, 0, 1))

# ---------------------------------------------------------------- the captions


def letsgo():
    w, h = 600 * S, 190 * S
    l = ribbon(w, h, 440 * S, 104 * S, 31, RUST, RUST_DARK, sag=10 * S, tail=62 * S)
    l = over(l, lettering(w, h, "Let's go!", 84 * S, BRASS_FILL, cy=h / 2 - 6 * S, seed=2))
    save("gfx/captions/Cap-0-Letsgo.png", crop(l))


def word(rel, text, size, fill, w=420, h=130, seed=3):
    W, H = w * S, h * S
    l = lettering(W, H, text, size * S, fill, outline=3.5, seed=seed)
    save(rel, crop(l))


def praise(rel, text, size, fill, seed, stars=0):
    W, H = 300 * S, 110 * S
    l = lettering(W, H, text, size * S, fill, outline=3.0, seed=seed)
    if stars:
        rng = np.random.default_rng(seed)
        ys = np.nonzero(l[..., 3].max(axis=1) > 0.5)[0]
        xs = np.nonzero(l[..., 3].max(axis=0) > 0.5)[0]
        for k in range(stars):
            sx = xs.min() + 6 * S if k % 2 == 0 else xs.max() - 6 * S
            sy = ys.min() + 8 * S + rng.uniform(0, 6) * S if k < 2 else ys.max() - 14 * S
            l = over(l, sparkle(W, H, sx + rng.uniform(-6, 6) * S, sy, (18 + 5 * (k % 2)) * S))
    save(rel, crop(l, pad=4))


def bandits():
    w, h = 560 * S, 170 * S
    l = paper_strip(w, h, 470 * S, 118 * S, 61)
    # two bullet holes in the poster
    for (hx, hy, r) in ((w / 2 + 200 * S, h / 2 - 34 * S, 6 * S), (w / 2 - 208 * S, h / 2 + 30 * S, 5 * S)):
        hm = mask(w, h, circle(hx, hy, r))
        l = over(l, layer(INK, blur(mask(w, h, circle(hx, hy, r * 1.8)), 2 * S) * 0.35))
        l = over(l, layer(mix(INK, BLACK, 0.5), hm))
    l = over(l, lettering(w, h, "Bandits!", 92 * S, BLOOD_FILL, cy=h / 2 - 4 * S, seed=5,
                          shine=False))
    save("gfx/captions/Cap-6-Bandits.png", crop(l))


def cash():
    w, h = 190 * S, 80 * S
    l = lettering(w, h, "+100$", 54 * S, GREEN_FILL, outline=3.0, seed=7)
    save("gfx/captions/Cap-7-Cash.png", crop(l, pad=4))


def cash_down():
    w, h = 130 * S, 76 * S
    # a real minus sign: the font's hyphen reads too short at this size
    l = lettering(w, h, "\u22125$", 50 * S, BLOOD_FILL, outline=3.0, seed=8, shine=False)
    save("gfx/captions/Cap-10-CashDown.png", crop(l, pad=4))


def gunfight_won():
    w, h = 600 * S, 220 * S
    l = ribbon(w, h, 470 * S, 96 * S, 41, LEATHER, LEATHER_DARK, sag=8 * S, tail=56 * S)
    l = over(l, sheriff_star(w, h, w / 2, h / 2 - 62 * S, 32 * S))
    l = over(l, lettering(w, h, "Gunfight won!", 64 * S, BRASS_FILL, cy=h / 2 + 2 * S, seed=9))
    save("gfx/captions/Cap-8-GunFightWin.png", crop(l))


def failed():
    w, h = 560 * S, 180 * S
    l = plank(w, h, 470 * S, 112 * S, 71)
    l = over(l, lettering(w, h, "Level failed", 70 * S, CREAM_FILL, cy=h / 2 - 2 * S, seed=11,
                          shine=False))
    save("gfx/captions/Cap-9-Failed.png", crop(l))

# ---------------------------------------------------------------- revolvers


def revolver():
    """A six-shooter, barrel to the right, its cylinder at (80, 105) of a
    218 x 210 picture: the win banner spins it around that point."""
    W, H = 218 * S, 210 * S
    cx, cy = 80 * S, 105 * S
    s = S

    def P(x, y):
        return (x * s, y * s)

    steel = ramp(gradient(W, H, 90), [(0, STEEL_LIGHT), (0.45, STEEL), (1, STEEL_DARK)])
    steel = steel * (0.92 + 0.16 * noise(W, H, 3 * S, seed=13, octaves=2, aspect=8))[..., None]
    l = empty(W, H)

    # grip: walnut, curving down and back
    grip = mask(W, H, polygon([P(58, 112), P(92, 112), P(84, 140), P(70, 186), P(62, 199),
                               P(36, 199), P(30, 186), P(46, 140)]))
    wood_col = wood(W, H, 17, LEATHER_LIGHT, mix(LEATHER_DARK, BLACK, 0.2), rings=7, aspect=2)
    l = over(l, painted(wood_col, grip, outline=2 * S, shade=0.55, rim_w=1.2 * S, rim_a=0.35,
                        shadow_r=3 * S, shadow_d=(2 * S, 3 * S), shadow_a=0.45))
    # grip screw and brass butt cap
    l = over(l, painted(ramp(gradient(W, H, 60), [(0, BRASS_LIGHT), (1, BRASS_DARK)]),
                        mask(W, H, circle(*P(64, 156), 4.5 * s)), outline=1 * S, shade=0.7,
                        rim_w=1 * S, shadow_a=0))
    cap = mask(W, H, polygon([P(30, 190), P(64, 190), P(62, 200), P(35, 200)]))
    l = over(l, painted(ramp(gradient(W, H, 90), [(0, BRASS_LIGHT), (1, BRASS_DARK)]), cap,
                        outline=1.5 * S, shade=0.6, rim_w=1 * S, shadow_a=0))
    # trigger guard and trigger
    guard = mask(W, H, lambda c: (c.arc(*P(98, 120), 15 * s, 0.1, math.pi * 0.95)),
                 stroke=4.5 * s)
    l = over(l, painted(ramp(gradient(W, H, 90), [(0, BRASS_LIGHT), (1, BRASS_DARK)]), guard,
                        outline=1.5 * S, shade=0.5, rim_w=0.8 * S, shadow_a=0.3))
    trig = mask(W, H, polygon([P(95, 112), P(101, 112), P(97, 130), P(92, 128)]))
    l = over(l, painted(steel, trig, outline=1.2 * S, shade=0.5, rim_w=0, shadow_a=0))
    # frame
    frame = mask(W, H, polygon([P(50, 86), P(122, 86), P(124, 114), P(92, 116), P(58, 116),
                                P(48, 106)]))
    l = over(l, painted(steel, frame, outline=2 * S, shade=0.6, rim_w=1.2 * S, rim_a=0.5,
                        shadow_r=3 * S, shadow_d=(2 * S, 3 * S), shadow_a=0.45))
    # hammer
    def hammer(c):
        c.move_to(*P(50, 90))
        c.line_to(*P(60, 88))
        c.curve_to(*P(58, 80), *P(52, 74), *P(44, 68))
        c.curve_to(*P(40, 66), *P(36, 70), *P(40, 73))
        c.curve_to(*P(46, 78), *P(48, 84), *P(50, 90))
        c.close_path()
    ham = mask(W, H, hammer)
    l = over(l, painted(steel * 0.85, ham, outline=1.8 * S, shade=0.6, rim_w=1 * S, shadow_a=0.3))
    # barrel with the ejector rod beneath and a front sight
    barrel = mask(W, H, rounded_rect(*P(118, 86), 92 * s, 14 * s, 3 * s))
    rod = mask(W, H, rounded_rect(*P(120, 101), 66 * s, 7 * s, 3 * s))
    sight = mask(W, H, polygon([P(200, 86), P(206, 86), P(206, 80), P(202, 80)]))
    l = over(l, painted(steel, np.maximum(rod, sight), outline=1.6 * S, shade=0.6, rim_w=0.8 * S,
                        shadow_r=2 * S, shadow_d=(S, 2 * S), shadow_a=0.4))
    bsteel = ramp(np.clip((np.mgrid[0:H, 0:W][0] - 86 * s) / (14 * s), 0, 1),
                  [(0, STEEL_LIGHT), (0.35, (0.85, 0.87, 0.9)), (0.6, STEEL), (1, STEEL_DARK)])
    l = over(l, painted(bsteel, barrel, outline=2 * S, shade=0.3, rim_w=1 * S, rim_a=0.5,
                        shadow_r=3 * S, shadow_d=(2 * S, 3 * S), shadow_a=0.45))
    # cylinder: the pivot the banner spins it around
    cyl = mask(W, H, rounded_rect(cx - 22 * s, cy - 19 * s, 44 * s, 30 * s, 7 * s))
    csteel = ramp(np.clip((np.mgrid[0:H, 0:W][0] - (cy - 19 * s)) / (30 * s), 0, 1),
                  [(0, STEEL_LIGHT), (0.3, (0.88, 0.9, 0.93)), (0.55, STEEL), (1, STEEL_DARK)])
    l = over(l, painted(csteel, cyl, outline=2 * S, shade=0.5, rim_w=1.2 * S, rim_a=0.6,
                        shadow_r=3 * S, shadow_d=(2 * S, 3 * S), shadow_a=0.5))
    for fy in (-9, 0, 9):
        flute = mask(W, H, rounded_rect(cx - 16 * s, cy + (fy - 2) * s - 4 * s, 32 * s, 3.2 * s,
                                        1.6 * s))
        l = over(l, layer(STEEL_DARK, flute * 0.75))
    # engraved brass ring around the pivot point
    l = over(l, painted(ramp(gradient(W, H, 60), [(0, BRASS_LIGHT), (1, BRASS_DARK)]),
                        mask(W, H, circle(cx, cy - 4 * s, 4 * s)), outline=1 * S, shade=0.7,
                        rim_w=0.8 * S, shadow_a=0))
    return downsample(l, S)


def pistols():
    g = revolver()
    save_png(out("gfx/captions/pistol-1.png"), g)
    save_png(out("gfx/captions/pistol-2.png"), g[:, ::-1].copy())


def main():
    global OUT
    OUT, _, _ = generator_args()
    letsgo()
    word("gfx/captions/Cap-1-Level.png", "Level", 96, BRASS_FILL, seed=3)
    word("gfx/captions/Cap-2-Completed.png", "Completed", 78, BRASS_FILL, seed=4)
    praise("gfx/captions/Cap-3-Good1.png", "Good!", 62, SAGE_FILL, 21, stars=0)
    praise("gfx/captions/Cap-4-Good2.png", "Great!", 62, RUST_FILL, 22, stars=2)
    praise("gfx/captions/Cap-5-Good3.png", "Excellent!", 58, BRASS_FILL, 23, stars=3)
    bandits()
    cash()
    gunfight_won()
    failed()
    cash_down()
    pistols()


if __name__ == "__main__":
    main()
