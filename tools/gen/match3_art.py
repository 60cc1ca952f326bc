"""Match-3 board pictures: the piece kinds (with their shadows), the power-up
pieces (lit-fuse animation frames), the cell layers, the chains and the chest,
the twelve board-frame pieces and the shards the crash effects throw.

    /usr/bin/python3 tools/gen/match3_art.py <game_dir>

Everything is painted at 4x and boxed down to 64 px cells. Pieces carry no
baked shadow: each has a `<name>_shadow.png` of the same size, drawn under it
at the same centre, so the board's own shadow pass stays soft and warm.

Writes, under <game_dir>/gfx/:
  match-3/chips/      star horseshoe cactus hat boot drop card bottle arrowhead
                      nugget (.png + _shadow.png); dynamite1..3 and bomb1..3 as
                      four frames _0.._3 each + one _shadow.png
  match-3/tiles/      tile1 (cleared sand) .. tile4 (iron), one layer each more
  match-3/obstacles/  obstacle1 (chain /), obstacle2 (chain \), obstacle3 (chest)
  match-3/Frame/      N W S E NW NE SE SW In_NW In_NE In_SE In_SW
  effects/            board-0..2 (chest shards), chain-0..2 (links)
"""
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kit.cli import generator_args  # noqa: E402
from kit import (  # noqa: E402
    BLOOD, BRASS, BRASS_DARK, BRASS_LIGHT, CREAM, FONT_TITLE, LEATHER, LEATHER_DARK,
    LEATHER_LIGHT, NIGHT, PAPER, PLUM, RUST, RUST_DARK, RUST_LIGHT, SAGE, SAGE_DARK, SAND,
    SAND_DARK, SAND_LIGHT, SKY, SKY_DEEP, SKY_LIGHT, STEEL, STEEL_DARK, STEEL_LIGHT, TURQUOISE,
    WOOD, WOOD_DARK, WOOD_GREY, WOOD_LIGHT, circle, downsample, leather, lighter, mask, metal,
    mix, need_font, noise, paper, polygon, radial, ramp, rounded_rect, save_png, smoothstep,
    star_points, text_mask, wood,
)
from kit.pieces import (  # noqa: E402
    INK, WHITE, blur, dilate, dome, drop_shadow, empty, finish, layer, lighting, metal_part,
    over, part, shift, tile_noise,
)
import numpy as np  # noqa: E402

OUT = None
S = 4            # supersampling of every small picture
CELL = 64
W = CELL * S


def out(rel):
    return os.path.join(OUT, rel)


def M(path, stroke=0.0):
    """Mask at 4x of a path given in cell pixels (0..64)."""
    return mask(W, W, path, stroke=stroke, scale=S)


def save_small(rel, l):
    save_png(out(rel), downsample(l, S))


def grid():
    y, x = np.mgrid[0:W, 0:W].astype(np.float32)
    return x / S, y / S


# Piece colours: the palette's, pushed a little brighter and apart so that the
# kinds stay distinct side by side on the board.
GREEN = mix(SAGE, (0.30, 0.62, 0.22), 0.55)
GREEN_DARK = mix(SAGE_DARK, (0.10, 0.32, 0.10), 0.5)
BOOT_RED = mix(BLOOD, RUST, 0.35)
CARD_RED = mix(BLOOD, (0.85, 0.12, 0.10), 0.55)
DROP_BLUE = mix(SKY, SKY_DEEP, 0.35)
PURPLE = mix(PLUM, (0.55, 0.25, 0.70), 0.35)
TURQ = mix(TURQUOISE, (0.20, 0.75, 0.72), 0.3)
DYNAMITE_RED = mix(RUST_LIGHT, (0.86, 0.18, 0.12), 0.6)
BOMB_BLACK = mix(STEEL_DARK, NIGHT, 0.45)


def path_of(points, closed=True):
    def p(ctx):
        ctx.move_to(*points[0])
        for q in points[1:]:
            if len(q) == 6:
                ctx.curve_to(*q)
            else:
                ctx.line_to(*q)
        if closed:
            ctx.close_path()
    return p


def transformed(path, tx=0.0, ty=0.0, rot=0.0, sx=1.0, sy=1.0):
    """The same path moved/rotated/scaled about the origin of its own coordinates."""
    def p(ctx):
        ctx.save()
        ctx.translate(tx, ty)
        ctx.rotate(math.radians(rot))
        ctx.scale(sx, sy)
        path(ctx)
        ctx.restore()
    return p


def ellipse(cx, cy, rx, ry, rot=0.0):
    return transformed(circle(0, 0, 1), cx, cy, rot, rx, ry)


def stroke_path(points, width, cap="round"):
    def p(ctx):
        ctx.move_to(*points[0])
        for q in points[1:]:
            if len(q) == 6:
                ctx.curve_to(*q)
            else:
                ctx.line_to(*q)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND if cap == "round" else cairo.LINE_CAP_BUTT)
    return M(p, stroke=width)


def emit_piece(name, layers, silhouette, shadow=True):
    pic, sh = finish(layers, silhouette, S, outline=2.0, radius=2.0, opacity=0.55, dx=2, dy=3)
    save_small("gfx/match-3/chips/%s.png" % name, pic)
    if shadow:
        save_small("gfx/match-3/chips/%s_shadow.png" % name, sh)
    return pic, sh


# ---------------------------------------------------------------- ordinary pieces

def piece_star():
    cx, cy = 32, 31.5
    pts = star_points(cx, cy, 6, 24.5, 13.0)
    body = M(polygon(pts))
    balls = np.zeros_like(body)
    for i in range(0, 12, 2):
        x, y = pts[i]
        balls = np.maximum(balls, M(circle(x, y, 3.6)))
    # each arm is two facets meeting on a ridge: one lit, one in shade
    x, y = grid()
    ang = np.degrees(np.arctan2(y - cy, x - cx))
    rel = (ang + 90.0) % 60.0           # 0 at a tip, 30 between tips
    side = np.where(rel < 30.0, 1.0, -1.0)   # which half of the arm
    arm_dir = np.radians(np.round((ang + 90.0) / 60.0) * 60.0 - 90.0)
    nx = np.cos(arm_dir + side * np.pi / 2)
    ny = np.sin(arm_dir + side * np.pi / 2)
    facet = -(nx * -0.55 + ny * -0.8) / math.hypot(0.55, 0.8)
    base = ramp(radial(W, W, cx * S - 40, cy * S - 50, 34 * S), [(0, BRASS_LIGHT), (0.5, BRASS), (1, BRASS_DARK)])
    col = np.clip(base * (1.0 + 0.28 * facet)[..., None], 0, 1)
    star = part(col, body, S, radius=2.0 * S, ambient=0.75, diffuse=0.4, spec=0.25, edge=0)
    ballsl = metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, balls, S, radius=3 * S, edge=1.0)
    # raised centre boss with an engraved ring and a small star punched in it
    boss = M(circle(cx, cy, 8.5))
    bossl = metal_part(lighter(BRASS_LIGHT, 0.3), BRASS, BRASS_DARK, boss, S, radius=6 * S, edge=1.0)
    ring = M(circle(cx, cy, 6.0), stroke=0.9)
    small = M(polygon(star_points(cx, cy, 5, 4.2, 1.8)))
    bossl = over(bossl, layer(BRASS_DARK, ring * 0.8))
    bossl = over(bossl, layer(mix(BRASS_DARK, INK, 0.4), small * 0.85))
    sil = np.maximum(body, balls)
    emit_piece("star", [star, ballsl, bossl], sil)


def piece_horseshoe():
    cx, cy, r = 32, 29, 16.5

    def centre_line(ctx):
        ctx.move_to(cx + r * math.cos(math.radians(-28)), cy + r * math.sin(math.radians(-28)) - 8)
        ctx.line_to(cx + r * math.cos(math.radians(-28)), cy + r * math.sin(math.radians(-28)))
        ctx.arc(cx, cy, r, math.radians(-28), math.radians(208))
        ctx.line_to(cx + r * math.cos(math.radians(208)), cy + r * math.sin(math.radians(208)) - 8)
        ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    shoe = M(centre_line, stroke=12.5)
    # calkins: the squared heels at the two ends
    ex_r = cx + r * math.cos(math.radians(-28))
    ex_l = cx + r * math.cos(math.radians(208))
    ey = cy + r * math.sin(math.radians(-28)) - 8
    calk = M(rounded_rect(ex_r - 7.5, ey - 3.5, 15, 7, 2)) + M(rounded_rect(ex_l - 7.5, ey - 3.5, 15, 7, 2))
    shoe = np.clip(np.maximum(shoe, calk), 0, 1)
    iron = metal_part(STEEL_LIGHT, mix(STEEL, SKY_DEEP, 0.12), STEEL_DARK, shoe, S, radius=5 * S, bands=1.1)
    # the fuller: a groove along the middle of the shoe with the nail holes in it
    groove = M(lambda c: (c.arc(cx, cy, r, math.radians(-24), math.radians(204))), stroke=3.2)
    iron = over(iron, layer(STEEL_DARK, groove * 0.75))
    iron = over(iron, layer(STEEL_LIGHT, shift(groove, 0, int(1.2 * S)) * (1 - groove) * 0.35 * shoe))
    holes = np.zeros_like(shoe)
    for a in (-5, 32, 68, 112, 148, 185):
        hx = cx + r * math.cos(math.radians(a))
        hy = cy + r * math.sin(math.radians(a))
        holes = np.maximum(holes, M(transformed(rounded_rect(-2.8, -1.6, 5.6, 3.2, 0.9), hx, hy, a + 90)))
    iron = over(iron, layer(INK, holes))
    iron = over(iron, layer(STEEL_LIGHT, shift(holes, int(0.8 * S), int(0.8 * S)) * (1 - holes) * 0.6 * shoe))
    emit_piece("horseshoe", [iron], shoe)


def piece_cactus():
    trunk_pts = [(32, 13), (32, 56)]
    left_pts = [(30, 40), (19, 40), (17.5, 40, 17, 38, 17, 34), (17, 23)]
    right_pts = [(34, 34), (44, 34), (46, 34, 47, 32, 47, 29), (47, 17)]

    def capsule(pts, w):
        def p(ctx):
            ctx.move_to(*pts[0])
            for q in pts[1:]:
                if len(q) == 6:
                    ctx.curve_to(*q)
                else:
                    ctx.line_to(*q)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        return M(p, stroke=w)
    trunk = capsule(trunk_pts, 16)
    trunk = trunk * (grid()[1] < 56.5)
    larm = capsule(left_pts, 10.5)
    rarm = capsule(right_pts, 10.5)
    x, y = grid()
    # ribs: darker vertical bands across each limb
    ribs_t = 0.5 + 0.5 * np.cos((x - 32) / 16 * 2 * np.pi * 2.0)
    ribs_l = 0.5 + 0.5 * np.cos((x - 17) / 10.5 * 2 * np.pi * 1.5)
    ribs_r = 0.5 + 0.5 * np.cos((x - 47) / 10.5 * 2 * np.pi * 1.5)

    def flesh(ribs):
        t = np.clip(0.35 + 0.5 * ribs, 0, 1)
        return ramp(t, [(0, GREEN_DARK), (0.6, GREEN), (1, lighter(GREEN, 0.25))])
    layers = [
        part(flesh(ribs_l), larm, S, radius=4.5 * S, spec=0.25, shininess=12),
        part(flesh(ribs_r), rarm, S, radius=4.5 * S, spec=0.25, shininess=12),
        part(flesh(ribs_t), trunk, S, radius=6.5 * S, spec=0.25, shininess=12),
    ]
    sil = np.maximum(np.maximum(trunk, larm), rarm)
    # spines: tiny pale ticks in rows along the ribs
    rng = np.random.default_rng(7)
    spines = np.zeros_like(sil)
    for (px, py) in [(26.5, 22), (37.5, 26), (26.5, 33), (37.5, 41), (26.5, 47), (37.5, 51), (32, 18),
                     (32, 38), (14.5, 28), (19.5, 33), (44.5, 23), (49.5, 27), (32, 52)]:
        a = rng.uniform(-40, 40)
        spines = np.maximum(spines, M(transformed(rounded_rect(-0.4, -1.6, 0.8, 3.2, 0.4), px, py, a)))
    layers.append(layer(CREAM, spines * sil * 0.85))
    # a desert bloom on top
    bloom = np.zeros_like(sil)
    for k in range(5):
        a = math.radians(-90 + k * 72)
        bloom = np.maximum(bloom, M(ellipse(32 + 3.2 * math.cos(a), 10.5 + 3.2 * math.sin(a), 3.0, 2.2, math.degrees(a))))
    layers.append(part(mix(RUST_LIGHT, (1.0, 0.45, 0.6), 0.6), bloom, S, radius=2 * S, edge=0.8, spec=0.3))
    layers.append(part(BRASS_LIGHT, M(circle(32, 10.5, 1.6)), S, radius=1 * S, edge=0.4))
    emit_piece("cactus", layers, np.maximum(sil, bloom))


def piece_hat():
    crown = M(path_of([(17.5, 42), (18.5, 26), (19, 17, 23, 11.5, 27, 12), (29.5, 12.5, 30.5, 15, 32, 15),
                        (33.5, 15, 34.5, 12.5, 37, 12), (41, 11.5, 45, 17, 45.5, 26), (46.5, 42)]))
    brim = M(path_of([(3, 33), (10, 44, 22, 45.5, 32, 45.5), (42, 45.5, 54, 44, 61, 33),
                      (62, 40, 56, 53, 32, 53), (8, 53, 2, 40, 3, 33)]))
    x, y = grid()
    felt = leather(W, W, 41, mix(LEATHER, LEATHER_LIGHT, 0.35), LEATHER_DARK)
    crown_l = part(felt, crown, S, radius=7 * S, spec=0.18, shininess=10)
    # the pinch: a soft shaded dent down the front of the crown
    dent = M(ellipse(32, 22, 3.2, 9.0)) * crown
    crown_l = over(crown_l, layer(LEATHER_DARK, blur(dent, 2.0 * S) * 0.55 * crown))
    crown_l = over(crown_l, layer(LEATHER_LIGHT, blur(shift(dent, -3 * S, 0), 1.5 * S) * (1 - dent) * 0.3 * crown))
    band = M(path_of([(17.5, 33.5), (46.5, 33.5), (46.7, 40.5), (17.3, 40.5)])) * crown
    band_l = part(mix(LEATHER_DARK, INK, 0.35), band, S, radius=2 * S, edge=0.6, spec=0.2)
    concho = M(ellipse(24.5, 37, 3.0, 3.4))
    concho_l = metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, concho, S, radius=2.5 * S, edge=0.7)
    brim_col = leather(W, W, 43, mix(LEATHER, LEATHER_LIGHT, 0.25), LEATHER_DARK)
    brim_col = brim_col * (1.15 - 0.35 * np.clip((y - 40) / 14, 0, 1))[..., None]
    brim_l = part(brim_col, brim, S, radius=4 * S, spec=0.15, shininess=10)
    # stitched edge along the brim
    def edge_line(c):
        c.set_dash([1.6, 1.4])
        c.move_to(6, 36.5)
        c.curve_to(12, 47.5, 24, 49.5, 32, 49.5)
        c.curve_to(40, 49.5, 52, 47.5, 58, 36.5)
    st = M(edge_line, stroke=0.7) * brim
    brim_l = over(brim_l, layer(SAND_LIGHT, st * 0.6))
    emit_piece("hat", [crown_l, band_l, concho_l, brim_l], np.maximum(crown, brim))


def piece_boot():
    shaft = M(path_of([(17, 5.5), (23, 7.5, 26, 10, 29, 11), (32, 10, 36, 7, 41, 5.5), (41.5, 30),
                        (44, 37, 50, 40, 55, 43), (60, 45.5, 61.5, 48, 60.5, 50.5), (58, 52.5), (29, 52.5),
                        (27, 52.5), (18, 52.5), (15.5, 43), (15.5, 30)]))
    heel = M(path_of([(17.5, 50), (28.5, 50), (27.5, 59), (18.5, 59)]))
    sole = M(path_of([(27, 50.5), (58, 50.5), (61, 49.5), (60.5, 51.5), (57, 54), (27, 54)]))
    x, y = grid()
    skin = leather(W, W, 51, BOOT_RED, mix(BOOT_RED, INK, 0.55))
    boot_l = part(skin, shaft, S, radius=6 * S, spec=0.3, shininess=14)
    # fancy stitching up the shaft and over the toe
    def stitch(c):
        c.move_to(21, 14)
        c.curve_to(27, 18, 24, 24, 29, 27)
        c.curve_to(34, 30, 30, 20, 36, 15)
        c.move_to(20, 30)
        c.curve_to(26, 34, 33, 33, 38, 28)
        c.move_to(44, 42)
        c.curve_to(48, 44, 53, 45, 56, 47)
    st = M(stitch, stroke=0.9) * shaft
    # two-tone: a darker vamp over the foot, its edge stitched
    vamp = M(path_of([(14, 39), (22, 38, 30, 36, 35, 33), (41.5, 29.5), (63, 44), (63, 60), (14, 60)])) * shaft
    vamp_col = leather(W, W, 52, mix(BOOT_RED, LEATHER_DARK, 0.35), mix(BOOT_RED, INK, 0.6))
    boot_l = over(boot_l, part(vamp_col, vamp, S, radius=5 * S, spec=0.35, shininess=16, edge=0.6, rim_a=0.2))
    def vamp_edge(c):
        c.set_dash([1.3, 1.0])
        c.move_to(16, 41)
        c.curve_to(23, 40, 30, 38, 35, 35.5)
        c.line_to(41, 32.5)
    boot_l = over(boot_l, layer(mix(SAND_LIGHT, BRASS_LIGHT, 0.4), M(vamp_edge, stroke=0.7) * vamp * 0.85))
    boot_l = over(boot_l, layer(INK, shift(st, int(0.6 * S), int(0.8 * S)) * 0.35))
    boot_l = over(boot_l, layer(mix(SAND_LIGHT, BRASS_LIGHT, 0.4), st * 0.9))
    # pull strap at the top
    strap = M(path_of([(37, 3.5), (40.5, 3.5), (40.5, 12), (37, 12)])) * 1.0
    strap_l = part(mix(BOOT_RED, INK, 0.45), strap, S, radius=1.5 * S, edge=0.7, spec=0.1)
    heel_l = part(mix(LEATHER_DARK, INK, 0.3), heel, S, radius=2 * S, edge=0.8, spec=0.1)
    sole_l = part(mix(LEATHER_DARK, INK, 0.25), sole, S, radius=1.2 * S, edge=0.8, spec=0.1)
    # spur: a steel rowel behind the heel
    rowel = M(polygon(star_points(10.5, 47, 6, 5.8, 2.2, rot=10)))
    arm = M(path_of([(10.5, 46), (18, 45), (18, 48), (10.5, 48)]))
    spur_l = metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, np.maximum(arm, rowel), S, radius=1.5 * S, edge=0.8)
    spur_l = over(spur_l, layer(INK, M(circle(10.5, 47, 1.1))))
    sil = np.maximum.reduce([shaft, heel, sole, strap, rowel, arm])
    emit_piece("boot", [spur_l, strap_l, boot_l, heel_l, sole_l], sil)


def piece_drop():
    drop = M(path_of([(32, 4.5), (36, 14, 51, 26, 51, 38), (51, 49, 42.5, 57.5, 32, 57.5),
                      (21.5, 57.5, 13, 49, 13, 38), (13, 26, 28, 14, 32, 4.5)]))
    x, y = grid()
    depth = ramp(np.clip((y - 6) / 52, 0, 1), [(0, lighter(DROP_BLUE, 0.35)), (0.6, DROP_BLUE), (1, mix(SKY_DEEP, NIGHT, 0.25))])
    l = part(depth, drop, S, radius=10 * S, ambient=0.55, diffuse=0.55, spec=0.9, shininess=40,
             bounce=SKY_LIGHT, rim_a=0.5)
    # window reflection and the light caught at the bottom of the drop
    hi = M(ellipse(24.5, 33, 3.4, 7.5, 20))
    l = over(l, layer(WHITE, blur(hi, 0.8 * S) * 0.75))
    l = over(l, layer(WHITE, M(circle(26.5, 24.5, 1.8)) * 0.85))
    caustic = M(lambda c: (c.arc(32, 38, 14.5, math.radians(25), math.radians(115))), stroke=2.2)
    l = over(l, layer(SKY_LIGHT, blur(caustic, 0.8 * S) * drop * 0.6))
    emit_piece("drop", [l], drop)


def piece_card():
    def card_shape(rot, tx, ty):
        return transformed(rounded_rect(-15.5, -21.5, 31, 43, 3.5), tx, ty, rot)
    back = M(card_shape(13, 37, 30))
    front = M(card_shape(-11, 27.5, 33))
    x, y = grid()
    # back card: red with a cream lattice, so the pair reads as a fan of cards
    a = math.radians(13)
    u = (x - 37) * math.cos(a) + (y - 30) * math.sin(a)
    v = -(x - 37) * math.sin(a) + (y - 30) * math.cos(a)
    lattice = (np.abs(((u + v) % 5.0) - 2.5) < 0.45) | (np.abs(((u - v) % 5.0) - 2.5) < 0.45)
    back_col = np.where(lattice[..., None], np.array(mix(CREAM, CARD_RED, 0.25), np.float32),
                        np.array(CARD_RED, np.float32))
    inner = M(transformed(rounded_rect(-12.5, -18.5, 25, 37, 2.5), 37, 30, 13))
    back_col = np.where(inner[..., None] > 0.5, back_col, np.array(CREAM, np.float32))
    back_l = part(back_col, back, S, radius=1.5 * S, ambient=0.85, diffuse=0.25, spec=0.1, edge=0.8)
    face = paper(W, W, 61, lighter(CREAM, 0.35), PAPER, edge=0.15)
    front_l = part(face, front, S, radius=1.5 * S, ambient=0.85, diffuse=0.25, spec=0.12, edge=0.8)

    def heart(cx, cy, s):
        return path_of([(cx, cy + 7 * s), (cx - 9 * s, cy - 0.5 * s, cx - 6.5 * s, cy - 8.5 * s, cx - 2.5 * s, cy - 7 * s),
                        (cx - 1 * s, cy - 6.5 * s, cx - 0.3 * s, cy - 5 * s, cx, cy - 3.8 * s),
                        (cx + 0.3 * s, cy - 5 * s, cx + 1 * s, cy - 6.5 * s, cx + 2.5 * s, cy - 7 * s),
                        (cx + 6.5 * s, cy - 8.5 * s, cx + 9 * s, cy - 0.5 * s, cx, cy + 7 * s)])
    hm = M(transformed(heart(0, 0, 1.05), 27.5, 33.5, -11))
    heart_l = part(CARD_RED, hm, S, radius=3 * S, spec=0.5, edge=0, shininess=20)
    # corner marks: an "A" and a pip, top-left and (turned) bottom-right
    A = text_mask(W, W, "A", need_font(FONT_TITLE), 9.5 * S, 0, 0, anchor="lt")
    marks = np.zeros_like(front)
    from PIL import Image
    for (px, py, rot) in ((17.5, 16.5, -11), (37.5, 50.5, 169)):
        im = Image.fromarray((A * 255).astype(np.uint8)).rotate(-rot, resample=Image.BICUBIC, center=(3.2 * S, 5 * S))
        a_m = np.asarray(im, np.float32) / 255.0
        marks = np.maximum(marks, shift(a_m, int((px - 3.2) * S), int((py - 5) * S)))
    pip1 = M(transformed(heart(0, 0, 0.28), 19.8, 26.5, -11))
    pip2 = M(transformed(heart(0, 0, 0.28), 35.2, 40.5, 169))
    marks = np.maximum(marks, np.maximum(pip1, pip2)) * front
    front_l = over(front_l, layer(CARD_RED, marks))
    sil = np.maximum(back, front)
    emit_piece("card", [back_l, front_l, heart_l], sil)


def piece_bottle():
    glass = M(path_of([(27.5, 13), (36.5, 13), (36.5, 24), (44, 28, 47, 33, 47, 40), (47, 53),
                       (47, 56.5, 45, 58.5, 41, 58.5), (23, 58.5), (19, 58.5, 17, 56.5, 17, 53),
                       (17, 40), (17, 33, 20, 28, 27.5, 24)]))
    lip = M(rounded_rect(25.5, 10.5, 13, 4.5, 1.5))
    cork = M(path_of([(27.5, 11), (28, 3.5), (36, 3.5), (36.5, 11)]))
    x, y = grid()
    glass_col = ramp(np.clip((x - 17) / 30, 0, 1), [(0, lighter(PURPLE, 0.15)), (0.5, PURPLE), (1, mix(PURPLE, NIGHT, 0.5))])
    g_l = part(glass_col, glass, S, radius=8 * S, ambient=0.5, diffuse=0.6, spec=0.85, shininess=36,
               bounce=mix(PURPLE, (1, 0.6, 1), 0.4), rim_a=0.5)
    # label: a paper square with a red band and a brass seal
    lab = M(rounded_rect(20.5, 36, 23, 15, 1.2)) * glass
    lab_col = paper(W, W, 71, PAPER, SAND_DARK, edge=0.3)
    lab_l = part(lab_col, lab, S, radius=2.5 * S, ambient=0.8, diffuse=0.3, spec=0.05, edge=0.6)
    band = M(rounded_rect(20.5, 41.5, 23, 4, 0)) * lab
    lab_l = over(lab_l, layer(CARD_RED, band * 0.9))
    seal = M(circle(32, 43.5, 3.3))
    seal_l = metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, seal, S, radius=2 * S, edge=0.6)
    # glass highlights: a long streak on the lit side and a short one on the neck
    hi = M(rounded_rect(21, 33, 2.6, 17, 1.3))
    hi2 = M(rounded_rect(29.3, 15, 1.6, 8, 0.8))
    g_l = over(g_l, layer(WHITE, blur(np.maximum(hi, hi2), 0.5 * S) * 0.7))
    lip_l = part(mix(PURPLE, WHITE, 0.25), lip, S, radius=2 * S, edge=0.7, spec=0.7)
    cork_l = part(mix(SAND_DARK, LEATHER_LIGHT, 0.4), cork, S, radius=2.5 * S, edge=0.8, spec=0.1)
    cork_l = over(cork_l, layer(LEATHER_DARK, (noise(W, W, 0.8 * S, seed=72, octaves=1) > 0.75) * cork * 0.5))
    sil = np.maximum.reduce([glass, lip, cork])
    emit_piece("bottle", [g_l, lab_l, seal_l, cork_l, lip_l], sil)


def piece_arrowhead():
    pts = [(32, 3.5), (37, 14, 46, 32, 49.5, 46.5), (40.5, 43), (37, 46), (37, 57.5), (27, 57.5), (27, 46),
           (23.5, 43), (14.5, 46.5), (18, 32, 27, 14, 32, 3.5)]
    head = M(path_of(pts))
    x, y = grid()
    # knapped stone: shallow overlapping flake scars from the edges in
    rng = np.random.default_rng(81)
    h = dome(head, 5 * S, power=0.8) * 0.7
    for _ in range(26):
        t = rng.uniform(0.08, 0.95)
        sidex = rng.choice([-1, 1])
        fy = 5 + t * 40
        fx = 32 + sidex * t * 16.5 * rng.uniform(0.75, 1.0)
        r = rng.uniform(3.2, 5.5)
        d = np.hypot(x - fx, y - fy) / r
        h -= 0.12 * np.clip(1 - d * d, 0, 1)
    h += 0.12 * np.clip(1 - np.abs(x - 32) / 6, 0, 1) * (y < 46)     # the midrib
    h = np.clip(h, 0, None) * head
    n1 = noise(W, W, 7 * S, seed=82, octaves=3)
    vein = np.abs(n1 - 0.5) < 0.028
    vein2 = np.abs(noise(W, W, 4 * S, seed=83, octaves=3) - 0.5) < 0.02
    stone = ramp(noise(W, W, 10 * S, seed=84, octaves=3), [(0, mix(TURQ, SKY_DEEP, 0.3)), (0.5, TURQ), (1, lighter(TURQ, 0.35))])
    stone = np.where((vein | vein2)[..., None], np.array(mix(LEATHER_DARK, INK, 0.3), np.float32), stone)
    l = part(stone, head, S, h=h, depth=7 * S, spec=0.5, shininess=18, ambient=0.55, diffuse=0.6)
    # rawhide binding across the stem
    bind = M(path_of([(25.5, 49), (38.5, 49), (38.5, 55), (25.5, 55)]))
    wraps = (np.abs(((y - x * 0.35) % 2.2) - 1.1) < 0.35)
    bcol = np.where(wraps[..., None], np.array(mix(SAND_DARK, LEATHER, 0.4), np.float32),
                    np.array(mix(SAND, SAND_LIGHT, 0.3), np.float32))
    bind_l = part(bcol, bind, S, radius=2 * S, edge=0.8, spec=0.1)
    emit_piece("arrowhead", [l, bind_l], np.maximum(head, bind))


def piece_nugget():
    # a lump of gold: a few fused knobs, each its own dome, creased where they meet
    x, y = grid()
    knobs = [(27, 36, 14.5, 12.0, -15), (40, 31, 12.0, 10.5, 20), (33, 25, 10.0, 8.0, 0),
             (20, 30, 8.5, 7.5, 30), (42, 41, 9.5, 8.0, -10), (30, 45, 10.0, 6.5, 5)]
    knobs = [(31 + (cx - 31) * 1.14, 34 + (cy - 34) * 1.14, rx * 1.14, ry * 1.14, r) for (cx, cy, rx, ry, r) in knobs]
    lump = np.zeros((W, W), np.float32)
    h = np.zeros((W, W), np.float32)
    for (cx, cy, rx, ry, rot) in knobs:
        a = math.radians(rot)
        u = ((x - cx) * math.cos(a) + (y - cy) * math.sin(a)) / rx
        v = (-(x - cx) * math.sin(a) + (y - cy) * math.cos(a)) / ry
        km = M(ellipse(cx, cy, rx, ry, rot))
        lump = np.maximum(lump, km)
        h = np.maximum(h, np.sqrt(np.clip(1 - u * u - v * v, 0, 1)) * (0.75 + 0.25 * ry / 12.0))
    h = blur(h, 0.6 * S) * lump
    pits = noise(W, W, 1.2 * S, seed=92, octaves=2)
    h = h - 0.05 * smoothstep(0.7, 0.9, pits)
    l = metal_part(lighter(BRASS_LIGHT, 0.45), mix(BRASS, (1.0, 0.76, 0.12), 0.45), mix(BRASS_DARK, RUST_DARK, 0.2),
                   lump, S, h=np.clip(h, 0, None), depth=9 * S, bands=1.4, spec=1.0, shininess=45, falloff=0.12)
    l = over(l, layer(mix(BRASS_DARK, RUST_DARK, 0.4), blur((pits > 0.84).astype(np.float32), 0.4 * S) * lump * 0.45))
    emit_piece("nugget", [l], lump)


def _smooth_closed(ctx, pts):
    """Closed Catmull-Rom curve through the points, as cairo Beziers."""
    n = len(pts)
    ctx.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    ctx.close_path()


# ---------------------------------------------------------------- power-up pieces

FRAMES = 4   # lit-fuse animation frames of every power-up piece


def spark(frame, x0, y0, size=1.0):
    """The burning end of a fuse: hot core, a flicker of rays, flying embers.
    Each frame is a different flicker; frames loop in order."""
    x, y = grid()
    rng = np.random.default_rng(1000 + frame)
    d = np.hypot(x - x0, y - y0)
    ang = np.arctan2(y - y0, x - x0)
    pulse = (1.0, 0.85, 1.1, 0.92)[frame % 4]
    glow = np.clip(1 - d / (12.0 * size * pulse), 0, 1) ** 2 * 0.6
    l = layer((1.0, 0.7, 0.25), glow)
    rays = np.zeros_like(x)
    n = 10
    off = rng.uniform(0, 2 * math.pi)
    for k in range(n):
        a = off + 2 * math.pi * k / n + rng.uniform(-0.25, 0.25)
        length = size * pulse * rng.uniform(5.5, 10.5)
        da = np.abs(np.angle(np.exp(1j * (ang - a))))
        w = 0.22 * (1 - np.clip(d / length, 0, 1)) + 1e-3
        rays = np.maximum(rays, np.clip(1 - da / w, 0, 1) * (d < length))
    l = over(l, layer((1.0, 0.55, 0.12), blur(dilate(rays, 0.3 * S), 0.4 * S)))
    l = over(l, layer((1.0, 0.92, 0.55), blur(rays, 0.3 * S) * 0.9))
    core = np.clip(1 - d / (3.6 * size * pulse), 0, 1)
    l = over(l, layer((1.0, 0.98, 0.85), np.clip(core * 2.0, 0, 1)))
    for _ in range(5):
        a = rng.uniform(0, 2 * math.pi)
        r = size * rng.uniform(7, 11.5)
        ex, ey = x0 + r * math.cos(a), y0 + r * math.sin(a)
        l = over(l, layer((1.0, 0.85, 0.4), M(circle(ex, ey, rng.uniform(0.6, 1.0)))))
    return l


def fuse_layer(pts, width=2.3):
    cord = stroke_path(pts, width)
    x, y = grid()
    twist = 0.5 + 0.5 * np.sin((x + y) * 2.2)
    col = ramp(twist, [(0, mix(SAND_DARK, LEATHER, 0.5)), (1, SAND)])
    return part(col, cord, S, radius=0.8 * S, edge=0.7, spec=0.15, falloff=0.0), cord


def stick(cx, cy, rot, length=36.0, width=11.5):
    """One stick of dynamite: a paper-wrapped cylinder with a label band."""
    body = M(transformed(rounded_rect(-width / 2, -length / 2, width, length, 2.2), cx, cy, rot))
    x, y = grid()
    a = math.radians(rot)
    u = (x - cx) * math.cos(a) + (y - cy) * math.sin(a)        # across the stick
    v = -(x - cx) * math.sin(a) + (y - cy) * math.cos(a)       # along it
    # a cylinder's profile across its width
    h = np.sqrt(np.clip(1 - (u / (width / 2)) ** 2, 0, 1)) * body
    wrap = 0.5 + 0.5 * np.sin(v * 1.3 + u * 0.5)
    col = ramp(0.3 + 0.2 * wrap, [(0, mix(DYNAMITE_RED, INK, 0.35)), (0.5, DYNAMITE_RED), (1, lighter(DYNAMITE_RED, 0.3))])
    label = (np.abs(v - 3.0) < 5.0)
    col = np.where(label[..., None], np.array(mix(PAPER, CREAM, 0.4), np.float32), col)
    stripe = (np.abs(v - 3.0) < 1.0)
    col = np.where(stripe[..., None], np.array(mix(INK, DYNAMITE_RED, 0.3), np.float32), col)
    l = part(col, body, S, h=h, depth=width * 0.55 * S, spec=0.35, shininess=16, edge=1.0, falloff=0.08)
    # the paper crimped over the top end
    end = M(transformed(ellipse(0, 0, width / 2 - 0.6, 1.7), cx + (length / 2 - 1.8) * math.sin(a),
                        cy - (length / 2 - 1.8) * math.cos(a), rot))
    l = over(l, layer(mix(DYNAMITE_RED, INK, 0.5), end * 0.6))
    top = (cx + (length / 2) * math.sin(a), cy - (length / 2) * math.cos(a))
    return l, body, top


def band_over(sticks_mask, cx, cy, rot, v, width=3.2):
    """A twine band tied round a bundle of sticks, `v` along the bundle."""
    a = math.radians(rot)
    x, y = grid()
    vv = -(x - cx) * math.sin(a) + (y - cy) * math.cos(a)
    m = (np.abs(vv - v) < width / 2).astype(np.float32) * dilate(sticks_mask, 0.6 * S)
    twist = 0.5 + 0.5 * np.sin(((x - cx) * math.cos(a) + (y - cy) * math.sin(a)) * 3.0 + vv * 2)
    col = ramp(twist, [(0, mix(SAND_DARK, LEATHER, 0.4)), (1, SAND_LIGHT)])
    return part(col, m, S, radius=1.0 * S, edge=0.7, spec=0.2, falloff=0.0), m


def dynamite(power):
    rot = 24.0
    if power == 1:
        specs = [(28.0, 38.0, 0.0)]
    elif power == 2:
        specs = [(21.5, 35.0, 0.0), (32.5, 40.0, 0.0)]
    else:
        specs = [(17.0, 33.5, 0.0), (37.5, 43.0, 0.0), (27.0, 40.5, 0.0)]   # middle stick in front
    layers, sil, tops = [], np.zeros((W, W), np.float32), []
    for (cx, cy, _) in specs:
        l, m, top = stick(cx, cy, rot, length=36.0 if power < 3 else 35.0)
        layers.append(l)
        sil = np.maximum(sil, m)
        tops.append(top)
    bc = np.mean([c[0] for c in specs]), np.mean([c[1] for c in specs])
    if power >= 2:
        for v in ((-11.0, 11.0) if power == 3 else (-9.0,)):
            bl, bm = band_over(sil, bc[0], bc[1], rot, v)
            layers.append(bl)
            sil = np.maximum(sil, bm)
    # the fuse leaves the top of the front stick and curls up to the right
    tx, ty = tops[-1]
    end = (min(tx + 17.0, 51.0), max(ty - 7.0, 10.5))
    pts = [(tx, ty + 1.0), (tx + 1.0, ty - 7.0, tx + 8.0, ty - 1.0, (tx + end[0]) / 2 + 1, (ty + end[1]) / 2),
           ((tx + end[0]) / 2 + 3, (ty + end[1]) / 2 - 2, end[0] - 3, end[1] + 4, end[0], end[1])]
    fl, fm = fuse_layer(pts)
    layers.insert(0, fl)
    sil = np.maximum(sil, fm)
    return layers, sil, end


def bomb(power):
    r = (16.0, 19.0, 21.5)[power - 1]
    cx, cy = 30.5, 63.0 - r - 5.0
    ball = M(circle(cx, cy, r))
    x, y = grid()
    h = np.sqrt(np.clip(1 - ((x - cx) ** 2 + (y - cy) ** 2) / r ** 2, 0, 1)) * ball
    iron = ramp(noise(W, W, 3 * S, seed=130 + power, octaves=3), [(0, BOMB_BLACK), (1, mix(BOMB_BLACK, STEEL, 0.35))])
    body = part(iron, ball, S, h=h, depth=r * S, ambient=0.55, diffuse=0.9, spec=0.8, shininess=30,
                bounce=mix(RUST_LIGHT, SAND, 0.5), rim_a=0.4, falloff=0.05)
    layers = [body]
    sil = ball.copy()
    # brass bands mark the bigger blasts: one round the middle, two crossed
    if power >= 2:
        for (rx, ry, rt) in ((r, r * 0.32, -15.0),) + (((r * 0.34, r, -15.0),) if power == 3 else ()):
            ring = M(ellipse(cx, cy, rx, ry, rt), stroke=2.6) * ball
            layers.append(metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, ring, S, radius=1.0 * S, edge=0.6,
                                     rim_a=0.2))
            if power == 3:
                for k in range(8):
                    a = math.radians(k * 45 + 10)
                    px = cx + rx * math.cos(a) * math.cos(math.radians(rt)) - ry * math.sin(a) * math.sin(math.radians(rt))
                    py = cy + rx * math.cos(a) * math.sin(math.radians(rt)) + ry * math.sin(a) * math.cos(math.radians(rt))
                    if h[int(py * S) % W, int(px * S) % W] > 0.25:
                        stud = M(circle(px, py, 1.3))
                        layers.append(metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, stud, S, radius=0.8 * S, edge=0.4, rim_a=0))
    # the fuse collar on the upper right
    a = math.radians(-50)
    kx, ky = cx + (r - 1.0) * math.cos(a), cy + (r - 1.0) * math.sin(a)
    collar = M(transformed(rounded_rect(-4.6, -3.4, 9.2, 6.8, 1.5), kx, ky, 40))
    layers.append(metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, collar, S, radius=1.8 * S, edge=0.9))
    sil = np.maximum(sil, collar)
    ex = kx + 3.0
    ey = ky - 3.5
    end = (min(ex + 9.0, 51.0), max(ey - 12.0, 10.5))
    pts = [(ex - 1.5, ey + 1.5), (ex + 1.0, ey - 7.0, end[0] - 9.0, end[1] + 1.0, end[0], end[1])]
    fl, fm = fuse_layer(pts)
    layers.insert(0, fl)
    sil = np.maximum(sil, fm)
    return layers, sil, end


def power_pieces():
    for kind, maker in (("dynamite", dynamite), ("bomb", bomb)):
        for power in (1, 2, 3):
            layers, sil, tip = maker(power)
            pic, sh = finish(layers, sil, S, outline=2.0, radius=2.0, opacity=0.55, dx=2, dy=3)
            name = "%s%d" % (kind, power)
            save_small("gfx/match-3/chips/%s_shadow.png" % name, sh)
            for f in range(FRAMES):
                save_small("gfx/match-3/chips/%s_%d.png" % (name, f), over(pic, spark(f, tip[0], tip[1])))


# ---------------------------------------------------------------- cell layers (tiles)
# Opaque 64x64 whole files. Id 1 is the cleared ground; each higher id is one
# more layer to clear, so they get heavier and darker: sand, planks, stone, iron.

def cell_edges(col, seed, light=0.10, dark=0.16, width=1.0):
    """A soft bevel on the cell's own border so a field of equal cells still
    reads as a grid: lit top/left edge, shaded bottom/right edge."""
    x, y = grid()
    t = np.clip((width * 2.5 - x) / (width * 2.5), 0, 1) + np.clip((width * 2.5 - y) / (width * 2.5), 0, 1)
    b = np.clip((x - (CELL - width * 2.5)) / (width * 2.5), 0, 1) + np.clip((y - (CELL - width * 2.5)) / (width * 2.5), 0, 1)
    col = col + (1 - col) * (np.clip(t, 0, 1) * light)[..., None]
    col = col * (1 - np.clip(b, 0, 1) * dark)[..., None]
    return col


def opaque(col):
    return layer(np.clip(col, 0, 1), np.ones((W, W), np.float32))


def tile_sand():
    x, y = grid()
    base = ramp(tile_noise(W, W, 3, 3, seed=201, octaves=4), [(0, mix(SAND, SAND_LIGHT, 0.35)), (1, mix(SAND_LIGHT, CREAM, 0.3))])
    ripples = 0.5 + 0.5 * np.sin((y + 3.0 * tile_noise(W, W, 2, 2, seed=202)) * 2 * np.pi / 9.0 + x * 0.12)
    base = base * (0.97 + 0.05 * ripples)[..., None]
    speck = tile_noise(W, W, 64, 64, seed=203, octaves=1)
    base = base * (1 - 0.07 * (speck > 0.8))[..., None]
    base = base + (1 - base) * (0.25 * (speck < 0.08))[..., None]
    col = cell_edges(base, 204, light=0.18, dark=0.12)
    l = opaque(col)
    # a few small pebbles half sunk in the sand
    rng = np.random.default_rng(205)
    for (px, py, r) in ((12, 50, 1.7), (50, 14, 1.3), (47, 53, 1.1)):
        pm = M(ellipse(px, py, r * 1.35, r, rng.uniform(0, 180)))
        l = over(l, part(mix(SAND_DARK, SAND, 0.35), pm, S, radius=0.9 * S, edge=0, spec=0.15, rim_a=0.3,
                         falloff=0))
        l = over(l, layer(SAND_DARK, shift(blur(pm, 0.5 * S), int(0.6 * S), int(0.8 * S)) * (1 - pm) * 0.5))
    return l


def tile_planks():
    x, y = grid()
    col = np.zeros((W, W, 3), np.float32)
    for i, (y0, y1) in enumerate(((0, 21), (21, 43), (43, 64))):
        sl = slice(y0 * S, y1 * S)
        wd = wood(W, (y1 - y0) * S, 300 + 5 * i, light=mix(WOOD_LIGHT, SAND, 0.3), dark=mix(WOOD, WOOD_DARK, 0.25),
                  rings=2.0, grey=WOOD_GREY, weather=0.3, aspect=12)
        tone = (1.04, 0.96, 1.0)[i]
        # each board rounded a little at its long edges
        yy = (np.arange((y1 - y0) * S) / S)
        prof = 1 - 0.22 * (np.clip(1 - yy / 2.5, 0, 1) * -0.6 + np.clip(1 - (y1 - y0 - yy) / 2.5, 0, 1))
        col[sl] = wd * tone * prof[:, None, None]
    seams = np.zeros((W, W), np.float32)
    for yy in (21, 43):
        seams = np.maximum(seams, M(rounded_rect(-1, yy - 0.6, 66, 1.2, 0)))
    col = col * (1 - 0.75 * seams)[..., None]
    col = cell_edges(col, 301, light=0.14, dark=0.25)
    l = opaque(col)
    for (nx, ny) in ((5.5, 10.5), (58.5, 10.5), (5.5, 32), (58.5, 32), (5.5, 53.5), (58.5, 53.5)):
        nm = M(circle(nx, ny, 1.5))
        l = over(l, layer(INK, shift(blur(nm, 0.5 * S), int(0.5 * S), int(0.7 * S)) * 0.5))
        l = over(l, metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, nm, S, radius=1.2 * S, edge=0.4, rim_a=0.2))
    return l


def tile_stone():
    x, y = grid()
    # four flags laid a little out of square, grout between them
    flags = [
        [(1.5, 1.5), (33, 1.5), (31.5, 30.5), (1.5, 32)],
        [(35, 1.5), (62.5, 1.5), (62.5, 27), (33.5, 29)],
        [(1.5, 34), (31.5, 32.5), (30.5, 62.5), (1.5, 62.5)],
        [(33.5, 31), (62.5, 29), (62.5, 62.5), (32.5, 62.5)],
    ]
    grout = ramp(tile_noise(W, W, 8, 8, seed=401), [(0, mix(WOOD_DARK, STEEL_DARK, 0.4)), (1, mix(WOOD, STEEL_DARK, 0.5))])
    l = opaque(grout)
    tones = (1.0, 0.92, 0.95, 1.05)
    for i, pts in enumerate(flags):
        fm = M(lambda c, p=pts: _rounded_poly(c, p, 2.5))
        stone = ramp(noise(W, W, 5 * S, seed=410 + i, octaves=4),
                     [(0, mix(STEEL, WOOD_GREY, 0.5)), (0.6, mix(WOOD_GREY, STEEL_LIGHT, 0.3)), (1, mix(STEEL_LIGHT, SAND_LIGHT, 0.3))])
        stone = stone * tones[i]
        pits = noise(W, W, 0.9 * S, seed=420 + i, octaves=1) > 0.83
        stone = stone * (1 - 0.12 * pits)[..., None]
        l = over(l, part(stone, fm, S, radius=2.5 * S, depth=2.0 * S, ambient=0.7, diffuse=0.45, spec=0.06,
                         edge=0, rim_a=0.3, falloff=0.05))
    # a hairline crack across one flag
    crack = M(path_of([(40, 36), (44, 41), (43, 46), (48, 52)], closed=False), stroke=0.7)
    l = over(l, layer(INK, crack * 0.6))
    return opaque(cell_edges(l[..., :3], 402, light=0.10, dark=0.18))


def _rounded_poly(ctx, pts, r):
    n = len(pts)
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        a = np.subtract(p0, p1)
        b = np.subtract(p2, p1)
        a = a / np.linalg.norm(a)
        b = b / np.linalg.norm(b)
        s0 = p1 + a * r
        s1 = p1 + b * r
        if i == 0:
            ctx.move_to(*s0)
        else:
            ctx.line_to(*s0)
        ctx.curve_to(p1[0], p1[1], p1[0], p1[1], *s1)
    ctx.close_path()


def tile_iron():
    x, y = grid()
    # blackened, rust-stained iron: darker than every piece so none gets lost on it
    plate = metal(W, W, 501, mix(STEEL, STEEL_DARK, 0.35), mix(STEEL_DARK, LEATHER_DARK, 0.2),
                  mix(STEEL_DARK, NIGHT, 0.5), angle=70, streak=0.3)
    rust = smoothstep(0.5, 0.85, noise(W, W, 6 * S, seed=502, octaves=4))
    rust_col = ramp(noise(W, W, 1.5 * S, seed=503, octaves=2), [(0, mix(RUST_DARK, INK, 0.3)), (1, RUST_DARK)])
    col = plate + (rust_col - plate) * (rust * 0.75)[..., None]
    col = cell_edges(col, 504, light=0.2, dark=0.35, width=1.6)
    l = opaque(col)
    # a raised diamond tread and a rivet at each corner
    tread = np.zeros((W, W), np.float32)
    for i in range(4):
        for j in range(4):
            cx, cy = 8 + 16 * i, 8 + 16 * j
            tread = np.maximum(tread, M(transformed(rounded_rect(-4.5, -1.1, 9, 2.2, 1.1), cx, cy, 45 if (i + j) % 2 else -45)))
    l = over(l, layer(INK, shift(blur(tread, 0.6 * S), int(0.6 * S), int(0.9 * S)) * 0.5))
    l = over(l, metal_part(mix(STEEL, STEEL_LIGHT, 0.5), STEEL, mix(STEEL_DARK, NIGHT, 0.3), tread, S, radius=1 * S,
                           edge=0, rim_a=0.25, spec=0.4))
    for (rx, ry) in ((3.5, 3.5), (60.5, 3.5), (3.5, 60.5), (60.5, 60.5)):
        rm = M(circle(rx, ry, 1.7))
        l = over(l, layer(INK, shift(blur(rm, 0.5 * S), int(0.5 * S), int(0.7 * S)) * 0.6))
        l = over(l, metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, rm, S, radius=1.2 * S, edge=0.4, rim_a=0.3))
    return l


TILES = [("tile1", tile_sand), ("tile2", tile_planks), ("tile3", tile_stone), ("tile4", tile_iron)]


def tiles():
    for name, f in TILES:
        l = f()
        l[..., 3] = 1.0
        save_small("gfx/match-3/tiles/%s.png" % name, l)


# ---------------------------------------------------------------- obstacles: chains and the chest
# Obstacles are drawn centred over the piece, so their shadow is part of them.
# Chain 1 runs from the top-right corner to the bottom-left, chain 2 is its
# mirror image; stacked they make an X. The crash effects throw links from
# about (+21, -19), (+5, -8), (-8, +5), (-22, +19) around the cell centre, so
# the links sit on that line.

CHAIN_PITCH = 12.5
CHAIN_AXIS = (-1.0 / math.sqrt(2), 1.0 / math.sqrt(2))   # top-right to bottom-left
CHAIN_OFFSET = -1.5        # the line runs a little above/left of the centre


def link_masks(cx, cy, ang, face, broken=False):
    """One chain link at (cx, cy), its long axis at `ang` degrees. A face-on
    link is an oval ring; an edge-on link is seen as a narrow bar. Returns
    (metal mask, hole mask)."""
    if face:
        outer = M(transformed(rounded_rect(-9.2, -5.6, 18.4, 11.2, 5.6), cx, cy, ang))
        hole = M(transformed(rounded_rect(-5.6, -2.1, 11.2, 4.2, 2.1), cx, cy, ang))
        ring = np.clip(outer - hole, 0, 1)
        if broken:
            gap = M(transformed(rounded_rect(2.0, -7, 3.2, 7.5, 0.5), cx, cy, ang))
            ring = np.clip(ring - gap, 0, 1)
        return ring, hole
    bar = M(transformed(rounded_rect(-9.2, -2.2, 18.4, 4.4, 2.2), cx, cy, ang))
    return bar, np.zeros_like(bar)


def chain_layer(links, shadow=True):
    """Paints a run of links in order (later ones over earlier ones)."""
    sil = np.zeros((W, W), np.float32)
    body = empty(W, W)
    for (cx, cy, ang, face, broken) in links:
        ring, hole = link_masks(cx, cy, ang, face, broken)
        rust = smoothstep(0.6, 0.9, noise(W, W, 2.5 * S, seed=int(cx * 7 + cy * 13) % 997, octaves=3))
        l = metal_part(STEEL_LIGHT, mix(STEEL, SKY_DEEP, 0.08), STEEL_DARK, ring, S,
                       radius=(2.2 if face else 1.6) * S, edge=1.3, bands=1.2, rim_a=0.5)
        l[..., :3] = l[..., :3] + (np.array(RUST, np.float32) - l[..., :3]) * (rust * 0.4)[..., None]
        body = over(body, l)
        sil = np.maximum(sil, dilate(ring, 1.3 * S))
    out = empty(W, W)
    if shadow:
        out = over(out, drop_shadow(sil, S, dx=1.5, dy=2.5, radius=1.6, opacity=0.6))
    return over(out, body), sil


def chain_links():
    ax, ay = CHAIN_AXIS
    ang = math.degrees(math.atan2(ay, ax))
    links = []
    n = 5
    for i in range(n):
        t = (i - (n - 1) / 2) * CHAIN_PITCH
        cx = 32 + ax * t + CHAIN_OFFSET * 0.7
        cy = 32 + ay * t + CHAIN_OFFSET * 0.7
        links.append((cx, cy, ang, i % 2 == 0, False))
    # draw the edge-on links first so the face-on rings sit over their ends
    links.sort(key=lambda k: k[3])
    return links


def bolt_layer(px, py):
    """The eye bolt each end of a chain is fixed to."""
    m = M(circle(px, py, 3.4))
    eye = M(circle(px, py, 1.5))
    m = np.clip(m - eye, 0, 1)
    l = over(drop_shadow(m, S, dx=1, dy=1.5, radius=1, opacity=0.6),
             metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, m, S, radius=1.4 * S, edge=1.0))
    return over(l, layer(INK, eye * 0.85))


def chain_picture():
    links = chain_links()
    ax, ay = CHAIN_AXIS
    half = 2 * CHAIN_PITCH + 10.5
    ends = [(32 + ax * -half + CHAIN_OFFSET * 0.7, 32 + ay * -half + CHAIN_OFFSET * 0.7),
            (32 + ax * half + CHAIN_OFFSET * 0.7, 32 + ay * half + CHAIN_OFFSET * 0.7)]
    l = empty(W, W)
    for (px, py) in ends:
        l = over(l, bolt_layer(px, py))
    cl, _ = chain_layer(links)
    return over(l, cl)


def chest_picture():
    """A closed strongbox: a domed lid, plank body, iron corner bands and a
    brass lock plate across the seam. Returns the picture and the masks the
    crash shards are cut by."""
    x, y = grid()
    lid = M(path_of([(4, 29.5), (4, 14), (4, 7, 12, 3.5, 32, 3.5), (52, 3.5, 60, 7, 60, 14), (60, 29.5)]))
    body = M(rounded_rect(4, 29.5, 56, 30.5, 1.5))
    wood_lid = wood(W, W, 601, light=mix(WOOD_LIGHT, RUST_LIGHT, 0.2), dark=mix(WOOD_DARK, RUST_DARK, 0.3), rings=3,
                    aspect=10)
    # three boards across the body
    seam = np.zeros((W, W), np.float32)
    for yy in (40, 50):
        seam = np.maximum(seam, M(rounded_rect(4, yy - 0.5, 56, 1.0, 0)))
    wood_body = wood(W, W, 603, light=mix(WOOD_LIGHT, RUST_LIGHT, 0.2), dark=mix(WOOD_DARK, RUST_DARK, 0.3),
                     rings=6, aspect=10)
    wood_body = wood_body * (1 - 0.7 * seam)[..., None]
    lid_l = part(wood_lid, lid, S, radius=5 * S, spec=0.2, shininess=12, edge=1.0)
    body_l = part(wood_body, body, S, radius=2.5 * S, depth=2 * S, spec=0.1, shininess=10, edge=1.0, falloff=0.1)
    # iron bands: round the lid's edge and down both ends of the box
    bands = np.zeros((W, W), np.float32)
    for bx in (6.5, 51.5):
        bands = np.maximum(bands, M(rounded_rect(bx, 4.5, 6, 55.0, 1.0)))
    bands = np.maximum(bands, M(rounded_rect(4, 25.5, 56, 4.5, 0.5)))
    bands = np.maximum(bands, M(rounded_rect(4, 55.5, 56, 4.5, 1.0)))
    bands = bands * np.maximum(lid, body)
    band_l = metal_part(mix(STEEL_LIGHT, STEEL, 0.3), STEEL, STEEL_DARK, bands, S, radius=1.2 * S, edge=0.8, rim_a=0.3)
    rivets = empty(W, W)
    for (rx, ry) in ((9.5, 9), (54.5, 9), (9.5, 20), (54.5, 20), (9.5, 36), (54.5, 36), (9.5, 47), (54.5, 47),
                     (18, 27.8), (46, 27.8), (18, 57.8), (46, 57.8)):
        rm = M(circle(rx, ry, 1.3))
        rivets = over(rivets, metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, rm, S, radius=0.8 * S, edge=0.4, rim_a=0))
    # lock plate across the seam, with a keyhole
    plate = M(path_of([(24, 22), (38, 22), (38, 36), (31, 41.5), (24, 36)]))
    plate_l = metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, plate, S, radius=2.5 * S, edge=1.0)
    key = np.maximum(M(circle(31, 29.5, 2.0)), M(path_of([(30, 30.5), (32, 30.5), (32.8, 35.5), (29.2, 35.5)])))
    plate_l = over(plate_l, layer(INK, key))
    hasp = M(rounded_rect(28.5, 17.5, 5, 7, 1.5))
    hasp_l = metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, hasp, S, radius=1.5 * S, edge=0.8)
    sil = np.maximum(lid, body)
    pic, _ = finish([body_l, lid_l, band_l, rivets, hasp_l, plate_l], sil, S, shadow=False)
    sh = drop_shadow(dilate(sil, 2 * S), S, dx=2, dy=2.5, radius=2.0, opacity=0.6)
    pic = over(sh, pic)
    lock_region = dilate(np.maximum(plate, hasp), 1.6 * S)
    return pic, lid, body, lock_region


def obstacles():
    chain = chain_picture()
    save_small("gfx/match-3/obstacles/obstacle1.png", chain)
    save_small("gfx/match-3/obstacles/obstacle2.png", chain[:, ::-1].copy())
    chest, lid, body, lock = chest_picture()
    save_small("gfx/match-3/obstacles/obstacle3.png", chest)
    crash_shards(chest, lid, body, lock)


# ---------------------------------------------------------------- crash-effect shards
# The effects place these by their centres (x, y = cell centre + offset), so
# each shard is cut as a box centred on its offset in the 64x64 picture.

def cut(pic, keep, cx, cy, w, h):
    """The part of `pic` (4x) under `keep`, in a w x h box (cell pixels)
    centred on (cx, cy) of the cell picture."""
    l = pic.copy()
    l[..., 3] *= np.clip(keep, 0, 1)
    x0, y0 = int(round((cx - w / 2) * S)), int(round((cy - h / 2) * S))
    box = empty(w * S, h * S)
    sx0, sy0 = max(0, x0), max(0, y0)
    sx1, sy1 = min(W, x0 + w * S), min(W, y0 + h * S)
    box[sy0 - y0:sy1 - y0, sx0 - x0:sx1 - x0] = l[sy0:sy1, sx0:sx1]
    return box


def crash_shards(chest, lid, body, lock):
    keep_outline = dilate(np.maximum(lid, body), 2.0 * S)
    x, y = grid()
    upper = (y < 29.5).astype(np.float32) * keep_outline * (1 - lock)
    lower = (y >= 29.5).astype(np.float32) * keep_outline * (1 - lock)
    save_small("gfx/effects/board-0.png", cut(chest, lock, 31, 31, 32, 30))
    save_small("gfx/effects/board-1.png", cut(chest, upper, 30, 14, 62, 32))
    save_small("gfx/effects/board-2.png", cut(chest, lower, 32, 49, 62, 40))
    # chain links, lying along the chain-1 diagonal like the links they replace
    ang = math.degrees(math.atan2(CHAIN_AXIS[1], CHAIN_AXIS[0]))
    for name, face, broken in (("chain-0", True, False), ("chain-1", False, False), ("chain-2", True, True)):
        l, _ = chain_layer([(32, 32, ang, face, broken)], shadow=False)
        save_small("gfx/effects/%s.png" % name, cut(l, np.ones((W, W), np.float32), 32, 32, 20, 20))


# ---------------------------------------------------------------- board frame
# Twelve pieces drawn at each edge cell's centre with fixed handles. They are
# cut from one frame rendered around a small patch of cells (the cell and its
# eight neighbours, valid or not), so sides, corners and joins meet pixel for
# pixel. The band is 7 px outside the cells; the wood grain repeats every 64 px
# along it, so strips laid side by side never show a seam. The frame casts its
# shadow down-right: onto the board along the top and left edges, beyond the
# band along the bottom and right ones.

FRAME_BAND = 7.0
FS = 4                       # frame supersampling
FRAME_HALF = 48              # patch canvas: -48..48 around the cell centre

# name: (handle, size, local patch rows top to bottom (1 valid, 0 empty), opaque only)
FRAME_PIECES = {
    "N": ((32, 39), (64, 8), ("000", "111", "111"), False),
    "W": ((-31, 32), (11, 64), ("110", "110", "110"), False),
    "S": ((32, -32), (64, 10), ("111", "111", "000"), False),
    "E": ((39, 32), (8, 64), ("011", "011", "011"), False),
    "NW": ((39, 39), (7, 7), ("000", "011", "011"), False),
    "NE": ((-32, 39), (10, 7), ("000", "110", "110"), False),
    "SE": ((-32, -32), (10, 10), ("110", "110", "000"), False),
    "SW": ((40, -32), (8, 10), ("011", "011", "000"), False),
    "In_NW": ((-32, -32), (10, 10), ("111", "111", "110"), True),
    "In_NE": ((40, -32), (8, 10), ("111", "111", "011"), True),
    "In_SE": ((40, 39), (8, 8), ("011", "111", "111"), True),
    "In_SW": ((-32, 39), (10, 8), ("110", "111", "111"), True),
}


def frame_patch(rows):
    """Renders the frame (with its shadow) around a 3x3 patch of cells centred
    on the origin. Returns a layer at FS x over -FRAME_HALF..FRAME_HALF."""
    n = 2 * FRAME_HALF * FS
    c = (np.arange(n, dtype=np.float32) + 0.5) / FS - FRAME_HALF
    y, x = np.meshgrid(c, c, indexing="ij")
    best = np.full((n, n), 1e9, np.float32)
    gx = np.zeros((n, n), np.float32)
    gy = np.zeros((n, n), np.float32)
    inside = np.zeros((n, n), bool)
    for r in range(3):
        for k in range(3):
            if rows[r][k] != "1":
                continue
            x0, y0 = (k - 1) * CELL - 32, (r - 1) * CELL - 32
            x1, y1 = x0 + CELL, y0 + CELL
            dx = np.maximum(np.maximum(x0 - x, 0), x - x1)
            dy = np.maximum(np.maximum(y0 - y, 0), y - y1)
            d = np.hypot(dx, dy)
            inside |= d == 0
            closer = d < best
            best = np.where(closer, d, best)
            sx = np.where(x < x0, -dx, dx)
            sy = np.where(y < y0, -dy, dy)
            gx = np.where(closer, sx, gx)
            gy = np.where(closer, sy, gy)
    d = np.where(inside, 0, best)
    norm = np.maximum(d, 1e-6)
    ux, uy = gx / norm, gy / norm
    band = (d > 0) & (d <= FRAME_BAND)
    # cross-section: inner joint line, a brass bead, the rounded wooden rail,
    # the ink outline outside
    bead = (d > 1.0) & (d <= 2.1)
    rail = (d > 2.1) & (d <= 6.1)
    # height profile and its slope across the band (outward)
    t_r = np.clip((d - 2.1) / 4.0, 0, 1)
    slope = np.where(rail, np.cos(np.pi * t_r) * 1.6, 0.0)
    t_b = np.clip((d - 1.0) / 1.1, 0, 1)
    slope = np.where(bead, np.cos(np.pi * t_b) * 1.4, slope)
    nx, ny = -slope * ux, -slope * uy
    nz = np.ones_like(nx)
    nn = np.sqrt(nx * nx + ny * ny + nz * nz)
    nrm = np.dstack([nx / nn, ny / nn, nz / nn]).astype(np.float32)
    diff, spec = lighting(nrm, 18.0)
    # grain runs along the band: along x on top/bottom, along y at the sides
    along = np.where(np.abs(ux) > np.abs(uy), y, x)
    tex = tile_noise(CELL * FS, 8 * FS, 6, 1, seed=701, octaves=4)
    ai = (np.floor((along + 32) * FS).astype(int)) % (CELL * FS)
    di = np.clip((d * FS).astype(int), 0, 8 * FS - 1)
    grain = tex[di, ai]
    wood_col = ramp(grain, [(0, mix(WOOD_DARK, RUST_DARK, 0.35)), (0.55, mix(WOOD, RUST, 0.25)), (1, mix(WOOD_LIGHT, RUST_LIGHT, 0.2))])
    col = wood_col * (0.45 + 0.75 * diff)[..., None] + (0.3 * spec)[..., None]
    brass = np.array(BRASS, np.float32) * (0.5 + 0.8 * diff)[..., None] + (0.6 * spec)[..., None]
    col = np.where(bead[..., None], brass, col)
    col = np.where(((d > 0) & (d <= 1.0))[..., None], np.array(mix(INK, WOOD_DARK, 0.3), np.float32), col)
    col = np.where((d > 6.1)[..., None], np.array(INK, np.float32), col)
    alpha = band.astype(np.float32)
    frame = layer(np.clip(col, 0, 1), alpha)
    # brass studs on the outer corners
    for r in range(3):
        for k in range(3):
            if rows[r][k] != "1":
                continue
            for (sxn, syn) in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                nbs = [(r + syn, k), (r, k + sxn), (r + syn, k + sxn)]
                if all(not (0 <= a < 3 and 0 <= b < 3) or rows[a][b] != "1" for a, b in nbs):
                    px = (k - 1) * CELL + sxn * (32 + 2.6)
                    py = (r - 1) * CELL + syn * (32 + 2.6)
                    dd = np.hypot(x - px, y - py)
                    stud = np.clip((2.7 - dd) * FS / 2, 0, 1)
                    sh = np.clip(1 - dd / 2.7, 0, 1)
                    scol = np.array(BRASS, np.float32) * (0.75 + 0.6 * np.clip(-(x - px) * 0.3 - (y - py) * 0.4, -1, 1))[..., None]
                    scol = np.clip(scol + (np.clip(1 - np.hypot(x - px + 0.9, y - py + 0.9) / 1.0, 0, 1) * 0.6)[..., None], 0, 1)
                    ring = np.clip((3.3 - dd) * FS / 2, 0, 1) * (1 - stud)
                    frame = over(frame, layer(INK, ring * alpha))
                    frame = over(frame, layer(scol, stud * alpha))
    sh = shift(blur(alpha, 1.4 * FS), int(1.2 * FS), int(1.8 * FS))
    return over(layer(INK, np.clip(sh * 0.6, 0, 1)), frame)


def frame_pieces():
    for name, ((hx, hy), (w, h), rows, opaque_only) in FRAME_PIECES.items():
        l = downsample(frame_patch(rows), FS)
        x0, y0 = -hx + FRAME_HALF, -hy + FRAME_HALF
        piece = l[y0:y0 + h, x0:x0 + w].copy()
        if opaque_only:
            # joins redraw only the band itself; the shadow under them is
            # already there from the two strips they join
            piece[..., 3] = np.where(piece[..., 3] > 0.98, 1.0, 0.0)
        save_png(out("gfx/match-3/Frame/%s.png" % name), piece)


PIECES = [piece_star, piece_horseshoe, piece_cactus, piece_hat, piece_boot, piece_drop,
          piece_card, piece_bottle, piece_arrowhead, piece_nugget]


def main(argv):
    global OUT
    OUT, _, _ = generator_args(argv=argv)
    for f in PIECES:
        f()
    power_pieces()
    tiles()
    obstacles()
    frame_pieces()


if __name__ == "__main__":
    main(sys.argv)
