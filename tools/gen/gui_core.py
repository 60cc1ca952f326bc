"""Core interface pictures: probe pixel, pointer, window icon, modal shadow,
screen stripes, the ten button plates, the studio splash and the loading-screen
set.

    /usr/bin/python3 tools/gen/gui_core.py <game_dir>
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kit.cli import generator_args  # noqa: E402
from kit import (  # noqa: E402
    BLACK, BRASS, BRASS_DARK, BRASS_LIGHT, CREAM, FONT_TEXT, FONT_TEXT_ITALIC, FONT_TITLE, INK,
    LEATHER, LEATHER_DARK, NIGHT, RUST, RUST_DARK, RUST_LIGHT, SAND, SAND_DARK, SAND_LIGHT,
    SKY_DEEP, STEEL, STEEL_DARK, STEEL_LIGHT, WHITE, WOOD, WOOD_DARK, WOOD_GREY, WOOD_LIGHT,
    blur, circle, darker, dilate, downsample, empty, erode, gradient, grain, inner_shadow,
    layer, leather, mask, metal, mix, need_font, noise, over, painted, planks, polygon, radial,
    ramp, rounded_rect, save_jpg, save_png, shift, smoothstep, star_points, text_mask,
    vignette, wood,
)
import numpy as np  # noqa: E402

OUT = None


def out(rel):
    return os.path.join(OUT, rel)


# ---------------------------------------------------------------- small fixed pictures

def point():
    # the pixel-exact hit probe: one opaque white pixel
    save_png(out("gfx/point.png"), np.ones((1, 1, 4), np.float32))


def mouse():
    S = 4  # painted at 4x, boxed down: crisp 1-px ink at 32 px
    W = 32 * S
    o = 1.5
    pts = [(0, 0), (0, 23), (5.6, 17.6), (9.6, 27.2), (13.4, 25.6), (9.6, 16.4), (16.6, 16.4)]
    path = polygon([((x + o) * S, (y + o) * S) for x, y in pts])
    m = mask(W, W, path)
    grad = gradient(W, W, 60)
    body = ramp(grad, [(0, BRASS_LIGHT), (0.45, BRASS), (1, BRASS_DARK)])
    body = body * (0.92 + 0.16 * noise(W, W, 6, seed=3, octaves=2, aspect=5))[..., None]
    l = painted(body, m, outline=1.25 * S, shade=0.6, bevel_r=1.5 * S, rim_w=1.0 * S, rim_a=0.55,
                shadow_r=1.2 * S, shadow_d=(1 * S, 1 * S), shadow_a=0.45)
    # an engraved line along the shaft keeps it from reading as a flat triangle
    groove = mask(W, W, polygon([((x + o) * S, (y + o) * S) for x, y in
                                 [(3.2, 9), (3.2, 16.5), (7.5, 13.3)]]))
    l = over(l, layer(BRASS_DARK, groove * 0.55))
    save_png(out("gfx/mouse.png"), downsample(l, S))


def modal_shadow():
    # drawn over the whole 1366-wide stage behind modal panels and over the
    # title scene at full strength, so the middle stays nearly clear: it frames
    # rather than darkens
    w, h = 1366, 768
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.hypot((x - 683) / 683.0, (y - 384) / 420.0)
    a = 0.1 + 0.72 * smoothstep(0.3, 1.3, d)
    save_png(out("gfx/gui/shadow.png"), layer(mix(INK, BLACK, 0.5), np.clip(a, 0, 1)))


def stripe(top):
    """A leather band along the screen edge, a stitched seam, a brass rule with
    studs, and a shadow fading toward the middle of the screen. The bottom one is
    built the same way rather than mirrored, so it stays lit from above."""
    w, h = 1366, 67
    band = 38
    y = np.arange(h, dtype=np.float32)[:, None] * np.ones((1, w), np.float32)
    leather_rows = (y < band) if top else (y >= h - band)
    rule0 = band if top else h - band - 4          # first row of the 4-px brass rule
    col = leather(w, h, 21 if top else 22, LEATHER_DARK, mix(LEATHER_DARK, BLACK, 0.55))
    col = col * (0.8 + 0.3 * (1 - gradient(w, h, 90)))[..., None]
    l = layer(col, leather_rows.astype(np.float32))
    # the shadow the band throws onto the scene: the letterbox edge
    fade = 0.6 * (1 - smoothstep(band + 4, h, y)) if top else 0.6 * smoothstep(0, h - band - 4, y)
    fade = np.where((y >= rule0 + 4) if top else (y < rule0), fade, 0).astype(np.float32)
    l = over(layer(INK, fade), l)
    st = mask(w, h, lambda c: _dashes(c, w, band - 7 if top else h - band + 7), stroke=2.0)
    l = over(l, layer(INK, shift(st, 0, 1) * 0.6))
    l = over(l, layer(SAND, st * 0.8))
    rule = ((y >= rule0) & (y < rule0 + 4)).astype(np.float32)
    l = over(l, layer(ramp(np.clip((y - rule0) / 4, 0, 1), [(0, BRASS_LIGHT), (1, BRASS_DARK)]), rule))
    l = over(l, layer(INK, (y == (rule0 + 4 if top else rule0 - 1)).astype(np.float32) * 0.8))
    studs = np.zeros((h, w), np.float32)
    for x in range(83, w, 171):
        studs = np.maximum(studs, mask(w, h, circle(x, rule0 + 1.5, 5.2)))
    l = over(l, painted(ramp(np.clip((y - rule0 + 4) / 10, 0, 1), [(0, BRASS_LIGHT), (1, BRASS_DARK)]),
                        studs, outline=1.2, shade=0.7, bevel_r=1.5, rim_w=1, shadow_r=1.5,
                        shadow_d=(1, 2), shadow_a=0.5))
    return l


def stripes():
    save_png(out("gfx/gui/stripe-up.png"), stripe(True))
    save_png(out("gfx/gui/stripe-down.png"), stripe(False))


def _dashes(ctx, w, y, dash=9, gap=6):
    x = 4
    while x < w:
        ctx.move_to(x, y)
        ctx.line_to(min(w, x + dash), y)
        x += dash + gap


# ---------------------------------------------------------------- button plates

PLATE_SIZES = [("", 320, 72), ("_1", 240, 64), ("_2", 160, 56), ("_3", 400, 80), ("_4", 480, 80)]


def _plank_path(w, h, m, seed):
    # a board sawn a little out of true, with clipped corners
    rng = np.random.default_rng(seed)
    c = (h - 2 * m) * 0.22
    x0, y0, x1, y1 = m, m, w - m, h - m
    pts = [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c), (x1 - c, y1), (x0 + c, y1),
           (x0, y1 - c), (x0, y0 + c)]
    pts = [(x + rng.uniform(-1.2, 1.2), y + rng.uniform(-1.0, 1.0)) for x, y in pts]
    return polygon(pts)


def _nail(w, h, x, y, r):
    m = mask(w, h, circle(x, y, r))
    col = ramp(radial(w, h, x - r * 0.4, y - r * 0.4, r * 1.6), [(0, STEEL_LIGHT), (0.5, STEEL), (1, STEEL_DARK)])
    return painted(col, m, outline=1.0, shade=0.5, bevel_r=1.0, rim_w=0, shadow_r=1.2,
                   shadow_d=(1, 1), shadow_a=0.6)


def wood_plate(w, h, seed):
    m0 = 7
    m = mask(w, h, _plank_path(w, h, m0, seed))
    col = wood(w, h, seed, light=mix(WOOD, WOOD_LIGHT, 0.35), dark=WOOD_DARK, rings=2.5,
               grey=WOOD_GREY, weather=0.3)
    col = col * (1.08 - 0.25 * gradient(w, h, 90))[..., None]  # sunlit top, shaded foot
    l = painted(col, m, outline=2.0, shade=0.55, bevel_r=3.0, rim_w=1.5, rim_a=0.35,
                shadow_r=3.5, shadow_d=(2, 3), shadow_a=0.55)
    # a crack and a couple of knots so no two boards read the same
    rng = np.random.default_rng(seed + 5)
    cy = h * rng.uniform(0.35, 0.65)
    cx = w * rng.uniform(0.55, 0.8)
    crack = mask(w, h, lambda c: (c.move_to(cx, cy), c.curve_to(cx + 12, cy - 2, cx + 25, cy + 3,
                                                                   w - m0 - 2, cy + 1)), stroke=1.4)
    l = over(l, layer(INK, crack * m * 0.55))
    for x in (m0 + (h - 2 * m0) * 0.42, w - m0 - (h - 2 * m0) * 0.42):
        l = over(l, _nail(w, h, x, h / 2, max(2.6, h * 0.055)))
    return l


def leather_plate(w, h, seed):
    m0 = 7
    path = rounded_rect(m0, m0, w - 2 * m0, h - 2 * m0, (h - 2 * m0) * 0.28)
    m = mask(w, h, path)
    col = leather(w, h, seed, mix(LEATHER_DARK, LEATHER, 0.45), mix(LEATHER_DARK, BLACK, 0.45))
    col = col * (1.12 - 0.3 * gradient(w, h, 90))[..., None]
    l = painted(col, m, outline=2.0, shade=0.6, bevel_r=4.0, rim_w=1.5, rim_a=0.3,
                shadow_r=3.5, shadow_d=(2, 3), shadow_a=0.55)
    # tooled edge: a pressed groove with saddle stitching inside it
    inset = 5.0
    ip = rounded_rect(m0 + inset, m0 + inset, w - 2 * (m0 + inset), h - 2 * (m0 + inset),
                      (h - 2 * m0) * 0.2)
    groove = mask(w, h, ip, stroke=3.0)
    l = over(l, layer(INK, groove * 0.35))

    def stitches(c):
        c.set_dash([5.0, 4.0])
        ip(c)
    st = mask(w, h, stitches, stroke=1.6)
    l = over(l, layer(SAND_LIGHT, st * 0.75))
    # brass rivets at the ends
    r = max(2.8, h * 0.06)
    for x in (m0 + inset + r + 5, w - m0 - inset - r - 5):
        mm = mask(w, h, circle(x, h / 2, r))
        l = over(l, painted(ramp(radial(w, h, x - r * 0.4, h / 2 - r * 0.4, r * 1.8),
                                 [(0, BRASS_LIGHT), (0.5, BRASS), (1, BRASS_DARK)]), mm,
                            outline=1.0, shade=0.4, bevel_r=1.0, rim_w=0, shadow_r=1.2,
                            shadow_d=(1, 1), shadow_a=0.6))
    return l


def button_plates():
    for i, (suffix, w, h) in enumerate(PLATE_SIZES):
        save_png(out("gfx/gui/button_back%s.png" % suffix), wood_plate(w, h, 100 + i))
        save_png(out("gfx/gui/brown_button_back%s.png" % suffix), leather_plate(w, h, 200 + i))


# ---------------------------------------------------------------- lettering

def lettering(w, h, text, font, size, x, y, fill_top, fill_bottom, outline=3.0, spacing=0.0,
              shade=0.5, shadow_a=0.6, shadow_d=(3, 4), highlight=None):
    """Title letters: vertical metal/colour ramp inside the glyphs, bevel, ink
    outline and a soft drop shadow."""
    m = text_mask(w, h, text, need_font(font), size, x, y, spacing=spacing)
    ys = np.nonzero(m.max(axis=1) > 0)[0]
    y0, y1 = (ys[0], ys[-1]) if len(ys) else (0, h)
    t = np.clip((np.arange(h, dtype=np.float32)[:, None] - y0) / max(1, y1 - y0), 0, 1)
    col = ramp(t * np.ones((1, w), np.float32),
               [(0, fill_top), (0.5, mix(fill_top, fill_bottom, 0.35)), (0.52, fill_bottom), (1, darker(fill_bottom, 0.25))])
    l = painted(col, m, outline=outline, shade=shade, bevel_r=max(1.0, size * 0.03), rim_w=1.5,
                rim_a=0.5, shadow_r=size * 0.05, shadow_d=shadow_d, shadow_a=shadow_a)
    if highlight is not None:
        # a thin light line inside the top of each stroke, like a sign painter's flourish
        l = over(l, layer(highlight, np.clip(m - shift(m, 0, 2), 0, 1) * 0.6))
    return l


def sheriff_star(w, h, cx, cy, r, seed=0):
    pts = star_points(cx, cy, 5, r, r * 0.48)
    m = mask(w, h, polygon(pts))
    balls = np.zeros((h, w), np.float32)
    for i in range(0, 10, 2):
        balls = np.maximum(balls, mask(w, h, circle(*pts[i], r * 0.13)))
    m = np.maximum(m, balls)
    col = ramp(radial(w, h, cx - r * 0.3, cy - r * 0.4, r * 1.5), [(0, BRASS_LIGHT), (0.5, BRASS), (1, BRASS_DARK)])
    l = painted(col, m, outline=max(1.0, r * 0.07), shade=0.7, bevel_r=max(1.0, r * 0.08), rim_w=1.2,
                shadow_r=r * 0.08, shadow_d=(2, 2), shadow_a=0.5)
    inner = mask(w, h, circle(cx, cy, r * 0.3))
    return over(l, layer(BRASS_DARK, np.clip(inner - erode(inner, 1.2), 0, 1) * 0.8))


def icon_layer(S=4):
    """The icon painted at 64 * S pixels: a brass sheriff star on a round
    leather badge with a stitched rim, so it reads on light and dark task
    bars alike. The desktop's large icons are taken from it too."""
    W = 64 * S
    c = W / 2
    disc = mask(W, W, circle(c, c, c - 2 * S))
    leather_col = leather(W, W, 811, mix(LEATHER, RUST_DARK, 0.3), mix(LEATHER_DARK, BLACK, 0.35))
    leather_col = leather_col * (1.15 - 0.35 * radial(W, W, c - 14 * S, c - 16 * S, W * 0.9))[..., None]
    l = painted(np.clip(leather_col, 0, 1), disc, outline=1.5 * S, shade=0.6, bevel_r=2 * S, rim_w=1.0 * S,
                rim_a=0.35, shadow_r=1.5 * S, shadow_d=(0, 1 * S), shadow_a=0.5)

    def seam(ctx):
        ctx.set_dash([2.2 * S, 1.6 * S])
        circle(c, c, c - 6.5 * S)(ctx)
    st = mask(W, W, seam, stroke=0.9 * S)
    l = over(l, layer(SAND_LIGHT, st * 0.75))
    return over(l, sheriff_star(W, W, c, c + 1 * S, 21 * S, seed=5))


def icon():
    """The window icon, 64 x 64, painted at 4x and boxed down."""
    save_png(out("gfx/icon.png"), downsample(icon_layer(4), 4))


# ---------------------------------------------------------------- splash and loading screen

def splash():
    # studio card; 1366 wide so a wide window shows no black bars around it
    w, h = 1366, 768
    bg = leather(w, h, 301, mix(LEATHER_DARK, NIGHT, 0.35), mix(NIGHT, BLACK, 0.4))
    glow = 1 - smoothstep(0.0, 1.0, radial(w, h, 683, 360, 560))
    bg = bg + (np.array(RUST_DARK, np.float32) - bg) * (glow * 0.35)[..., None]
    bg = vignette(grain(bg, 0.05, 302), 0.75, 0.3)
    l = layer(bg, np.ones((h, w), np.float32))
    cx, cy, R = 683, 300, 128
    # medallion: a brass ring holding a sunset over two mesas that make the V
    ring = mask(w, h, circle(cx, cy, R))
    face_m = mask(w, h, circle(cx, cy, R - 16))
    brass = ramp(radial(w, h, cx - 60, cy - 70, R * 2.0), [(0, BRASS_LIGHT), (0.45, BRASS), (1, BRASS_DARK)])
    l = over(l, painted(brass, ring, outline=3, shade=0.6, bevel_r=5, shadow_r=10, shadow_d=(4, 8), shadow_a=0.7))
    sky = ramp(np.clip((np.mgrid[0:h, 0:w][0] - (cy - R)) / (1.6 * R), 0, 1),
               [(0, SKY_DEEP), (0.45, RUST_LIGHT), (0.75, SAND_LIGHT), (1, SAND)])
    face = layer(grain(sky, 0.04, 303), face_m)
    sun = mask(w, h, circle(cx, cy + 20, 46)) * face_m
    face = over(face, layer(mix(SAND_LIGHT, WHITE, 0.4), sun))
    face = over(face, layer(WHITE, blur(sun, 14) * 0.35 * face_m))
    mesa = polygon([(cx - R, cy + 130), (cx - R, cy + 8), (cx - 92, cy + 2), (cx - 70, cy + 10),
                    (cx - 22, cy + 92), (cx, cy + 100), (cx + 22, cy + 92), (cx + 70, cy + 10),
                    (cx + 92, cy + 2), (cx + R, cy + 8), (cx + R, cy + 130)])
    mm = mask(w, h, mesa) * face_m
    rock = ramp(noise(w, h, 30, seed=304, octaves=4, aspect=3), [(0, RUST_DARK), (1, RUST)])
    rock = rock * (1.2 - 0.6 * np.clip((np.mgrid[0:h, 0:w][0] - cy) / R, 0, 1))[..., None]
    face = over(face, layer(np.clip(rock, 0, 1), mm))
    face = over(face, inner_shadow(face_m, 10, 0.7))
    l = over(l, face)
    l = over(l, layer(INK, np.clip(face_m - erode(face_m, 2.5), 0, 1)))
    for a in range(0, 360, 15):
        x = cx + (R - 8) * math.cos(math.radians(a))
        y = cy + (R - 8) * math.sin(math.radians(a))
        l = over(l, layer(BRASS_DARK, mask(w, h, circle(x, y, 2.4)) * 0.9))
    l = over(l, lettering(w, h, "VELMORRA", FONT_TEXT, 84, cx, cy + R + 90, BRASS_LIGHT, BRASS,
                          outline=3.0, spacing=10, highlight=WHITE))
    l = over(l, lettering(w, h, "presents", FONT_TEXT_ITALIC, 38, cx, cy + R + 168, CREAM,
                          mix(CREAM, SAND, 0.6), outline=0, shadow_a=0.8, shadow_d=(2, 3)))
    rule = mask(w, h, lambda c: (c.move_to(cx - 260, cy + R + 135), c.line_to(cx - 95, cy + R + 135),
                                 c.move_to(cx + 95, cy + R + 135), c.line_to(cx + 260, cy + R + 135)), stroke=2)
    l = over(l, layer(BRASS, rule * 0.8))
    save_jpg(out("gfx/branding/splash0.jpg"), l, quality=90)


def logo():
    w, h = 720, 260
    l = empty(w, h)
    bx0, by0, bx1, by1 = 20, 66, 700, 214
    # two ropes the board hangs from
    for x in (170, 550):
        rope = mask(w, h, lambda c, x=x: (c.move_to(x, 0), c.line_to(x, by0 + 8)), stroke=7)
        twist = (np.sin((np.mgrid[0:h, 0:w][0] + np.mgrid[0:h, 0:w][1]) * 0.9) * 0.5 + 0.5)
        col = ramp(twist * 0.7 + 0.3 * noise(w, h, 2, seed=x), [(0, SAND_DARK), (1, SAND_LIGHT)])
        l = over(l, painted(col, rope, outline=1.5, shade=0.5, bevel_r=1.5, rim_w=0, shadow_r=3,
                            shadow_d=(3, 4), shadow_a=0.5))
    notch = 26
    board = polygon([(bx0, by0), (bx1, by0), (bx1 - notch, (by0 + by1) / 2), (bx1, by1), (bx0, by1),
                     (bx0 + notch, (by0 + by1) / 2)])
    m = mask(w, h, board)
    col = planks(w, h, 400, mix(WOOD, WOOD_LIGHT, 0.4), WOOD_DARK, n=2, gap=3, grey=WOOD_GREY,
                 weather=0.35, ink=mix(INK, WOOD_DARK, 0.3))
    col = col * (1.1 - 0.3 * gradient(w, h, 90))[..., None]
    l = over(l, painted(col, m, outline=3, shade=0.55, bevel_r=3, rim_w=1.5, rim_a=0.35,
                        shadow_r=6, shadow_d=(4, 7), shadow_a=0.6))
    for x in (bx0 + notch + 26, bx1 - notch - 26):
        for y in (by0 + 20, by1 - 20):
            l = over(l, _nail(w, h, x, y, 4))
    for x in (170, 550):  # rope knots over the board edge
        k = mask(w, h, circle(x, by0 + 6, 9))
        l = over(l, painted(ramp(radial(w, h, x - 3, by0 + 3, 12), [(0, SAND_LIGHT), (1, SAND_DARK)]), k,
                            outline=1.5, shade=0.6, bevel_r=2, rim_w=1, shadow_r=2, shadow_d=(2, 2)))
    l = over(l, sheriff_star(w, h, 80, 140, 21))
    l = over(l, sheriff_star(w, h, 640, 140, 21))
    l = over(l, lettering(w, h, "DUSTRIDER", FONT_TITLE, 76, 360, 143, BRASS_LIGHT, RUST_LIGHT,
                          outline=4.0, spacing=3, shade=0.6, shadow_d=(4, 6), highlight=WHITE))
    save_png(out("gfx/gui/loading/logo.png"), l)


# chamber centres in the cylinder picture; the loading screen seats bullets on them
CHAMBERS = [(62, 23), (97, 42), (97, 83), (62, 101), (27, 82), (29, 42)]


def gun():
    S = 4
    W = 124 * S
    cx, cy = 62.0, 62.0
    R = 58.5

    def outline_path(c):
        c.new_sub_path()
        c.arc(cx * S, cy * S, R * S, 0, 2 * math.pi)
        c.close_path()
    body = mask(W, W, outline_path)
    # flutes: the grooves milled between the chambers give the flower outline
    for i in range(6):
        a = math.radians(-60 + i * 60)
        fx, fy = cx + 64 * math.cos(a), cy + 64 * math.sin(a)
        body = body * (1 - mask(W, W, circle(fx * S, fy * S, 14 * S)))
    steel = metal(W, W, 501, STEEL_LIGHT, STEEL, STEEL_DARK, angle=35, streak=0.2)
    steel = ramp(np.clip(radial(W, W, 40 * S, 34 * S, 110 * S), 0, 1),
                 [(0, STEEL_LIGHT), (0.5, STEEL), (1, STEEL_DARK)]) * 0.6 + steel * 0.4
    l = painted(steel, body, outline=1.5 * S, shade=0.7, bevel_r=3 * S, rim_w=1.5 * S, rim_a=0.5,
                shadow_r=2.5 * S, shadow_d=(2 * S, 3 * S), shadow_a=0.55)
    # chambers: chamfered mouth, dark bore
    for x, y in CHAMBERS:
        mouth = mask(W, W, circle(x * S, y * S, 13.5 * S))
        cham = ramp(radial(W, W, (x + 4) * S, (y + 4) * S, 16 * S), [(0, STEEL_LIGHT), (1, STEEL_DARK)])
        l = over(l, layer(cham, mouth))
        bore = mask(W, W, circle(x * S, y * S, 11.5 * S))
        l = over(l, layer(mix(INK, BLACK, 0.6), bore))
        l = over(l, inner_shadow(bore, 3 * S, 0.9, BLACK, 2 * S, 2 * S))
        l = over(l, layer(INK, np.clip(dilate(mouth, 1.0 * S) - mouth, 0, 1) * 0.9))
    # ratchet and centre pin
    hub = mask(W, W, polygon(star_points(cx * S, cy * S, 6, 12 * S, 9 * S, rot=0)))
    l = over(l, painted(ramp(radial(W, W, (cx - 5) * S, (cy - 5) * S, 16 * S), [(0, STEEL_LIGHT), (1, STEEL_DARK)]),
                        hub, outline=1.0 * S, shade=0.6, bevel_r=1.5 * S, rim_w=1 * S, shadow_a=0))
    pin = mask(W, W, circle(cx * S, cy * S, 4.5 * S))
    l = over(l, painted(ramp(radial(W, W, (cx - 2) * S, (cy - 2) * S, 6 * S), [(0, WHITE), (1, STEEL_DARK)]),
                        pin, outline=0.8 * S, shade=0.5, bevel_r=1 * S, rim_w=0, shadow_a=0))
    save_png(out("gfx/gui/loading/gun.png"), downsample(l, S))


def bullet():
    S = 4
    W = 30 * S
    c = 15 * S
    rim_m = mask(W, W, circle(c, c, 12.8 * S))
    brass = ramp(radial(W, W, c - 5 * S, c - 6 * S, 22 * S), [(0, BRASS_LIGHT), (0.5, BRASS), (1, BRASS_DARK)])
    l = painted(brass, rim_m, outline=1.0 * S, shade=0.6, bevel_r=1.5 * S, rim_w=1 * S, rim_a=0.6,
                shadow_r=1 * S, shadow_d=(S, S), shadow_a=0.5)
    head = mask(W, W, circle(c, c, 9.8 * S))
    l = over(l, layer(BRASS_DARK, np.clip(dilate(head, 0.8 * S) - head, 0, 1) * 0.8))
    l = over(l, layer(ramp(radial(W, W, c + 4 * S, c + 4 * S, 18 * S), [(0, BRASS_LIGHT), (1, BRASS)]), head * 0.6))
    # headstamp: four punched dots
    for a in (45, 135, 225, 315):
        x = c + 7.0 * S * math.cos(math.radians(a))
        y = c + 7.0 * S * math.sin(math.radians(a))
        l = over(l, layer(BRASS_DARK, mask(W, W, circle(x, y, 1.1 * S)) * 0.8))
    primer = mask(W, W, circle(c, c, 4.6 * S))
    l = over(l, painted(ramp(radial(W, W, c - 1.5 * S, c - 1.5 * S, 6 * S), [(0, mix(RUST_LIGHT, WHITE, 0.5)), (1, RUST)]),
                        primer, outline=0.8 * S, shade=0.5, bevel_r=0.8 * S, rim_w=0, shadow_a=0))
    save_png(out("gfx/gui/loading/bullet.png"), downsample(l, S))


def glow():
    w = h = 206
    r = radial(w, h, 103, 103, 103)
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    ang = np.arctan2(y - 103, x - 103)
    rays = (0.5 + 0.5 * np.cos(ang * 12)) ** 3
    rays = rays * 0.7 + 0.3 * (0.5 + 0.5 * np.cos(ang * 12 + np.pi)) ** 6
    core = np.clip(1 - r, 0, 1) ** 2.2
    halo = (1 - smoothstep(0.25, 1.0, r)) * rays
    a = np.clip(core + halo, 0, 1)
    col = ramp(np.clip(r, 0, 1), [(0, (1.0, 0.97, 0.85)), (0.4, BRASS_LIGHT), (1, RUST_LIGHT)])
    save_png(out("gfx/gui/loading/glow.png"), layer(col, a))


# ---------------------------------------------------------------- main

def main():
    global OUT
    OUT, _, _ = generator_args()
    point()
    mouse()
    icon()
    modal_shadow()
    stripes()
    button_plates()
    splash()
    logo()
    gun()
    bullet()
    glow()


if __name__ == "__main__":
    main()
