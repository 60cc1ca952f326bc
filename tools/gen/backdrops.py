"""The six story backdrops behind the match-3 board, and the drifting
pictures the backdrops animate: sky clouds, dust clouds and a water drop.

    /usr/bin/python3 tools/gen/backdrops.py <game_dir>

Each backdrop is two 1366 x 768 pictures drawn centred: the back (JPEG: sky,
distance and street) and the foreground (PNG: the near things at the edges,
transparent in the middle where the board sits). The centre 1024 is what a
4:3 screen shows; the 171 pixels at each side show on wide screens. The
board covers roughly x 395..971, y 96..672 of the picture, so the story of
each place is told at the sides, the sky and the bottom corners.

Picture coordinates that the game code relies on:
- forest: the waterfall falls from x 218..264, y 166..232 to x 265..320,
  y 404..456; the chimney top is at (845, 475);
- train: the back tiles seamlessly left to right, and the foreground frame
  hides 8 pixels at the top and bottom (the carriage jolts the view).
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kit.cli import generator_args  # noqa: E402
from kit import (  # noqa: E402
    BRASS, INK, SAGE, SAND, STEEL_DARK, WHITE, WOOD, WOOD_DARK, WOOD_GREY, WOOD_LIGHT, blur,
    circle, darker, dilate, downsample, empty, gradient, layer, leather, lighter, mask, noise,
    over, planks, polygon, radial, ramp, rounded_rect, save_jpg, save_png, shift, smoothstep,
    union, wood,
)
from kit import FONT_TITLE, need_font  # noqa: E402
from kit import scenery as sc  # noqa: E402
import numpy as np  # noqa: E402

OUT = None
W, H = 1366, 768
SUNSET_LIGHT = (0.6, -0.75)    # a low sun on the right
ONLY = None                    # set by --only for quick trials


def out(rel):
    return os.path.join(OUT, rel)


def put(dst, piece, x, y, opacity=1.0):
    """Places a (layer, pad) piece so that its art's top-left is at (x, y)."""
    l, p = piece
    return sc.place(dst, l, x - p, y - p, opacity)


def put_bottom(dst, piece, x, yb, opacity=1.0):
    """Places a piece by its bottom-left art corner (standing on yb)."""
    l, p = piece
    h = l.shape[0] - 2 * p
    return sc.place(dst, l, x - p, yb - h - p, opacity)


def hazed(piece, t, colour):
    l, p = piece
    return sc.haze(l, t, colour), p


def save_pair(name, back, front):
    save_jpg(out("gfx/backgrounds/%s-0.jpg" % name), back, quality=90)
    save_png(out("gfx/backgrounds/%s-1.png" % name), front)

# ---------------------------------------------------------------- effect pictures


def cloud_picture(seed, w=256, h=128, lit=WHITE, shade=(0.8, 0.83, 0.9), lumps=6, round_=False):
    """A soft cumulus puff, white on top and a little greyer underneath, its
    edge fading to nothing so it can be scaled up three times."""
    rng = np.random.default_rng(seed)
    N = 2
    ww, hh = w * N, h * N
    y, x = np.mgrid[0:hh, 0:ww].astype(np.float32)
    d = np.zeros((hh, ww), np.float32)
    for k in range(lumps):
        if round_:
            a = 2 * math.pi * k / lumps + rng.uniform(-0.3, 0.3)
            cx, cy = ww / 2 + math.cos(a) * ww * 0.16, hh / 2 + math.sin(a) * hh * 0.16
            r = rng.uniform(0.16, 0.24) * ww
        else:
            cx = ww * (0.2 + 0.6 * k / max(1, lumps - 1)) + rng.uniform(-8, 8) * N
            r = hh * rng.uniform(0.3, 0.42) * (1.2 - abs(k / max(1, lumps - 1) - 0.5))
            cy = hh * 0.66 - r * 0.4
        d = np.maximum(d, smoothstep(r, r * 0.35, np.hypot(x - cx, (y - cy) * (1.0 if round_ else 1.1))))
    if round_:
        d = np.maximum(d, smoothstep(ww * 0.26, ww * 0.08, np.hypot(x - ww / 2, y - hh / 2)))
    else:
        d *= smoothstep(hh * 0.9, hh * 0.74, y)   # flat-ish underside
    d = blur(d, 4 * N)
    nz = noise(ww, hh, scale=16 * N, seed=seed + 1, octaves=4)
    a = np.clip(d * (0.75 + 0.5 * nz) * 1.25 - 0.08, 0, 1)
    # never a hard border at the picture edge
    a *= smoothstep(0.5, 0.44, np.maximum(np.abs(x / ww - 0.5), np.abs(y / hh - 0.5)))
    thick = blur(d, 10 * N)
    litness = np.clip(0.6 + (thick - shift(thick, 0, 14 * N)) * 1.6 + 0.15 * (nz - 0.5), 0, 1)
    col = ramp(litness, [(0, shade), (1, lit)])
    return downsample(np.dstack([col, a]).astype(np.float32), N)


def water_picture():
    """A falling drop: a short bright streak, soft at both ends."""
    w, h = 10, 28
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    cx, cy = (w - 1) / 2, (h - 1) / 2
    v = np.abs(y - cy) / (h / 2)
    a = np.exp(-((x - cx) / (1.4 + 1.6 * (1 - v))) ** 2) * smoothstep(1.0, 0.35, v)
    a = np.clip(a * 1.15, 0, 1)
    col = np.ones((h, w, 3), np.float32)
    col[..., 0] *= 0.93
    return np.dstack([col, a]).astype(np.float32)


def effects():
    save_png(out("gfx/effects/cloud-1.png"), cloud_picture(5, lumps=6))
    save_png(out("gfx/effects/cloud-2.png"), cloud_picture(9, lumps=5))
    dust = lighter(SAND, 0.2)
    save_png(out("gfx/effects/cloud-3.png"),
             cloud_picture(13, 192, 192, lit=lighter(dust, 0.3), shade=darker(dust, 0.15), lumps=7, round_=True))
    save_png(out("gfx/effects/cloud-4.png"),
             cloud_picture(17, 192, 192, lit=lighter(dust, 0.2), shade=darker(dust, 0.25), lumps=5, round_=True))
    save_png(out("gfx/effects/water.png"), water_picture())

# ---------------------------------------------------------------- shared scene parts


def sky_with_clouds(stops, seed, sun, clouds=(), lit=WHITE, shade=(0.66, 0.7, 0.82),
                    glow=(1.0, 0.92, 0.7), glow_r=420, glow_s=0.55, light=(-0.5, -1.0),
                    warm_edge=None, haze_band=None):
    """Sky gradient, sun glow and a few painted cumulus (cx, cy, width, height[, opacity])."""
    rgb = sc.sky(W, H, stops, seed)
    if sun:
        rgb = sc.sun_glow(rgb, sun[0], sun[1], glow_r, glow, glow_s, core=sun[2] if len(sun) > 2 else None)
    l = layer(rgb, np.ones((H, W), np.float32))
    for i, c in enumerate(clouds):
        cx, cy, cw, ch = c[:4]
        op = c[4] if len(c) > 4 else 0.95
        l = over(l, sc.cumulus(W, H, seed + 10 + i, cx, cy, cw, ch, lit=lit, shade=shade,
                               light=light, opacity=op, warm_edge=warm_edge))
    if haze_band:
        y0, y1, col, a = haze_band
        t = smoothstep(y0, (y0 + y1) / 2, np.arange(H, dtype=np.float32)) * \
            smoothstep(y1, (y0 + y1) / 2, np.arange(H, dtype=np.float32))
        l = over(l, layer(col, np.broadcast_to(t[:, None] * a, (H, W)).astype(np.float32)))
    return l


def ruts(l, seed, y0, colour, tracks):
    """Wheel ruts and hoof marks in the dirt: darker soft curves."""
    m = np.zeros((H, W), np.float32)
    for (xa, ya, xb, yb, bend) in tracks:
        m = np.maximum(m, mask(W, H, lambda c, xa=xa, ya=ya, xb=xb, yb=yb, bend=bend: (
            c.move_to(xa, ya), c.curve_to(xa + bend, (ya + yb) / 2, xb + bend, (ya + yb) / 2, xb, yb)),
            stroke=7))
    m = blur(m, 2.5)
    lit_edge = np.clip(shift(m, 0, -3) - m, 0, 1)
    l = over(l, layer(colour, m * 0.35))
    return over(l, layer((1, 0.95, 0.85), lit_edge * 0.25))


def cast_shadow(l, x0, x1, y, depth, skew, a=0.35, colour=(0.25, 0.13, 0.08)):
    """A soft shadow on the ground in front of buildings, thrown by the sun."""
    m = mask(W, H, polygon([(x0, y), (x1, y), (x1 + skew, y + depth), (x0 + skew, y + depth)]))
    return over(l, layer(colour, blur(m, 6) * a))


def land(l, top, colour_field, light_mult=None, haze_t=0.0, haze_col=None, edge_light=None):
    m = sc.profile_mask(W, H, top)
    col = colour_field if light_mult is None else np.clip(colour_field * light_mult[..., None], 0, 1)
    if haze_t:
        col = sc.tinted(col, haze_col, haze_t)
    ll = layer(col, m)
    if edge_light is not None:
        ll = over(ll, layer(edge_light, np.clip(m - shift(m, 0, 2), 0, 1) * 0.5))
    return over(l, ll)


def boardwalk_colour(seed):
    """Boards running along the street, full canvas, to be masked."""
    return planks(W, H, seed, WOOD_LIGHT, WOOD_DARK, n=H // 13, gap=2, grey=WOOD_GREY, weather=0.45)


# ---------------------------------------------------------------- town 1: morning main street


def town1():
    font = need_font(FONT_TITLE)
    horizon = (0.95, 0.86, 0.7)
    back = sky_with_clouds([(0, (0.3, 0.53, 0.78)), (0.35, (0.53, 0.72, 0.88)), (0.58, horizon),
                            (1, horizon)], 101, (260, 70, 34),
                           clouds=[(120, 150, 300, 90), (560, 110, 420, 120), (1080, 170, 340, 95),
                                   (1300, 70, 200, 60, 0.8), (860, 250, 220, 50, 0.7)])
    # far mesas in blue haze, then a nearer ochre ridge
    far = sc.mesas(W, H, 102, 440, 150, 9)
    back = land(back, far, sc.rock_face(W, H, 103, (0.78, 0.66, 0.62), (0.64, 0.52, 0.52), (0.5, 0.4, 0.44)),
                sc.side_light(far, W, H), 0.55, (0.76, 0.76, 0.84))
    near = sc.hills(W, 104, 478, 40, 300)
    back = land(back, near, sc.rock_face(W, H, 105, (0.9, 0.7, 0.5), (0.76, 0.54, 0.36), (0.55, 0.36, 0.24), strata=5),
                sc.side_light(near, W, H), 0.25, horizon)
    # the street
    street = np.full(W, 492.0, np.float32)
    back = land(back, street, sc.ground(W, H, 492, 106, (0.78, 0.6, 0.4), (0.9, 0.77, 0.58)))
    back = cast_shadow(back, -20, 1366, 520, 26, 30, 0.3)
    back = ruts(back, 108, 530, (0.45, 0.3, 0.18), [
        (-20, 600, 1386, 590, 0), (-20, 640, 1386, 628, 0), (-20, 700, 1386, 705, 0),
        (-20, 740, 1386, 752, 0), (420, 540, 300, 768, -40)])
    # the row of buildings across the street
    row = [
        (-30, 250, 205, "flat", "HOTEL", (0.62, 0.45, 0.33), (0.86, 0.8, 0.68), dict(balcony=True)),
        (225, 180, 170, "gable", "BARBER", (0.45, 0.55, 0.6), (0.9, 0.86, 0.78), {}),
        (410, 230, 190, "stepped", "GENERAL STORE", (0.7, 0.56, 0.38), (0.5, 0.22, 0.14), {}),
        (650, 210, 230, "arched", "SALOON", (0.55, 0.34, 0.24), (0.88, 0.75, 0.5), dict(door="saloon", balcony=True)),
        (870, 200, 178, "flat", "BANK", (0.74, 0.7, 0.6), (0.32, 0.28, 0.24), {}),
        (1075, 175, 160, "gable", "SHERIFF", (0.6, 0.42, 0.3), (0.92, 0.86, 0.7), {}),
        (1250, 150, 196, "flat", "LIVERY", (0.5, 0.38, 0.28), (0.85, 0.78, 0.6), {}),
    ]
    base_y = 520
    for i, (x, bw, bh, style, sign, wall, trim, extra) in enumerate(row):
        pal = sc.Palette(wall, trim, lighter(trim, 0.1) if sign != "GENERAL STORE" else (0.92, 0.86, 0.7),
                         (0.3, 0.14, 0.08) if sum(trim) > 2 else (0.95, 0.9, 0.75))
        kw = dict(door=extra.get("door", "plain"), balcony=extra.get("balcony", False))
        b = sc.false_front(bw, bh, 110 + i, pal, style=style, sign=sign, font=font, **kw)
        b = hazed(b, 0.12, horizon)
        put_bottom(back, b, x, base_y)
    # water tower and a windmill rising behind the roofs
    put_bottom(back, hazed(sc.water_tower(190, 120), 0.25, horizon), 560, 350)
    # tumbleweed and tufts along the street
    tufts = [(80, 540), (380, 545), (760, 548), (1020, 540), (1300, 545), (600, 700), (160, 690)]
    for i, (tx, ty) in enumerate(tufts):
        g = sc.grass(60, 26, 140 + i, [(0.62, 0.58, 0.3), (0.72, 0.64, 0.36), (0.5, 0.46, 0.24)], 0.6, 0.2)
        back = sc.place(back, g, tx - 30, ty - 26)
    rgb = back[..., :3]
    rgb = sc.finish(rgb, 107, grain_amount=0.03, vig=0.4)
    back = layer(rgb, np.ones((H, W), np.float32))

    front = empty(W, H)
    # left: the corner of the saloon porch we stand on
    roof = mask(W, H, polygon([(-10, 0), (452, 0), (452, 26), (400, 44), (-10, 44)]))
    rcol = planks(W, H, 120, WOOD_LIGHT, WOOD_DARK, n=3, gap=2, grey=WOOD_GREY, weather=0.4)
    front = over(front, sc.painted_lit(rcol, roof, outline=2, shade=0.35, rim_w=1.5, shadow_r=8,
                                       shadow_d=(4, 10), shadow_a=0.55))
    post = mask(W, H, rounded_rect(376, 20, 22, 720, 3))
    front = over(front, sc.painted_lit(wood(W, H, 121, WOOD_LIGHT, WOOD_DARK, aspect=0.2), post,
                                       outline=2, shade=0.5, rim_w=1.5, shadow_r=6, shadow_d=(6, 4),
                                       shadow_a=0.5))
    brace = mask(W, H, polygon([(306, 40), (326, 40), (388, 100), (388, 120)]))
    front = over(front, sc.painted_lit(wood(W, H, 122, WOOD_LIGHT, WOOD_DARK), brace, outline=1.6,
                                       shade=0.4, rim_w=1, shadow_a=0.4))
    # hanging sign under the porch roof
    chains = np.zeros((H, W), np.float32)
    chains[44:92, 206:209] = 1
    chains[44:92, 336:339] = 1
    front = over(front, layer(STEEL_DARK, chains))
    sign = mask(W, H, rounded_rect(176, 90, 196, 62, 6))
    scol = planks(W, H, 123, (0.62, 0.3, 0.17), (0.36, 0.14, 0.07), n=2, gap=2)
    front = over(front, sc.painted_lit(scol, sign, outline=2, shade=0.4, rim_w=1.5, shadow_r=6,
                                       shadow_d=(4, 8), shadow_a=0.5))
    front = over(front, sc.lettering(W, H, "SALOON", font, 36, 274, 122, (0.98, 0.86, 0.5),
                                     spacing=3))
    # boardwalk along the bottom left, barrels and a crate on it
    bwc = boardwalk_colour(124)
    bm = mask(W, H, polygon([(-10, 700), (420, 700), (446, 768), (-10, 768)]))
    front = over(front, sc.painted_lit(bwc, bm, outline=2, shade=0.2, rim_w=1.5, shadow_r=6,
                                       shadow_d=(2, -4), shadow_a=0.4))
    put_bottom(front, sc.barrel(120, 125), 60, 722)
    put_bottom(front, sc.barrel(96, 126), 170, 735)
    put_bottom(front, sc.crate(84, 127), 262, 728)
    put_bottom(front, sc.lantern(46, 128, lit=False), 182, 640)
    # right: hitching rail, trough, wagon wheel and the corner of the store
    corner = mask(W, H, polygon([(1236, 0), (1366, 0), (1366, 768), (1236, 768)]))
    ccol = planks(W, H, 130, lighter((0.55, 0.4, 0.3), 0.2), darker((0.55, 0.4, 0.3), 0.35), n=30, gap=2,
                  grey=WOOD_GREY, weather=0.35)
    front = over(front, sc.painted_lit(ccol, corner, outline=2.5, shade=0.3, rim_w=2, shadow_r=10,
                                       shadow_d=(-8, 6), shadow_a=0.55))
    pal = sc.Palette((0.55, 0.4, 0.3), (0.86, 0.8, 0.68), (0.9, 0.85, 0.7), INK)
    front = over(front, sc._window(W, H, 1262, 240, 90, 150, pal, 131))
    rail = np.maximum.reduce([mask(W, H, rounded_rect(1010, 590, 200, 12, 3)),
                              mask(W, H, rounded_rect(1022, 590, 14, 150, 2)),
                              mask(W, H, rounded_rect(1186, 590, 14, 150, 2))])
    front = over(front, sc.painted_lit(wood(W, H, 132, WOOD_LIGHT, WOOD_DARK, grey=WOOD_GREY), rail,
                                       outline=2, shade=0.4, rim_w=1.5, shadow_r=6, shadow_d=(4, 6),
                                       shadow_a=0.5))
    put_bottom(front, sc.wheel(70, 133), 1100, 760)
    trough = mask(W, H, polygon([(960, 690), (1120, 690), (1110, 752), (970, 752)]))
    front = over(front, sc.painted_lit(planks(W, H, 134, WOOD_LIGHT, WOOD_DARK, n=30, gap=2, grey=WOOD_GREY),
                                       trough, outline=2, shade=0.4, rim_w=1.4, shadow_r=6,
                                       shadow_d=(3, 5), shadow_a=0.5))
    water = mask(W, H, polygon([(968, 694), (1112, 694), (1112, 700), (968, 700)]))
    front = over(front, layer((0.45, 0.62, 0.66), water))
    # the far end of the boardwalk on the right
    rb = mask(W, H, polygon([(1140, 740), (1366, 736), (1366, 768), (1130, 768)]))
    front = over(front, sc.painted_lit(bwc, rb, outline=2, shade=0.2, rim_w=1.5, shadow_a=0.3))
    save_pair("Town1", back, front)

# ---------------------------------------------------------------- things seen on the plains


def covered_wagon(w, seed, light=sc.TOP_LEFT):
    """A prairie schooner: painted box, white bonnet on hoops, spoked wheels."""
    h = int(w * 0.72)
    Wc, Hc, p = sc.canvas(w, h, 14)
    box_y = p + h * 0.48
    box = mask(Wc, Hc, polygon([(p + w * 0.08, box_y), (p + w * 0.92, box_y),
                                (p + w * 0.88, box_y + h * 0.2), (p + w * 0.12, box_y + h * 0.2)]))
    col = planks(Wc, Hc, seed, (0.45, 0.56, 0.64), (0.22, 0.3, 0.36), n=6, gap=1)
    out = sc.painted_lit(col, box, light=light, outline=1.5, shade=0.3, rim_w=1, shadow_a=0.3)

    def bonnet(c):
        c.move_to(p + w * 0.06, box_y + 2)
        c.curve_to(p + w * 0.0, box_y - h * 0.3, p + w * 0.12, p + h * 0.05, p + w * 0.3, p + h * 0.06)
        c.curve_to(p + w * 0.5, p + h * 0.0, p + w * 0.7, p + h * 0.06, p + w * 0.8, p + h * 0.08)
        c.curve_to(p + w * 0.95, p + h * 0.1, p + w * 1.0, box_y - h * 0.3, p + w * 0.94, box_y + 2)
        c.close_path()
    bm = mask(Wc, Hc, bonnet)
    xx = np.arange(Wc, dtype=np.float32)[None, :]
    folds = 0.5 + 0.5 * np.cos((xx - p) / (w * 0.2) * 2 * math.pi)
    ccol = ramp(np.clip(0.35 + 0.5 * folds * np.ones((Hc, 1)), 0, 1), [(0, (0.78, 0.74, 0.64)), (1, (0.98, 0.95, 0.88))])
    out = over(out, sc.painted_lit(ccol, bm, light=light, outline=1.6, shade=0.5, bevel_r=6,
                                   rim_w=1.2, rim_a=0.4, shadow_a=0.3))
    tongue = mask(Wc, Hc, polygon([(p + w * 0.9, box_y + h * 0.14), (p + w * 1.05, box_y + h * 0.3),
                                   (p + w * 1.04, box_y + h * 0.33), (p + w * 0.88, box_y + h * 0.18)]))
    out = over(out, layer(WOOD_DARK, tongue))
    for (wx, r) in ((p + w * 0.24, h * 0.22), (p + w * 0.74, h * 0.18)):
        wl, wp = sc.wheel(r, seed + int(wx), light=light)
        out = sc.place(out, wl, wx - r - wp, p + h - 2 * r - wp + 2)
    return out, p


def bison(w, seed, colour=(0.27, 0.18, 0.12)):
    h = int(w * 0.62)
    Wc, Hc, p = sc.canvas(w, h, 6)
    rng = np.random.default_rng(seed)
    body = mask(Wc, Hc, polygon([(p + w * 0.05, p + h * 0.5), (p + w * 0.2, p + h * 0.18),
                                 (p + w * 0.42, p), (p + w * 0.62, p + h * 0.1), (p + w * 0.95, p + h * 0.3),
                                 (p + w, p + h * 0.62), (p + w * 0.9, p + h * 0.66), (p + w * 0.88, p + h),
                                 (p + w * 0.8, p + h), (p + w * 0.76, p + h * 0.68), (p + w * 0.36, p + h * 0.7),
                                 (p + w * 0.32, p + h), (p + w * 0.24, p + h), (p + w * 0.2, p + h * 0.72),
                                 (p, p + h * 0.78)]))
    if rng.random() < 0.5:
        body = body[:, ::-1].copy()
    return sc.painted_lit(np.ones((Hc, Wc, 3), np.float32) * np.asarray(colour, np.float32), body,
                          outline=0.8, shade=0.3, rim_w=0.8, rim_a=0.3, shadow_a=0.2, shadow_r=1,
                          shadow_d=(1, 1)), p


def leafy_tree(w, h, seed, light=sc.TOP_LEFT, leaf=(0.42, 0.5, 0.22), trunk_col=(0.38, 0.27, 0.18)):
    """A broad cottonwood: a forked trunk under heaped round crowns."""
    Wc, Hc, p = sc.canvas(w, h, 14)
    cx = Wc / 2
    yb = p + h
    trunk = mask(Wc, Hc, polygon([(cx - w * 0.05, yb), (cx + w * 0.06, yb), (cx + w * 0.03, yb - h * 0.4),
                                  (cx + w * 0.2, yb - h * 0.62), (cx + w * 0.16, yb - h * 0.64),
                                  (cx, yb - h * 0.46), (cx - w * 0.14, yb - h * 0.66),
                                  (cx - w * 0.18, yb - h * 0.63), (cx - w * 0.03, yb - h * 0.4)]))
    out = sc.painted_lit(wood(Wc, Hc, seed, lighter(trunk_col, 0.2), darker(trunk_col, 0.4), aspect=0.2),
                         trunk, light=light, outline=1.5, shade=0.4, rim_w=1, shadow_a=0.3)
    crown = sc.cumulus(Wc, Hc, seed + 1, cx, p + h * 0.38, w * 0.92, h * 0.5, lit=lighter(leaf, 0.35),
                       shade=darker(leaf, 0.5), light=light, flat_base=False)
    cm = crown[..., 3]
    out = over(out, layer(INK, np.clip(dilate((cm > 0.4).astype(np.float32), 1.5) - cm, 0, 1) * 0.8))
    out = over(out, crown)
    return out, p


def signpost(font, seed, light=sc.TOP_LEFT):
    w, h = 230, 330
    Wc, Hc, p = sc.canvas(w, h, 14)
    px = p + 80
    post = mask(Wc, Hc, rounded_rect(px, p + 20, 18, h - 20, 3))
    out = sc.painted_lit(wood(Wc, Hc, seed, WOOD_LIGHT, WOOD_DARK, grey=WOOD_GREY, aspect=0.2), post,
                         light=light, outline=1.8, shade=0.45, rim_w=1.2, shadow_r=4, shadow_d=(3, 4),
                         shadow_a=0.45)
    boards = [("DUSTY GULCH", -1, 50, -4, p + 2, 150), ("FORT HOPE 12 MI", 1, 120, 3, p + 70, 156)]
    for i, (text, d, y, tilt, x0, bw) in enumerate(boards):
        bh = 40
        if d < 0:
            pts = [(x0, p + y + bh / 2), (x0 + 20, p + y), (x0 + bw, p + y + tilt), (x0 + bw, p + y + bh + tilt),
                   (x0 + 20, p + y + bh)]
        else:
            pts = [(x0, p + y), (x0 + bw - 20, p + y + tilt), (x0 + bw, p + y + bh / 2 + tilt),
                   (x0 + bw - 20, p + y + bh + tilt), (x0, p + y + bh)]
        bm = mask(Wc, Hc, polygon(pts))
        out = over(out, sc.painted_lit(planks(Wc, Hc, seed + i, WOOD_LIGHT, WOOD, n=2, gap=1, grey=WOOD_GREY,
                                              weather=0.5), bm, light=light, outline=1.6, shade=0.35,
                                       rim_w=1, shadow_r=3, shadow_d=(3, 4), shadow_a=0.5))
        out = over(out, sc.lettering(Wc, Hc, text, font, 13, x0 + bw / 2 + (7 if d < 0 else -7),
                                     p + y + bh / 2 + tilt / 2 + 1, (0.25, 0.13, 0.07),
                                     shadow_col=(0.95, 0.85, 0.7), spacing=0.5))
    return out, p


def skull(size, seed, light=sc.TOP_LEFT):
    w, h = size, int(size * 0.6)
    Wc, Hc, p = sc.canvas(w, h, 10)
    cx = Wc / 2
    head = mask(Wc, Hc, polygon([(cx - w * 0.16, p + h * 0.25), (cx + w * 0.16, p + h * 0.25),
                                 (cx + w * 0.1, p + h), (cx - w * 0.1, p + h)]))
    horns = mask(Wc, Hc, lambda c: (c.move_to(cx - w * 0.12, p + h * 0.3),
                                     c.curve_to(cx - w * 0.35, p + h * 0.35, cx - w * 0.48, p + h * 0.2,
                                                cx - w * 0.47, p),
                                     c.move_to(cx + w * 0.12, p + h * 0.3),
                                     c.curve_to(cx + w * 0.35, p + h * 0.35, cx + w * 0.48, p + h * 0.2,
                                                cx + w * 0.47, p)), stroke=w * 0.07)
    m = np.maximum(head, horns)
    out = sc.painted_lit(grad_fill_bone(Wc, Hc), m, light=light, outline=1.5, shade=0.5, rim_w=1,
                         shadow_r=3, shadow_d=(2, 3), shadow_a=0.5)
    for ex in (-1, 1):
        out = over(out, layer(INK, mask(Wc, Hc, circle(cx + ex * w * 0.07, p + h * 0.48, w * 0.04))))
    out = over(out, layer(INK, mask(Wc, Hc, polygon([(cx - 3, p + h * 0.75), (cx + 3, p + h * 0.75),
                                                        (cx, p + h * 0.88)]))))
    return out, p


def grad_fill_bone(w, h):
    return ramp(gradient(w, h, 80), [(0, (0.98, 0.95, 0.86)), (1, (0.78, 0.72, 0.6))])


def prickly_pear(size, seed, light=sc.TOP_LEFT):
    rng = np.random.default_rng(seed)
    Wc, Hc, p = sc.canvas(size, size, 10)
    pads = []
    specs = [(0.5, 0.75, 0.22), (0.32, 0.5, 0.18), (0.66, 0.48, 0.19), (0.5, 0.28, 0.16), (0.8, 0.25, 0.13)]
    for (fx, fy, r) in specs:
        cx, cy = p + size * fx, p + size * fy
        rr = size * r
        pads.append(lambda c, cx=cx, cy=cy, rr=rr: (c.save(), c.translate(cx, cy), c.scale(0.78, 1.0),
                                                    c.arc(0, 0, rr, 0, 2 * math.pi), c.restore()))
    m = mask(Wc, Hc, union(*pads))
    col = ramp(np.clip(noise(Wc, Hc, 8, seed=seed, octaves=3) * 0.6 + 0.3, 0, 1),
               [(0, darker(SAGE, 0.35)), (1, lighter(SAGE, 0.25))])
    out = sc.painted_lit(col, m, light=light, outline=1.5, shade=0.6, bevel_r=6, rim_w=1.2,
                         shadow_r=3, shadow_d=(3, 3), shadow_a=0.45)
    dots = (noise(Wc, Hc, 1.2, seed=seed + 1, octaves=1) > 0.93).astype(np.float32) * m
    out = over(out, layer((0.95, 0.93, 0.75), dots * 0.8))
    for (fx, fy) in ((0.5, 0.1), (0.78, 0.12), (0.3, 0.32)):
        fl = mask(Wc, Hc, circle(p + size * fx, p + size * fy, size * 0.05))
        out = over(out, sc.painted_lit(ramp(gradient(Wc, Hc, 90), [(0, (1, 0.85, 0.3)), (1, (0.9, 0.4, 0.2))]),
                                       fl, light=light, outline=1, shade=0.4, rim_w=0.6, shadow_a=0))
    return out, p


def flowers(l, seed, y0, y1, count, colours, x_ranges):
    rng = np.random.default_rng(seed)
    for _ in range(count):
        xr = x_ranges[rng.integers(0, len(x_ranges))]
        x, y = rng.uniform(*xr), rng.uniform(y0, y1)
        c = colours[rng.integers(0, len(colours))]
        r = rng.uniform(2, 4.5)
        m = mask(40, 40, circle(20, 20, r))
        fl = sc.painted_lit(np.ones((40, 40, 3), np.float32) * np.asarray(c, np.float32), m,
                            outline=0.8, shade=0.5, rim_w=0.6, shadow_a=0.3, shadow_r=1, shadow_d=(1, 1))
        sc.place(l, fl, x - 20, y - 20)
    return l

# ---------------------------------------------------------------- prairie: golden afternoon


def praire():
    font = need_font(FONT_TITLE)
    horizon = (0.97, 0.86, 0.62)
    back = sky_with_clouds([(0, (0.22, 0.44, 0.72)), (0.3, (0.44, 0.64, 0.84)), (0.55, horizon),
                            (1, horizon)], 201, (1120, 190, 40),
                           clouds=[(220, 120, 380, 110), (700, 80, 300, 80, 0.85), (1180, 110, 300, 90),
                                   (470, 250, 260, 60, 0.75), (980, 280, 200, 45, 0.7)],
                           glow=(1.0, 0.85, 0.55), glow_r=520, glow_s=0.6, light=(0.7, -0.7),
                           warm_edge=(1.0, 0.85, 0.6))
    mountains = sc.hills(W, 202, 450, 170, 260, octaves=6)
    mcol = ramp(np.clip((np.arange(H, dtype=np.float32)[:, None] - 280) / 170, 0, 1) * np.ones((1, W), np.float32),
                [(0, (0.52, 0.55, 0.72)), (1, (0.7, 0.7, 0.8))])
    back = land(back, mountains, mcol, sc.side_light(mountains, W, H, 0.6, sun_x=1.0, falloff=120, seed=209),
                0.3, (0.82, 0.82, 0.86))
    snow = sc.profile_mask(W, H, mountains) * smoothstep(330, 300, np.arange(H, dtype=np.float32))[:, None]
    back = over(back, layer((0.96, 0.95, 0.98), snow * 0.75))
    far_hills = sc.hills(W, 204, 470, 45, 380)
    back = land(back, far_hills, sc.ground(W, H, 420, 205, (0.62, 0.6, 0.3), (0.8, 0.74, 0.45), pebbles=False),
                sc.side_light(far_hills, W, H, 0.4, sun_x=1.0), 0.3, horizon)
    near_hills = sc.hills(W, 206, 505, 30, 500)
    field = ramp(np.clip((np.arange(H, dtype=np.float32)[:, None] - 480) / 288, 0, 1) * np.ones((1, W), np.float32),
                 [(0, (0.86, 0.74, 0.4)), (0.5, (0.78, 0.62, 0.3)), (1, (0.6, 0.48, 0.22))])
    streak = noise(W, H, scale=14, seed=207, octaves=4, aspect=8)
    field = field * (0.85 + 0.3 * streak)[..., None]
    back = land(back, near_hills, np.clip(field, 0, 1), sc.side_light(near_hills, W, H, 0.3, sun_x=1.0))
    # the wagon trail winding toward the mountains
    trail = mask(W, H, lambda c: (c.move_to(-40, 768), c.curve_to(200, 650, 80, 560, 520, 500),
                                  c.curve_to(700, 470, 800, 480, 900, 470)), stroke=26)
    trail = trail * smoothstep(470, 560, np.arange(H, dtype=np.float32))[:, None] + \
        mask(W, H, lambda c: (c.move_to(520, 500), c.curve_to(700, 470, 800, 480, 900, 470)), stroke=8) * 0.7
    back = over(back, layer((0.86, 0.72, 0.5), blur(np.clip(trail, 0, 1), 2) * 0.85))
    for i, (x, y, s_) in enumerate([(1010, 500, 40), (1070, 497, 34), (1120, 502, 44), (1190, 498, 30),
                                    (1240, 505, 38), (960, 503, 28)]):
        put_bottom(back, hazed(bison(s_, 210 + i), 0.35, horizon), x, y)
    # cloud shadows drifting over the grass
    cs = smoothstep(0.58, 0.7, noise(W, H, 120, seed=224, octaves=3, aspect=3.5)) * \
        smoothstep(480, 560, np.arange(H, dtype=np.float32))[:, None]
    back = over(back, layer((0.35, 0.3, 0.15), cs * 0.22))
    put_bottom(back, hazed(leafy_tree(230, 250, 220), 0.12, horizon), 1160, 540)
    put_bottom(back, hazed(covered_wagon(180, 221), 0.15, horizon), 990, 548)
    put_bottom(back, hazed(sc.windmill(210, 222), 0.18, horizon), 250, 520)
    put_bottom(back, hazed(sc.fence(230, 46, 223, posts=6), 0.1, horizon), 40, 556)
    rgb = sc.finish(back[..., :3], 208, grain_amount=0.03, vig=0.42, warm=0.05)
    back = layer(rgb, np.ones((H, W), np.float32))

    front = empty(W, H)
    gcols = [(0.74, 0.62, 0.28), (0.84, 0.72, 0.36), (0.6, 0.52, 0.22), (0.55, 0.6, 0.26)]
    tall = sc.grass(W, 150, 230, gcols, density=1.3, lean=0.25)
    fade = np.ones((150, W), np.float32)
    fade[:, 420:950] *= 0.0
    fade = blur(fade, 30, edge=True)
    tall[..., 3] *= np.clip(fade * 1.3, 0, 1)
    sc.place(front, tall, 0, 768 - 150)
    short = sc.grass(W, 70, 231, gcols, density=1.6, lean=0.2)
    sc.place(front, short, 0, 768 - 70)
    flowers(front, 232, 660, 760, 70, [(0.95, 0.8, 0.25), (0.7, 0.45, 0.8), (0.95, 0.95, 0.9), (0.9, 0.4, 0.25)],
            [(0, 380), (990, 1366)])
    put_bottom(front, sc.fence(330, 120, 233, posts=4, rails=3), -40, 700)
    put_bottom(front, signpost(font, 234), 172, 650)
    put_bottom(front, sc.rock(170, 90, 235, colour=(0.62, 0.52, 0.42)), 1130, 752)
    put_bottom(front, skull(96, 236), 1150, 690)
    put_bottom(front, prickly_pear(150, 237), 1240, 740)
    put_bottom(front, prickly_pear(100, 238), 990, 760)
    save_pair("Praire1", back, front)

# ---------------------------------------------------------------- town 2: the railroad town at sunset


def steam_loco_silhouette(w, seed, colour):
    h = int(w * 0.45)
    Wc, Hc, p = sc.canvas(w, h, 8)
    parts = [rounded_rect(p + w * 0.18, p + h * 0.35, w * 0.55, h * 0.36, h * 0.16),   # boiler
             rounded_rect(p + w * 0.66, p + h * 0.12, w * 0.26, h * 0.62, 3),          # cab
             rounded_rect(p + w * 0.63, p + h * 0.06, w * 0.32, h * 0.08, 2),          # roof
             polygon([(p + w * 0.24, p + h * 0.35), (p + w * 0.3, p + h * 0.35), (p + w * 0.33, p),
                      (p + w * 0.2, p)]),                                                # stack
             rounded_rect(p + w * 0.42, p + h * 0.2, w * 0.07, h * 0.16, 3),           # dome
             polygon([(p + w * 0.02, p + h), (p + w * 0.2, p + h * 0.7), (p + w * 0.2, p + h)]),   # cow catcher
             rounded_rect(p + w * 0.15, p + h * 0.7, w * 0.8, h * 0.12, 2)]
    for (wx, r) in ((0.3, 0.15), (0.48, 0.15), (0.82, 0.1)):
        parts.append(circle(p + w * wx, p + h * 0.85, h * r))
    m = mask(Wc, Hc, union(*parts))
    return sc.painted_lit(np.ones((Hc, Wc, 3), np.float32) * np.asarray(colour, np.float32), m,
                          light=SUNSET_LIGHT, outline=1.0, shade=0.3, rim_w=1.4, rim_a=0.6,
                          rim_colour=(1.0, 0.7, 0.4), shadow_a=0.2), p


def trunk(w, h, seed, colour, light):
    Wc, Hc, p = sc.canvas(w, h, 10)
    m = mask(Wc, Hc, rounded_rect(p, p, w, h, 6))
    col = leather(Wc, Hc, seed, colour)
    out = sc.painted_lit(col, m, light=light, outline=1.6, shade=0.5, rim_w=1.2, shadow_r=4,
                         shadow_d=(4, 4), shadow_a=0.5)
    straps = np.zeros((Hc, Wc), np.float32)
    for fx in (0.25, 0.75):
        straps[:, int(p + w * fx - 4):int(p + w * fx + 4)] = 1
    out = over(out, layer(darker(colour, 0.5), straps * m))
    for (fx, fy) in ((0, 0), (1, 0), (0, 1), (1, 1)):
        cm = mask(Wc, Hc, circle(p + w * fx, p + h * fy, 6)) * m
        out = over(out, layer(BRASS, cm))
    return out, p


def bench(w, seed, light):
    h = int(w * 0.42)
    Wc, Hc, p = sc.canvas(w, h, 10)
    m = np.zeros((Hc, Wc), np.float32)
    for k in range(3):
        m = np.maximum(m, mask(Wc, Hc, rounded_rect(p, p + k * h * 0.13, w, h * 0.09, 2)))
    m = np.maximum(m, mask(Wc, Hc, rounded_rect(p - 4, p + h * 0.52, w + 8, h * 0.1, 2)))
    out = sc.painted_lit(wood(Wc, Hc, seed, WOOD_LIGHT, WOOD_DARK), m, light=light, outline=1.4,
                         shade=0.35, rim_w=1, shadow_r=3, shadow_d=(3, 5), shadow_a=0.5)
    iron = np.zeros((Hc, Wc), np.float32)
    for fx in (0.08, 0.92):
        iron = np.maximum(iron, mask(Wc, Hc, polygon([(p + w * fx - 4, p), (p + w * fx + 4, p),
                                                        (p + w * fx + 8, p + h), (p + w * fx - 8, p + h)])))
    out = over(out, sc.painted_lit(sc.metal_fill(Wc, Hc, seed, (0.2, 0.2, 0.22)), iron, light=light,
                                   outline=1.2, shade=0.4, rim_w=1, rim_colour=(1, 0.7, 0.4), shadow_a=0.4))
    return out, p


def lamp_post(height, seed, light, lit=True):
    Wc, Hc, p = sc.canvas(90, height, 40)
    cx = Wc / 2
    pole = mask(Wc, Hc, polygon([(cx - 4, p + 60), (cx + 4, p + 60), (cx + 7, p + height), (cx - 7, p + height)]))
    base = mask(Wc, Hc, rounded_rect(cx - 14, p + height - 40, 28, 40, 4))
    arm = mask(Wc, Hc, rounded_rect(cx - 22, p + 56, 44, 6, 2))
    out = sc.painted_lit(sc.metal_fill(Wc, Hc, seed, (0.18, 0.19, 0.2)), np.maximum.reduce([pole, base, arm]),
                         light=light, outline=1.4, shade=0.5, rim_w=1.2, rim_colour=(1, 0.75, 0.45),
                         shadow_r=3, shadow_d=(4, 4), shadow_a=0.4)
    ll, lp = sc.lantern(70, seed + 1, light=light, lit=lit)
    out = sc.place(out, ll, cx - ll.shape[1] / 2, p - 8 - lp + 14)
    return out, p


def town2():
    font = need_font(FONT_TITLE)
    horizon = (1.0, 0.72, 0.42)
    back = sky_with_clouds([(0, (0.28, 0.24, 0.48)), (0.22, (0.62, 0.36, 0.5)), (0.45, (0.95, 0.55, 0.38)),
                            (0.62, horizon), (1, horizon)], 301, (1010, 440, 58),
                           clouds=[(260, 110, 420, 90), (760, 70, 360, 70, 0.9), (1180, 160, 330, 80),
                                   (560, 240, 300, 50, 0.8)],
                           lit=(1.0, 0.78, 0.55), shade=(0.45, 0.3, 0.45), glow=(1.0, 0.85, 0.5),
                           glow_r=600, glow_s=0.8, light=(0.6, 0.8), warm_edge=(1.0, 0.9, 0.55))
    mountains = sc.hills(W, 302, 470, 110, 300, octaves=5)
    back = land(back, mountains, np.ones((H, W, 3), np.float32) * np.asarray((0.5, 0.3, 0.42), np.float32),
                None, 0.35, horizon)
    ground_top = np.full(W, 545.0, np.float32)
    back = land(back, ground_top, sc.ground(W, H, 545, 303, (0.5, 0.3, 0.2), (0.75, 0.48, 0.32)))
    # sun glare over the ground
    glare = np.exp(-((np.arange(W, dtype=np.float32)[None, :] - 1010) / 300) ** 2) * \
        smoothstep(640, 548, np.arange(H, dtype=np.float32))[:, None]
    back = over(back, layer((1, 0.8, 0.5), glare * 0.35))
    silhouette = (0.36, 0.22, 0.24)
    buildings = [
        (-40, 240, 250, "stepped", "OPERA HOUSE", (0.62, 0.3, 0.22), "brick"),
        (210, 180, 190, "flat", "TELEGRAPH", (0.58, 0.46, 0.36), "wood"),
        (395, 220, 260, "flat", "GRAND HOTEL", (0.6, 0.28, 0.2), "brick"),
        (620, 200, 200, "arched", "ASSAY OFFICE", (0.52, 0.38, 0.28), "wood"),
        (830, 210, 230, "flat", "MERCANTILE", (0.64, 0.34, 0.24), "brick"),
        (1180, 220, 215, "gable", "FEED & SEED", (0.5, 0.4, 0.3), "wood"),
    ]
    # the church steeple and water tower behind the roofs
    steeple = mask(W, H, polygon([(118, 300), (146, 190), (174, 300)]))
    steeple = np.maximum(steeple, mask(W, H, rounded_rect(122, 296, 48, 80, 2)))
    steeple = np.maximum(steeple, mask(W, H, rounded_rect(144, 160, 4, 34, 1)))
    steeple = np.maximum(steeple, mask(W, H, rounded_rect(136, 170, 20, 4, 1)))
    back = over(back, sc.painted_lit(np.ones((H, W, 3), np.float32) * np.asarray(silhouette, np.float32),
                                     steeple, light=SUNSET_LIGHT, outline=1, shade=0.2, rim_w=1.5, rim_a=0.6,
                                     rim_colour=(1, 0.75, 0.45), shadow_a=0))
    put_bottom(back, hazed(sc.water_tower(230, 304, light=SUNSET_LIGHT), 0.25, (0.6, 0.35, 0.35)), 1060, 420)
    for i, (x, bw, bh, style, sign, wall, mat) in enumerate(buildings):
        pal = sc.Palette(wall, (0.45, 0.3, 0.22), (0.85, 0.75, 0.55), (0.35, 0.12, 0.08), lit_windows=(i % 2 == 0))
        b = sc.false_front(bw, bh, 310 + i, pal, style=style, sign=sign, font=font, light=SUNSET_LIGHT,
                           material=mat, porch=(mat == "wood"), balcony=(i == 2))
        b = hazed(b, 0.28, (0.55, 0.32, 0.3))
        put_bottom(back, b, x, 560)
    # the rails in front of the town, a locomotive resting at the water tower
    put_bottom(back, steam_loco_silhouette(260, 320, (0.2, 0.14, 0.16)), 1040, 598)
    track = np.zeros((H, W), np.float32)
    for x in range(-10, W, 22):
        track[598:606, x:x + 12] = 1
    back = over(back, layer((0.3, 0.18, 0.12), track))
    rails = np.zeros((H, W), np.float32)
    rails[594:598] = 1
    rails[604:608] = 1
    back = over(back, layer((0.35, 0.3, 0.3), rails))
    back = over(back, layer((1, 0.8, 0.55), np.clip(rails - shift(rails, 0, 1), 0, 1) * 0.8))
    poles = [(40, 560), (330, 560), (640, 560), (950, 560), (1260, 560)]
    for i, (x, y) in enumerate(poles):
        put_bottom(back, hazed(sc.telegraph_pole(150, 330 + i, light=SUNSET_LIGHT), 0.2, (0.55, 0.32, 0.3)), x, y)
    tops = [(x + 34, y - 150 + 14) for x, y in poles]
    back = over(back, sc.wires(W, H, tops, 22))
    back = over(back, sc.wires(W, H, [(x - 16, y + 4) for x, y in tops], 24))
    rgb = sc.finish(back[..., :3], 305, grain_amount=0.03, vig=0.5, vig_colour=(0.15, 0.05, 0.08), warm=0.03)
    back = layer(rgb, np.ones((H, W), np.float32))

    front = empty(W, H)
    pm = mask(W, H, polygon([(-10, 690), (1376, 690), (1376, 768), (-10, 768)]))
    front = over(front, sc.painted_lit(boardwalk_colour(340) * np.array([1.0, 0.9, 0.85], np.float32), pm,
                                       light=SUNSET_LIGHT, outline=2, shade=0.2, rim_w=1.5,
                                       rim_colour=(1, 0.75, 0.45), shadow_a=0.3))
    edge = mask(W, H, rounded_rect(-10, 686, 1386, 10, 2))
    front = over(front, sc.painted_lit(np.ones((H, W, 3), np.float32) * np.asarray((0.75, 0.7, 0.55), np.float32),
                                       edge, light=SUNSET_LIGHT, outline=1.5, shade=0.2, rim_w=1, shadow_a=0))
    put_bottom(front, lamp_post(520, 341, SUNSET_LIGHT), 250, 700)
    put_bottom(front, trunk(150, 84, 342, (0.45, 0.25, 0.15), SUNSET_LIGHT), 30, 705)
    put_bottom(front, trunk(110, 64, 343, (0.3, 0.35, 0.4), SUNSET_LIGHT), 50, 625)
    put_bottom(front, bench(190, 344, SUNSET_LIGHT), 990, 712)
    # the depot's corner on the right: brick, a clock and its name board
    corner = mask(W, H, polygon([(1150, 0), (1366, 0), (1366, 700), (1150, 700)]))
    front = over(front, sc.painted_lit(sc.bricks(W, H, 345, (0.6, 0.28, 0.2)), corner, light=SUNSET_LIGHT,
                                       outline=2.5, shade=0.3, rim_w=2, rim_colour=(1, 0.75, 0.45),
                                       shadow_r=10, shadow_d=(-8, 6), shadow_a=0.55))
    board = mask(W, H, rounded_rect(990, 120, 250, 64, 5))
    front = over(front, sc.painted_lit(planks(W, H, 346, (0.2, 0.3, 0.22), (0.1, 0.16, 0.1), n=2, gap=1), board,
                                       light=SUNSET_LIGHT, outline=2, shade=0.4, rim_w=1.5,
                                       rim_colour=(1, 0.75, 0.45), shadow_r=6, shadow_d=(-4, 6), shadow_a=0.5))
    front = over(front, sc.lettering(W, H, "DEPOT", font, 40, 1115, 153, (0.96, 0.86, 0.55), spacing=6))
    clock = mask(W, H, circle(1284, 300, 48))
    front = over(front, sc.painted_lit(sc.metal_fill(W, H, 347, BRASS), clock, light=SUNSET_LIGHT, outline=2,
                                       shade=0.6, rim_w=1.5, rim_colour=(1, 0.85, 0.5), shadow_r=5,
                                       shadow_d=(-3, 5), shadow_a=0.5))
    face = mask(W, H, circle(1284, 300, 38))
    front = over(front, layer(ramp(radial(W, H, 1284, 300, 38), [(0, (0.98, 0.95, 0.86)), (1, (0.85, 0.78, 0.64))]), face))
    hands = mask(W, H, lambda c: (c.move_to(1284, 300), c.line_to(1284, 270), c.move_to(1284, 300),
                                  c.line_to(1304, 310)), stroke=3)
    ticks = np.zeros((H, W), np.float32)
    for k in range(12):
        a = k * math.pi / 6
        ticks = np.maximum(ticks, mask(W, H, lambda c, a=a: (c.move_to(1284 + math.cos(a) * 30, 300 + math.sin(a) * 30),
                                                             c.line_to(1284 + math.cos(a) * 35, 300 + math.sin(a) * 35)), stroke=2))
    front = over(front, layer(INK, np.maximum(hands, ticks)))
    put_bottom(front, sc.crate(90, 348, light=SUNSET_LIGHT), 1060, 712)
    put_bottom(front, sc.barrel(100, 349, light=SUNSET_LIGHT), 1150, 714)
    save_pair("Town2", back, front)

# ---------------------------------------------------------------- the train: desert seen from the carriage


def train():
    horizon = (0.95, 0.84, 0.64)
    OV = 240
    Wx = W + OV
    def tiling(field):
        # a texture rendered too wide, folded into one that tiles
        return sc.seamless_x(layer(field, np.ones((H, Wx), np.float32)), OV)[..., :3]

    rgb = sc.sky(W, H, [(0, (0.25, 0.5, 0.78)), (0.4, (0.52, 0.72, 0.88)), (0.62, horizon), (1, horizon)], 401)
    back = layer(tiling(np.pad(rgb, ((0, 0), (0, OV), (0, 0)), mode="wrap")), np.ones((H, W), np.float32))
    # the outlines are periodic; only the textures need folding
    far = sc.mesas(W, H, 402, 430, 170, 6, periodic=True, slope=(10, 22))
    col = tiling(sc.rock_face(Wx, H, 403, (0.9, 0.6, 0.44), (0.76, 0.44, 0.32), (0.54, 0.3, 0.24)))
    col = sc.tinted(col * sc.side_light(far, W, H, 0.5)[..., None], (0.84, 0.74, 0.74), 0.35)
    back = over(back, layer(np.clip(col, 0, 1), sc.profile_mask(W, H, far)))
    near = sc.hills(W, 404, 470, 26, 240, periodic=True)
    back = over(back, layer(tiling(sc.ground(Wx, H, 440, 405, (0.74, 0.5, 0.32), (0.86, 0.66, 0.45))),
                            sc.profile_mask(W, H, near)))

    # the sky gets its clouds, wrapped so they continue across the seam
    for i, (cx, cy, cw, ch) in enumerate([(200, 120, 360, 90), (700, 80, 300, 70), (1150, 150, 320, 80),
                                          (950, 260, 200, 45)]):
        cl = sc.cumulus(W + 800, H, 410 + i, cx + 400, cy, cw, ch)
        for dx in (-W, 0, W):
            sc.place(back, cl, dx - 400, 0)
    # mid ground: saguaros and rocks, lightly blurred by the speed
    mid = empty(W, H)
    rng = np.random.default_rng(420)
    for i in range(14):
        x = rng.uniform(0, W)
        hgt = rng.uniform(60, 120)
        piece = sc.saguaro(hgt, 421 + i, colour=(0.4, 0.52, 0.3))
        l, p = piece
        sc.place_wrapped(mid, sc.haze(l, 0.1, horizon), x - p, 520 + rng.uniform(0, 40) - (l.shape[0] - p))
    for i in range(10):
        x = rng.uniform(0, W)
        l, p = sc.rock(rng.uniform(40, 90), rng.uniform(24, 44), 440 + i, colour=(0.66, 0.46, 0.34))
        sc.place_wrapped(mid, l, x - p, 560 + rng.uniform(0, 50) - (l.shape[0] - p))
    back = over(back, sc.motion_blur_x(mid, 6))
    # the near embankment rushing by
    bank_top = sc.hills(W, 450, 640, 30, 200, periodic=True)
    bm = sc.profile_mask(W, H, bank_top)
    bcol = tiling(sc.ground(Wx, H, 600, 451, (0.58, 0.38, 0.24), (0.7, 0.5, 0.32)))
    bank = layer(bcol, bm)
    scrub = empty(W, H)
    for i in range(26):
        x = rng.uniform(0, W)
        g = sc.grass(90, 40, 452 + i, [(0.55, 0.55, 0.3), (0.45, 0.46, 0.24), (0.66, 0.6, 0.36)], 0.8, 0.3)
        sc.place_wrapped(scrub, g, x, bank_top[int(x) % W] - 34)
    bank = over(bank, scrub)
    back = over(back, sc.motion_blur_x(bank, 26))
    # telegraph poles: four per picture so they tile
    for k in range(4):
        x = k * W / 4 + 60
        pl, pp = sc.telegraph_pole(300, 460)
        sc.place_wrapped(back, sc.motion_blur_x(pl, 5), x - pp, 640 - 300 - pp)
    tops = [(k * W / 4 + 60 + pl.shape[1] / 2 - pp, 640 - 300 + 14) for k in range(-1, 5)]
    back = over(back, sc.wires(W, H, tops, 30, width=1.6))
    back = over(back, sc.wires(W, H, [(x - 30, y + 4) for x, y in tops], 32, width=1.6))
    rgb = sc.finish(back[..., :3], 406, grain_amount=0.03, vig=0.0)
    back = layer(rgb, np.ones((H, W), np.float32))

    # the carriage: panelled walls around one wide window
    front = empty(W, H)
    win = (170, 34, 1196, 612)
    hole = mask(W, H, rounded_rect(win[0], win[1], win[2] - win[0], win[3] - win[1], 26))
    wall = np.transpose(planks(H, W, 470, (0.52, 0.28, 0.16), (0.3, 0.14, 0.07), n=W // 30, gap=2,
                               ink=(0.16, 0.07, 0.03)), (1, 0, 2))
    wall = wall * (0.85 + 0.2 * (1 - gradient(W, H, 90)))[..., None]
    wm = 1 - hole
    front = over(front, sc.painted_lit(np.clip(wall, 0, 1), wm, outline=0, shade=0.3, rim_w=0, shadow_a=0))
    frame = np.clip(dilate(hole, 16) - hole, 0, 1)
    front = over(front, sc.painted_lit(wood(W, H, 471, (0.7, 0.42, 0.22), (0.36, 0.18, 0.08)), frame,
                                       outline=2, shade=0.6, bevel_r=5, rim_w=1.5, rim_a=0.45,
                                       shadow_a=0))
    front = over(front, layer(INK, np.clip(blur(1 - dilate(hole, 2), 10) * hole, 0, 1) * 0.55))
    # glass: faint reflections so the window reads as a window
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    refl = (np.exp(-(((xx + yy * 0.6) % 520 - 120) / 40) ** 2) * 0.07 +
            np.exp(-(((xx + yy * 0.6) % 520 - 190) / 12) ** 2) * 0.05) * hole
    front = over(front, layer((1, 1, 1), refl))
    # wainscot, brass rail and the seat backs below the window
    lower = mask(W, H, polygon([(0, 640), (W, 640), (W, H), (0, H)]))
    front = over(front, sc.painted_lit(np.transpose(planks(H, W, 472, (0.44, 0.22, 0.12), (0.24, 0.1, 0.05),
                                                           n=W // 60, gap=3), (1, 0, 2)), lower,
                                       outline=2, shade=0.3, rim_w=1.5, rim_a=0.3, shadow_a=0))
    rail = mask(W, H, rounded_rect(-10, 628, W + 20, 12, 5))
    front = over(front, sc.painted_lit(sc.metal_fill(W, H, 473, BRASS), rail, outline=1.5, shade=0.6,
                                       rim_w=1.2, rim_a=0.6, shadow_r=4, shadow_d=(0, 5), shadow_a=0.5))
    for sx_ in (0, 1040):
        seat = mask(W, H, rounded_rect(sx_ + 20, 690, 300, 100, 30))
        front = over(front, sc.painted_lit(leather(W, H, 474 + sx_, (0.55, 0.14, 0.12)), seat, outline=2,
                                           shade=0.6, bevel_r=10, rim_w=1.5, rim_a=0.35, shadow_r=8,
                                           shadow_d=(0, -6), shadow_a=0.5))
        for k in range(5):
            bx = sx_ + 60 + k * 55
            front = over(front, sc.painted_lit(sc.metal_fill(W, H, 475, BRASS), mask(W, H, circle(bx, 722, 4)),
                                               outline=0.8, shade=0.6, rim_w=0.6, shadow_a=0.3))
    # luggage rack and ceiling
    top = mask(W, H, polygon([(0, 0), (W, 0), (W, 22), (0, 22)]))
    front = over(front, sc.painted_lit(wood(W, H, 476, (0.5, 0.3, 0.16), (0.28, 0.14, 0.06)), top, outline=2,
                                       shade=0.3, rim_w=1, shadow_r=6, shadow_d=(0, 6), shadow_a=0.5))
    rack = np.zeros((H, W), np.float32)
    rack[20:25] = 1
    for x in range(0, W, 24):
        rack[10:30, x:x + 3] = 1
    front = over(front, sc.painted_lit(sc.metal_fill(W, H, 477, BRASS), rack, outline=1, shade=0.5, rim_w=0.8,
                                       shadow_r=3, shadow_d=(0, 4), shadow_a=0.5))
    # curtains tied back at both sides and a brass lamp on each wall
    for side in (-1, 1):
        x0 = win[0] - 30 if side < 0 else win[2] + 30

        def curtain(c, x0=x0, side=side):
            c.move_to(x0, 20)
            c.line_to(x0 + side * 120, 20)
            c.curve_to(x0 + side * 60, 200, x0 + side * 10, 300, x0 + side * 60, 380)
            c.curve_to(x0 + side * 40, 480, x0 + side * 50, 560, x0 + side * 70, 640)
            c.line_to(x0 - side * 10, 640)
            c.close_path()
        cm = mask(W, H, curtain)
        folds = 0.5 + 0.5 * np.cos(xx / 14.0)
        ccol = ramp(np.clip(0.3 + 0.5 * folds + 0.2 * noise(W, H, 30, seed=478, octaves=2), 0, 1),
                    [(0, (0.36, 0.06, 0.08)), (0.6, (0.62, 0.14, 0.14)), (1, (0.8, 0.28, 0.22))])
        front = over(front, sc.painted_lit(ccol, cm, outline=2, shade=0.5, rim_w=1.2, rim_a=0.3, shadow_r=8,
                                           shadow_d=(side * -6, 6), shadow_a=0.5))
        tie = mask(W, H, rounded_rect(x0 + side * 50 - 24, 372, 48, 14, 6))
        front = over(front, sc.painted_lit(sc.metal_fill(W, H, 479, BRASS), tie, outline=1.2, shade=0.5,
                                           rim_w=1, shadow_a=0.4))
    for lx in (60, W - 60):
        ll, lp = sc.lantern(80, 480 + lx, lit=True)
        sc.place(front, ll, lx - ll.shape[1] / 2, 170)
    save_pair("Train1", back, front)

# ---------------------------------------------------------------- town 3: adobe town at dusk


def ristra(length, seed):
    Wc, Hc, p = sc.canvas(56, length + 30, 8)
    rng = np.random.default_rng(seed)
    out = empty(Wc, Hc)
    cord = np.zeros((Hc, Wc), np.float32)
    cord[p:p + 12, Wc // 2 - 1:Wc // 2 + 1] = 1
    out = over(out, layer((0.5, 0.4, 0.25), cord))
    for k in range(int(length / 13)):
        y = p + 10 + k * 12
        taper = 1 - 0.5 * k / max(1, length / 13)
        for j in range(3):
            x = Wc / 2 + (j - 1) * 10 * taper + rng.uniform(-2, 2)
            ang = rng.uniform(-0.5, 0.5)
            cm = mask(Wc, Hc, lambda c, x=x, y=y, ang=ang: (
                c.move_to(x - 5, y), c.curve_to(x - 6, y + 10, x + ang * 10 - 2, y + 18, x + ang * 12, y + 24),
                c.curve_to(x + ang * 10 + 3, y + 16, x + 6, y + 8, x + 5, y), c.close_path()))
            c = (rng.uniform(0.7, 0.85), rng.uniform(0.08, 0.16), 0.06)
            out = over(out, sc.painted_lit(np.ones((Hc, Wc, 3), np.float32) * np.asarray(c, np.float32), cm,
                                           outline=0.8, shade=0.6, bevel_r=2, rim_w=0.8, rim_a=0.6,
                                           shadow_a=0.3, shadow_r=1, shadow_d=(1, 1)))
    return out, p


def pot(size, seed, light, colour=(0.72, 0.36, 0.2)):
    Wc, Hc, p = sc.canvas(size, size, 10)

    def shape(c):
        c.move_to(p + size * 0.3, p)
        c.line_to(p + size * 0.7, p)
        c.curve_to(p + size * 0.66, p + size * 0.12, p + size * 1.05, p + size * 0.3, p + size * 0.92, p + size * 0.7)
        c.curve_to(p + size * 0.85, p + size * 0.92, p + size * 0.7, p + size, p + size * 0.5, p + size)
        c.curve_to(p + size * 0.3, p + size, p + size * 0.15, p + size * 0.92, p + size * 0.08, p + size * 0.7)
        c.curve_to(p - size * 0.05, p + size * 0.3, p + size * 0.34, p + size * 0.12, p + size * 0.3, p)
        c.close_path()
    m = mask(Wc, Hc, shape)
    xx = np.linspace(-1, 1, Wc, dtype=np.float32)[None, :]
    col = np.ones((Hc, Wc, 3), np.float32) * np.asarray(colour, np.float32) * \
        (0.65 + 0.5 * np.clip(1 - (xx - 0.2) ** 2, 0, 1))[..., None]
    out = sc.painted_lit(np.clip(col, 0, 1), m, light=light, outline=1.6, shade=0.4, rim_w=1.2, shadow_r=4,
                         shadow_d=(3, 4), shadow_a=0.5)
    band = np.zeros((Hc, Wc), np.float32)
    band[int(p + size * 0.38):int(p + size * 0.45)] = 1
    out = over(out, layer((0.95, 0.85, 0.65), band * m * 0.8))
    return out, p


def agave(size, seed, light, colour=(0.45, 0.58, 0.5)):
    rng = np.random.default_rng(seed)
    Wc, Hc, p = sc.canvas(size, int(size * 0.7), 8)
    out = empty(Wc, Hc)
    cx, yb = Wc / 2, p + size * 0.7
    leaves = sorted([rng.uniform(-1.3, 1.3) for _ in range(13)], key=abs, reverse=True)
    for k, a in enumerate(leaves):
        L = size * (0.55 - 0.15 * abs(a)) * rng.uniform(0.8, 1.05)
        tip = (cx + math.sin(a) * L, yb - math.cos(a) * L * 0.95)
        nx, ny = math.cos(a) * size * 0.05, math.sin(a) * size * 0.05
        lm = mask(Wc, Hc, polygon([(cx - nx, yb - ny), (cx + nx, yb + ny), tip]))
        c = lighter(colour, 0.1) if k % 2 else darker(colour, 0.1)
        out = over(out, sc.painted_lit(ramp(gradient(Wc, Hc, 90), [(0, lighter(c, 0.25)), (1, darker(c, 0.3))]), lm,
                                       light=light, outline=1.0, shade=0.4, rim_w=0.8, rim_a=0.4,
                                       shadow_r=2, shadow_d=(1, 2), shadow_a=0.3))
    return out, p


def town3():
    font = need_font(FONT_TITLE)
    horizon = (0.98, 0.62, 0.38)
    back = sky_with_clouds([(0, (0.08, 0.08, 0.22)), (0.25, (0.2, 0.16, 0.38)), (0.45, (0.5, 0.3, 0.5)),
                            (0.6, horizon), (1, horizon)], 501, None,
                           clouds=[(300, 250, 380, 50, 0.6), (1050, 220, 420, 56, 0.55)],
                           lit=(0.98, 0.6, 0.5), shade=(0.3, 0.2, 0.4), light=(0.3, 1.0))
    back = over(back, sc.stars(W, H, 502, 260, 300))
    moon = mask(W, H, circle(370, 84, 34)) - mask(W, H, circle(384, 74, 30))
    back = over(back, layer((1, 0.96, 0.85), blur(np.clip(moon, 0, 1), 16) * 0.35))
    back = over(back, layer((1, 0.97, 0.88), np.clip(moon, 0, 1)))
    mountains = sc.hills(W, 503, 470, 90, 300, octaves=5)
    back = land(back, mountains, np.ones((H, W, 3), np.float32) * np.asarray((0.32, 0.2, 0.36), np.float32))
    mesa_top = sc.mesas(W, H, 504, 500, 60, 5)
    back = land(back, mesa_top, np.ones((H, W, 3), np.float32) * np.asarray((0.4, 0.24, 0.32), np.float32))
    street = np.full(W, 548.0, np.float32)
    dirt = sc.ground(W, H, 548, 505, (0.42, 0.28, 0.3), (0.58, 0.4, 0.38))
    back = land(back, street, dirt)
    dusk = (0.9, 0.62, 0.5)
    houses = [
        (-30, 230, 150, dict(windows=2, lit=True)),
        (190, 200, 130, dict(windows=2, lit=True, sign="CANTINA")),
        (380, 300, 150, dict(windows=3, lit=True, arch=True, tower=True)),
        (700, 230, 140, dict(windows=2, lit=False)),
        (920, 250, 160, dict(windows=3, lit=True, sign="POSADA")),
        (1170, 220, 130, dict(windows=2, lit=True)),
    ]
    for i, (x, bw, bh, kw) in enumerate(houses):
        kw = dict(kw)
        b = sc.adobe(bw, bh, 510 + i, wall=(0.78, 0.56, 0.5), light=(0.3, -0.9), font=font, **kw)
        b = hazed(b, 0.18, (0.5, 0.32, 0.45))
        put_bottom(back, b, x, 560)
    # strings of paper lanterns across the street
    lamps = empty(W, H)
    for (xa, ya, xb, yb2, n) in ((0, 330, 420, 350, 8), (930, 340, 1366, 320, 8)):
        back = over(back, sc.wires(W, H, [(xa, ya), (xb, yb2)], 40, colour=(0.15, 0.1, 0.12), width=1.2))
        for k in range(1, n):
            t = k / n
            x = xa + (xb - xa) * t
            y = ya + (yb2 - ya) * t + 40 * 4 * t * (1 - t) * 0.75
            c = [(1, 0.45, 0.3), (1, 0.8, 0.35), (0.5, 0.85, 0.6), (1, 0.55, 0.75)][k % 4]
            lm = mask(W, H, rounded_rect(x - 6, y, 12, 16, 5))
            lamps = over(lamps, layer(c, blur(lm, 10) * 0.7))
            lamps = over(lamps, sc.painted_lit(np.ones((H, W, 3), np.float32) * np.asarray(lighter(c, 0.3), np.float32),
                                               lm, outline=1, shade=0.3, rim_w=0, shadow_a=0))
    back = over(back, lamps)
    for i, (x, hgt) in enumerate([(150, 120), (1120, 100), (650, 90)]):
        put_bottom(back, hazed(sc.saguaro(hgt, 520 + i, light=(0.3, -0.9), colour=(0.3, 0.38, 0.32)), 0.3,
                               (0.45, 0.3, 0.42)), x, 552)
    # window light spilling onto the street
    spill = np.zeros((H, W), np.float32)
    for x in (80, 300, 520, 1010, 1250):
        spill += np.exp(-((np.arange(W, dtype=np.float32)[None, :] - x) / 60) ** 2) * \
            smoothstep(620, 560, np.arange(H, dtype=np.float32))[:, None] * smoothstep(545, 560, np.arange(H, dtype=np.float32))[:, None]
    back = over(back, layer((1, 0.7, 0.35), np.clip(spill, 0, 1) * 0.25))
    rgb = sc.finish(back[..., :3], 506, grain_amount=0.035, vig=0.5, vig_colour=(0.05, 0.03, 0.1), warm=0.0)
    back = layer(rgb, np.ones((H, W), np.float32))

    front = empty(W, H)
    light = (0.5, -0.8)
    wall_col = (0.62, 0.42, 0.38)
    lw = mask(W, H, polygon([(-10, 0), (150, 0), (150, 24), (170, 30), (170, 768), (-10, 768)]))
    mud = noise(W, H, scale=30, seed=530, octaves=5)
    wcol = ramp(np.clip(0.45 * mud + 0.35, 0, 1), [(0, darker(wall_col, 0.35)), (1, lighter(wall_col, 0.1))])
    front = over(front, sc.painted_lit(wcol, lw, light=light, outline=2.5, shade=0.5, bevel_r=10, rim_w=2,
                                       rim_colour=(1, 0.65, 0.45), rim_a=0.5, shadow_r=10, shadow_d=(8, 6),
                                       shadow_a=0.55))
    for i, (x, y, L) in enumerate([(190, 40, 230), (236, 40, 180)]):
        put(front, ristra(L, 531 + i), x, y)
    beam = mask(W, H, rounded_rect(150, 26, 150, 16, 4))
    front = over(front, sc.painted_lit(wood(W, H, 533, WOOD_LIGHT, WOOD_DARK), beam, light=light, outline=1.6,
                                       shade=0.4, rim_w=1, shadow_r=4, shadow_d=(3, 6), shadow_a=0.5))
    put_bottom(front, pot(110, 534, light), 10, 760)
    put_bottom(front, pot(80, 535, light, (0.6, 0.3, 0.18)), 120, 762)
    put_bottom(front, agave(200, 536, light), 200, 768)
    # right: a lantern on a post, a barrel and a cart wheel against a low wall
    rwall = mask(W, H, polygon([(1080, 610), (1366, 580), (1366, 768), (1080, 768)]))
    front = over(front, sc.painted_lit(wcol, rwall, light=light, outline=2.5, shade=0.5, bevel_r=8, rim_w=2,
                                       rim_colour=(1, 0.65, 0.45), rim_a=0.5, shadow_r=8, shadow_d=(-6, 6),
                                       shadow_a=0.5))
    post = mask(W, H, rounded_rect(1160, 180, 14, 420, 2))
    arm = mask(W, H, rounded_rect(1120, 180, 54, 10, 2))
    front = over(front, sc.painted_lit(wood(W, H, 537, WOOD, WOOD_DARK, aspect=0.2), np.maximum(post, arm),
                                       light=light, outline=1.8, shade=0.4, rim_w=1.2, shadow_r=4,
                                       shadow_d=(-3, 5), shadow_a=0.5))
    ll, lp = sc.lantern(70, 538, light=light, lit=True)
    sc.place(front, ll, 1125 - ll.shape[1] / 2, 186 - 10)
    put_bottom(front, agave(160, 539, light), 1180, 768)
    put_bottom(front, pot(90, 540, light, (0.55, 0.32, 0.22)), 1030, 764)
    put_bottom(front, sc.barrel(110, 541, light=light), 1262, 764)
    save_pair("Town3", back, front)

# ---------------------------------------------------------------- forest: waterfall and the cabin


def cabin(seed, light):
    """Log cabin with a stone chimney; the chimney top sits at (chx, cht)
    of the returned piece's art."""
    w, h = 260, 180
    Wc, Hc, p = sc.canvas(w, h + 90, 16)
    top = p + 90
    roof_y = top + 20
    walls = mask(Wc, Hc, rounded_rect(p + 20, roof_y + 40, w - 40, h - 60, 3))
    out = sc.painted_lit(sc.logs(Wc, Hc, seed, (0.66, 0.46, 0.28), (0.36, 0.22, 0.12), 14), walls, light=light,
                         outline=1.8, shade=0.3, rim_w=1.2, shadow_r=5, shadow_d=(4, 5), shadow_a=0.45)
    # chimney on the right
    chx = p + w - 70
    cht = p + 30
    ch = mask(Wc, Hc, polygon([(chx - 16, cht), (chx + 16, cht), (chx + 18, top + h), (chx - 18, top + h)]))
    stones = np.clip(noise(Wc, Hc, 5, seed=seed + 1, octaves=2) * 0.7 + 0.2, 0, 1)
    scol = ramp(stones, [(0, (0.38, 0.36, 0.36)), (1, (0.7, 0.68, 0.64))])
    joints = sc.bricks(Wc, Hc, seed + 2, (1, 1, 1), mortar=(0.3, 0.28, 0.27), bw=14, bh=10, vary=0.3)
    out = over(out, sc.painted_lit(scol * joints, ch, light=light, outline=1.6, shade=0.5, rim_w=1,
                                   shadow_r=4, shadow_d=(3, 4), shadow_a=0.4))
    roof = mask(Wc, Hc, polygon([(p - 6, roof_y + 50), (p + w * 0.5, roof_y - 48), (p + w + 6, roof_y + 50)]))
    shingles = planks(Wc, Hc, seed + 3, (0.48, 0.34, 0.24), (0.26, 0.17, 0.11), n=Hc // 9, gap=1)
    shingles = shingles * (0.85 + 0.3 * (noise(Wc, Hc, 3, seed=seed + 4, octaves=1, aspect=0.3) > 0.5))[..., None]
    out = over(out, sc.painted_lit(np.clip(shingles, 0, 1), roof, light=light, outline=1.8, shade=0.4,
                                   rim_w=1.4, rim_a=0.4, shadow_r=5, shadow_d=(2, 6), shadow_a=0.5))
    # chimney top above the roof
    cap = mask(Wc, Hc, rounded_rect(chx - 20, cht - 2, 40, 10, 2))
    upper = mask(Wc, Hc, polygon([(chx - 16, cht), (chx + 16, cht), (chx + 16, roof_y + 30), (chx - 16, roof_y + 30)]))
    out = over(out, sc.painted_lit(scol * joints, np.maximum(cap, upper), light=light, outline=1.6, shade=0.5,
                                   rim_w=1, shadow_a=0.3))
    # door and a warm window
    dm = mask(Wc, Hc, rounded_rect(p + w * 0.3, top + h - 78, 40, 78, 2))
    out = over(out, layer(np.transpose(planks(Hc, Wc, seed + 5, (0.5, 0.32, 0.18), (0.28, 0.16, 0.08),
                                              n=max(3, Wc // 9), gap=1), (1, 0, 2)), dm))
    out = over(out, sc.inner_shadow(dm, 3, 0.6))
    wmk = mask(Wc, Hc, rounded_rect(p + w * 0.52, top + h - 96, 44, 36, 2))
    out = over(out, layer((1, 0.7, 0.35), blur(wmk, 8) * 0.6))
    out = over(out, layer(ramp(gradient(Wc, Hc, 90), [(0, (1, 0.88, 0.55)), (1, (0.95, 0.6, 0.25))]), wmk))
    bars = np.zeros((Hc, Wc), np.float32)
    bars[:, int(p + w * 0.52 + 21):int(p + w * 0.52 + 23)] = 1
    bars[int(top + h - 79):int(top + h - 77)] = 1
    out = over(out, layer((0.3, 0.18, 0.1), bars * wmk))
    return out, p, chx - p, cht - p


def waterfall(l, seed):
    """The cliff and the painted fall behind the animated drops."""
    rng = np.random.default_rng(seed)
    # the cliff: a tall wedge of grey rock on the left
    cliff_pts = [(60, 140), (120, 100), (200, 150), (250, 150), (300, 168), (360, 150), (420, 200),
                 (450, 330), (430, 480), (80, 500), (40, 300)]
    cm = mask(W, H, polygon(cliff_pts))
    rcol = sc.rock_face(W, H, seed, (0.6, 0.6, 0.57), (0.46, 0.47, 0.46), (0.32, 0.34, 0.36), strata=5)
    rcol = rcol * (1.08 - 0.3 * smoothstep(150, 500, np.arange(H, dtype=np.float32))[:, None])[..., None]
    l = over(l, sc.painted_lit(rcol, cm, outline=2, shade=0.6, bevel_r=14, rim_w=1.5, rim_a=0.35,
                               shadow_r=8, shadow_d=(6, 6), shadow_a=0.4))
    moss = smoothstep(0.55, 0.7, noise(W, H, 14, seed=seed + 1, octaves=4)) * cm
    moss *= smoothstep(0.3, 0.0, np.gradient(blur(cm, 4))[0] * -40 + 0.3)
    l = over(l, layer((0.32, 0.46, 0.24), np.clip(moss, 0, 1) * 0.7))
    # the falling water: bright streaks from the lip down to the pool
    fall = np.zeros((H, W), np.float32)
    for k in range(70):
        xs = rng.uniform(214, 268)
        ys = rng.uniform(164, 230)
        xe = xs + rng.uniform(44, 60)
        ye = rng.uniform(410, 452)
        fall = np.maximum(fall, mask(W, H, lambda c, xs=xs, ys=ys, xe=xe, ye=ye: (
            c.move_to(xs, ys), c.curve_to(xs + 4, ys + 60, xe - 6, ye - 120, xe, ye)), stroke=rng.uniform(2, 6)) *
            rng.uniform(0.4, 1.0))
    fall = blur(fall, 1.5)
    body = blur(mask(W, H, polygon([(212, 170), (272, 160), (330, 440), (262, 450)])), 6)
    l = over(l, layer((0.55, 0.72, 0.78), body * 0.8))
    l = over(l, layer((0.92, 0.97, 1.0), np.clip(fall, 0, 1) * 0.9))
    # the pool and the foam where the fall lands, held in by boulders
    pool = mask(W, H, lambda c: (c.save(), c.translate(300, 466), c.scale(1.0, 0.24),
                                 c.arc(0, 0, 150, 0, 2 * math.pi), c.restore()))
    yy = np.arange(H, dtype=np.float32)[:, None]
    prow = ramp(np.clip((yy - 430) / 70, 0, 1) * np.ones((1, W), np.float32),
                [(0, (0.34, 0.55, 0.58)), (1, (0.12, 0.26, 0.3))])
    glints = smoothstep(0.7, 0.8, noise(W, H, 6, seed=seed + 5, octaves=2, aspect=6)) * pool
    l = over(l, sc.painted_lit(prow, pool, outline=1.5, shade=0.15, rim_w=0, shadow_a=0))
    l = over(l, layer((0.85, 0.95, 1.0), glints * 0.45))
    foam = blur(mask(W, H, lambda c: (c.save(), c.translate(292, 452), c.scale(1.0, 0.3),
                                      c.arc(0, 0, 52, 0, 2 * math.pi), c.restore())), 5)
    foam *= 0.55 + 0.45 * noise(W, H, 4, seed=seed + 6, octaves=2)
    l = over(l, layer((0.96, 0.99, 1.0), np.clip(foam, 0, 1) * 0.85))
    for k, (bx, by, bw_, bh_) in enumerate(((150, 488, 80, 40), (420, 486, 70, 36), (196, 500, 60, 30),
                                             (380, 502, 64, 30))):
        rl, rp = sc.rock(bw_, bh_, seed + 20 + k, colour=(0.46, 0.47, 0.46))
        sc.place(l, rl, bx - bw_ / 2 - rp, by - bh_ - rp)
    mist = blur(mask(W, H, circle(290, 440, 60)), 26)
    l = over(l, layer((0.95, 0.98, 1.0), mist * 0.6))
    return l


def forest():
    light = (0.5, -0.85)     # morning sun from the upper right
    horizon = (0.78, 0.86, 0.82)
    back = sky_with_clouds([(0, (0.4, 0.62, 0.8)), (0.4, (0.66, 0.8, 0.86)), (0.62, horizon), (1, horizon)],
                           601, (1150, 80, 36), clouds=[(300, 90, 340, 80, 0.85), (900, 60, 300, 70, 0.8)],
                           glow=(1.0, 0.95, 0.78), glow_r=480, glow_s=0.6, light=(0.6, -0.8))
    peaks = sc.hills(W, 602, 330, 170, 240, octaves=6)
    back = land(back, peaks, sc.rock_face(W, H, 603, (0.78, 0.8, 0.88), (0.58, 0.62, 0.72), (0.42, 0.46, 0.56), strata=4),
                sc.side_light(peaks, W, H, 0.5, sun_x=1.0), 0.4, horizon)
    snow = sc.profile_mask(W, H, peaks) * smoothstep(250, 215, np.arange(H, dtype=np.float32))[:, None]
    back = over(back, layer((0.97, 0.98, 1.0), snow * 0.85))
    # three bands of pines, each nearer one darker and less hazed
    rng = np.random.default_rng(604)
    for band, (base, hmin, hmax, hz, count) in enumerate([(380, 90, 140, 0.55, 40), (430, 120, 180, 0.35, 30),
                                                          (500, 160, 230, 0.18, 22)]):
        fill_top = sc.hills(W, 605 + band, base - 30, 20, 200)
        tone = darker((0.22, 0.4, 0.3), 0.1 * band)
        back = land(back, fill_top, np.ones((H, W, 3), np.float32) * np.asarray(tone, np.float32), None, hz, horizon)
        for k in range(count):
            x = rng.uniform(-40, W + 40)
            if band == 2 and (190 < x < 470 or 760 < x < 940):
                continue    # keep the fall and the cabin clear
            hgt = rng.uniform(hmin, hmax)
            put_bottom(back, hazed(sc.pine(hgt, 610 + band * 100 + k, light=light, colour=tone), hz, horizon),
                       x - hgt * 0.26, base + rng.uniform(-6, 10))
    back = over(back, sc.light_rays(W, H, 1150, -40, 606, strength=0.18, spread=0.7))
    # the meadow in front of the cabin
    meadow_top = sc.hills(W, 607, 560, 24, 400)
    mcol = ramp(np.clip((np.arange(H, dtype=np.float32)[:, None] - 540) / 230, 0, 1) * np.ones((1, W), np.float32),
                [(0, (0.5, 0.62, 0.3)), (1, (0.3, 0.42, 0.2))])
    mcol = mcol * (0.85 + 0.3 * noise(W, H, 10, seed=608, octaves=4, aspect=4))[..., None]
    back = land(back, meadow_top, np.clip(mcol, 0, 1), sc.side_light(meadow_top, W, H, 0.3, sun_x=1.0))
    for k, y in enumerate(range(566, 768, 34)):
        blades = sc.grass(W, 30 + k * 3, 611 + k, [(0.42, 0.55, 0.26), (0.5, 0.62, 0.3), (0.34, 0.46, 0.22)],
                          0.5 + 0.1 * k, 0.1)
        sc.place(back, blades, 0, y - 30, 0.25 + 0.35 * (y - 566) / 200)
    path = mask(W, H, lambda c: (c.move_to(755, 716), c.curve_to(740, 740, 700, 750, 640, 780)), stroke=30)
    back = over(back, layer((0.6, 0.52, 0.36), blur(path, 3) * 0.8))
    back = waterfall(back, 620)
    # the stream from the pool toward the lower left
    stream = mask(W, H, lambda c: (c.move_to(320, 480), c.curve_to(320, 570, 170, 580, 70, 768)), stroke=38)
    back = over(back, layer((0.24, 0.36, 0.22), blur(dilate(stream, 4), 3) * 0.6))   # wet banks
    back = over(back, layer(ramp(gradient(W, H, 90), [(0, (0.4, 0.6, 0.64)), (1, (0.22, 0.38, 0.44))]),
                            blur(stream, 2)))
    sparkle = smoothstep(0.72, 0.8, noise(W, H, 5, seed=609, octaves=2, aspect=0.5)) * stream
    back = over(back, layer((0.9, 0.97, 1.0), blur(sparkle, 1) * 0.6))
    cl, cp, chx, cht = cabin(630, light)
    # the chimney top lands exactly where the smoke puffs start
    sc.place(back, cl, 845 - chx - cp, 475 - cht - cp)
    rgb = sc.finish(back[..., :3], 610, grain_amount=0.03, vig=0.45, vig_colour=(0.05, 0.08, 0.06), warm=0.02)
    back = layer(rgb, np.ones((H, W), np.float32))

    front = empty(W, H)
    bark_col = (0.42, 0.3, 0.22)
    for (x0, x1, side) in ((-20, 150, -1), (1250, 1386, 1)):
        tm = mask(W, H, polygon([(x0 + 10, -10), (x1 - 10, -10), (x1, 780), (x0, 780)]))
        cxt, half = (x0 + x1) / 2, (x1 - x0) / 2
        u = (np.arange(W, dtype=np.float32)[None, :] - cxt) / half
        roundt = np.sqrt(np.clip(1 - u ** 2, 0, 1))
        # furrows run down the trunk, wavering; plates of bark between them
        wav = noise(W, H, scale=40, seed=640 + x0, octaves=3) * 6
        fur = np.abs(np.sin((np.arange(W, dtype=np.float32)[None, :] + wav) / 7.5)) ** 0.6
        plates = noise(W, H, scale=6, seed=641 + x0, octaves=3, aspect=0.25)
        tone = np.clip(0.15 + 0.45 * fur * (0.6 + 0.4 * plates) + 0.35 * roundt * (1 - 0.5 * u * light[0]), 0, 1)
        bcol = ramp(tone, [(0, darker(bark_col, 0.65)), (0.55, bark_col), (1, lighter(bark_col, 0.3))])
        front = over(front, sc.painted_lit(bcol, tm, light=light, outline=2.5, shade=0.3, bevel_r=6,
                                           rim_w=2, rim_a=0.45, rim_colour=(1, 0.95, 0.75), shadow_r=10,
                                           shadow_d=(side * -8, 4), shadow_a=0.5))
    # boughs reaching in from the trunks at the top
    # (the waterfall below the left one must stay in sight)
    put(front, sc.bough(230, 110, 650, light=light), 120, -16)
    put(front, sc.bough(380, 210, 652, light=light, flip=True), 900, -10)
    put(front, sc.bough(280, 160, 653, light=light, flip=True), 990, 190)
    ferns = sc.grass(W, 110, 660, [(0.3, 0.5, 0.22), (0.4, 0.58, 0.26), (0.24, 0.4, 0.18)], 1.1, 0.15)
    keep = np.ones((110, W), np.float32)
    keep[:, 420:960] = 0
    keep = blur(keep, 24, edge=True)
    ferns[..., 3] *= np.clip(keep * 1.4, 0, 1)
    sc.place(front, ferns, 0, 768 - 110)
    for k, (x, w_, h_) in enumerate(((20, 190, 100), (1120, 150, 80))):
        rl, rp = sc.rock(w_, h_, 661 + k, light=light, colour=(0.5, 0.52, 0.46))
        mossy = smoothstep(0.5, 0.62, noise(rl.shape[1], rl.shape[0], 8, seed=663 + k, octaves=3)) * \
            smoothstep(0.7, 0.3, np.linspace(0, 1, rl.shape[0], dtype=np.float32))[:, None] * (rl[..., 3] > 0.9)
        rl = over(rl, layer((0.36, 0.5, 0.22), mossy * 0.8))
        sc.place(front, rl, x - rp, 768 - h_ - rp)
    for k, (x, y) in enumerate([(1090, 730), (1120, 738), (230, 744)]):
        mm = mask(60, 60, lambda c: (c.save(), c.translate(30, 26), c.scale(1, 0.6), c.arc(0, 0, 16, math.pi, 2 * math.pi),
                                     c.restore(), c.close_path()))
        mm = np.maximum(mm, mask(60, 60, rounded_rect(25, 24, 10, 20, 3)))
        cap = np.zeros((60, 60, 3), np.float32) + np.array((0.8, 0.2, 0.12), np.float32)
        cap[27:] = (0.95, 0.9, 0.8)
        sc.place(front, sc.painted_lit(cap, mm, light=light, outline=1.2, shade=0.5, rim_w=1, shadow_r=2,
                                       shadow_d=(2, 2), shadow_a=0.4), x - 30, y - 44)
    save_pair("Forest", back, front)

# ---------------------------------------------------------------- main


SCENES = {
    "town1": town1,
    "praire": praire,
    "town2": town2,
    "train": train,
    "town3": town3,
    "forest": forest,
}


def main():
    global OUT
    OUT, only, _ = generator_args("[--only=scene,...]")
    wanted = only
    if not wanted or "effects" in wanted:
        effects()
    for name, make in SCENES.items():
        if not wanted or name in wanted:
            make()


if __name__ == "__main__":
    main()
