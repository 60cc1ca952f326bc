"""The general store that opens over the map: its two panels, the four tools
for sale and the pictures of the upgrades.

    /usr/bin/python3 tools/gen/shop_art.py <game_dir>

The code fixes where things are drawn, so the panels are painted around it:
- back.png, the top panel, drawn at (15, y) and resting at y 7: a board with
  a paper price list. The money is written centred on screen x 865 at y + 5
  (32 px, light), so a leather plate sits there; the upgrades are drawn in
  cells whose places come from data/shop.txt (x on screen, y from the panel).
- back-down.png, the bottom panel (handle (313, 0), resting at screen y 544
  when it is 224 high): a counter with the tools on it. Each tool picture is
  drawn at a fixed place; its price (dark, 18 px) is written above it, so
  paper tags hang there, and its stock (light, 24 px) at a fixed offset
  inside the picture, so each tool picture carries a dark disc there.
- up-*.png, the upgrades: a 132 x 140 picture drawn centred on the cell; the
  price (light, 18 px) is written centred at y 96 inside it, on a leather tag.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
from kit.cli import generator_args  # noqa: E402
from kit import (  # noqa: E402
    BLOOD, BRASS, BRASS_DARK, BRASS_LIGHT, CREAM, INK, LEATHER, LEATHER_DARK, PAPER, RUST_DARK,
    RUST_LIGHT, SAND, SAND_DARK, STEEL, STEEL_DARK, STEEL_LIGHT, WOOD, WOOD_DARK, WOOD_GREY,
    WOOD_LIGHT, blur, circle, darker, downsample, inner_shadow, layer, leather, lighter, mask,
    mix, noise, over, painted, paper, planks, polygon, radial, ramp, rounded_rect, save_png,
    text_mask, union,
)
from kit import FONT_TITLE, FONT_TEXT, need_font  # noqa: E402
from kit import mapart as ma  # noqa: E402
from kit import scenery as sc  # noqa: E402
from kit import pieces as pc  # noqa: E402
import numpy as np  # noqa: E402
from PIL import ImageFont  # noqa: E402

OUT = None
S = 4

TOP_W, TOP_H = 994, 530          # the top panel, at screen (15, 7) when shown
TOP_X = 15
MONEY_X = 865                    # money centred on this screen x, at panel y + 5
DOWN_W, DOWN_H = 626, 224        # the bottom panel: 224 high so it rests at 544
DOWN_Y = 768 - DOWN_H
DOWN_X = 512 - 313               # its left edge on screen

# the four tools: picture top-left at rest (screen), picture size, stock and
# price offsets as the code uses them (relative to the picture's top-left)
D_REST = DOWN_Y - 537
TOOLS = [
    dict(name="tomahawk", pos=(283, 674), size=(110, 85), count=(87, 53), price=(55, -28)),
    dict(name="lamp", pos=(399, 656), size=(118, 103), count=(88, 71), price=(55, -11)),
    dict(name="rifle", pos=(523, 654), size=(110, 105), count=(84, 73), price=(50, -8)),
    dict(name="tnt", pos=(637, 679), size=(110, 80), count=(80, 48), price=(53, -33)),
]
ITEM_W, ITEM_H = 132, 140
PRICE_Y = 96                     # price text top inside an upgrade picture


def out(rel):
    return os.path.join(OUT, rel)


def text_box(size, text="0"):
    """Top-left-relative box (x0, y0, x1, y1) of digits as the game draws
    them: the pen's y is the top of the font's ascent."""
    f = ImageFont.truetype(need_font(FONT_TEXT), size)
    return f.getbbox(text, anchor="la")

# ---------------------------------------------------------------- top panel


def top_panel():
    w, h = TOP_W, TOP_H
    pic, _ = ma.framed_paper(w, h, 1201)
    pic = over(pic, ma.rule(w, h, 60, 60, w - 60))
    # the money plate, centred where the code writes the money
    pw, ph = 236, 50
    mx = MONEY_X - TOP_X
    top = 5 + text_box(32)[1]
    bottom = 5 + text_box(32)[3]
    my = (top + bottom) / 2
    plate = ma.leather_plate(pw, ph, 1202)
    pic = sc.place(pic, plate, mx - pw / 2, my - ph / 2)
    heap = ma.nugget_heap(30, 3)
    pic = sc.place(pic, heap, mx - pw / 2 + 8, my - heap.shape[0] / 2)
    save_png(out("gfx/gui/shopScreen/back.png"), pic)

# ---------------------------------------------------------------- bottom panel


def price_tag(w, h, seed):
    """A paper price tag with a punched hole and its string."""
    W, H = w * S, h * S
    m = mask(W, H, polygon([(10 * S, 2 * S), ((w - 3) * S, 2 * S), ((w - 3) * S, (h - 3) * S), (10 * S, (h - 3) * S),
                            (3 * S, h / 2 * S)]))
    col = paper(W, H, seed, mix(PAPER, CREAM, 0.5), dark=SAND, edge=0.3)
    l = pc.part(col, m, S, radius=2 * S, spec=0.05, edge=0, ambient=0.85, diffuse=0.25)
    hole = mask(W, H, circle(9 * S, h / 2 * S, 2 * S))
    l = over(l, layer(INK, hole))
    pic, sh = pc.finish([l], m, S, outline=1.0, dx=1.5, dy=2, radius=1.5, opacity=0.5)
    return downsample(over(sh, pic), S)


def bottom_panel():
    w, h = DOWN_W, DOWN_H
    W, H = w * 2, h * 2
    body = mask(W, H, rounded_rect(4, 4, W - 12, H + 40, 26))
    col = planks(W, H, 1301, mix(WOOD_LIGHT, WOOD, 0.3), WOOD_DARK, n=4, gap=3, grey=WOOD_GREY, weather=0.25)
    pic = painted(col, body, outline=3, shade=0.45, rim_w=2.5, shadow_r=6, shadow_d=(0, -3), shadow_a=0.5)
    # a leather band with the heading across the top
    band = mask(W, H, rounded_rect(60, 16, W - 128, 116, 14))
    lcol = leather(W, H, 1302, mix(LEATHER, RUST_DARK, 0.25), LEATHER_DARK)
    pic = over(pic, painted(lcol, band, outline=2.5, shade=0.35, rim_w=1.5, shadow_r=4, shadow_d=(2, 3),
                            shadow_a=0.5))
    st = ma.Sketch(w, h, 2)
    st.line(ma.rounded_rect_points(36, 13, w - 76, 52, 5), 1.2, SAND, 0.85, closed=True, dash=[4.0, 3.0])
    pic = downsample(pic, 2)
    pic = over(pic, st.layer())
    # price tags hang where the code writes each tool's price
    tb = text_box(18, "900$")
    nm = mask(10 * S, 10 * S, circle(5 * S, 5 * S, 2.4 * S))
    nail_head = ma.finish_prop([pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, nm, S, radius=S, edge=0)], nm, S,
                               outline=0.6, shadow=(0.5, 0.8, 0.6, 0.5))
    for k, t in enumerate(TOOLS):
        px = t["pos"][0] + t["price"][0] - DOWN_X
        py = t["pos"][1] + D_REST + t["price"][1] - DOWN_Y
        cy = py + (tb[1] + tb[3]) / 2
        tag = price_tag(72, 26, 1310 + k)
        nail = (px - 28, cy - 22)
        sk = ma.Sketch(w, h, 2)
        sk.line([nail, (px - 26, cy)], 0.9, mix(INK, SAND_DARK, 0.3), 0.9)
        pic = over(pic, sk.layer())
        pic = sc.place(pic, tag, px - 36 + 3, cy - 13)
        pic = sc.place(pic, nail_head, nail[0] - nail_head.shape[1] / 2, nail[1] - nail_head.shape[0] / 2)
    save_png(out("gfx/gui/shopScreen/back-down.png"), pic)

# ---------------------------------------------------------------- the tools for sale


def count_disc(w, h, cx, cy, r=13.5):
    """A dark iron disc with a brass rim, under the stock count."""
    W, H = w * S, h * S
    m = mask(W, H, circle(cx * S, cy * S, r * S))
    iron = pc.part(mix(STEEL_DARK, INK, 0.5), m, S, radius=3 * S, spec=0.4, edge=0)
    ring = mask(W, H, circle(cx * S, cy * S, (r - 1.2) * S), stroke=2.2 * S)
    iron = over(iron, pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, ring * m, S, radius=S, edge=0, rim_a=0.2))
    pic, sh = pc.finish([iron], m, S, outline=1.2, dx=1, dy=1.5, radius=1.2, opacity=0.5)
    return downsample(over(sh, pic), S)


def tool_pictures():
    title = need_font(FONT_TITLE)
    boxes = {"tomahawk": (6, 6, 84, 84), "lamp": (6, 14, 94, 102), "rifle": (0, 6, 108, 100),
             "tnt": (2, 2, 84, 80)}
    f = ImageFont.truetype(need_font(FONT_TEXT), 24)
    dw = f.getlength("5")
    b = text_box(24, "5")
    for k, t in enumerate(TOOLS):
        w, h = t["size"]
        if t["name"] == "tomahawk":
            art = ma.tomahawk(w, h, boxes["tomahawk"], seed=1)
        elif t["name"] == "lamp":
            art = ma.lantern(w, h, boxes["lamp"], seed=2)
        elif t["name"] == "rifle":
            art = ma.rifle(w, h, boxes["rifle"], seed=3)
        else:
            art = ma.tnt_box(w, h, boxes["tnt"], seed=4, font=title)
        cx = t["count"][0] + dw / 2
        cy = t["count"][1] + (b[1] + b[3]) / 2
        art = over(art, count_disc(w, h, cx, cy))
        save_png(out("gfx/gui/shopScreen/buy-%d.png" % k), art)

# ---------------------------------------------------------------- upgrades


def plaque(seed):
    """The round wooden plaque every upgrade sits on, with its price tag."""
    w, h = ITEM_W, ITEM_H
    W, H = w * S, h * S
    cx, cy, r = w / 2, 50, 46
    disc = mask(W, H, circle(cx * S, cy * S, r * S))
    col = paper(W, H, seed, mix(PAPER, CREAM, 0.3), dark=mix(SAND, SAND_DARK, 0.4), edge=0.45)
    l = pc.part(col, disc, S, radius=5 * S, spec=0.1, edge=0, ambient=0.8, diffuse=0.3)
    ring = mask(W, H, circle(cx * S, cy * S, (r - 2) * S), stroke=3.2 * S)
    l = over(l, pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, ring * disc, S, radius=1.2 * S, edge=0, rim_a=0.25))
    inner = mask(W, H, circle(cx * S, cy * S, (r - 5) * S))
    l = over(l, inner_shadow(inner, radius=4 * S, opacity=0.55, dx=S, dy=2 * S))
    pic, sh = pc.finish([l], disc, S, outline=1.6, dx=2, dy=3, radius=2.5, opacity=0.5)
    pic = downsample(over(sh, pic), S)
    tb = text_box(18, "8000$")
    ty = PRICE_Y + (tb[1] + tb[3]) / 2
    tag = ma.leather_plate(92, 28, seed + 1)
    return sc.place(pic, tag, cx - 46, ty - 14)


def badge(text, w, h, cx, cy, font, colour=BLOOD, size=17):
    """A round brass badge with a short stamped text (+5, II ...)."""
    W, H = w * S, h * S
    r = 15 if len(text) > 2 else 12.5
    size = size if len(text) < 3 else size - 4
    m = mask(W, H, circle(cx * S, cy * S, r * S))
    l = pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, m, S, radius=3 * S, edge=0)
    lt = text_mask(W, H, text, font, size * S, cx * S, (cy + 0.5) * S, anchor="mm")
    l = over(l, layer(colour, lt * m))
    pic, sh = pc.finish([l], m, S, outline=1.2, dx=1, dy=1.5, radius=1.2, opacity=0.5)
    return downsample(over(sh, pic), S)


def glow(w, h, cx, cy, r, colour, strength=0.8):
    d = radial(w, h, cx, cy, r)
    return layer(colour, np.clip((1 - d), 0, 1) ** 1.6 * strength)


def burst(w, h, cx, cy, r_in, r_out, n, colour, seed=0):
    """A drawn explosion star behind an icon (light, reads as a big blast)."""
    rng = np.random.default_rng(seed)
    pts = []
    for k in range(2 * n):
        a = math.radians(-90 + k * 180 / n + rng.uniform(-6, 6))
        rr = (r_out if k % 2 == 0 else r_in) * rng.uniform(0.85, 1.05)
        pts.append(((cx + rr * math.cos(a)) * S, (cy + rr * math.sin(a)) * S))
    m = mask(w * S, h * S, polygon(pts))
    col = ramp(radial(w * S, h * S, cx * S, cy * S, r_out * S), [(0, (1, 0.97, 0.75)), (0.5, BRASS_LIGHT), (1, RUST_LIGHT)])
    l = pc.part(col, m, S, radius=2 * S, ambient=0.9, diffuse=0.2, spec=0.1, edge=0.8, rim_a=0.2)
    return downsample(l, S)


def arrows(w, h, cx, y0, y1, colour=BLOOD):
    """A double-headed arrow (up and down) drawn in paint."""
    W, H = w * S, h * S
    shaft = mask(W, H, ma.poly_path([(cx * S, (y0 + 8) * S), (cx * S, (y1 - 8) * S)], closed=False), stroke=3.4 * S)
    heads = mask(W, H, union(polygon([((cx - 7) * S, (y0 + 9) * S), (cx * S, y0 * S), ((cx + 7) * S, (y0 + 9) * S)]),
                             polygon([((cx - 7) * S, (y1 - 9) * S), (cx * S, y1 * S), ((cx + 7) * S, (y1 - 9) * S)])))
    m = np.maximum(shaft, heads)
    l = pc.part(colour, m, S, radius=1.5 * S, edge=0.7, spec=0.2)
    return downsample(l, S)


def dynamite_bundle(w, h, box, n, seed=0):
    """Sticks of dynamite tied together (n = 2 or 3), a lit fuse."""
    F = ma.Frame(w, h, box, S)
    layers, sil = [], np.zeros((F.H, F.W), np.float32)
    xs = [(40, 60), (30, 50, 70)][n - 2] if n > 1 else (50,)
    for k, x in enumerate(xs):
        m = F.rrect(x - 10, 24 + (k % 2) * 4, 20, 64, 5)
        layers.append(pc.part(mix(RUST_LIGHT, BLOOD, 0.2), m, S, radius=F.len(7), spec=0.35, edge=0.7))
        wrap = F.rrect(x - 10, 36 + (k % 2) * 4, 20, 8, 0) * m
        layers.append(layer(mix(CREAM, SAND, 0.3), wrap * 0.85))
        sil = np.maximum(sil, m)
    for yb in (58, 74):
        band = F.rrect(xs[0] - 12, yb, xs[-1] - xs[0] + 24, 6, 2)
        layers.append(pc.part(mix(LEATHER, INK, 0.2), band, S, radius=F.len(2), edge=0.6, spec=0.2))
        sil = np.maximum(sil, band)
    fx = xs[len(xs) // 2]
    fuse = F.mask([(fx, 26), (fx + 4, 14), (fx + 14, 8)], closed=False, stroke=2.6)
    layers.append(layer(mix(INK, SAND_DARK, 0.3), fuse))
    sil = np.maximum(sil, fuse)
    spark = F.circle(fx + 15, 7, 5)
    layers.append(layer((1, 0.85, 0.4), blur(spark, F.len(3)) * 0.9))
    layers.append(layer((1, 1, 0.9), F.circle(fx + 15, 7, 2)))
    return ma.finish_prop(layers, sil, S, outline=1.5)


def bomb(w, h, box, bands, seed=0):
    """A round black bomb with brass bands (one or two), fuse lit."""
    F = ma.Frame(w, h, box, S)
    ball = F.circle(48, 58, 34)
    cx, cy = F.p(48, 58)
    r = F.len(34)
    y, x = np.mgrid[0:F.H, 0:F.W].astype(np.float32)
    hgt = np.sqrt(np.clip(1 - ((x - cx) ** 2 + (y - cy) ** 2) / r ** 2, 0, 1)) * ball
    iron = ramp(noise(F.W, F.H, F.len(3), seed=seed, octaves=3), [(0, (0.1, 0.1, 0.12)), (1, (0.28, 0.29, 0.32))])
    layers = [pc.part(iron, ball, S, h=hgt, depth=r, ambient=0.55, diffuse=0.9, spec=0.8, shininess=30, edge=0)]
    for k in range(bands):
        X0, Y0 = F.p(48, 58)
        if k == 0:
            ell = mask(F.W, F.H, ma.ellipse_path(X0, Y0, r, r * 0.32, -12), stroke=F.len(5))
        else:
            ell = mask(F.W, F.H, ma.ellipse_path(X0, Y0, r * 0.34, r, -12), stroke=F.len(5))
        layers.append(pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, ell * ball, S, radius=F.len(1.5), edge=0.6))
    collar = F.rrect(60, 18, 16, 12, 3)
    layers.append(pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, collar, S, radius=F.len(3), edge=0.8))
    fuse = F.mask([(68, 19), (72, 9), (82, 5)], closed=False, stroke=2.6)
    layers.append(layer(mix(INK, SAND_DARK, 0.3), fuse))
    spark = F.circle(84, 5, 5)
    layers.append(layer((1, 0.85, 0.4), blur(spark, F.len(3)) * 0.9))
    layers.append(layer((1, 1, 0.9), F.circle(84, 5, 2)))
    sil = np.maximum.reduce([ball, collar, fuse])
    return ma.finish_prop(layers, sil, S, outline=1.6)


def boot(w, h, box, spur=False, seed=0, colour=None):
    """A cowboy boot, toe to the right; with a spur for the best one."""
    F = ma.Frame(w, h, box, S)
    colour = colour or mix(LEATHER, RUST_DARK, 0.2)
    shaft = F.mask([(30, 8), (60, 8), (62, 56), (58, 62), (30, 62)])
    foot = F.mask([(28, 56), (60, 56), (74, 64), (90, 70), (94, 78), (90, 84), (46, 84), (40, 92), (26, 92), (26, 70)])
    heel = F.mask([(26, 84), (42, 84), (40, 94), (28, 94)])
    m = np.maximum(shaft, foot)
    col = leather(F.W, F.H, seed, lighter(colour, 0.1), darker(colour, 0.35))
    layers = [pc.part(col, m, S, radius=F.len(6), spec=0.3, edge=0)]
    layers.append(pc.part(mix(LEATHER_DARK, INK, 0.3), heel, S, radius=F.len(2), edge=0.7))
    stitch = F.mask([(36, 20), (46, 32), (54, 20)], closed=False, stroke=1.6)
    stitch = np.maximum(stitch, F.mask([(36, 34), (46, 46), (54, 34)], closed=False, stroke=1.6))
    layers.append(layer(BRASS_LIGHT, stitch * m * 0.8))
    top = F.mask([(29, 8), (61, 8), (61, 14), (29, 14)])
    layers.append(layer(darker(colour, 0.3), top * 0.7))
    sil = np.maximum.reduce([m, heel])
    if spur:
        strap = F.mask([(24, 80), (14, 84)], closed=False, stroke=3)
        rowel = F.circle(10, 85, 8)
        pts = []
        for k in range(16):
            a = math.radians(k * 22.5)
            rr = 9 if k % 2 == 0 else 4
            pts.append((10 + rr * math.cos(a), 85 + rr * math.sin(a)))
        rowel = F.mask(pts)
        layers.append(pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, np.maximum(strap, rowel), S, radius=F.len(1.5),
                                    edge=0.6))
        sil = np.maximum.reduce([sil, strap, rowel])
    return ma.finish_prop(layers, sil, S, outline=1.6)


# file name, icon painter and badge of every upgrade picture
def upgrades():
    title = need_font(FONT_TITLE)
    w, h = ITEM_W, ITEM_H
    cx, cy = w / 2, 50
    box = (cx - 34, cy - 36, cx + 34, cy + 32)

    base = plaque(1400)

    def make(name, icon, badge_text=None, extra=None, seed=0):
        pic = base.copy()
        if extra is not None:
            pic = over(pic, extra)
        pic = over(pic, icon)
        if badge_text:
            pic = over(pic, badge(badge_text, w, h, cx + 30, cy + 28, title))
        save_png(out("gfx/gui/shopScreen/" + name), pic)

    make("up-tomahawk.png", ma.tomahawk(w, h, (cx - 30, cy - 36, cx + 26, cy + 32), seed=11),
         extra=arrows(w, h, cx + 28, cy - 36, cy + 22), badge_text="+", seed=1)
    make("up-lamp.png", ma.lantern(w, h, (cx - 32, cy - 34, cx + 32, cy + 34), seed=12, glow=1.6),
         extra=glow(w, h, cx, cy + 4, 44, (1, 0.8, 0.4), 0.7), badge_text="5x5", seed=2)
    make("up-rifle.png", ma.rifle(w, h, (cx - 40, cy - 38, cx + 40, cy + 38), seed=13), badge_text="15", seed=3)
    make("up-tnt.png", ma.tnt_box(w, h, (cx - 32, cy - 30, cx + 32, cy + 32), seed=14, font=title),
         extra=burst(w, h, cx, cy - 2, 22, 44, 9, BRASS_LIGHT, seed=5), badge_text="+", seed=4)
    for lvl, n in ((1, 2), (2, 3)):
        make("up-dynamite-%d.png" % lvl, dynamite_bundle(w, h, box, n, seed=20 + lvl),
             badge_text="II" if lvl == 1 else "III", seed=5 + lvl)
    for lvl in (1, 2):
        make("up-bomb-%d.png" % lvl, bomb(w, h, box, lvl, seed=30 + lvl), badge_text="II" if lvl == 1 else "III",
             seed=7 + lvl)
    for lvl, add in ((1, 5), (2, 10), (3, 15)):
        make("up-moves-%d.png" % lvl, boot(w, h, box, spur=lvl == 3, seed=40 + lvl,
                                           colour=[None, mix(LEATHER, SAND_DARK, 0.3), None][lvl - 1]),
             badge_text="+%d" % add, seed=9 + lvl)


def main():
    global OUT
    OUT, _, _ = generator_args()
    top_panel()
    bottom_panel()
    tool_pictures()
    upgrades()


if __name__ == "__main__":
    main()
