"""Pictures of the title screen and the menus laid over it: the desert town
backdrop and its foreground, the title logo with its pair of revolvers, the
greeting plate, the three title characters, and the panels of the profile
list, the pause menu, the continue choice, the question pop-up and the name
entry.

    /usr/bin/python3 tools/gen/menus_art.py <game_dir> [--only=name,...]

Geometry the game code relies on (handles are set by the code):
- mainMenu/back.jpg, first-Plan.png: 1366 x 768, drawn centred at (512, 384),
  so picture x = screen x + 171. The loading screen shows them too.
- mainMenu/logo.png 590 x 136, handle (295, 68), rests at (319, 210).
- mainMenu/pistol-1.png, pistol-2.png 328 x 224, handles (158, 141) and
  (170, 141): the grip pivot sits in the trigger guard. The muzzle flash is
  emitted 75 px along (rot - 106) + 196 px along (rot - 16) from the pivot
  (mirrored for the right pistol), which is picture (325.7, 14.9) and
  (2.3, 14.9): the barrels end a few pixels short of those points so the
  flash starts just in front of them.
- mainMenu/profile.png 610 x 108, handle (305, 54): behind the greeting.
- mainMenu/hero0..2.png 362 x 432, 460 x 558, 590 x 738, handles at the
  middle of the bottom edge (feet on it).
- panels: see the functions below for where the code writes into them.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kit.cli import generator_args  # noqa: E402
from kit import (  # noqa: E402
    BLACK, BRASS, BRASS_DARK, BRASS_LIGHT, CREAM, INK, LEATHER, LEATHER_DARK, PAPER, RUST,
    RUST_DARK, RUST_LIGHT, SAGE_DARK, SAND_DARK, SAND_LIGHT, STEEL, STEEL_DARK, WHITE, WOOD,
    WOOD_DARK, WOOD_GREY, WOOD_LIGHT, bevel, blur, circle, darker, dilate, downsample, empty,
    erode, gradient, inner_shadow, layer, leather, lighter, mask, mix, noise, over, painted,
    paper, planks, polygon, radial, ramp, rounded_rect, save_jpg, save_png, shadow, shift,
    smoothstep, star_points, text_mask, wood,
)
from kit import FONT_TITLE, FONT_TEXT, need_font  # noqa: E402
from kit import scenery as sc  # noqa: E402
from kit import figures as fg  # noqa: E402
import numpy as np  # noqa: E402

OUT = None
W, H = 1366, 768


def out(rel):
    return os.path.join(OUT, rel)


# ---------------------------------------------------------------- shared helpers


def paint_on(dst, m, col, **kw):
    """painted() on the bounding box of a mask only (big canvases stay fast),
    composited onto dst in place."""
    ys, xs = np.nonzero(m > 0.002)
    if not len(ys):
        return dst
    h, w = m.shape
    pad = int(kw.get("outline", 2.0) + kw.get("shadow_r", 3.0) * 3 + 12)
    y0, y1 = max(0, ys.min() - pad), min(h, ys.max() + pad + 1)
    x0, x1 = max(0, xs.min() - pad), min(w, xs.max() + pad + 1)
    c = np.asarray(col, np.float32)
    if c.ndim == 3:
        c = c[y0:y1, x0:x1]
    dst[y0:y1, x0:x1] = over(dst[y0:y1, x0:x1], painted(c, m[y0:y1, x0:x1], **kw))
    return dst


def fit_size(text, font, width, spacing=0.0, sx=1.0):
    """Font size at which the text is `width` pixels wide."""
    from PIL import ImageFont
    f = ImageFont.truetype(need_font(font), 100)
    x0, _, x1, _ = f.getbbox(text)
    return 100.0 * (width / sx - spacing * (len(text) - 1)) / max(1, x1 - x0)


def _centre_mask(m, x, y):
    """Moves a glyph mask so its ink box is centred on (x, y)."""
    ys, xs = np.nonzero(m > 0.05)
    if not len(ys):
        return m
    dx = int(round(x - (xs.min() + xs.max()) / 2))
    dy = int(round(y - (ys.min() + ys.max()) / 2))
    return shift(m, dx, dy)


def title_letters(w, h, text, font, size, x, y, stops, outline=3.0, spacing=0.0,
                  depth=0, depth_col=INK, shadow_a=0.6, highlight=WHITE, sx=1.0):
    """Title lettering centred on (x, y): colour stops run down the glyphs
    (a sign painter's two-tone split), a bevel, an extruded side toward the
    bottom right, an ink outline around all of it and a soft drop shadow.
    sx > 1 stretches the letters across (the wide faces of old posters)."""
    ww = int(round(w / sx))
    m = text_mask(ww, h, text, need_font(font), size, ww / 2, h / 2, spacing=spacing / sx)
    if sx != 1.0:
        from PIL import Image
        m = np.asarray(Image.fromarray(m, "F").resize((w, h), Image.BICUBIC), np.float32)
        m = np.clip(m, 0, 1)
    m = _centre_mask(m, x, y)
    ys = np.nonzero(m.max(axis=1) > 0.05)[0]
    y0, y1 = (ys[0], ys[-1]) if len(ys) else (0, h)
    t = np.clip((np.arange(h, dtype=np.float32)[:, None] - y0) / max(1, y1 - y0), 0, 1)
    col = ramp(t * np.ones((1, w), np.float32), stops)
    side = np.zeros_like(m)
    for k in range(1, int(depth) + 1):
        side = np.maximum(side, shift(m, k, k))
    full = np.maximum(m, side)
    l = empty(w, h)
    ol = dilate(full, outline)
    l = over(l, shadow(ol, size * 0.05, int(size * 0.03) + 2, int(size * 0.05) + 2, shadow_a))
    l = over(l, layer(INK, ol))
    if depth:
        sd = np.clip(side - m, 0, 1)
        l = over(l, layer(depth_col, sd))
    lit = np.clip(col * bevel(m, max(1.0, size * 0.02), 0.45)[..., None], 0, 1)
    l = over(l, layer(lit, m))
    if highlight is not None:
        l = over(l, layer(highlight, np.clip(m - shift(m, 1, 2), 0, 1) * 0.6))
    return l


GOLD = [(0, lighter(BRASS_LIGHT, 0.35)), (0.46, BRASS_LIGHT), (0.5, BRASS), (1, BRASS_DARK)]
SUNSET = [(0, lighter(BRASS_LIGHT, 0.2)), (0.47, BRASS), (0.5, RUST_LIGHT), (1, RUST)]


def _local(w, h, x, y, reach, paint):
    """Paints a small ornament on a patch around (x, y) and returns it as a
    full-size layer: the effects then cost the patch, not the whole panel."""
    x0, y0 = int(max(0, x - reach)), int(max(0, y - reach))
    x1, y1 = int(min(w, x + reach)), int(min(h, y + reach))
    out = empty(w, h)
    if x1 > x0 and y1 > y0:
        out[y0:y1, x0:x1] = paint(x1 - x0, y1 - y0, x - x0, y - y0)
    return out


def nail(w, h, x, y, r, tone=STEEL):
    def paint(pw, ph, cx, cy):
        m = mask(pw, ph, circle(cx, cy, r))
        col = ramp(radial(pw, ph, cx - r * 0.4, cy - r * 0.4, r * 1.6),
                   [(0, lighter(tone, 0.5)), (0.5, tone), (1, darker(tone, 0.5))])
        return painted(col, m, outline=max(1.0, r * 0.3), shade=0.5, bevel_r=max(1.0, r * 0.3), rim_w=0,
                       shadow_r=max(1.0, r * 0.4), shadow_d=(1, 1), shadow_a=0.6)
    return _local(w, h, x, y, r * 2 + 8, paint)


def brass_star(w, h, cx, cy, r, points=5):
    def paint(pw, ph, x, y):
        pts = star_points(x, y, points, r, r * 0.5)
        m = mask(pw, ph, polygon(pts))
        for i in range(0, 2 * points, 2):
            m = np.maximum(m, mask(pw, ph, circle(*pts[i], r * 0.13)))
        col = ramp(radial(pw, ph, x - r * 0.3, y - r * 0.4, r * 1.5),
                   [(0, BRASS_LIGHT), (0.5, BRASS), (1, BRASS_DARK)])
        l = painted(col, m, outline=max(1.0, r * 0.08), shade=0.7, bevel_r=max(1.0, r * 0.09),
                    rim_w=1.2, shadow_r=r * 0.1, shadow_d=(2, 2), shadow_a=0.5)
        inner = mask(pw, ph, circle(x, y, r * 0.28))
        return over(l, layer(BRASS_DARK, np.clip(inner - erode(inner, 1.2), 0, 1) * 0.8))
    return _local(w, h, cx, cy, r * 1.4 + 10, paint)


def board_mask(w, h, x0, y0, x1, y1, seed, clip=10, wobble=1.2):
    """A sawn board with clipped corners, a little out of true."""
    rng = np.random.default_rng(seed)
    c = clip
    pts = [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c), (x1 - c, y1), (x0 + c, y1),
           (x0, y1 - c), (x0, y0 + c)]
    pts = [(x + rng.uniform(-wobble, wobble), y + rng.uniform(-wobble, wobble)) for x, y in pts]
    return mask(w, h, polygon(pts))


def torn_paper_mask(w, h, x0, y0, x1, y1, seed, tear=4.0, step=9):
    """A sheet with a deckled, slightly torn edge."""
    rng = np.random.default_rng(seed)
    pts = []
    n = max(4, int((x1 - x0) / step))
    for i in range(n + 1):
        pts.append((x0 + (x1 - x0) * i / n, y0 + rng.uniform(-tear, tear) * 0.6))
    n2 = max(4, int((y1 - y0) / step))
    for i in range(1, n2 + 1):
        pts.append((x1 + rng.uniform(-tear, tear) * 0.6, y0 + (y1 - y0) * i / n2))
    for i in range(1, n + 1):
        pts.append((x1 - (x1 - x0) * i / n, y1 + rng.uniform(-tear, tear) * 0.6))
    for i in range(1, n2):
        pts.append((x0 + rng.uniform(-tear, tear) * 0.6, y1 - (y1 - y0) * i / n2))
    return mask(w, h, polygon(pts))


def wood_board(w, h, seed, light=None, dark=None, n=4, vertical=False, grey=WOOD_GREY, weather=0.35):
    light = light if light is not None else mix(WOOD, WOOD_LIGHT, 0.45)
    dark = dark if dark is not None else WOOD_DARK
    if vertical:
        return np.transpose(planks(h, w, seed, light, dark, n=n, gap=3, grey=grey, weather=weather,
                                   ink=mix(INK, WOOD_DARK, 0.3)), (1, 0, 2))
    return planks(w, h, seed, light, dark, n=n, gap=3, grey=grey, weather=weather,
                  ink=mix(INK, WOOD_DARK, 0.3))


def paper_fill(w, h, seed, base=None):
    base = base if base is not None else mix(PAPER, CREAM, 0.55)
    return paper(w, h, seed, base, mix(base, SAND_DARK, 0.55), edge=0.3)


def text_ink(w, h, text, font, size, x, y, colour, alpha=1.0, spacing=0.0, anchor="mm"):
    """Printed ink on paper: the letters with a faint bleed."""
    m = text_mask(w, h, text, need_font(font), size, x, y, anchor=anchor, spacing=spacing)
    l = layer(colour, blur(m, 0.8) * 0.25 * alpha)
    return over(l, layer(colour, m * alpha))


def rule_line(w, h, x0, x1, y, colour, width=2.0, alpha=0.8, ornament=True):
    m = mask(w, h, lambda c: (c.move_to(x0, y), c.line_to(x1, y)), stroke=width)
    l = layer(colour, m * alpha)
    if ornament:
        cx = (x0 + x1) / 2
        d = mask(w, h, polygon([(cx - 9, y), (cx, y - 6), (cx + 9, y), (cx, y + 6)]))
        l = over(l, layer(colour, d * alpha))
    return l

# ---------------------------------------------------------------- revolvers

# the gun is drawn in its own frame: u along the barrel (toward the muzzle),
# v across it (toward the grip); the barrel axis is v = 0
P_HANDLE = (158.0, 141.0)
P_W, P_H = 328, 224
_ANG = math.radians(-16.0)
P_U = (math.cos(_ANG), math.sin(_ANG))              # barrel direction in the picture
P_V = (-P_U[1], P_U[0])                              # across, toward the grip
P_O = (P_HANDLE[0] - 75 * P_V[0], P_HANDLE[1] - 75 * P_V[1])   # axis point above the pivot


def _gun(path_uv):
    """A path given in gun coordinates, drawn in picture pixels."""
    import cairo

    def p(ctx):
        ctx.transform(cairo.Matrix(P_U[0], P_U[1], P_V[0], P_V[1], P_O[0], P_O[1]))
        path_uv(ctx)
    return p


def _uv_fields(w, h, S):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    dx, dy = x / S - P_O[0], y / S - P_O[1]
    return dx * P_U[0] + dy * P_U[1], dx * P_V[0] + dy * P_V[1]


def pistol(mirror):
    S = 3
    w, h = P_W * S, P_H * S
    u, v = _uv_fields(w, h, S)

    def M(path_uv):
        m = mask(w, h, _gun(path_uv), scale=S)
        return m

    def poly(pts):
        return M(polygon(pts))

    def rrect(x, y, ww, hh, r):
        return M(rounded_rect(x, y, ww, hh, r))

    def ell(cx, cy, rx, ry):
        def p(c):
            c.save()
            c.translate(cx, cy)
            c.scale(rx, ry)
            c.new_sub_path()
            c.arc(0, 0, 1, 0, 2 * math.pi)
            c.restore()
            c.close_path()
        return M(p)

    blue_light, blue_mid, blue_dark = (0.62, 0.67, 0.74), (0.27, 0.3, 0.36), (0.09, 0.1, 0.13)

    def steel_across(v0, v1, hi=0.28):
        t = np.clip((v - v0) / max(1e-3, v1 - v0), 0, 1)
        col = ramp(t, [(0, blue_mid), (hi, blue_light), (hi + 0.18, blue_mid), (0.8, blue_dark),
                       (1, mix(blue_dark, (0.3, 0.22, 0.16), 0.5))])
        streak = noise(w, h, scale=2 * S, seed=31, octaves=2, aspect=10)
        return np.clip(col * (0.92 + 0.14 * streak)[..., None], 0, 1)

    def brass_across(v0, v1):
        t = np.clip((v - v0) / max(1e-3, v1 - v0), 0, 1)
        return ramp(t, [(0, BRASS), (0.3, BRASS_LIGHT), (0.55, BRASS), (1, BRASS_DARK)])

    parts = []   # (mask, colour, kwargs) in drawing order
    # grip: walnut panels inside a brass back strap, the plough-handle curve
    def grip_path(c):
        c.move_to(-14, -10)
        c.curve_to(-30, -8, -40, 6, -44, 24)
        c.curve_to(-50, 54, -64, 86, -80, 110)
        c.curve_to(-86, 120, -76, 130, -62, 128)
        c.curve_to(-52, 127, -46, 122, -42, 112)
        c.curve_to(-34, 84, -24, 56, -12, 38)
        c.line_to(4, 26)
        c.close_path()
    grip = M(grip_path)
    parts.append((grip, brass_across(-10, 130), dict(outline=2.2 * S, shade=0.5)))

    def panel_path(c):
        c.move_to(-22, 6)
        c.curve_to(-30, 10, -36, 22, -39, 34)
        c.curve_to(-44, 60, -56, 88, -70, 110)
        c.curve_to(-72, 116, -64, 120, -56, 118)
        c.curve_to(-50, 116, -48, 110, -46, 104)
        c.curve_to(-38, 80, -28, 56, -16, 38)
        c.line_to(-8, 28)
        c.close_path()
    panel = M(panel_path)
    wal = wood(w, h, 33, (0.62, 0.36, 0.2), (0.28, 0.13, 0.06), rings=7, aspect=3)
    parts.append((panel, wal, dict(outline=1.2 * S, shade=0.6, shadow_a=0.3)))
    # trigger guard (a brass loop hung from the frame) and trigger
    outer = ell(4, 55, 21, 24)
    hole = ell(4, 55, 13.5, 16.5)
    guard = np.clip(outer - hole, 0, 1) * (v > 28).astype(np.float32)
    parts.append((guard, brass_across(30, 80), dict(outline=1.8 * S, shade=0.6)))
    trig = poly([(0, 26), (8, 26), (6, 44), (-2, 58), (-5, 55), (1, 40)])
    parts.append((trig, steel_across(24, 58, 0.2), dict(outline=1.4 * S, shade=0.5, shadow_a=0.3)))
    # hammer: a body in the frame and a chequered spur curling back

    def hammer_path(c):
        c.move_to(-18, -4)
        c.line_to(-16, -14)
        c.curve_to(-20, -22, -28, -28, -40, -30)
        c.curve_to(-44, -30, -44, -25, -40, -23)
        c.curve_to(-32, -20, -27, -16, -26, -8)
        c.close_path()
    ham = M(hammer_path)
    parts.append((ham, steel_across(-31, -4, 0.35), dict(outline=1.8 * S, shade=0.6)))
    # frame: top strap over the cylinder, recoil shield and the bottom that holds the guard
    frame = poly([(-20, -11), (74, -11), (76, -6), (76, 22), (64, 30), (26, 32), (-8, 33), (-16, 24),
                  (-24, 2)])
    parts.append((frame, steel_across(-11, 34, 0.18), dict(outline=2.2 * S, shade=0.55)))
    # ejector housing under the barrel, then the barrel with its muzzle ring
    ej = rrect(76, 6, 92, 12, 5)
    parts.append((ej, steel_across(6, 18, 0.25), dict(outline=1.8 * S, shade=0.5)))
    barrel = rrect(70, -8.5, 117, 17, 2.5)
    parts.append((barrel, steel_across(-8.5, 8.5, 0.26), dict(outline=2.2 * S, shade=0.5)))
    ring = rrect(179, -9.5, 11, 19, 3)
    parts.append((ring, steel_across(-9.5, 9.5, 0.26), dict(outline=1.8 * S, shade=0.5, shadow_a=0.2)))
    sight = poly([(176, -8), (186, -8), (186, -14), (181, -15)])
    parts.append((sight, steel_across(-15, -8, 0.4), dict(outline=1.4 * S, shade=0.4, shadow_a=0.2)))
    # cylinder, the big round body of the gun
    cyl = rrect(18, -15, 52, 44, 9)
    parts.append((cyl, steel_across(-15, 29, 0.22), dict(outline=2.2 * S, shade=0.6)))

    out_l = empty(w, h)
    for m, col, kw in parts:
        kw = dict(kw)
        kw.setdefault("shadow_r", 2.0 * S)
        kw.setdefault("shadow_d", (1 * S, 2 * S))
        kw.setdefault("shadow_a", 0.45)
        kw.setdefault("rim_w", 1.2 * S)
        kw.setdefault("rim_a", 0.4)
        kw.setdefault("bevel_r", 2.0 * S)
        if mirror:
            m = m[:, ::-1]
            col = col[:, ::-1] if np.asarray(col).ndim == 3 else col
        paint_on(out_l, np.ascontiguousarray(m), np.ascontiguousarray(col) if np.asarray(col).ndim == 3 else col, **kw)

    def detail(mk, colour, a):
        nonlocal out_l
        if mirror:
            mk = mk[:, ::-1]
        out_l = over(out_l, layer(colour, np.ascontiguousarray(mk) * a))

    # flutes and the chamber line across the cylinder
    for fv in (-4, 7, 18):
        detail(rrect(24, fv - 1.6, 40, 3.2, 1.6) * cyl, INK, 0.55)
        detail(rrect(24, fv + 1.4, 40, 1.2, 0.6) * cyl, blue_light, 0.45)
    # a scroll engraved on the frame and two screws
    eng = mask(w, h, _gun(lambda c: (c.move_to(-14, 20), c.curve_to(-6, 8, 4, 28, 12, 16),
                                     c.curve_to(16, 10, 10, 6, 8, 12))), stroke=1.4, scale=S)
    detail(eng, blue_light, 0.5)
    for sx, sy in ((-6, 2), (60, 24)):
        sm = ell(sx, sy, 2.6, 2.6)
        detail(sm, blue_light, 0.7)
        detail(ell(sx + 0.6, sy + 0.6, 1.6, 1.6), INK, 0.6)
    # chequering on the walnut and a grip medallion
    chq = ((np.sin((u + v) * 1.9) > 0.55) | (np.sin((u - v) * 1.9) > 0.55)).astype(np.float32)
    detail(chq * erode(panel, 3 * S) * (v > 50) * (v < 100), INK, 0.28)
    detail(ell(-40, 44, 4.5, 4.5), BRASS_LIGHT, 0.95)
    detail(np.clip(ell(-40, 44, 4.5, 4.5) - ell(-39.4, 44.6, 3.2, 3.2), 0, 1), BRASS_DARK, 0.8)
    # chequering on the hammer spur
    detail(chq * erode(ham, 1 * S) * (v < -20), INK, 0.4)
    # the muzzle bore
    detail(ell(189.3, 0, 1.6, 4.2), INK, 0.9)
    return downsample(out_l, S)


def pistols():
    save_png(out("gfx/gui/mainMenu/pistol-1.png"), pistol(False))
    save_png(out("gfx/gui/mainMenu/pistol-2.png"), pistol(True))

# ---------------------------------------------------------------- title logo and greeting plate


def logo():
    S = 2
    w, h = 590 * S, 136 * S
    l = empty(w, h)
    # a sign board with notched ends, hanging behind the letters
    bx0, by0, bx1, by1 = 14 * S, 24 * S, 576 * S, 120 * S
    notch = 20 * S
    cyb = (by0 + by1) / 2
    bm = mask(w, h, polygon([(bx0, by0), (bx1, by0), (bx1 - notch, cyb), (bx1, by1), (bx0, by1),
                             (bx0 + notch, cyb)]))
    col = planks(w, h, 701, mix(WOOD, WOOD_LIGHT, 0.35), WOOD_DARK, n=2, gap=3 * S, grey=WOOD_GREY,
                 weather=0.4, ink=mix(INK, WOOD_DARK, 0.3))
    col = col * (1.1 - 0.3 * gradient(w, h, 90))[..., None]
    l = over(l, painted(col, bm, outline=3 * S, shade=0.55, bevel_r=3 * S, rim_w=1.5 * S, rim_a=0.35,
                        shadow_r=3 * S, shadow_d=(3 * S, 4 * S), shadow_a=0.6))
    l = over(l, brass_star(w, h, 50 * S, cyb, 20 * S))
    l = over(l, brass_star(w, h, 540 * S, cyb, 20 * S))
    # the letters overhang the board top and bottom
    size = fit_size("DUSTRIDER", FONT_TITLE, 424 * S, 2 * S, sx=1.0)
    l = over(l, title_letters(w, h, "DUSTRIDER", FONT_TITLE, size, 293 * S, 71 * S, SUNSET,
                              outline=3.5 * S, spacing=2 * S, depth=5 * S, depth_col=RUST_DARK))
    save_png(out("gfx/gui/mainMenu/logo.png"), downsample(l, S))


def profile_plate():
    """A leather ribbon with swallow-tailed ends behind the greeting, lit from
    within by a soft brass glow (it shows while the pointer is over the name)."""
    S = 2
    w, h = 610 * S, 108 * S
    cx, cy = w / 2, h / 2
    l = empty(w, h)
    glow = 1 - smoothstep(0.0, 1.0, np.hypot((np.mgrid[0:h, 0:w][1] - cx) / (300 * S),
                                             (np.mgrid[0:h, 0:w][0] - cy) / (52 * S)))
    l = over(l, layer(BRASS_LIGHT, (glow ** 1.5 * 0.55).astype(np.float32)))
    x0, x1 = 20 * S, 590 * S
    y0, y1 = 22 * S, 86 * S
    tail = 26 * S
    ribbon = mask(w, h, polygon([(x0, y0), (x1, y0), (x1 - tail, cy), (x1, y1), (x0, y1),
                                 (x0 + tail, cy)]))
    col = leather(w, h, 711, mix(LEATHER_DARK, LEATHER, 0.35), mix(LEATHER_DARK, BLACK, 0.45))
    col = col * (1.15 - 0.3 * gradient(w, h, 90))[..., None]
    l = over(l, painted(col, ribbon, outline=2 * S, shade=0.55, bevel_r=4 * S, rim_w=1.5 * S,
                        rim_a=0.3, shadow_r=4 * S, shadow_d=(2 * S, 3 * S), shadow_a=0.55))

    def stitches(c):
        c.set_dash([6.0 * S, 4.0 * S])
        for yy in (y0 + 7 * S, y1 - 7 * S):
            c.move_to(x0 + tail * 0.35 + 10 * S, yy)
            c.line_to(x1 - tail * 0.35 - 10 * S, yy)
    st = mask(w, h, stitches, stroke=1.8 * S)
    l = over(l, layer(INK, shift(st, S, S) * 0.5))
    l = over(l, layer(SAND_LIGHT, st * 0.8))
    for x in (x0 + tail + 16 * S, x1 - tail - 16 * S):
        mm = mask(w, h, circle(x, cy, 5 * S))
        l = over(l, painted(ramp(radial(w, h, x - 2 * S, cy - 2 * S, 9 * S), [(0, BRASS_LIGHT), (0.5, BRASS), (1, BRASS_DARK)]),
                            mm, outline=1 * S, shade=0.4, bevel_r=1 * S, rim_w=0, shadow_r=1 * S,
                            shadow_d=(S, S), shadow_a=0.6))
    save_png(out("gfx/gui/mainMenu/profile.png"), downsample(l, S))


# ---------------------------------------------------------------- title backdrop

SUN = (330, 372)                    # low on the left, just above the far mesas
LOW_SUN = (-0.88, -0.48)            # light from the left, for everything in the scene
HORIZON = (1.0, 0.8, 0.52)
AIR = (0.98, 0.76, 0.55)            # the colour distance fades into


CACTUS = mix(SAGE_DARK, (0.45, 0.5, 0.28), 0.5)
BRUSH = [(0.62, 0.56, 0.3), (0.76, 0.62, 0.32), (0.52, 0.42, 0.22), (0.55, 0.56, 0.34)]


def tuft(size, seed, colours=BRUSH, lean=0.0):
    """A clump of dry grass: blades fanning out of one root, tallest in the
    middle, each a curved tapering stroke with a dark edge. size = height."""
    import cairo
    rng = np.random.default_rng(seed)
    S = 2
    w, h = int(size * 2.4) + 8, int(size * 1.05) + 4
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * S, h * S)
    c = cairo.Context(surf)
    c.scale(S, S)
    n = int(12 + size * 0.6)
    bx, by = w / 2, h - 1
    for k in range(n):
        t = (k + rng.uniform(-0.4, 0.4)) / (n - 1) * 2 - 1          # -1 .. 1 across the fan
        bh = size * (1 - 0.55 * t * t) * rng.uniform(0.7, 1.0)
        ang = t * 1.05 + lean + rng.uniform(-0.12, 0.12)
        tx, ty = bx + math.sin(ang) * bh * 1.05, by - math.cos(ang) * bh
        x0 = bx + t * size * 0.18
        bw = max(0.8, size * 0.035) * rng.uniform(0.8, 1.3)
        col = colours[int(rng.integers(0, len(colours)))]
        col = tuple(min(1, v * rng.uniform(0.85, 1.12)) for v in col)
        mx, my = x0 + (tx - x0) * 0.3, by - bh * 0.55
        c.move_to(x0 - bw, by)
        c.curve_to(mx - bw * 0.6, my, tx - (tx - mx) * 0.2, ty + bh * 0.2, tx, ty)
        c.curve_to(tx - (tx - mx) * 0.2 + bw * 0.3, ty + bh * 0.2, mx + bw * 0.6, my, x0 + bw, by)
        c.close_path()
        c.set_source_rgba(col[0] * 0.35, col[1] * 0.3, col[2] * 0.25, 0.9)
        c.set_line_width(0.7)
        c.stroke_preserve()
        c.set_source_rgb(*col)
        c.fill()
    surf.flush()
    a = np.frombuffer(surf.get_data(), np.uint8).reshape(h * S, surf.get_stride() // 4, 4)[:, :w * S]
    a = a.astype(np.float32) / 255.0
    al = a[..., 3:4]
    rgb = a[..., [2, 1, 0]] / np.maximum(al, 1e-6)
    return downsample(np.concatenate([rgb, al], -1).astype(np.float32), S)


def put_bottom(dst, piece, x, yb, opacity=1.0):
    """Places a (layer, pad) piece by its art's bottom-left corner."""
    l, p = piece
    return sc.place(dst, l, x - p, yb - (l.shape[0] - 2 * p) - p, opacity)


def hazed(piece, t, colour=AIR):
    l, p = piece
    return sc.haze(l, t, colour), p


def land(l, top, colour_field, haze_t=0.0, rim=None, rim_a=0.6):
    m = sc.profile_mask(W, H, top)
    col = sc.tinted(colour_field, AIR, haze_t) if haze_t else colour_field
    ll = layer(col, m)
    if rim is not None:
        ll = over(ll, layer(rim, np.clip(m - shift(m, 0, 2), 0, 1) * rim_a))
    return over(l, ll)


def long_shadow(l, x0, x1, y, length, a=0.35, colour=(0.35, 0.16, 0.1), blur_r=4):
    """The shadow a low sun on the left throws to the right along the ground."""
    m = mask(W, H, polygon([(x0, y - 3), (x1, y - 3), (x1 + length, y + 5), (x0 + length * 0.9, y + 5)]))
    return over(l, layer(colour, blur(m, blur_r) * a))


def back():
    """The desert town at golden hour, seen from the hills outside it."""
    rgb = sc.sky(W, H, [(0, (0.34, 0.46, 0.68)), (0.22, (0.58, 0.64, 0.78)), (0.42, (0.95, 0.76, 0.6)),
                        (0.58, HORIZON), (1, HORIZON)], 901)
    rgb = sc.sun_glow(rgb, SUN[0], SUN[1], 520, (1.0, 0.86, 0.55), 0.75)
    rgb = sc.sun_glow(rgb, SUN[0], SUN[1], 170, (1.0, 0.94, 0.72), 0.9, core=34)
    l = layer(rgb, np.ones((H, W), np.float32))
    # long streaks of cloud, lit gold from below by the setting sun
    l = over(l, sc.cloud_layer(W, H, 902, 60, 200, cover=0.42, scale=110, aspect=6.0,
                               lit=(1.0, 0.86, 0.64), shade=(0.66, 0.52, 0.6), light_dy=12, opacity=0.85))
    l = over(l, sc.cloud_layer(W, H, 903, 240, 330, cover=0.36, scale=80, aspect=7.0,
                               lit=(1.0, 0.9, 0.7), shade=(0.85, 0.6, 0.55), light_dy=8, opacity=0.7))
    # far mesas in violet haze, a nearer line of buttes
    far = sc.mesas(W, H, 904, 468, 130, 8)
    l = land(l, far, sc.rock_face(W, H, 905, (0.86, 0.62, 0.58), (0.7, 0.5, 0.52), (0.55, 0.4, 0.48)),
             0.5, rim=(1, 0.85, 0.6), rim_a=0.35)
    mid = sc.mesas(W, H, 906, 492, 95, 6, slope=(25, 50))
    face = sc.rock_face(W, H, 907, (0.95, 0.6, 0.38), (0.78, 0.42, 0.26), (0.52, 0.26, 0.18), strata=7)
    face = np.clip(face * sc.side_light(mid, W, H, 0.45, sun_x=-1.0)[..., None], 0, 1)
    l = land(l, mid, face, 0.3, rim=(1, 0.86, 0.55))
    # the town on its rise, lit from the left and softened by the air
    rise = sc.hills(W, 908, 512, 26, 420)
    ground_far = sc.ground(W, H, 480, 909, (0.86, 0.6, 0.38), (0.95, 0.74, 0.5), pebbles=False)
    l = land(l, rise, ground_far, 0.15, rim=(1, 0.9, 0.65), rim_a=0.5)
    font = need_font(FONT_TITLE)
    town = empty(W, H)
    # church with a bell tower, then a row of false fronts, water tower and windmill
    church = sc.adobe(118, 78, 910, wall=(0.92, 0.72, 0.52), light=LOW_SUN, windows=2, arch=True,
                      tower=True)
    put_bottom(town, church, 470, 506)
    row = [
        (600, 92, 84, "gable", "HOTEL", (0.66, 0.46, 0.33), (0.9, 0.82, 0.68)),
        (698, 104, 96, "arched", "SALOON", (0.6, 0.36, 0.24), (0.92, 0.78, 0.52)),
        (808, 86, 76, "stepped", "STORE", (0.72, 0.58, 0.4), (0.5, 0.24, 0.14)),
        (900, 96, 70, "flat", "BANK", (0.78, 0.72, 0.62), (0.36, 0.3, 0.26)),
        (1002, 80, 80, "gable", "JAIL", (0.56, 0.42, 0.3), (0.9, 0.84, 0.7)),
    ]
    for i, (x, bw, bh, style, sign, wall, trim) in enumerate(row):
        pal = sc.Palette(wall, trim, lighter(trim, 0.1), (0.3, 0.14, 0.08) if sum(trim) > 2 else (0.95, 0.9, 0.75),
                         lit_windows=i % 2 == 0)
        b = sc.false_front(bw, bh, 911 + i, pal, style=style, sign=sign, font=font, light=LOW_SUN,
                           balcony=(sign == "SALOON"), porch=True, windows_up=2, windows_down=1)
        put_bottom(town, b, x, 508 + (i % 2))
    put_bottom(town, sc.water_tower(120, 920, light=LOW_SUN), 1090, 500)
    put_bottom(town, sc.windmill(130, 921, light=LOW_SUN), 1180, 506)
    put_bottom(town, sc.adobe(96, 52, 922, wall=(0.88, 0.66, 0.46), light=LOW_SUN, windows=2), 1220, 512)
    l = over(l, sc.haze(town, 0.28, AIR))
    l = long_shadow(l, 470, 1300, 508, 70, 0.3)
    # the near slope the road climbs from; warm, brighter toward the sun
    near = sc.hills(W, 923, 560, 18, 500)
    gcol = sc.ground(W, H, 520, 924, (0.82, 0.55, 0.33), (0.94, 0.72, 0.48))
    sunward = 1 - smoothstep(0, 900, np.abs(np.arange(W, dtype=np.float32) - SUN[0]))
    gcol = np.clip(gcol * (0.92 + 0.16 * sunward)[None, :, None], 0, 1)
    l = land(l, near, gcol, 0.0, rim=(1, 0.88, 0.6), rim_a=0.4)
    # the road: from the bottom middle up into the town
    road = blur(mask(W, H, _road_path), 1.2)
    rc = sc.ground(W, H, 500, 925, (0.93, 0.72, 0.5), (0.98, 0.84, 0.62), pebbles=False)
    l = over(l, layer(rc, road * 0.9))
    l = over(l, layer((0.5, 0.3, 0.18), np.clip(road - erode(road, 2), 0, 1) * 0.25))
    # ruts worn into the road
    ruts = mask(W, H, lambda c: (c.move_to(540, 780), c.curve_to(640, 690, 860, 650, 857, 514),
                                 c.move_to(800, 780), c.curve_to(840, 690, 880, 640, 866, 514)), stroke=5)
    ruts = blur(ruts, 2) * road
    l = over(l, layer((0.55, 0.34, 0.2), ruts * 0.35))
    # telegraph poles along the road, smaller toward the town
    poles = []
    for i, (x, yb, hh) in enumerate(((930, 508, 44), (960, 532, 80), (1020, 580, 150), (1130, 676, 290))):
        t = 0.35 * (1 - i / 3)
        put_bottom(l, hazed(sc.telegraph_pole(hh, 930 + i, light=LOW_SUN), t), x, yb)
        poles.append((x + hh * 0.16, yb - hh + 14 * hh / 100 + 3))
    l = over(l, sc.wires(W, H, poles, 6, width=1.2))
    # saguaros and brush on the slope
    for i, (x, yb, hh) in enumerate(((250, 566, 130), (380, 540, 70), (1240, 574, 150), (560, 526, 44),
                                     (700, 530, 36))):
        put_bottom(l, hazed(sc.saguaro(hh, 940 + i, light=LOW_SUN, colour=CACTUS), 0.3 * (1 - hh / 200)), x, yb)
    rng = np.random.default_rng(950)
    for i in range(26):
        x, y = rng.uniform(-20, W + 20), rng.uniform(535, 760)
        if abs(x - (700 + (y - 520) * 0.2)) < 110 and y > 600:
            continue            # keep the road clear
        sz = 10 + (y - 530) * 0.3
        g = tuft(sz, 960 + i)
        l = sc.place(l, g, x - g.shape[1] / 2, y - g.shape[0])
    # long shadows of the things on the slope
    l = long_shadow(l, 236, 300, 566, 150, 0.25)
    l = long_shadow(l, 1226, 1290, 574, 170, 0.25)
    # light shafts from the sun, then the common finish
    l = over(l, sc.light_rays(W, H, SUN[0], SUN[1] - 40, 970, colour=(1, 0.9, 0.65), strength=0.12, spread=1.4, count=9))
    rgb = sc.finish(l[..., :3], 971, grain_amount=0.035, vig=0.45, warm=0.03)
    save_jpg(out("gfx/gui/mainMenu/back.jpg"), rgb, quality=90)


def _road_path(c):
    # both edges of a road that narrows into the distance
    c.move_to(420, 780)
    c.curve_to(560, 680, 860, 640, 850, 512)
    c.line_to(872, 512)
    c.curve_to(900, 640, 880, 700, 920, 780)
    c.close_path()


def boulder(l, pts, seed, light_c=(0.92, 0.56, 0.34), mid=(0.74, 0.38, 0.22), dark=(0.44, 0.2, 0.14), strata=6):
    """A sandstone boulder from its outline points: flat faces stepped in
    tone, bedding lines, a few cracks, the sunlit side warm and the far side
    in violet shade."""
    rng = np.random.default_rng(seed)
    # roughen the outline between the given corners
    rough = []
    for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
        for k in range(3):
            t = k / 3
            j = 0 if k == 0 else 7
            rough.append((x0 + (x1 - x0) * t + rng.uniform(-j, j), y0 + (y1 - y0) * t + rng.uniform(-j, j)))
    m = mask(W, H, polygon(rough))
    ys, xs = np.nonzero(m > 0.5)
    bx0, bx1 = xs.min(), xs.max()
    col = sc.rock_face(W, H, seed, light_c, mid, dark, strata=strata)
    facets = np.floor(noise(W, H, 70, seed=seed + 1, octaves=2) * 4) / 4
    xx = np.arange(W, dtype=np.float32)[None, :]
    side = np.clip((xx - bx0) / max(1, bx1 - bx0), 0, 1)
    tone = (1.12 - 0.4 * side ** 1.3) * (0.88 + 0.22 * facets)
    col = np.clip(col * tone[..., None], 0, 1)
    col = col + (np.asarray((0.36, 0.22, 0.3), np.float32) - col) * (0.35 * side ** 2)[..., None]
    out = sc.painted_lit(col, m, light=LOW_SUN, outline=3, shade=0.5, bevel_r=10, rim_w=3,
                         rim_a=0.5, rim_colour=(1, 0.86, 0.62), shadow_r=8, shadow_d=(10, 4), shadow_a=0.45)
    # bedding lines and cracks
    ys0, ys1 = ys.min(), ys.max()
    lines = np.zeros((H, W), np.float32)
    for k in range(3):
        y = ys0 + (ys1 - ys0) * (0.3 + 0.22 * k) + rng.uniform(-8, 8)
        lines = np.maximum(lines, mask(W, H, lambda c, y=y: (c.move_to(bx0 - 10, y), c.curve_to(
            bx0 + (bx1 - bx0) * 0.3, y + rng.uniform(-10, 10), bx0 + (bx1 - bx0) * 0.7, y + rng.uniform(-10, 10),
            bx1 + 10, y + rng.uniform(-6, 6))), stroke=2.2))
    for k in range(3):
        x = bx0 + (bx1 - bx0) * rng.uniform(0.2, 0.8)
        y = ys0 + (ys1 - ys0) * rng.uniform(0.1, 0.4)
        lines = np.maximum(lines, mask(W, H, lambda c, x=x, y=y: (c.move_to(x, y), c.line_to(
            x + rng.uniform(-14, 14), y + 40), c.line_to(x + rng.uniform(-20, 20), y + 80)), stroke=2.0))
    out = over(out, layer(INK, lines * erode(m, 3) * 0.45))
    out = over(out, layer((1, 0.85, 0.6), shift(lines, 1, 2) * erode(m, 4) * (1 - side) * 0.25))
    return over(l, out)


def sc_smooth(pts):
    """A closed curve through the points (Catmull-Rom), for organic shapes."""
    def p(c):
        n = len(pts)
        c.move_to(*pts[0])
        for i in range(n):
            p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
            c.curve_to(p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6,
                       p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6, p2[0], p2[1])
        c.close_path()
    return p


def prickly_pear(size, seed):
    """Paddle cactus: flat oval pads growing from each other, with spine dots
    and a couple of red fruits."""
    rng = np.random.default_rng(seed)
    w, h = int(size * 1.3), int(size * 1.1)
    pw, ph = size * 0.32, size * 0.42
    pads = [(w / 2, h - ph * 0.5, 0.0)]
    for k in range(5):
        px, py, a = pads[int(rng.integers(0, len(pads)))]
        na = a + rng.uniform(-0.7, 0.7)
        pads.append((px + math.sin(na) * ph * 0.75, py - math.cos(na) * ph * 0.7, na))
    l = empty(w, h)
    for i, (px, py, a) in enumerate(pads):
        def pad(c, px=px, py=py, a=a):
            c.save()
            c.translate(px, py)
            c.rotate(a)
            c.scale(pw / 2, ph / 2)
            c.new_sub_path()
            c.arc(0, 0, 1, 0, 2 * math.pi)
            c.restore()
        m = mask(w, h, pad)
        col = ramp(noise(w, h, size * 0.1, seed=seed + i, octaves=3),
                   [(0, darker(CACTUS, 0.3)), (0.6, CACTUS), (1, lighter(CACTUS, 0.25))])
        paint_on(l, m, col, outline=2, shade=0.55, bevel_r=size * 0.05, rim_w=1.5, rim_a=0.35,
                 shadow_r=3, shadow_d=(3, 2), shadow_a=0.45)
        for _ in range(7):
            sx, sy = px + rng.uniform(-0.3, 0.3) * pw, py + rng.uniform(-0.35, 0.35) * ph
            l = over(l, layer(SAND_LIGHT, mask(w, h, circle(sx, sy, max(1.0, size * 0.008))) * m * 0.9))
    for _ in range(3):
        px, py, a = pads[int(rng.integers(1, len(pads)))]
        fx, fy = px + math.sin(a) * ph * 0.5, py - math.cos(a) * ph * 0.5
        fm = mask(w, h, circle(fx, fy, size * 0.045))
        paint_on(l, fm, (0.72, 0.16, 0.24), outline=1.5, shade=0.6, bevel_r=2, rim_w=1, shadow_a=0.3)
    return l


def first_plan():
    """The near ground of the title scene: sandstone and cactus at the left,
    a broken fence at the right and a lip of sand along the bottom for the
    characters to stand on. Transparent above and in the middle."""
    l = empty(W, H)
    # sand lip across the whole bottom
    rng = np.random.default_rng(980)
    top = 738 + 10 * sc.fbm1d(W, 981, 260, 4) - 8 * np.exp(-((np.arange(W) - 120) / 200.0) ** 2)
    top = top.astype(np.float32)
    lip = sc.profile_mask(W, H, top)
    gcol = sc.ground(W, H, 700, 982, (0.78, 0.5, 0.3), (0.88, 0.62, 0.4))
    ll = layer(gcol, lip)
    ll = over(ll, layer((1, 0.86, 0.6), np.clip(lip - shift(lip, 0, 3), 0, 1) * 0.6))
    ll = over(ll, layer(INK, np.clip(lip - shift(lip, 0, -1), 0, 1) * 0.0))
    l = over(l, layer(INK, shift(blur(lip, 6), 0, -4) * 0.25))
    l = over(l, ll)
    # left: a sandstone outcrop, a saguaro and a prickly pear in front of it
    l = boulder(l, [(-40, 560), (40, 508), (130, 470), (220, 486), (300, 540), (350, 610),
                    (380, 700), (400, 790), (-40, 790)], 983)
    l = boulder(l, [(250, 660), (330, 620), (420, 640), (470, 700), (480, 790), (240, 790)], 984,
                light_c=(0.95, 0.62, 0.4), mid=(0.78, 0.42, 0.24), strata=4)
    put_bottom(l, sc.saguaro(330, 985, light=LOW_SUN, colour=CACTUS), 120, 760)
    pp = prickly_pear(170, 986)
    sc.place(l, pp, 300, 770 - pp.shape[0])
    # right: a broken rail fence running off the edge, a rock at its foot
    fence = np.zeros((H, W), np.float32)
    posts = [(1090, 612, 20), (1200, 592, 24), (1320, 570, 28)]
    for x, y, pw in posts:
        fence = np.maximum(fence, mask(W, H, polygon([(x - pw / 2, y), (x + pw / 2, y - 4),
                                                      (x + pw / 2 + 2, 770), (x - pw / 2 - 2, 770)])))
    rails = [((1060, 640), (1380, 600), 13), ((1070, 690), (1220, 676), 12), ((1210, 680), (1300, 720), 12)]
    for (x0, y0), (x1, y1), t in rails:
        fence = np.maximum(fence, mask(W, H, polygon([(x0, y0), (x1, y1), (x1, y1 + t), (x0, y0 + t)])))
    fcol = wood(W, H, 987, WOOD_LIGHT, WOOD_DARK, grey=WOOD_GREY, weather=0.6, aspect=0.5)
    l = over(l, sc.painted_lit(fcol, fence, light=LOW_SUN, outline=2.5, shade=0.45, rim_w=2,
                               rim_a=0.45, rim_colour=(1, 0.86, 0.6), shadow_r=6, shadow_d=(8, 4),
                               shadow_a=0.45))
    l = boulder(l, [(1140, 740), (1200, 706), (1280, 712), (1330, 748), (1340, 790), (1130, 790)], 988,
                light_c=(0.92, 0.6, 0.4), mid=(0.72, 0.4, 0.24), strata=3)
    # grass along the lip
    for i in range(22):
        x = rng.uniform(-10, W + 10)
        if 520 < x < 1000 and rng.random() < 0.6:
            continue
        sz = rng.uniform(26, 54)
        g = tuft(sz, 990 + i, lean=rng.uniform(-0.15, 0.15))
        l = sc.place(l, g, x - g.shape[1] / 2, top[int(np.clip(x, 0, W - 1))] + 10 - g.shape[0])
    save_png(out("gfx/gui/mainMenu/first-Plan.png"), l)


# ---------------------------------------------------------------- title characters


def heroes():
    """hero0 slides in at the left, hero1 at the right, hero2 (the tallest,
    drawn last) stands centre right; each has its feet on the bottom edge."""
    for name, make, size in (("hero0", fg.rancher, (362, 432)), ("hero1", fg.sheriff, (460, 558)),
                             ("hero2", fg.prospector, (590, 738))):
        l = make(*size)
        assert l.shape[1] == size[0] and l.shape[0] == size[1], name
        save_png(out("gfx/gui/mainMenu/%s.png" % name), l)


# ---------------------------------------------------------------- modal panels
#
# Every panel is drawn by the code with its buttons laid over it; texts the
# code does not draw (titles) are painted in. Coordinates in the comments are
# screen coordinates at rest; panel pixel = screen - panel origin.


def framed_board(w, h, x0, y0, x1, y1, seed, frame=24, light=None, dark=None, inner_planks=6):
    """A board of vertical planks inside a frame of four heavier planks,
    nailed at the corners. Returns the layer and the inner rectangle."""
    l = empty(w, h)
    light = light if light is not None else mix(WOOD, WOOD_LIGHT, 0.3)
    dark = dark if dark is not None else WOOD_DARK
    back = board_mask(w, h, x0, y0, x1, y1, seed, clip=6)
    col = wood_board(w, h, seed, mix(light, WOOD, 0.4), darker(dark, 0.15), n=inner_planks, vertical=True)
    col = col * (1.05 - 0.25 * gradient(w, h, 90))[..., None]
    paint_on(l, back, col, outline=3, shade=0.4, bevel_r=3, rim_w=1.5, rim_a=0.3, shadow_r=8,
             shadow_d=(5, 8), shadow_a=0.6)
    # the inner field sits a little lower than the frame
    ix0, iy0, ix1, iy1 = x0 + frame, y0 + frame, x1 - frame, y1 - frame
    inner = mask(w, h, rounded_rect(ix0, iy0, ix1 - ix0, iy1 - iy0, 2))
    l = over(l, inner_shadow(inner, 10, 0.65))
    fcol = wood_board(w, h, seed + 1, light, dark, n=1)
    fcolv = wood_board(w, h, seed + 2, light, dark, n=1, vertical=True)
    rails = [(polygon([(x0, y0), (x1, y0), (x1 - frame, y0 + frame), (x0 + frame, y0 + frame)]), fcol),
             (polygon([(x0 + frame, y1 - frame), (x1 - frame, y1 - frame), (x1, y1), (x0, y1)]), fcol),
             (polygon([(x0, y0), (x0 + frame, y0 + frame), (x0 + frame, y1 - frame), (x0, y1)]), fcolv),
             (polygon([(x1 - frame, y0 + frame), (x1, y0), (x1, y1), (x1 - frame, y1 - frame)]), fcolv)]
    for path, c in rails:
        paint_on(l, mask(w, h, path) * back, c, outline=1.5, shade=0.45, bevel_r=4, rim_w=1.5,
                 rim_a=0.35, shadow_r=3, shadow_d=(1, 2), shadow_a=0.35)
    for x, y in ((x0 + frame / 2, y0 + frame / 2), (x1 - frame / 2, y0 + frame / 2),
                 (x0 + frame / 2, y1 - frame / 2), (x1 - frame / 2, y1 - frame / 2)):
        l = over(l, nail(w, h, x, y, 4.2))
    return l, (ix0, iy0, ix1, iy1)


def post(w, h, l, x, y0, y1, width, seed):
    m = mask(w, h, polygon([(x - width / 2, y0), (x + width / 2, y0), (x + width / 2 + 2, y1 + 4),
                            (x - width / 2 - 2, y1 + 4)]))
    col = wood(w, h, seed, mix(WOOD, WOOD_LIGHT, 0.3), WOOD_DARK, aspect=0.12, grey=WOOD_GREY, weather=0.4)
    col = col * (0.8 + 0.3 * (1 - gradient(w, h, 90)))[..., None]
    return paint_on(l, m, col, outline=2.5, shade=0.55, bevel_r=5, rim_w=1.5, rim_a=0.35, shadow_r=6,
                    shadow_d=(4, 6), shadow_a=0.55)


def pinned_paper(w, h, l, x0, y0, x1, y1, seed, pins="nails", base=None):
    pm = torn_paper_mask(w, h, x0, y0, x1, y1, seed)
    pc = paper_fill(w, h, seed, base)
    paint_on(l, pm, pc, outline=1.2, shade=0.15, bevel_r=6, rim_w=1, rim_a=0.25, shadow_r=5,
             shadow_d=(3, 5), shadow_a=0.55)
    # a soft fold across the middle
    fold = np.exp(-((np.arange(h, dtype=np.float32)[:, None] - (y0 + y1) / 2) / 5.0) ** 2) * np.ones((1, w), np.float32)
    l[:] = over(l, layer(SAND_DARK, fold * pm * 0.18))
    l[:] = over(l, layer(WHITE, shift(fold, 0, -5) * pm * 0.12))
    if pins == "nails":
        for x, y in ((x0 + 16, y0 + 16), (x1 - 16, y0 + 16), (x0 + 16, y1 - 16), (x1 - 16, y1 - 16)):
            l[:] = over(l, nail(w, h, x, y, 4.5))
    return pm


def baked_title(w, h, l, text, x, y, width, size=None, stops=None, font=FONT_TITLE, depth=3):
    size = size or fit_size(text, font, width, 2)
    l[:] = over(l, title_letters(w, h, text, font, size, x, y, stops or GOLD, outline=3.0,
                                 spacing=2, depth=depth, depth_col=darker(BRASS_DARK, 0.3)))


def pause_panel():
    """522 x 700, rests at screen (251, 68). A notice board on two posts: the
    title painted on the top rail, a pinned poster where the five buttons are
    (screen x 512, y 247..567, 80 apart; plates 320 x 72)."""
    w, h = 522, 700
    l = empty(w, h)
    for x in (110, 412):
        post(w, h, l, x, 520, h, 34, 811 + x)
    board, (ix0, iy0, ix1, iy1) = framed_board(w, h, 12, 10, w - 12, 610, 812, frame=28)
    l = over(l, board)
    # title plate: a dark leather band across the top of the field
    tm = mask(w, h, rounded_rect(70, 20, w - 140, 70, 10))
    tc = leather(w, h, 813, mix(LEATHER_DARK, LEATHER, 0.35), mix(LEATHER_DARK, BLACK, 0.5))
    paint_on(l, tm, tc, outline=2.5, shade=0.5, bevel_r=4, rim_w=1.5, rim_a=0.3, shadow_r=4,
             shadow_d=(2, 4), shadow_a=0.6)
    for x in (90, w - 90):
        l = over(l, nail(w, h, x, 55, 5, BRASS))
    baked_title(w, h, l, "Paused", w / 2, 55, 230, stops=GOLD)
    pinned_paper(w, h, l, 58, 102, w - 58, 582, 814)
    save_png(out("gfx/gui/pauseGame/panel.png"), l)


def popup_panel():
    """600 x 600, rests at screen (212, 168). A letter on a board: the question
    (size 36, 340 wide) is centred on screen x 510, y 330; the buttons sit at
    screen y 535, x 412 and 612."""
    w, h = 600, 600
    l = empty(w, h)
    for x in (140, 460):
        post(w, h, l, x, 430, h, 34, 821 + x)
    board, _ = framed_board(w, h, 34, 12, w - 34, 480, 822, frame=26)
    l = over(l, board)
    pinned_paper(w, h, l, 74, 50, w - 74, 444, 823)
    # a brass star pinned at the top of the letter, as a sheriff's notice
    l = over(l, brass_star(w, h, w / 2, 52, 26))
    # ornamental rule above the buttons
    l = over(l, rule_line(w, h, 140, w - 140, 320, LEATHER, 2.0, 0.6))
    save_png(out("gfx/gui/popup/panel.png"), l)


def continue_panel():
    """288 x 650, rests at screen (368, 118). A signpost: the title board on
    top, the three buttons (wood plates 240 x 64, always shown) nailed to the
    post at screen x 512, y 300, 390, 480."""
    w, h = 288, 650
    l = empty(w, h)
    post(w, h, l, w / 2, 40, h, 40, 831)
    # a heap of sand and dry grass at the foot of the post
    mound = mask(w, h, sc_smooth([(40, h + 10), (80, h - 16), (144, h - 26), (210, h - 15), (252, h + 10)]))
    mc = sc.ground(w, h, h - 60, 832, (0.6, 0.4, 0.24), (0.72, 0.5, 0.32), pebbles=False)
    paint_on(l, mound, mc, outline=2, shade=0.4, bevel_r=6, rim_w=1.5, rim_a=0.35, shadow_r=4,
             shadow_d=(2, 3), shadow_a=0.4)
    for i, (x, sz) in enumerate(((82, 34), (196, 40), (120, 26))):
        g = tuft(sz, 833 + i)
        sc.place(l, g, x - g.shape[1] / 2, h - 18 - g.shape[0] + (i == 2) * 6)
    # title board with a pointed end, nailed on top
    tm = mask(w, h, polygon([(8, 62), (250, 62), (282, 102), (250, 142), (8, 142)]))
    tc = wood_board(w, h, 834, mix(WOOD, WOOD_LIGHT, 0.5), WOOD_DARK, n=2)
    tc = tc * (1.08 - 0.25 * gradient(w, h, 90))[..., None]
    paint_on(l, tm, tc, outline=2.5, shade=0.5, bevel_r=3, rim_w=1.5, rim_a=0.35, shadow_r=5,
             shadow_d=(3, 5), shadow_a=0.6)
    for y in (72, 132):
        l = over(l, nail(w, h, w / 2, y, 4))
    l = over(l, title_letters(w, h, "Welcome", FONT_TITLE, fit_size("Welcome", FONT_TITLE, 184, 1), 134, 88,
                              GOLD, outline=2.5, spacing=1, depth=2, depth_col=darker(BRASS_DARK, 0.3)))
    l = over(l, title_letters(w, h, "back!", FONT_TITLE, fit_size("Welcome", FONT_TITLE, 184, 1), 134, 122,
                              GOLD, outline=2.5, spacing=1, depth=2, depth_col=darker(BRASS_DARK, 0.3)))
    # a lantern hung from a hook under the sign
    hook = mask(w, h, lambda c: (c.move_to(w / 2 + 20, 150), c.line_to(w / 2 + 58, 150),
                                 c.line_to(w / 2 + 58, 168)), stroke=3)
    l = over(l, layer(STEEL_DARK, hook))
    lan = sc.lantern(54, 835, lit=True)
    sc.place(l, lan[0], w / 2 + 58 - lan[0].shape[1] / 2, 160 - lan[1] + 4)
    save_png(out("gfx/gui/continueGame/panel.png"), l)


def enter_text_panel():
    """560 x 380, drawn centred at screen (512, 344), so it spans (232, 154) to
    (792, 534). The code writes the warning centred on x 520 at y 250 (red,
    size 36) and the name centred on x 500 at y 320 (grey, size 42); the
    buttons sit at screen y 468, x 412 and 612. The name box spans screen x
    266..758: the code stops typing when a name and its cursor would leave
    x 268..756, so a name of fifteen capitals fits and wide letters stop
    earlier."""
    w, h = 560, 380
    l = empty(w, h)
    frame = mask(w, h, rounded_rect(6, 6, w - 12, h - 14, 22))
    col = leather(w, h, 841, mix(LEATHER_DARK, LEATHER, 0.5), mix(LEATHER_DARK, BLACK, 0.45))
    col = col * (1.1 - 0.25 * gradient(w, h, 90))[..., None]
    paint_on(l, frame, col, outline=3, shade=0.55, bevel_r=6, rim_w=1.5, rim_a=0.3, shadow_r=8,
             shadow_d=(4, 7), shadow_a=0.6)

    def stitches(c):
        c.set_dash([7.0, 5.0])
        rounded_rect(16, 16, w - 32, h - 34, 16)(c)
    st = mask(w, h, stitches, stroke=2.0)
    l = over(l, layer(INK, shift(st, 1, 1) * 0.5))
    l = over(l, layer(SAND_LIGHT, st * 0.8))
    pm = mask(w, h, rounded_rect(30, 28, w - 60, h - 60, 6))
    pc = paper_fill(w, h, 842)
    paint_on(l, pm, pc, outline=1.5, shade=0.12, bevel_r=5, rim_w=0, shadow_r=3, shadow_d=(0, 0),
             shadow_a=0.0)
    l = over(l, inner_shadow(pm, 8, 0.45))
    # corner caps of brass
    for cx, cy, a in ((14, 14, 0), (w - 14, 14, 90), (w - 14, h - 22, 180), (14, h - 22, 270)):
        ang = math.radians(a)
        pts = [(0, 0), (46, 0), (46, 10), (10, 10), (10, 46), (0, 46)]
        pts = [(cx + (x - 2) * math.cos(ang) - (y - 2) * math.sin(ang),
                cy + (x - 2) * math.sin(ang) + (y - 2) * math.cos(ang)) for x, y in pts]
        cm = mask(w, h, polygon(pts))
        paint_on(l, cm, ramp(radial(w, h, cx - 10, cy - 10, 60), [(0, BRASS_LIGHT), (0.5, BRASS), (1, BRASS_DARK)]),
                 outline=1.5, shade=0.6, bevel_r=1.5, rim_w=1, shadow_r=2, shadow_d=(1, 2), shadow_a=0.5)
    # title in ink with a rule under it (screen y ~180..220)
    tsize = fit_size("Enter your name", FONT_TEXT, 270)
    l = over(l, text_ink(w, h, "Enter your name", FONT_TEXT, tsize, w / 2, 36, (0.36, 0.17, 0.06), anchor="mt"))
    l = over(l, rule_line(w, h, 140, w - 140, 82, LEATHER, 1.6, 0.55))
    # the line the name is written on (screen y 372, x 272..752)
    line = mask(w, h, lambda c: (c.move_to(40, 220), c.line_to(w - 40, 220)), stroke=2)
    l = over(l, layer(LEATHER_DARK, line * 0.55))
    box = mask(w, h, rounded_rect(34, 150, w - 68, 76, 6))
    l = over(l, layer(SAND_DARK, box * 0.1))
    l = over(l, inner_shadow(box, 4, 0.25))
    save_png(out("gfx/gui/enterText/panel.png"), l)


def profiles_panel():
    """788 x 680, rests at screen (118, 88). The code writes up to six names
    centred on screen x 512 from y 190, about 40 px apart (hover orange,
    current brown, others grey), so the ledger page under them is light;
    NEW / RENAME / DELETE sit on the page at screen y 505, x 342 / 512 / 682,
    and OK on the board at screen (512, 650)."""
    w, h = 788, 680
    l = empty(w, h)
    board, (ix0, iy0, ix1, iy1) = framed_board(w, h, 8, 6, w - 8, h + 30, 851, frame=30, inner_planks=9)
    l = over(l, board)
    # title on a leather band (screen y ~100..160)
    tm = mask(w, h, rounded_rect(220, 16, w - 440, 66, 10))
    tc = leather(w, h, 852, mix(LEATHER_DARK, LEATHER, 0.35), mix(LEATHER_DARK, BLACK, 0.5))
    paint_on(l, tm, tc, outline=2.5, shade=0.5, bevel_r=4, rim_w=1.5, rim_a=0.3, shadow_r=4,
             shadow_d=(2, 4), shadow_a=0.6)
    for x in (240, w - 240):
        l = over(l, nail(w, h, x, 49, 5, BRASS))
    baked_title(w, h, l, "Players", w / 2, 49, 220, stops=GOLD)
    # the ledger page: screen x 244..780, y 176..538
    pm = torn_paper_mask(w, h, 126, 88, w - 126, 452, 853, tear=2.5)
    pc = paper_fill(w, h, 854, lighter(mix(PAPER, CREAM, 0.75), 0.25))
    paint_on(l, pm, pc, outline=1.2, shade=0.12, bevel_r=6, rim_w=1, rim_a=0.25, shadow_r=5,
             shadow_d=(3, 5), shadow_a=0.55)
    l = over(l, layer(RUST, mask(w, h, lambda c: (c.move_to(176, 96), c.line_to(176, 446)), stroke=1.5) * 0.35))
    l = over(l, rule_line(w, h, 200, w - 200, 370, LEATHER, 1.6, 0.5))
    for x, y in ((146, 106), (w - 146, 106), (146, 434), (w - 146, 434)):
        l = over(l, nail(w, h, x, y, 4.5))
    save_png(out("gfx/gui/profileManager/panel.png"), l)


def panels():
    pause_panel()
    popup_panel()
    continue_panel()
    enter_text_panel()
    profiles_panel()


# ---------------------------------------------------------------- main

JOBS = {}


def job(fn):
    JOBS[fn.__name__] = fn
    return fn


for _f in (back, first_plan, heroes, pistols, logo, profile_plate, panels):
    job(_f)


def main():
    global OUT
    OUT, only, _ = generator_args("[--only=name,...]")
    wanted = only
    for name, make in JOBS.items():
        if not wanted or name in wanted:
            make()


if __name__ == "__main__":
    main()
