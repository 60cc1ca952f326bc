"""The eight hidden-object scenes, their findable objects, and the pictures
of the hidden-object screen itself.

    /usr/bin/python3 tools/gen/ho_scenes.py <game_dir> [--only N] [--preview DIR]

Per scene n (1..8) this writes
- gfx/ho/sceneN/back.jpg       1366 x 768, the place without its findable objects
                               (drawn with handle (171, 0): logical x = picture x - 171);
- gfx/ho/sceneN/<object>.png   one picture per object, exactly the size of its box;
- gfx/ho/sceneN/light-*.png    additive glows over lamps and windows;
- data/levels/ho-NN.txt        the level file, written from the same placements;
- txt/en/objectsNames-N.txt    the object names, one per line.
and once: data/coalDims.txt (spark points in scene 1's stove), the screen's
panels gfx/gui/HiddenObject/wood-up.png, wood-down.png, hint.png and strike.png.

How a scene is made: the room is painted from props on their own small
canvases, then lit by one light field (ambient, lamp pools, window light,
vignette). Every object is painted at 3x from cairo parts in its own
"units" (about 100 across), turned, boxed down, cropped to what it covers,
and lit by the same field at the place it sits, so it belongs to the room.
Objects carry their own small contact shadow, so nothing is left behind
when one is found. Hollow things (horseshoes, rings, cuffs) are tested by
their box, everything else by its pixels; the alpha is cut to zero below a
small threshold so a click on the faint edge of a shadow counts as nothing.
--preview writes, per scene, the full scene and the scene with the first
six to-find objects removed, with the boxes outlined, for a quick look.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
from kit import (BLACK, BLOOD, BRASS, BRASS_DARK, BRASS_LIGHT, CREAM, INK, LEATHER, LEATHER_DARK,
    LEATHER_LIGHT, NIGHT, PAPER, RUST, RUST_DARK, RUST_LIGHT, SAGE, SAGE_DARK, SAND, SAND_DARK,
    SAND_LIGHT, SKY, SKY_DEEP, SKY_LIGHT, STEEL, STEEL_DARK, STEEL_LIGHT, WHITE, WOOD, WOOD_DARK,
    WOOD_GREY, WOOD_LIGHT, blur, circle, darker, dilate, downsample, empty, erode, inner_shadow,
    layer, leather, lighter, mask, metal, mix, noise, over, painted, paper, planks, polygon,
    radial, ramp, rounded_rect, save_jpg, save_png, shift, smoothstep, star_points, text_mask,
    to_image, wood)  # noqa: E402
from kit import FONT_TEXT, FONT_TITLE, need_font  # noqa: E402
from kit import mapart as ma  # noqa: E402
from kit import scenery as sc  # noqa: E402
from kit import pieces as pc  # noqa: E402
import cairo  # noqa: E402
import numpy as np  # noqa: E402

OUT = None
W, H = 1366, 768
HX = 171                       # the scene's handle: logical x = picture x - 171
S = 3                          # supersampling of the objects
CUT = 10 / 255.0               # alpha below this is cleared: no clicks on a faint shadow
PLAY = (0, 100, 1023, 660)     # where objects may lie (logical), clear of both panels
HINT = (847, 640, 1019, 768)   # the hint button

# ---------------------------------------------------------------- small helpers


def out(rel):
    return os.path.join(OUT, rel)


def rgb(c, t=0.0, to=INK):
    return mix(c, to, t)


def field_colour(colour, w, h, seed, amount=0.12, scale=6.0):
    """A flat colour broken by soft noise: nothing is painted flat."""
    n = noise(w, h, scale=scale, seed=seed, octaves=3)
    c = np.asarray(colour, np.float32)[None, None, :] * (1 - amount / 2 + amount * n)[..., None]
    return np.clip(c, 0, 1)


# ---------------------------------------------------------------- objects


class Ob:
    """One findable object under construction. Paths are given in units
    (the object spans about -50..50); `u` scales units to canvas pixels."""

    def __init__(self, size, rot=0.0, seed=0, flip=False):
        self.size, self.rot, self.seed, self.flip = size, rot, seed, flip
        self.u = size / 100.0 * S
        self.C = int(math.ceil(size * 1.5 + 12)) * S
        self.acc = np.zeros((self.C, self.C, 4), np.float32)   # premultiplied
        self.sil = np.zeros((self.C, self.C), np.float32)
        self.n = 0

    def _ctx(self, surf):
        ctx = cairo.Context(surf)
        ctx.translate(self.C / 2, self.C / 2)
        ctx.rotate(math.radians(self.rot))
        ctx.scale(-self.u if self.flip else self.u, self.u)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        return ctx

    def mask(self, path, stroke=0.0, even_odd=False):
        s = cairo.ImageSurface(cairo.FORMAT_A8, self.C, self.C)
        ctx = self._ctx(s)
        if even_odd:
            ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        path(ctx)
        if stroke:
            ctx.set_line_width(stroke)
            ctx.stroke()
        else:
            ctx.fill()
        s.flush()
        a = np.frombuffer(s.get_data(), np.uint8).reshape(self.C, s.get_stride())[:, :self.C]
        return a.astype(np.float32) / 255.0

    def _box(self, m, pad):
        rows = np.nonzero(m.max(axis=1) > 0.01)[0]
        if not len(rows):
            return None
        cols = np.nonzero(m.max(axis=0) > 0.01)[0]
        p = int(pad)
        return (max(0, rows[0] - p), min(self.C, rows[-1] + p + 1),
                max(0, cols[0] - p), min(self.C, cols[-1] + p + 1))

    def _put(self, l, b):
        """Source-over of a straight-alpha crop into the premultiplied canvas."""
        y0, y1, x0, x1 = b
        a = l[..., 3:4]
        dst = self.acc[y0:y1, x0:x1]
        dst *= (1 - a)
        dst[..., :3] += l[..., :3] * a
        dst[..., 3:4] += a

    def add(self, path, colour, mat="matte", stroke=0.0, even_odd=False, sil=True, tex=None,
            radius=None, **kw):
        """A shaded part: `mat` is matte (pc.part), metal (pc.metal_part,
        colour = (light, mid, dark)) or flat (no rounding, just its colour)."""
        m = self.mask(path, stroke * self.u if stroke else 0.0, even_odd)
        b = self._box(m, 4 * S)
        if b is None:
            return m
        y0, y1, x0, x1 = b
        mm = m[y0:y1, x0:x1]
        r = radius * self.u if radius is not None else max(1.5 * S, min(y1 - y0, x1 - x0) * 0.18)
        self.n += 1
        if mat == "metal":
            l = pc.metal_part(colour[0], colour[1], colour[2], mm, S, radius=r, edge=kw.pop("edge", 0.6), **kw)
        elif mat == "flat":
            col = colour if tex is None else tex(mm.shape[1], mm.shape[0], self.seed + self.n)
            l = layer(col, mm)
        else:
            if tex is None:
                col = field_colour(colour, mm.shape[1], mm.shape[0], self.seed + self.n, 0.1, 2 * S)
            else:
                col = tex(mm.shape[1], mm.shape[0], self.seed + self.n)
            l = pc.part(col, mm, S, radius=r, edge=kw.pop("edge", 0.6), **kw)
        self._put(l, b)
        if sil:
            np.maximum(self.sil, m, out=self.sil)
        return m

    def _flat(self, m, colour, alpha):
        b = self._box(m, 1)
        if b is None:
            return
        y0, y1, x0, x1 = b
        self._put(layer(colour, m[y0:y1, x0:x1] * alpha), b)

    def line(self, path, colour, width, alpha=1.0):
        """An unshaded stroke on top (seams, engraving, string)."""
        self._flat(self.mask(path, width * self.u), colour, alpha)

    def fill(self, path, colour, alpha=1.0, blur_r=0.0):
        m = self.mask(path)
        if blur_r:
            m = blur(m, blur_r * self.u)
        self._flat(m, colour, alpha)

    def render(self, outline=1.1, shadow=(1.2, 1.8, 1.4, 0.45)):
        """The finished object at 1x: (layer, dx, dy) where (dx, dy) is the
        offset of its top-left from the object's anchor point."""
        b = self._box(np.maximum(self.sil, self.acc[..., 3]), 8 * S)
        y0, y1, x0, x1 = b
        # whole pixels at 1x: keep the crop on the S grid
        y0, x0 = y0 - y0 % S, x0 - x0 % S
        y1, x1 = y1 + (-y1) % S, x1 + (-x1) % S
        ol = dilate(self.sil[y0:y1, x0:x1], outline * S)
        base = layer(INK, ol)
        if shadow:
            sh = pc.drop_shadow(ol, S, dx=shadow[0], dy=shadow[1], radius=shadow[2], opacity=shadow[3])
            base = over(sh, base)
        acc = self.acc[y0:y1, x0:x1]
        a = acc[..., 3:4]
        pa = a + base[..., 3:4] * (1 - a)
        rgb = (acc[..., :3] + base[..., :3] * base[..., 3:4] * (1 - a)) / np.maximum(pa, 1e-6)
        pic = downsample(np.concatenate([rgb, pa], axis=-1).astype(np.float32), S)
        al = pic[..., 3]
        ys, xs = np.nonzero(al > CUT)
        cy0, cy1, cx0, cx1 = ys.min(), ys.max() + 1, xs.min(), xs.max() + 1
        pic = pic[cy0:cy1, cx0:cx1].copy()
        pic[pic[..., 3] <= CUT] = 0
        c = self.C // S / 2
        return pic, x0 // S + cx0 - c, y0 // S + cy0 - c


def P(*pts):
    """A closed polygon path in units."""
    def p(ctx):
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
        ctx.close_path()
    return p


def L(*pts):
    """An open polyline (for strokes)."""
    def p(ctx):
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
    return p


def C(cx, cy, r):
    def p(ctx):
        ctx.new_sub_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.close_path()
    return p


def E(cx, cy, rx, ry, rot=0.0):
    def p(ctx):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(math.radians(rot))
        ctx.scale(rx, ry)
        ctx.new_sub_path()
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.close_path()
        ctx.restore()
    return p


def R(x, y, w, h, r=0.0):
    def p(ctx):
        rr = min(r, w / 2, h / 2)
        if rr <= 0:
            ctx.rectangle(x, y, w, h)
            return
        ctx.new_sub_path()
        ctx.arc(x + w - rr, y + rr, rr, -math.pi / 2, 0)
        ctx.arc(x + w - rr, y + h - rr, rr, 0, math.pi / 2)
        ctx.arc(x + rr, y + h - rr, rr, math.pi / 2, math.pi)
        ctx.arc(x + rr, y + rr, rr, math.pi, 1.5 * math.pi)
        ctx.close_path()
    return p


def U(*paths):
    def p(ctx):
        for q in paths:
            q(ctx)
    return p


def Bz(*segs):
    """A closed path of cubic segments: start point, then (c1, c2, end) triples."""
    def p(ctx):
        ctx.move_to(*segs[0])
        for c1, c2, e in segs[1:]:
            ctx.curve_to(c1[0], c1[1], c2[0], c2[1], e[0], e[1])
        ctx.close_path()
    return p


def Arc(cx, cy, r, a0, a1):
    def p(ctx):
        ctx.new_sub_path()
        ctx.arc(cx, cy, r, math.radians(a0), math.radians(a1))
    return p


# materials
STEELS = (STEEL_LIGHT, STEEL, STEEL_DARK)
IRON = (mix(STEEL, STEEL_LIGHT, 0.3), mix(STEEL_DARK, STEEL, 0.4), mix(STEEL_DARK, INK, 0.5))
BRASSES = (BRASS_LIGHT, BRASS, BRASS_DARK)
COPPER = ((0.95, 0.66, 0.45), (0.72, 0.4, 0.22), (0.36, 0.17, 0.08))
SILVER = ((0.95, 0.96, 0.97), (0.7, 0.72, 0.75), (0.36, 0.38, 0.42))
GLASS_GREEN = (0.3, 0.45, 0.25)
GLASS_BROWN = (0.48, 0.26, 0.1)
BONE = (0.9, 0.86, 0.74)
RED = mix(RUST_LIGHT, BLOOD, 0.5)
CLOTH_BLUE = (0.28, 0.36, 0.52)


def wood_tex(light=WOOD_LIGHT, dark=WOOD_DARK, along=0.0):
    def t(w, h, seed):
        return wood(w, h, seed, light, dark, rings=3, aspect=6.0)
    return t


def leather_tex(base=LEATHER):
    def t(w, h, seed):
        return leather(w, h, seed, base)
    return t


def paper_tex(base=PAPER):
    def t(w, h, seed):
        return paper(w, h, seed, base, edge=0.15)
    return t


# ---------------------------------------------------------------- the object kinds
# Each draws one thing in units, lying or standing as it would in the scene
# ("up" is screen up). HOLLOW kinds are hit-tested by their box.

KINDS = {}
HOLLOW = set()


def kind(name, hollow=False):
    def reg(f):
        KINDS[name] = f
        if hollow:
            HOLLOW.add(name)
        return f
    return reg


@kind("revolver")
def k_revolver(o):
    grip = Bz((-30, -2), ((-34, 10), (-44, 24), (-46, 34)), ((-40, 40), (-30, 40), (-26, 36)),
              ((-24, 24), (-18, 10), (-14, 4)))
    o.add(grip, (0.45, 0.26, 0.13), tex=wood_tex((0.62, 0.38, 0.2), (0.3, 0.15, 0.06)), radius=6)
    o.add(P((-22, 4), (-10, 4), (-8, 14), (-16, 14)), IRON, "metal", stroke=3.0)
    o.add(U(R(-4, -12, 54, 8, 2), R(-20, -14, 18, 18, 4)), STEELS, "metal", radius=4)
    o.add(R(-8, -16, 22, 20, 5), STEELS, "metal", radius=5)
    o.line(L((-6, -8), (12, -8)), STEEL_DARK, 1.2)
    o.line(L((-6, -2), (12, -2)), STEEL_DARK, 1.2)
    o.add(R(0, -6, 50, 4, 1.5), IRON, "metal", radius=2)
    o.add(P((44, -14), (48, -14), (47, -18), (45, -18)), STEELS, "metal", radius=1)
    o.add(P((-24, -14), (-30, -20), (-28, -22), (-20, -14)), IRON, "metal", radius=1)
    for y in (14, 22, 30):
        o.fill(C(-33 - (y - 14) * 0.35, y, 1.4), BRASS_LIGHT, 0.9)


@kind("badge")
def k_badge(o):
    pts = star_points(0, 0, 5, 48, 22)
    o.add(P(*pts), BRASSES, "metal", radius=10)
    for x, y in star_points(0, 0, 5, 48, 22)[::2]:
        o.add(C(x * 0.92, y * 0.92, 5), BRASSES, "metal", radius=3)
    o.add(C(0, 0, 15), (lighter(BRASS_LIGHT, 0.2), BRASS, BRASS_DARK), "metal", radius=5)
    o.line(Arc(0, 0, 11, 0, 360), BRASS_DARK, 1.4, 0.8)


@kind("horseshoe", hollow=True)
def k_horseshoe(o):
    def shoe(ctx):
        ctx.new_sub_path()
        ctx.arc(0, -2, 38, math.radians(-20), math.radians(200))
        ctx.arc_negative(0, -2, 22, math.radians(200), math.radians(-20))
        ctx.close_path()
    # toes pointing up: flipped so the open end is at the top
    def shoe_up(ctx):
        ctx.save()
        ctx.scale(1, -1)
        shoe(ctx)
        ctx.restore()
    o.add(shoe_up, IRON, "metal", radius=6)
    for a in (-150, -120, -90 + 180, -60, -30):
        pass
    for a in (20, 50, 130, 160):
        r = math.radians(a)
        o.fill(C(30 * math.cos(r), 2 - 30 * math.sin(r) * -1 * -1, 2.2), INK, 0.8)


@kind("key")
def k_key(o):
    o.add(U(C(-32, 0, 14), R(-20, -4, 64, 8, 2), R(30, 2, 5, 14, 1), R(38, 2, 5, 10, 1)), IRON, "metal",
          radius=4)
    o.fill(C(-32, 0, 6), INK, 1.0)


@kind("keyring", hollow=True)
def k_keyring(o):
    o.add(Arc(-8, -20, 18, 0, 360), STEELS, "metal", stroke=4, radius=2)
    for ang, ln in ((60, 44), (100, 38), (140, 42)):
        a = math.radians(ang)
        cx, cy = -8 + 18 * math.cos(a), -20 + 18 * math.sin(a)
        ex, ey = cx + ln * math.cos(a), cy + ln * math.sin(a)
        o.add(U(C(cx + 6 * math.cos(a), cy + 6 * math.sin(a), 7), L((cx, cy), (ex, ey))), IRON, "metal",
              stroke=5, radius=2)
        bx, by = ex - 6 * math.cos(a), ey - 6 * math.sin(a)
        nx, ny = -math.sin(a), math.cos(a)
        o.add(P((bx, by), (bx + 8 * nx, by + 8 * ny), (ex + 8 * nx, ey + 8 * ny), (ex, ey)), IRON, "metal",
              radius=1)


@kind("mug")
def k_mug(o):
    o.add(Arc(26, 0, 13, -80, 80), IRON, "metal", stroke=6, radius=2)
    body = P((-26, -30), (26, -30), (24, 38), (-24, 38))
    o.add(body, ((0.85, 0.87, 0.86), (0.52, 0.56, 0.58), (0.22, 0.24, 0.27)), "metal", radius=10)
    o.add(E(0, -30, 26, 6), (0.3, 0.2, 0.12), radius=3)
    o.fill(E(0, -29, 22, 4), (0.16, 0.08, 0.03), 0.9)
    o.line(L((-25, 30), (25, 30)), STEEL_DARK, 1.5, 0.6)


@kind("bottle")
def k_bottle(o, colour=GLASS_BROWN):
    body = Bz((-12, -22), ((-13, -12), (-19, -8), (-19, 0)), ((-19, 20), (-19, 40), (-18, 48)),
              ((-6, 50), (6, 50), (18, 48)))
    body = P((-7, -46), (7, -46), (7, -24), (18, -8), (18, 48), (-18, 48), (-18, -8), (-7, -24))
    o.add(body, colour, radius=9, spec=0.9, shininess=40)
    o.add(R(-9, -50, 18, 8, 2), (0.7, 0.55, 0.35), radius=2)
    o.add(R(-15, 4, 30, 26, 2), PAPER, tex=paper_tex(), radius=2, spec=0.1)
    o.line(L((-9, 12), (9, 12)), RUST_DARK, 2)
    o.line(L((-9, 18), (9, 18)), INK, 1, 0.6)
    o.line(L((-11, 22), (11, 22)), INK, 1, 0.6)
    o.fill(R(-13, -6, 4, 44, 2), WHITE, 0.35, 0.8)


@kind("greenbottle")
def k_greenbottle(o):
    k_bottle(o, GLASS_GREEN)


@kind("hat")
def k_hat(o):
    brim = Bz((-50, 8), ((-44, 2), (-30, 10), (0, 10)), ((30, 10), (44, 2), (50, 8)),
              ((48, 20), (20, 22), (0, 22)))
    brim2 = Bz((-50, 8), ((-44, 2), (-30, 10), (0, 10)), ((30, 10), (44, 2), (50, 8)),
               ((46, 18), (24, 22), (0, 22)))
    o.add(U(brim2, Bz((0, 22), ((-24, 22), (-46, 18), (-50, 8)), ((-50, 8), (-50, 8), (-50, 8)),
                       ((-50, 8), (-50, 8), (0, 10)))), (0.55, 0.38, 0.24), radius=5)
    crown = Bz((-28, 12), ((-30, -10), (-28, -30), (-16, -34)), ((-8, -26), (8, -26), (16, -34)),
               ((28, -30), (30, -10), (28, 12)))
    o.add(crown, (0.6, 0.42, 0.27), radius=12)
    o.add(P((-29, 2), (29, 2), (28, 10), (-28, 10)), (0.3, 0.18, 0.1), radius=3)
    o.line(L((-4, -26), (0, -14), (4, -26)), INK, 1.5, 0.5)


@kind("spur")
def k_spur(o):
    o.add(Arc(-6, -4, 30, 10, 170), IRON, "metal", stroke=7, radius=2)
    o.add(L((-6, 26), (-6, 34), (20, 30)), IRON, "metal", stroke=5, radius=2)
    pts = star_points(28, 28, 8, 18, 6, rot=0)
    o.add(P(*pts), STEELS, "metal", radius=3)
    o.fill(C(28, 28, 3), INK, 0.9)


@kind("cards")
def k_cards(o):
    for i, (dx, rot) in enumerate(((-8, -12), (4, 4))):
        a = math.radians(rot)
        def card(ctx, dx=dx, a=a):
            ctx.save()
            ctx.translate(dx, 0)
            ctx.rotate(a)
            R(-22, -32, 44, 64, 5)(ctx)
            ctx.restore()
        o.add(card, CREAM, radius=2, spec=0.1, ambient=0.75, diffuse=0.3)
    a = math.radians(4)
    def pip(ctx):
        ctx.save()
        ctx.translate(4, 0)
        ctx.rotate(a)
        ctx.move_to(0, -14)
        ctx.curve_to(10, -2, 14, 8, 0, 4)
        ctx.curve_to(-14, 8, -10, -2, 0, -14)
        ctx.close_path()
        ctx.rectangle(-2, 2, 4, 10)
        ctx.restore()
    o.fill(pip, INK, 0.95)
    def corner(ctx):
        ctx.save()
        ctx.translate(4, 0)
        ctx.rotate(a)
        ctx.rectangle(-18, -28, 5, 8)
        ctx.restore()
    o.fill(corner, RUST_DARK, 0.9)


@kind("watch")
def k_watch(o):
    o.add(Arc(0, -40, 7, 0, 360), BRASSES, "metal", stroke=3, radius=1)
    o.add(R(-5, -36, 10, 8, 2), BRASSES, "metal", radius=2)
    o.add(C(0, 0, 32), BRASSES, "metal", radius=8)
    o.add(C(0, 0, 25), CREAM, radius=6, spec=0.2, ambient=0.8, diffuse=0.3)
    for k in range(12):
        a = math.radians(k * 30)
        o.line(L((21 * math.cos(a), 21 * math.sin(a)), (24 * math.cos(a), 24 * math.sin(a))), INK, 1.6)
    o.line(L((0, 0), (0, -17)), INK, 2)
    o.line(L((0, 0), (11, 4)), INK, 2)


@kind("pipe")
def k_pipe(o):
    o.add(L((-44, -6), (-10, 0), (10, 4)), (0.2, 0.12, 0.07), stroke=6, radius=2)
    bowl = Bz((8, -14), ((8, 4), (12, 20), (24, 20)), ((36, 20), (40, 4), (40, -14)), ((30, -16), (18, -16), (8, -14)))
    o.add(bowl, (0.5, 0.28, 0.12), tex=wood_tex((0.66, 0.38, 0.18), (0.34, 0.16, 0.06)), radius=8)
    o.fill(E(24, -14, 14, 4), (0.12, 0.06, 0.03), 0.95)
    o.add(R(-48, -9, 8, 6, 2), (0.1, 0.08, 0.07), radius=2)


@kind("quill")
def k_quill(o):
    vane = Bz((-44, 20), ((-30, 0), (0, -26), (44, -30)), ((20, -18), (-10, 0), (-30, 22)),
              ((-36, 24), (-40, 22), (-44, 20)))
    o.add(vane, (0.92, 0.9, 0.84), radius=5, spec=0.1)
    for k in range(9):
        t = k / 9
        x, y = -36 + 76 * t, 16 - 42 * t
        o.line(L((x, y), (x + 8, y + 6)), (0.6, 0.58, 0.55), 0.8, 0.7)
    o.line(L((-50, 28), (44, -30)), (0.7, 0.66, 0.56), 1.6)
    o.add(P((-52, 30), (-46, 24), (-44, 26)), INK, radius=1)


@kind("coin")
def k_coin(o):
    o.add(E(0, 0, 46, 40), BRASSES, "metal", radius=8)
    o.line(Arc(0, 0, 33, 0, 360), BRASS_DARK, 2, 0.7)
    st = star_points(0, 0, 5, 20, 9)
    o.add(P(*st), (lighter(BRASS_LIGHT, 0.3), BRASS_LIGHT, BRASS), "metal", radius=3)


@kind("coins")
def k_coins(o):
    for i, (x, y) in enumerate(((-18, 10), (16, 14), (0, -6))):
        o.add(E(x, y, 26, 18), BRASSES, "metal", radius=5)
        o.line(Arc(x, y, 16, 0, 360), BRASS_DARK, 1.2, 0.6)


@kind("boot")
def k_boot(o):
    shape = Bz((-20, -48), ((-4, -48), (10, -48), (16, -48)), ((16, -20), (14, 0), (18, 16)),
               ((34, 20), (48, 26), (50, 38)))
    boot = P((-22, -48), (16, -48), (14, 14), (32, 18), (48, 28), (50, 40), (8, 40), (2, 46), (-14, 46),
             (-16, 30), (-22, 10))
    o.add(boot, LEATHER, tex=leather_tex(mix(LEATHER, LEATHER_LIGHT, 0.4)), radius=10)
    o.add(P((-24, -50), (18, -50), (17, -38), (-23, -38)), mix(LEATHER_DARK, LEATHER, 0.5), radius=3)
    o.add(P((-15, 40), (3, 40), (2, 48), (-14, 48)), (0.18, 0.1, 0.05), radius=2)
    o.line(L((-12, -30), (-4, -14), (-12, 4)), SAND, 1.3, 0.7)
    o.line(L((6, -30), (-2, -14), (6, 4)), SAND, 1.3, 0.7)


@kind("book")
def k_book(o, colour=(0.5, 0.16, 0.12)):
    o.add(P((-46, -20), (40, -30), (46, 16), (-40, 28)), CREAM, radius=3, spec=0.1)
    o.add(P((-48, -26), (40, -36), (42, -28), (-46, -18)), colour, radius=3)
    o.add(P((-44, 22), (44, 12), (46, 18), (-42, 30)), colour, radius=3)
    for k in range(5):
        y = -16 + k * 8
        o.line(L((-40, y + 10), (40, y)), (0.7, 0.62, 0.5), 0.8, 0.6)
    o.line(L((-20, -24), (20, -30)), BRASS, 1.5, 0.8)


@kind("bluebook")
def k_bluebook(o):
    k_book(o, (0.18, 0.26, 0.4))


@kind("candle")
def k_candle(o, lit=True):
    o.add(E(0, 40, 30, 9), BRASSES, "metal", radius=4)
    o.add(Arc(30, 30, 8, -90, 90), BRASSES, "metal", stroke=3, radius=1)
    o.add(R(-9, -24, 18, 64, 3), (0.95, 0.9, 0.76), radius=6, spec=0.2)
    o.add(Bz((-9, -22), ((-9, -16), (-11, -8), (-10, -4)), ((-8, -6), (-7, -14), (-6, -20)),
             ((-4, -22), (-2, -22), (-9, -22))), (1, 0.96, 0.85), radius=1)
    o.line(L((0, -24), (0, -30)), INK, 2)
    if lit:
        o.fill(E(0, -40, 7, 13), (1.0, 0.7, 0.25), 0.9, 1.5)
        o.fill(E(0, -38, 3.5, 8), (1.0, 0.97, 0.8), 1.0, 0.8)


@kind("cuffs", hollow=True)
def k_cuffs(o):
    o.add(Arc(-22, 8, 18, 0, 360), SILVER, "metal", stroke=6, radius=2)
    o.add(Arc(22, 8, 18, 0, 360), SILVER, "metal", stroke=6, radius=2)
    o.add(L((-8, -14), (0, -20), (8, -14)), IRON, "metal", stroke=4, radius=1)
    o.add(R(-20, -16, 10, 12, 2), SILVER, "metal", radius=2)
    o.add(R(10, -16, 10, 12, 2), SILVER, "metal", radius=2)


@kind("bullets")
def k_bullets(o):
    for x, rot in ((-20, -6), (0, 2), (20, 10)):
        a = math.radians(rot)
        def shell(ctx, x=x, a=a):
            ctx.save(); ctx.translate(x, 0); ctx.rotate(a)
            R(-6, -10, 12, 34, 1)(ctx)
            ctx.restore()
        def tip(ctx, x=x, a=a):
            ctx.save(); ctx.translate(x, 0); ctx.rotate(a)
            ctx.move_to(-6, -8); ctx.curve_to(-6, -24, 6, -24, 6, -8); ctx.close_path()
            ctx.restore()
        o.add(shell, BRASSES, "metal", radius=3)
        o.add(tip, COPPER, "metal", radius=3)


@kind("harmonica")
def k_harmonica(o):
    o.add(R(-48, -14, 96, 28, 4), SILVER, "metal", radius=5)
    o.add(R(-46, -4, 92, 10, 1), (0.35, 0.22, 0.12), radius=2)
    for k in range(10):
        x = -42 + k * 9.2
        o.fill(R(x, -2, 5, 6, 1), INK, 0.95)
    o.line(L((-40, -10), (40, -10)), STEEL_DARK, 1, 0.6)


@kind("dice", hollow=False)
def k_dice(o):
    for cx, cy, rot in ((-18, 6, -12), (18, -4, 16)):
        a = math.radians(rot)
        def die(ctx, cx=cx, cy=cy, a=a):
            ctx.save(); ctx.translate(cx, cy); ctx.rotate(a)
            R(-18, -18, 36, 36, 7)(ctx)
            ctx.restore()
        o.add(die, (0.95, 0.92, 0.84), radius=6, spec=0.3)
        for px, py in ((-8, -8), (8, 8), (0, 0), (8, -8), (-8, 8))[: 3 if cx < 0 else 5]:
            r = (cx + px * math.cos(a) - py * math.sin(a), cy + px * math.sin(a) + py * math.cos(a))
            o.fill(C(r[0], r[1], 3.2), INK, 0.95)


@kind("lasso", hollow=True)
def k_lasso(o):
    for k, (rx, ry, dy) in enumerate(((40, 30, 0), (36, 28, 4), (42, 31, 2))):
        o.add(E(0, dy, rx, ry, -6 + 6 * k), (0.82, 0.66, 0.4), stroke=6, radius=2,
              tex=lambda w, h, s: wood((w), (h), s, SAND_LIGHT, SAND_DARK, rings=14, aspect=0.3))
    o.add(R(-8, 26, 16, 12, 3), (0.62, 0.46, 0.25), radius=3)
    o.add(L((4, 36), (10, 50), (6, 56)), (0.82, 0.66, 0.4), stroke=5, radius=2)


@kind("lantern")
def k_lantern(o, lit=False):
    o.add(Arc(0, -44, 8, 180, 360), IRON, "metal", stroke=3, radius=1)
    o.add(P((-18, -34), (18, -34), (10, -44), (-10, -44)), IRON, "metal", radius=3)
    if lit:
        o.add(R(-15, -34, 30, 44, 4), (1.0, 0.86, 0.5), radius=8, spec=0.2, ambient=1.0, diffuse=0.2)
    else:
        o.add(R(-15, -34, 30, 44, 4), (0.62, 0.66, 0.6), radius=8, spec=0.7, shininess=40)
        o.fill(R(-5, -28, 10, 14, 2), (1.0, 0.85, 0.5), 0.5, 1.5)
    o.line(L((0, -34), (0, 10)), IRON[2], 2.5)
    o.line(L((-15, -12), (15, -12)), IRON[2], 2)
    o.add(P((-20, 10), (20, 10), (16, 24), (-16, 24)), IRON, "metal", radius=3)
    o.fill(R(-10, -30, 4, 34, 2), WHITE, 0.35, 0.8)


@kind("scissors", hollow=True)
def k_scissors(o):
    o.add(U(P((-6, -4), (46, -2), (-2, 6)), P((-6, 4), (46, 2), (-2, -6))), SILVER, "metal", radius=3)
    o.add(Arc(-22, -12, 10, 0, 360), IRON, "metal", stroke=5, radius=1)
    o.add(Arc(-22, 12, 10, 0, 360), IRON, "metal", stroke=5, radius=1)
    o.add(U(L((-13, -8), (-2, 0)), L((-13, 8), (-2, 0))), IRON, "metal", stroke=5, radius=1)
    o.fill(C(-2, 0, 2.5), INK)


@kind("glass", hollow=False)
def k_magnifier(o):
    o.add(L((20, 20), (48, 48)), (0.32, 0.18, 0.08), stroke=10, radius=3)
    o.add(C(0, 0, 28), (0.68, 0.78, 0.8), radius=10, spec=0.9, shininess=50, ambient=0.7)
    o.add(Arc(0, 0, 28, 0, 360), BRASSES, "metal", stroke=6, radius=2)
    o.fill(E(-8, -9, 8, 5, -40), WHITE, 0.6, 1)


@kind("spectacles", hollow=True)
def k_spectacles(o):
    for x in (-22, 22):
        o.add(Arc(x, 0, 17, 0, 360), (0.84, 0.84, 0.8), stroke=3, radius=1, sil=True)
        o.fill(C(x, 0, 15), (0.8, 0.86, 0.88), 0.3)
    o.add(Arc(0, 4, 8, 200, 340), (0.7, 0.7, 0.7), stroke=3, radius=1)
    o.add(U(L((-39, -2), (-50, -10)), L((39, -2), (50, -10))), (0.7, 0.7, 0.7), stroke=3, radius=1)


@kind("apple")
def k_apple(o):
    o.add(Bz((0, -26), ((18, -36), (40, -24), (38, 4)), ((36, 30), (14, 40), (0, 32)),
             ((-14, 40), (-36, 30), (-38, 4))), (0.75, 0.16, 0.1), radius=18, spec=0.6)
    o.add(Bz((-38, 4), ((-40, -24), (-18, -36), (0, -26)), ((0, -26), (0, -26), (0, -26)),
             ((0, -26), (0, -26), (-38, 4))), (0.75, 0.16, 0.1), radius=18, spec=0.6, sil=True)
    o.add(L((0, -24), (4, -42)), (0.35, 0.2, 0.08), stroke=4, radius=1)
    o.add(E(14, -38, 10, 5, -20), SAGE, radius=2)


@kind("letter")
def k_letter(o):
    o.add(R(-46, -30, 92, 60, 2), CREAM, tex=paper_tex(CREAM), radius=2, spec=0.05)
    o.line(L((-46, -30), (0, 4), (46, -30)), (0.6, 0.5, 0.36), 1.5)
    o.add(C(0, 4, 9), BLOOD, radius=3)
    o.fill(R(24, -24, 14, 16, 1), (0.5, 0.3, 0.4), 0.8)


@kind("pick")
def k_pick(o):
    o.add(L((-6, -26), (20, 50)), (0.6, 0.42, 0.24), stroke=8, tex=wood_tex(), radius=3)
    head = Bz((-50, -14), ((-30, -40), (10, -46), (40, -20)), ((20, -32), (-20, -30), (-48, -10)),
              ((-49, -11), (-50, -12), (-50, -14)))
    o.add(head, IRON, "metal", radius=4)
    o.add(E(-6, -32, 7, 6), IRON, "metal", radius=2)


@kind("dynamite")
def k_dynamite(o):
    o.add(R(-44, -9, 84, 18, 8), mix(RUST_LIGHT, (0.86, 0.18, 0.12), 0.6), radius=7)
    o.add(R(-20, -10, 26, 20, 1), PAPER, radius=3, tex=paper_tex())
    o.line(L((-16, -2), (2, -2)), INK, 1.2, 0.7)
    o.line(L((-16, 3), (2, 3)), INK, 1.2, 0.7)
    o.add(L((40, 0), (46, -8), (52, -6)), (0.3, 0.25, 0.2), stroke=2.5, radius=1)


@kind("hammer")
def k_hammer(o):
    o.add(R(-6, -30, 12, 80, 4), (0.6, 0.42, 0.24), tex=wood_tex(), radius=4)
    o.add(P((-30, -44), (24, -44), (30, -38), (24, -30), (-30, -30), (-34, -37)), IRON, "metal", radius=4)


@kind("bell")
def k_bell(o):
    o.add(Bz((-36, 24), ((-26, 20), (-26, -36), (0, -36)), ((26, -36), (26, 20), (36, 24)),
             ((36, 30), (-36, 30), (-36, 24))), BRASSES, "metal", radius=12)
    o.add(Arc(0, -40, 7, 180, 360), BRASSES, "metal", stroke=4, radius=1)
    o.add(C(0, 34, 6), IRON, "metal", radius=2)


@kind("knife")
def k_knife(o):
    o.add(Bz((-6, -5), ((20, -6), (40, -6), (50, -2)), ((44, 4), (30, 6), (-6, 5)),
             ((-6, 5), (-6, 5), (-6, -5))), SILVER, "metal", radius=3)
    o.add(R(-10, -8, 6, 16, 2), BRASSES, "metal", radius=2)
    o.add(R(-48, -6, 38, 12, 5), (0.4, 0.22, 0.1), tex=wood_tex((0.55, 0.32, 0.15), (0.25, 0.12, 0.05)), radius=4)
    for x in (-40, -24):
        o.fill(C(x, 0, 1.8), BRASS_LIGHT)


@kind("pouch")
def k_pouch(o):
    o.add(Bz((-14, -26), ((-40, -10), (-44, 30), (-20, 38)), ((-6, 42), (6, 42), (20, 38)),
             ((44, 30), (40, -10), (14, -26))), (0.62, 0.5, 0.32), tex=leather_tex((0.66, 0.52, 0.32)), radius=14)
    o.add(Bz((-14, -26), ((-20, -36), (-12, -44), (0, -36)), ((12, -44), (20, -36), (14, -26)),
             ((0, -22), (0, -22), (-14, -26))), (0.6, 0.48, 0.3), radius=4)
    o.line(L((-16, -24), (0, -20), (16, -24)), (0.35, 0.2, 0.1), 3)
    o.fill(R(-12, 2, 24, 10, 2), INK, 0.45)


@kind("coffeepot")
def k_coffeepot(o):
    o.add(L((-24, -10), (-38, -26), (-42, -34)), (0.45, 0.5, 0.55), stroke=7, radius=2)
    o.add(Arc(24, 4, 16, -80, 80), IRON, "metal", stroke=6, radius=2)
    o.add(P((-16, -34), (16, -34), (26, 40), (-26, 40)), ((0.55, 0.6, 0.66), (0.3, 0.36, 0.45), (0.12, 0.15, 0.2)),
          "metal", radius=12)
    o.add(E(0, -36, 18, 6), IRON, "metal", radius=3)
    o.add(C(0, -44, 5), IRON, "metal", radius=2)
    for k in range(14):
        a = k * 2.4
        x, y = -18 + (k * 37) % 36, -20 + (k * 23) % 56
        o.fill(C(x, y, 1.6), (0.85, 0.88, 0.9), 0.55)


@kind("oilcan")
def k_oilcan(o):
    o.add(L((12, -26), (44, -46)), COPPER, "metal", stroke=4, radius=1)
    o.add(P((-4, -14), (14, -14), (22, -30), (8, -30)), COPPER, "metal", radius=2)
    o.add(E(0, 14, 30, 26), COPPER, "metal", radius=10)
    o.add(Arc(-32, 10, 12, 100, 260), IRON, "metal", stroke=4, radius=1)


@kind("glove")
def k_glove(o):
    o.add(Bz((-30, 40), ((-34, 10), (-40, -10), (-30, -22)), ((-22, -30), (-14, -44), (-6, -46)),
             ((4, -48), (20, -44), (28, -30))), (0.72, 0.52, 0.3), tex=leather_tex((0.72, 0.52, 0.3)), radius=10,
          sil=True)
    o.add(P((-30, 40), (28, -30), (34, -10), (26, 20), (20, 40)), (0.72, 0.52, 0.3),
          tex=leather_tex((0.72, 0.52, 0.3)), radius=10)
    o.add(R(-34, 30, 58, 20, 4), (0.6, 0.42, 0.22), radius=4)
    for x in (-14, 0, 14):
        o.line(L((x, -40 + abs(x) * 0.3), (x * 0.6, -14)), (0.42, 0.26, 0.12), 1.5, 0.8)


@kind("bandana")
def k_bandana(o):
    o.add(Bz((-46, -10), ((-20, -22), (20, -20), (46, -8)), ((30, 10), (10, 30), (2, 44)),
             ((-10, 30), (-30, 10), (-46, -10))), (0.7, 0.14, 0.1), radius=8)
    for k in range(16):
        x, y = -30 + (k * 29) % 62, -10 + (k * 17) % 36
        if y < 30 - abs(x) * 0.6:
            o.fill(C(x, y, 2.2), CREAM, 0.8)


@kind("skull")
def k_skull(o):
    o.add(Bz((-26, -40), ((-10, -48), (10, -48), (26, -40)), ((22, -10), (12, 30), (0, 44)),
             ((-12, 30), (-22, -10), (-26, -40))), BONE, radius=10)
    o.add(U(Bz((-26, -40), ((-40, -44), (-52, -50), (-56, -60)), ((-44, -46), (-32, -40), (-22, -34)),
               ((-24, -36), (-25, -38), (-26, -40))),
            Bz((26, -40), ((40, -44), (52, -50), (56, -60)), ((44, -46), (32, -40), (22, -34)),
               ((24, -36), (25, -38), (26, -40)))), BONE, radius=4)
    o.fill(E(-10, -18, 6, 8), INK, 0.9)
    o.fill(E(10, -18, 6, 8), INK, 0.9)
    o.fill(E(-4, 30, 2, 4), INK, 0.8)
    o.fill(E(4, 30, 2, 4), INK, 0.8)


@kind("compass")
def k_compass(o):
    o.add(C(0, 0, 40), BRASSES, "metal", radius=8)
    o.add(C(0, 0, 31), CREAM, radius=6, ambient=0.85, diffuse=0.25, spec=0.2)
    o.fill(P((0, -26), (6, 0), (0, 4), (-6, 0)), RUST, 1)
    o.fill(P((0, 26), (6, 0), (0, -4), (-6, 0)), STEEL_DARK, 1)
    o.add(Arc(0, -44, 6, 0, 360), BRASSES, "metal", stroke=3, radius=1)


@kind("padlock")
def k_padlock(o):
    o.add(Arc(0, -10, 18, 180, 360), SILVER, "metal", stroke=7, radius=2)
    o.add(R(-26, -12, 52, 46, 8), BRASSES, "metal", radius=10)
    o.fill(U(C(0, 6, 5), P((-3, 6), (3, 6), (4, 20), (-4, 20))), INK, 0.95)


@kind("wrench")
def k_wrench(o):
    o.add(U(R(-32, -5, 64, 10, 3), C(-38, 0, 13), C(38, 0, 13)), IRON, "metal", radius=4)
    o.fill(P((-54, -6), (-40, -4), (-40, 4), (-54, 6)), INK, 1)
    o.fill(P((54, -6), (40, -4), (40, 4), (54, 6)), INK, 1)


@kind("ticket")
def k_ticket(o):
    o.add(R(-44, -22, 88, 44, 3), (0.88, 0.8, 0.56), tex=paper_tex((0.9, 0.82, 0.58)), radius=2, spec=0.05)
    o.line(R(-38, -16, 76, 32, 2), RUST_DARK, 1.4, 0.8)
    for k in range(3):
        o.line(L((-28, -6 + k * 7), (28 - k * 10, -6 + k * 7)), INK, 1.5, 0.6)
    o.fill(C(30, 10, 5), RUST, 0.7)


@kind("spoon")
def k_spoon(o):
    o.add(U(E(-30, 0, 16, 11), R(-16, -3, 64, 6, 3)), SILVER, "metal", radius=4)


@kind("inkwell")
def k_inkwell(o):
    o.add(P((-24, 30), (24, 30), (20, -10), (-20, -10)), (0.25, 0.3, 0.36), radius=10, spec=0.9, shininess=40)
    o.add(R(-10, -20, 20, 12, 3), BRASSES, "metal", radius=3)
    o.fill(R(-16, -4, 4, 28, 2), WHITE, 0.3, 0.8)


@kind("tobacco")
def k_tobacco(o):
    o.add(R(-40, -26, 80, 52, 6), (0.55, 0.12, 0.1), "matte", radius=8)
    o.add(R(-30, -16, 60, 32, 3), CREAM, tex=paper_tex(), radius=3)
    o.line(L((-20, -4), (20, -4)), INK, 2, 0.7)
    o.line(L((-14, 6), (14, 6)), INK, 1.4, 0.6)


@kind("fork")
def k_fork(o):
    o.add(U(R(-48, -3, 56, 6, 3), R(6, -10, 8, 20, 3)), SILVER, "metal", radius=3)
    for y in (-9, -3, 3, 9):
        o.add(R(12, y - 1.4, 34, 2.8, 1.2), SILVER, "metal", radius=1)


@kind("nugget")
def k_nugget(o):
    rng = np.random.default_rng(o.seed)
    pts = []
    for k in range(11):
        a = 2 * math.pi * k / 11
        r = rng.uniform(28, 44)
        pts.append((r * math.cos(a), r * 0.8 * math.sin(a)))
    o.add(P(*pts), BRASSES, "metal", radius=10, spec=0.9)
    for k in range(5):
        o.fill(C(rng.uniform(-20, 20), rng.uniform(-14, 14), rng.uniform(2, 4)), BRASS_DARK, 0.6)


@kind("rope")
def k_rope(o):
    tex = lambda w, h, s: wood(w, h, s, SAND_LIGHT, SAND_DARK, rings=14, aspect=0.3)
    o.add(L((-44, 10), (-20, -10), (10, 8), (40, -6)), (0.82, 0.66, 0.4), stroke=8, radius=3, tex=tex)
    o.add(C(-46, 12, 6), (0.82, 0.66, 0.4), radius=2, tex=tex)


@kind("feather")
def k_feather(o):
    o.add(Bz((-40, 30), ((-20, -10), (10, -34), (44, -40)), ((30, -16), (0, 12), (-36, 34)),
             ((-38, 33), (-39, 32), (-40, 30))), (0.55, 0.36, 0.22), radius=5)
    o.fill(Bz((18, -30), ((28, -36), (36, -38), (44, -40)), ((36, -30), (28, -24), (20, -20)),
              ((19, -24), (18, -27), (18, -30))), CREAM, 0.85)
    o.line(L((-46, 38), (44, -40)), CREAM, 1.3, 0.8)


@kind("sheriffstar")
def k_sheriffstar(o):
    k_badge(o)


@kind("cup")
def k_cup(o):
    o.add(P((-22, -20), (22, -20), (16, 30), (-16, 30)), (0.62, 0.66, 0.7), radius=8)
    o.add(E(0, -20, 22, 6), (0.4, 0.44, 0.48), radius=2)
    o.add(Arc(24, 2, 11, -80, 80), IRON, "metal", stroke=5, radius=1)


@kind("ace")
def k_ace(o):
    o.add(R(-24, -34, 48, 68, 5), CREAM, radius=2, spec=0.1, ambient=0.75, diffuse=0.3)
    o.fill(Bz((0, -12), ((10, -2), (14, 8), (0, 4)), ((-14, 8), (-10, -2), (0, -12)),
              ((0, -12), (0, -12), (0, -12))), BLOOD, 0.95)
    o.fill(R(-18, -28, 5, 8), BLOOD, 0.9)
    o.fill(C(0, -40, 3), BRASS, 1)


# ---------------------------------------------------------------- painting the rooms


def shape(dst, x, y, w, h, path, col, pad=12, **kw):
    """Paints one prop shape (house look) at picture (x, y): `path(ctx)` in
    the prop's own pixels (0..w, 0..h); `col` a colour or fn(w, h, seed)."""
    Wc, Hc = int(w) + 2 * pad, int(h) + 2 * pad

    def p(ctx):
        ctx.translate(pad, pad)
        path(ctx)
    m = mask(Wc, Hc, p)
    seed = kw.pop("seed", int(x * 7 + y * 13) % 9973)
    c = col(Wc, Hc, seed) if callable(col) else field_colour(col, Wc, Hc, seed, 0.14, 8)
    kw.setdefault("outline", 2.0)
    kw.setdefault("shadow_a", 0.45)
    pic = sc.painted_lit(c, m, **kw)
    sc.place(dst, pic, x - pad, y - pad)
    return m


def rect_at(dst, x0, y0, x1, y1, col, r=2, **kw):
    return shape(dst, x0, y0, x1 - x0, y1 - y0, R(0, 0, x1 - x0, y1 - y0, r), col, **kw)


def woodf(light=WOOD_LIGHT, dark=WOOD_DARK, vertical=False, rings=4, grey=None, weather=0.25):
    def f(w, h, seed):
        if vertical:
            return np.transpose(wood(h, w, seed, light, dark, rings=rings, grey=grey, weather=weather), (1, 0, 2))
        return wood(w, h, seed, light, dark, rings=rings, grey=grey, weather=weather)
    return f


def plank_wall(l, x0, y0, x1, y1, seed, light, dark, board=34, vertical=False, grey=WOOD_GREY, weather=0.3):
    """Boards filling a rectangle of the picture, with dark seams and nails."""
    w, h = x1 - x0, y1 - y0
    if vertical:
        n = max(1, int(round(w / board)))
        col = np.transpose(planks(h, w, seed, light, dark, n=n, gap=3, grey=grey, weather=weather), (1, 0, 2))
    else:
        n = max(1, int(round(h / board)))
        col = planks(w, h, seed, light, dark, n=n, gap=3, grey=grey, weather=weather)
    # boards that do not run the whole width: a few butt joints
    rng = np.random.default_rng(seed)
    if not vertical:
        edges = np.linspace(0, h, n + 1).astype(int)
        for i in range(n):
            for _ in range(max(1, w // 420)):
                jx = int(rng.uniform(40, w - 40))
                col[edges[i]:edges[i + 1], jx:jx + 2] = INK
                for nx in (jx - 6, jx + 8):
                    ny = (edges[i] + edges[i + 1]) // 2
                    col[ny - 1:ny + 2, nx - 1:nx + 2] = STEEL_DARK
    l[y0:y1, x0:x1, :3] = col
    l[y0:y1, x0:x1, 3] = 1
    return l


def floor_boards(l, y0, seed, light, dark, vx=683, board=70, y1=H):
    """Floorboards running away from the viewer toward a vanishing point."""
    h = y1 - y0
    yy, xx = np.mgrid[y0:y1, 0:W].astype(np.float32)
    t = (yy - y0) / h
    scale = 0.35 + 0.9 * t
    wx = (xx - vx) / scale
    idx = np.floor(wx / board)
    frac = wx / board - idx
    # grain runs along each board: look the planed wood up by (depth, across)
    tw, th = 900, 420
    tex = wood(tw, th, seed, light, dark, rings=9, aspect=10.0)
    depth = (1.0 / scale) * 260.0
    u = np.mod((depth + idx * 131.0).astype(np.int64), tw)
    v = np.mod(((wx + 4000) * 0.9).astype(np.int64), th)
    base = tex[v, u]
    tone = 0.85 + 0.25 * ((np.sin(idx * 12.9898 + seed) * 43758.5453) % 1.0)
    col = base * tone[..., None]
    seam = (frac < 0.035 * (1.4 - t)) | (frac > 1 - 0.01)
    col[seam] = np.asarray(INK, np.float32) * 0.9 + col[seam] * 0.1
    # depth: darker toward the wall
    col *= (0.7 + 0.3 * t)[..., None]
    l[y0:y1, :, :3] = col
    l[y0:y1, :, 3] = 1
    return l


def stone_wall(l, x0, y0, x1, y1, seed, base=(0.55, 0.5, 0.44), mortar=(0.32, 0.28, 0.24), bw=64, bh=34):
    """Rough-cut stone blocks in courses."""
    w, h = x1 - x0, y1 - y0
    c = sc.bricks(w, h, seed, base, mortar=mortar, bw=bw, bh=bh, vary=0.3)
    n = noise(w, h, scale=14, seed=seed + 3, octaves=4)
    c = c * (0.8 + 0.35 * n)[..., None]
    l[y0:y1, x0:x1, :3] = np.clip(c, 0, 1)
    l[y0:y1, x0:x1, 3] = 1
    return l


def log_wall(l, x0, y0, x1, y1, seed, light=(0.62, 0.45, 0.3), dark=(0.3, 0.19, 0.11), log_h=38):
    c = sc.logs(x1 - x0, y1 - y0, seed, light, dark, log_h=log_h)
    l[y0:y1, x0:x1, :3] = c
    l[y0:y1, x0:x1, 3] = 1
    return l


def darken_band(l, y0, y1, t0, t1):
    """A shade from y0 (t0) to y1 (t1): under beams, at the wall's foot."""
    g = np.linspace(t0, t1, y1 - y0, dtype=np.float32)[:, None, None]
    l[y0:y1, :, :3] *= (1 - g)


def soft_shadow(l, path, radius, alpha, colour=(0.08, 0.04, 0.02)):
    """A blurred shadow cast on the wall or floor by a shape (path in picture px)."""
    m = mask(W, H, path)
    m = blur(m, radius)
    sc.place(l, layer(colour, m * alpha), 0, 0)


class Scene:
    def __init__(self, n, folder):
        self.n = n
        self.folder = folder            # relative to the data root, with a trailing /
        self.l = empty(W, H)
        self.objs = []
        self.lights = []
        self.glows = []                 # (x, y, r, strength, colour) in picture px
        self.ambient = 0.9
        self.vignette = 0.45
        self.names = []

    # -- light field shared by the room and its objects
    def light_field(self):
        yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
        f = np.full((H, W, 3), self.ambient, np.float32)
        for (x, y, r, s, c) in self.glows:
            d = np.hypot(xx - x, yy - y) / r
            f += (np.exp(-d * d * 2.2) * s)[..., None] * np.asarray(c, np.float32)
        d = radial(W, H, r=math.hypot(W, H) / 2)
        f *= (1 - smoothstep(0.45, 1.05, d) * self.vignette)[..., None]
        self.field = f
        self.grain = (noise(W, H, scale=1.0, seed=self.n * 31, octaves=1) - 0.5) * 0.04
        return f

    def obj(self, kind_name, x, y, size, rot=0.0, name=None, group=None, fixed=False, swing=None,
            flip=False, seed=None, possible=True, **kw):
        """A findable object with its anchor at logical (x, y)."""
        self.objs.append(dict(kind=kind_name, x=x, y=y, size=size, rot=rot, name=name, group=group,
                              fixed=fixed, swing=swing, flip=flip, seed=seed if seed is not None else len(self.objs) * 7 + self.n * 101,
                              possible=possible, kw=kw))

    def light(self, name, x, y, pic, speed=0.01):
        """An additive glow picture with its top-left at logical (x, y)."""
        self.lights.append(dict(name=name, x=x, y=y, pic=pic, speed=speed))


def render_object(o):
    ob = Ob(o["size"], o["rot"], o["seed"], o["flip"])
    KINDS[o["kind"]](ob, **o["kw"])
    return ob.render()


def glow_picture(w, h, colour=(1.0, 0.78, 0.42), strength=0.55, core=0.0, beam=None):
    """An additive light: a soft round pool, or a slanted beam (x0, x1 at the
    top, dx the slant) as from a window."""
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    if beam is None:
        d = np.hypot((xx - w / 2) / (w / 2), (yy - h / 2) / (h / 2))
        a = np.clip(1 - d, 0, 1) ** 2 * strength + core * np.clip(1 - d * 3, 0, 1) ** 2
    else:
        x0, x1, dx = beam
        t = yy / h
        left, right = x0 + dx * t, x1 + dx * t
        inside = smoothstep(-18, 18, xx - left) * smoothstep(-18, 18, right - xx)
        a = inside * (1 - t) ** 1.3 * strength * (0.8 + 0.2 * noise(w, h, 30, seed=3, octaves=2, aspect=0.2))
        a *= smoothstep(0, 0.08, t)
    return layer(colour, np.clip(a, 0, 1))


# ---------------------------------------------------------------- writing a scene


def check_place(sc_n, name, x, y, w, h):
    if x < PLAY[0] or x + w > PLAY[2] + 1 or y < PLAY[1] or y + h > PLAY[3] + 1:
        raise SystemExit("scene %d: %s box (%d, %d, %d, %d) leaves the play area" % (sc_n, name, x, y, w, h))
    if x + w > HINT[0] and x < HINT[2] and y + h > HINT[1]:
        raise SystemExit("scene %d: %s lies under the hint button" % (sc_n, name))


def nail(l, x, y, r=3.2):
    """A nail head in the wall, with its little shadow."""
    shape(l, x - r, y - r, 2 * r, 2 * r, C(r, r, r), IRON[1], pad=6, outline=1.0, shade=0.8, shadow_r=1.5,
          shadow_d=(1, 2), shadow_a=0.6)


def build(scene, paint, preview=None):
    paint(scene)
    # things that hang get a nail in the wall where they hang from
    for o in scene.objs:
        at = o["kw"].pop("nail", None)
        if at is not None:
            a = math.radians(o["rot"])
            k_ = o["size"] / 100.0
            ux, uy = at
            nail(scene.l, X(o["x"] + (ux * math.cos(a) - uy * math.sin(a)) * k_),
                 o["y"] + (ux * math.sin(a) + uy * math.cos(a)) * k_)
    f = scene.light_field()
    back = np.clip(scene.l[..., :3] * f + scene.grain[..., None], 0, 1)
    back = np.clip(back * np.array([1.03, 1.0, 0.96], np.float32), 0, 1)
    save_jpg(out(scene.folder + "back.jpg"), back, quality=90)

    names, groups = [], {}
    for o in scene.objs:
        if o["name"] not in names:
            names.append(o["name"])
    for k, o in enumerate(scene.objs, 1):
        if o["group"]:
            groups.setdefault(o["group"], []).append(k)
    entries, pics = [], []
    for k, o in enumerate(scene.objs, 1):
        pic, dx, dy = render_object(o)
        px, py = int(round(o["x"] + dx)), int(round(o["y"] + dy))
        h, w = pic.shape[:2]
        img = "o%02d-%s" % (k, o["kind"])
        check_place(scene.n, img, px, py, w, h)
        bx = px + HX
        pic[..., :3] = np.clip(pic[..., :3] * f[py:py + h, bx:bx + w] + scene.grain[py:py + h, bx:bx + w, None], 0, 1)
        pic[..., :3] = np.clip(pic[..., :3] * np.array([1.03, 1.0, 0.96], np.float32), 0, 1)
        save_png(out(scene.folder + img + ".png"), pic)
        pics.append((pic, px, py))
        e = ['img = "%s"' % img, "dim = %d, %d, %d, %d" % (px, py, w, h)]
        if o["kind"] in HOLLOW:
            e.append("boxOnOver = 1")
        if o["swing"]:
            amp, (ux, uy), speed = o["swing"]
            # the pivot in units, turned like the picture, relative to the box centre
            a = math.radians(o["rot"])
            k_ = o["size"] / 100.0
            pvx = o["x"] + (ux * math.cos(a) - uy * math.sin(a)) * k_
            pvy = o["y"] + (ux * math.sin(a) + uy * math.cos(a)) * k_
            e.append("rotate = %g, %d, %d, %g" % (amp, round(pvx - (px + w // 2)), round(pvy - (py + h // 2)), speed))
        e.append("name = %d" % (names.index(o["name"]) + 1))
        if o["group"]:
            mates = [m for m in groups[o["group"]] if m != k]
            e.append("isConnected = " + ", ".join(str(v) for v in [len(mates)] + mates))
        if o["fixed"]:
            e.append("toFind = 1")
        elif o["possible"]:
            e.append("isPossible = 1")
        entries.append(e)
    for ln in scene.lights:
        save_png(out(scene.folder + ln["name"] + ".png"), ln["pic"])

    lines = ["HOLevel {", "\tdata {", '\t\tgfxPath = "%s"' % scene.folder, "\t\tmyNumber = %d" % scene.n,
             '\t\tback = "back.jpg"', "\t\thandle = %d, 0" % HX, "\t}", "\tobjects {", "\t\ti = %d" % len(entries)]
    for k, e in enumerate(entries, 1):
        lines.append("\t\tobj%d {" % k)
        lines += ["\t\t\t" + s for s in e]
        lines.append("\t\t}")
    lines += ["\t}", "\tlights {", "\t\ti = %d" % len(scene.lights)]
    for k, ln in enumerate(scene.lights, 1):
        lines += ["\t\tl%d {" % k, '\t\t\timg = "%s%s.png"' % (scene.folder, ln["name"]), "\t\t\thandle = 0, 0",
                  "\t\t\tposition = %d, %d" % (ln["x"], ln["y"]), "\t\t\tspeed = %g" % ln["speed"], "\t\t}"]
    lines += ["\t}", "}"]
    write_text(out("data/levels/ho-%02d.txt" % LEVEL_OF[scene.n]), "\n".join(lines) + "\n")
    for nm in names:
        if not nm or len(nm) > 14:
            raise SystemExit("scene %d: object name %r is empty or longer than 14 letters" % (scene.n, nm))
    write_text(out("txt/en/objectsNames-%d.txt" % scene.n), "\n".join(names) + "\n")
    if preview:
        write_preview(scene, back, pics, entries, preview)


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


def write_preview(scene, back, pics, entries, folder):
    """Full scene, and the scene after six finds, both as the 4:3 player sees
    them, plus the solution with every box outlined."""
    from PIL import Image, ImageDraw
    full = np.dstack([back, np.ones((H, W), np.float32)])
    six = full.copy()
    fixed_or_first = [k for k, e in enumerate(entries) if "toFind = 1" in e][:6]
    fixed_or_first += [k for k in range(len(entries)) if k not in fixed_or_first][: 6 - len(fixed_or_first)]
    for k, (pic, px, py) in enumerate(pics):
        sc.place(full, pic, px + HX, py)
        if k not in fixed_or_first:
            sc.place(six, pic, px + HX, py)
    for l_ in scene.lights:
        for img in (full, six):
            lp = l_["pic"]
            x, y = l_["x"] + HX, l_["y"]
            h, w = lp.shape[:2]
            x0, y0, x1, y1 = max(0, x), max(0, y), min(W, x + w), min(H, y + h)
            src = lp[y0 - y:y1 - y, x0 - x:x1 - x]
            img[y0:y1, x0:x1, :3] = np.clip(img[y0:y1, x0:x1, :3] + src[..., :3] * src[..., 3:4] * 0.75, 0, 1)
    os.makedirs(folder, exist_ok=True)
    to_image(full[..., :3]).save(os.path.join(folder, "scene%d-full.png" % scene.n))
    to_image(six[..., :3]).save(os.path.join(folder, "scene%d-six.png" % scene.n))
    sol = to_image(full[..., :3])
    d = ImageDraw.Draw(sol)
    for k, (pic, px, py) in enumerate(pics):
        h, w = pic.shape[:2]
        d.rectangle([px + HX, py, px + HX + w - 1, py + h - 1], outline=(255, 0, 255))
        d.text((px + HX + 2, py + 1), str(k + 1), fill=(255, 255, 0))
    d.rectangle([HX, 0, HX + 1023, 767], outline=(0, 255, 0))
    d.rectangle([HX + HINT[0], HINT[1], HX + HINT[2], HINT[3]], outline=(255, 0, 0))
    sol.save(os.path.join(folder, "scene%d-boxes.png" % scene.n))


# ---------------------------------------------------------------- furniture shared by the rooms


def X(x):
    """Logical x to picture x."""
    return x + HX


def poster(l, x, y, w, h, seed, title="WANTED", sub="$500", rot=0.0):
    """A paper notice nailed to the wall: title, a sketched face, a reward."""
    pad = 14
    Wc, Hc = w + 2 * pad, h + 2 * pad
    m = mask(Wc, Hc, R(pad, pad, w, h, 2))
    pap = paper(Wc, Hc, seed, PAPER, edge=0.35)
    pic = sc.painted_lit(pap, m, outline=1.2, shade=0.15, rim_w=0, shadow_r=4, shadow_d=(2, 3), shadow_a=0.45)
    ink = (0.23, 0.13, 0.07)
    t = text_mask(Wc, Hc, title, need_font(FONT_TITLE), int(w * 0.2), Wc / 2, pad + h * 0.14)
    pic = over(pic, layer(ink, t * 0.9))
    sk = ma.Sketch(Wc, Hc, 2)
    cx, cy = Wc / 2, pad + h * 0.5
    sk.fill([(cx + w * 0.16 * math.cos(a / 20 * 6.283), cy + h * 0.14 * math.sin(a / 20 * 6.283)) for a in range(20)],
            (0.55, 0.42, 0.3), 0.35)
    sk.line([(cx + w * 0.16 * math.cos(a / 20 * 6.283), cy + h * 0.14 * math.sin(a / 20 * 6.283)) for a in range(21)],
            1.2, ink, 0.8)
    sk.fill([(cx - w * 0.3, cy - h * 0.1), (cx + w * 0.3, cy - h * 0.1), (cx + w * 0.16, cy - h * 0.16),
             (cx + w * 0.1, cy - h * 0.26), (cx - w * 0.1, cy - h * 0.26), (cx - w * 0.16, cy - h * 0.16)], ink, 0.85)
    sk.line([(cx - w * 0.08, cy + h * 0.06), (cx, cy + h * 0.08), (cx + w * 0.08, cy + h * 0.06)], 1.4, ink, 0.8)
    sk.dot(cx - w * 0.06, cy - h * 0.02, 1.4, ink)
    sk.dot(cx + w * 0.06, cy - h * 0.02, 1.4, ink)
    sk.line([(cx - w * 0.25, cy + h * 0.28), (cx - w * 0.2, cy + h * 0.16), (cx + w * 0.2, cy + h * 0.16),
             (cx + w * 0.25, cy + h * 0.28)], 1.2, ink, 0.6)
    pic = over(pic, sk.layer())
    t = text_mask(Wc, Hc, sub, need_font(FONT_TEXT), int(w * 0.17), Wc / 2, pad + h * 0.87)
    pic = over(pic, layer(RUST_DARK, t * 0.9))
    for nx in (pad + 6, Wc - pad - 6):
        pic = over(pic, layer(STEEL_DARK, mask(Wc, Hc, circle(nx, pad + 6, 2.2))))
    if rot:
        pic = ma.rotated(pic, rot, Wc / 2, Hc / 2, Wc + 20, Hc + 20, Wc / 2 + 10, Hc / 2 + 10)
        x, y = x - 10, y - 10
    sc.place(l, pic, x - pad, y - pad)


def window(l, x0, y0, x1, y1, seed, view, curtains=(0.55, 0.16, 0.12), panes=(2, 2)):
    """A sash window: `view(w, h)` paints what is outside (rgb)."""
    w, h = x1 - x0, y1 - y0
    fr = 14
    gl = view(w - 2 * fr, h - 2 * fr)
    l[y0 + fr:y1 - fr, x0 + fr:x1 - fr, :3] = gl
    frame = np.zeros((h, w), np.float32)
    frame[:, :] = 1
    frame[fr:h - fr, fr:w - fr] = 0
    for k in range(1, panes[0]):
        xx = fr + (w - 2 * fr) * k // panes[0]
        frame[:, xx - 3:xx + 3] = 1
    for k in range(1, panes[1]):
        yy = fr + (h - 2 * fr) * k // panes[1]
        frame[yy - 3:yy + 3, :] = 1
    pad = 12
    fm = np.zeros((h + 2 * pad, w + 2 * pad), np.float32)
    fm[pad:pad + h, pad:pad + w] = frame
    col = wood(w + 2 * pad, h + 2 * pad, seed, mix(WOOD_LIGHT, CREAM, 0.2), WOOD, grey=WOOD_GREY)
    sc.place(l, sc.painted_lit(col, fm, outline=1.6, shade=0.35, shadow_a=0.5), x0 - pad, y0 - pad)
    # glass sheen
    sh = np.zeros((h, w), np.float32)
    yy, xx = np.mgrid[0:h, 0:w]
    sh[((xx + yy * 0.6) % 90 < 14)] = 1
    sh *= (1 - frame)
    sc.place(l, layer(WHITE, blur(sh, 2) * 0.12), x0, y0)
    # sill
    rect_at(l, x0 - 16, y1 - 4, x1 + 16, y1 + 12, woodf(mix(WOOD_LIGHT, CREAM, 0.15), WOOD), r=2)
    if curtains:
        for side in (0, 1):
            cw = int(w * 0.22)
            cx = x0 - 18 if side == 0 else x1 + 18 - cw

            def cur(ctx, cw=cw, side=side):
                if side == 0:
                    ctx.move_to(0, 0); ctx.line_to(cw, 0)
                    ctx.curve_to(cw * 0.5, h * 0.4, cw * 0.9, h * 0.7, cw * 0.6, h + 6)
                    ctx.line_to(0, h + 6)
                else:
                    ctx.move_to(cw, 0); ctx.line_to(0, 0)
                    ctx.curve_to(cw * 0.5, h * 0.4, cw * 0.1, h * 0.7, cw * 0.4, h + 6)
                    ctx.line_to(cw, h + 6)
                ctx.close_path()

            def fab(Wc, Hc, s):
                xx = np.arange(Wc, dtype=np.float32)[None, :]
                folds = 0.75 + 0.25 * np.sin(xx / 7.0 + s)
                return np.clip(np.asarray(curtains, np.float32) * folds[..., None] *
                               (0.9 + 0.2 * noise(Wc, Hc, 4, seed=s, octaves=2))[..., None], 0, 1)
            shape(l, cx, y0 - 20, cw, h + 6, cur, fab, shade=0.3, outline=1.5)
        rect_at(l, x0 - 30, y0 - 26, x1 + 30, y0 - 18, IRON[1], r=3, outline=1.5)


def town_view(w, h, seed=5):
    """Through the window: a bright street, false fronts across the way."""
    sky = sc.sky(w, h, [(0, SKY), (0.6, SKY_LIGHT), (1, CREAM)], seed=seed)
    l = layer(sky, np.ones((h, w), np.float32))
    rng = np.random.default_rng(seed)
    x = -10
    while x < w:
        bw = int(rng.uniform(60, 110))
        top = int(h * rng.uniform(0.25, 0.45))
        col = mix(rng.choice([0, 1, 2]) == 0 and RUST_LIGHT or SAND, CREAM, 0.35)
        rect_at(l, x, top, x + bw, h + 10, col, r=0, outline=1.2, shadow_a=0.2)
        for k in range(2):
            wx = x + 12 + k * (bw // 2)
            rect_at(l, wx, top + 20, wx + bw // 4, top + 44, mix(SKY_DEEP, INK, 0.5), r=0, outline=1)
        x += bw + int(rng.uniform(4, 20))
    l[int(h * 0.82):, :, :3] = field_colour(SAND_LIGHT, w, h - int(h * 0.82), seed, 0.1, 10)
    return sc.haze(l, 0.25, CREAM)[..., :3]


def prairie_view(w, h, seed=6):
    sky = sc.sky(w, h, [(0, SKY), (0.65, SKY_LIGHT), (1, CREAM)], seed=seed)
    l = layer(sky, np.ones((h, w), np.float32))
    top = sc.mesas(w, h, seed, h * 0.62, h * 0.2, 2)
    m = sc.profile_mask(w, h, top)
    l = over(l, layer(mix(RUST_LIGHT, SKY_LIGHT, 0.45), m))
    g = np.zeros((h, w), np.float32)
    g[int(h * 0.72):] = 1
    l = over(l, layer(mix(SAND, SAGE, 0.3), g))
    return l[..., :3]


def peg(l, x, y):
    rect_at(l, x - 6, y - 4, x + 20, y + 6, woodf(WOOD_LIGHT, WOOD_DARK), r=4, outline=1.4)
    l_ = l
    shape(l_, x + 12, y - 7, 14, 14, C(7, 7, 7), WOOD, outline=1.4)


def hook(l, x, y):
    shape(l, x - 6, y, 12, 20, lambda c: (Arc(6, 12, 5, -90, 200)(c)), IRON[1], outline=1.2)


def chair(l, x, y, s=1.0, seed=0):
    """A plain kitchen chair seen from the front; (x, y) = seat's front-left."""
    wd = woodf(mix(WOOD_LIGHT, WOOD, 0.4), WOOD_DARK, vertical=True)
    sw, bh = 86 * s, 120 * s
    for lx in (6, sw - 16):
        rect_at(l, x + lx, y - bh, x + lx + 10 * s, y, wd, r=3)
    for k in range(3):
        rect_at(l, x + 4, y - bh + 14 + k * 26 * s, x + sw - 4, y - bh + 26 + k * 26 * s, woodf(), r=3)
    for lx in (4, sw - 16):
        rect_at(l, x + lx, y + 8, x + lx + 11 * s, y + 120 * s, wd, r=3)
    rect_at(l, x + 10, y + 70 * s, x + sw - 10, y + 78 * s, woodf(), r=2)
    rect_at(l, x - 4, y - 6, x + sw + 4, y + 12, woodf(mix(WOOD_LIGHT, SAND, 0.3), WOOD), r=4)


def shelf(l, x0, x1, y, seed, depth=14, brackets=True):
    """A wall shelf: its top surface is at y (things stand on y)."""
    if brackets:
        for bx in (x0 + 20, x1 - 34):
            shape(l, bx, y + depth - 2, 14, 40, P((0, 0), (14, 0), (14, 6), (3, 40), (0, 40)), IRON[1], outline=1.4)
    soft_shadow(l, R(x0 + 4, y + depth, x1 - x0, 10, 2), 6, 0.5)
    rect_at(l, x0, y - 6, x1, y + depth, woodf(mix(WOOD_LIGHT, SAND, 0.25), WOOD_DARK), r=2)
    # the top face, lighter: things stand on it
    l[y - 5:y + 1, x0 + 2:x1 - 2, :3] = np.clip(l[y - 5:y + 1, x0 + 2:x1 - 2, :3] * 1.15, 0, 1)


def book_row(l, x, y, n, seed, h0=44):
    """Standing books on a shelf; bottoms on y."""
    rng = np.random.default_rng(seed)
    cols = [(0.5, 0.16, 0.12), (0.18, 0.26, 0.4), (0.3, 0.36, 0.2), (0.45, 0.3, 0.15), (0.28, 0.16, 0.3)]
    for k in range(n):
        bw = int(rng.uniform(12, 20))
        bh = int(h0 * rng.uniform(0.75, 1.0))
        c = cols[int(rng.integers(0, len(cols)))]
        rect_at(l, x, y - bh, x + bw, y, c, r=2, outline=1.2, shadow_a=0.3)
        l[y - bh + 6:y - bh + 8, x + 2:x + bw - 2, :3] = BRASS
        l[y - 10:y - 8, x + 2:x + bw - 2, :3] = BRASS
        x += bw + 1
    return x


def jar(l, x, y, h, colour=(0.5, 0.58, 0.5), seed=0):
    """A stoneware jar standing on y."""
    w = h * 0.7
    shape(l, x, y - h, w, h, Bz((w * 0.25, 0), ((w * 0.1, h * 0.2), (0, h * 0.4), (0, h * 0.6)),
                                 ((0, h), (w, h), (w, h * 0.6)), ((w, h * 0.4), (w * 0.9, h * 0.2), (w * 0.75, 0))),
          colour, outline=1.5, shade=0.5)
    rect_at(l, x + w * 0.22, y - h - 5, x + w * 0.78, y - h + 3, mix(colour, INK, 0.3), r=2, outline=1.2)


def desk(l, x0, x1, top, bottom, seed, colour=(0.5, 0.32, 0.18)):
    """A heavy desk seen from the front: a top you can lay things on (its
    face from top-14 to top+4), a front with drawers, a kick board."""
    light, dark = lighter(colour, 0.15), darker(colour, 0.45)
    soft_shadow(l, R(x0 + 10, bottom - 6, x1 - x0, 16, 6), 10, 0.6)
    rect_at(l, x0 + 8, top + 8, x1 - 8, bottom, woodf(colour, dark), r=2, outline=2)
    # two pedestals of drawers and a kneehole
    mid0, mid1 = x0 + (x1 - x0) * 0.36, x1 - (x1 - x0) * 0.36
    rect_at(l, int(mid0), top + 30, int(mid1), bottom, (0.14, 0.08, 0.04), r=0, outline=1.5, shadow_a=0)
    darken_rect(l, int(mid0), top + 30, int(mid1), bottom, 0.3)
    for (a, b) in ((x0 + 18, int(mid0) - 10), (int(mid1) + 10, x1 - 18)):
        n = 3
        for k in range(n):
            ya = top + 30 + k * (bottom - top - 40) // n
            yb = ya + (bottom - top - 40) // n - 8
            rect_at(l, a, ya, b, yb, woodf(light, colour), r=3, outline=1.5, shadow_a=0.3)
            kx = (a + b) // 2
            shape(l, kx - 9, (ya + yb) // 2 - 3, 18, 7, R(0, 0, 18, 7, 3), BRASS, outline=1.2)
    rect_at(l, int(mid0) + 6, top + 22, int(mid1) - 6, top + 36, woodf(light, colour), r=2, outline=1.5)
    # top slab: a lit upper face and a front edge
    rect_at(l, x0 - 10, top - 14, x1 + 10, top + 12, woodf(lighter(colour, 0.25), colour), r=3, outline=2)
    l[top - 12:top + 2, x0 - 8:x1 + 8, :3] = np.clip(l[top - 12:top + 2, x0 - 8:x1 + 8, :3] * 1.12, 0, 1)
    l[top + 2:top + 4, x0 - 8:x1 + 8, :3] *= 0.6


def darken_rect(l, x0, y0, x1, y1, t):
    l[y0:y1, x0:x1, :3] *= (1 - t)


def jail(l, x0, x1, y0, y1, seed):
    """A cell in the corner: stone behind, a cot, iron bars in front."""
    stone_wall(l, x0, y0, x1, y1, seed, base=(0.5, 0.45, 0.4))
    darken_rect(l, x0, y0, x1, y1, 0.35)
    # the cot
    rect_at(l, x0 + 30, y1 - 120, x1 - 40, y1 - 96, woodf(WOOD, WOOD_DARK), r=2)
    shape(l, x0 + 34, y1 - 140, x1 - x0 - 80, 26, R(0, 0, x1 - x0 - 80, 26, 10), (0.42, 0.36, 0.5), shade=0.4)
    for lx in (x0 + 34, x1 - 56):
        rect_at(l, lx, y1 - 96, lx + 10, y1 - 30, woodf(WOOD, WOOD_DARK), r=2)
    floor_strip = np.s_[y1 - 30:y1, x0:x1]
    l[floor_strip][..., :3] = field_colour((0.3, 0.25, 0.2), x1 - x0, 30, seed, 0.2, 6)
    # bars
    bars = np.zeros((H, W), np.float32)
    for bx in range(x0 + 14, x1, 30):
        bars[y0:y1 + 8, bx:bx + 8] = 1
    for by in (y0 + 40, y1 - 60):
        bars[by:by + 12, x0:x1 + 6] = 1
    b = bars[y0 - 12:y1 + 20, x0 - 12:x1 + 18]
    col = np.transpose(metal(b.shape[0], b.shape[1], seed, STEEL_LIGHT, STEEL, STEEL_DARK, angle=90), (0, 1, 2))
    xx = np.arange(b.shape[1], dtype=np.float32)
    col = np.clip(field_colour(mix(STEEL_DARK, STEEL, 0.6), b.shape[1], b.shape[0], seed, 0.25, 3), 0, 1)
    sc.place(l, sc.painted_lit(col, b, outline=1.6, shade=0.8, bevel_r=3, rim_w=1.2, rim_a=0.5,
                               shadow_r=5, shadow_d=(6, 4), shadow_a=0.6), x0 - 12, y0 - 12)
    # lock plate on the door
    rect_at(l, x1 - 70, y1 - 250, x1 - 38, y1 - 200, IRON[1], r=3, outline=1.5)
    shape(l, x1 - 58, y1 - 232, 8, 14, U(C(4, 4, 4), R(2, 4, 4, 10)), INK, outline=0, shadow_a=0)


def pot_stove(l, cx, top, bottom, door_y, seed):
    """A pot-bellied stove with its fire door open on glowing coals."""
    iron = mix(STEEL_DARK, INK, 0.35)
    col = lambda w, h, s: np.clip(field_colour(iron, w, h, s, 0.3, 4) * 1.1, 0, 1)
    # chimney pipe up to the ceiling, off to the back right
    rect_at(l, cx + 22, -20, cx + 46, top + 10, col, r=0, shade=0.8, bevel_r=4)
    for y in (120, 260, 380):
        rect_at(l, cx + 19, y, cx + 49, y + 8, col, r=2)
    # legs
    for lx in (cx - 52, cx + 36):
        rect_at(l, lx, bottom - 40, lx + 16, bottom, col, r=3)
    # base ring, belly, collar, top plate
    rect_at(l, cx - 60, bottom - 58, cx + 60, bottom - 36, col, r=6, shade=0.8)
    by = (top + 40 + bottom - 50) // 2
    ry = (bottom - 50 - top - 40) // 2
    shape(l, cx - 68, top + 40, 136, 2 * ry, E(68, ry, 68, ry), col, shade=0.9, bevel_r=16, rim_a=0.35)
    rect_at(l, cx - 46, top + 16, cx + 46, top + 46, col, r=6, shade=0.8)
    rect_at(l, cx - 60, top, cx + 60, top + 18, col, r=4, shade=0.8)
    for y in (top + 56, bottom - 74):
        shape(l, cx - 62, y, 124, 8, R(0, 0, 124, 8, 4), mix(BRASS_DARK, IRON[1], 0.5), outline=1.2, shade=0.6)
    # the open door: a dark mouth with coals, the door swung to the right
    shape(l, cx - 34, door_y - 24, 68, 46, E(34, 23, 34, 23), (0.1, 0.05, 0.03), shade=0.2, outline=2.5)
    yy, xx = np.mgrid[0:40, 0:60].astype(np.float32)
    d = np.hypot((xx - 30) / 28, (yy - 20) / 19)
    inside = np.clip((1 - d) * 6, 0, 1)
    lumps = noise(60, 40, 5, seed=seed, octaves=2)
    heat = np.clip(lumps * 1.3 - (yy / 40) * 0.3, 0, 1)
    coal = ramp(heat, [(0, (0.25, 0.05, 0.02)), (0.45, (0.85, 0.25, 0.05)), (0.75, (1, 0.6, 0.15)), (1, (1, 0.92, 0.6))])
    cl = layer(coal, inside * smoothstep(0.1, 0.3, yy / 40 + 0.1))
    sc.place(l, cl, cx - 30, door_y - 18)
    dpath = P((0, 0), (26, -8), (26, 50), (0, 42))
    shape(l, cx + 34, door_y - 22, 28, 52, dpath, col, outline=1.8, shade=0.7)
    shape(l, cx + 48, door_y + 2, 10, 6, R(0, 0, 10, 6, 3), BRASS, outline=1)


def wall_clock(l, x, y, seed):
    """A pendulum clock: case, dial, the pendulum behind glass."""
    rect_at(l, x, y, x + 62, y + 150, woodf((0.5, 0.28, 0.14), (0.22, 0.1, 0.04), vertical=True), r=6)
    shape(l, x + 8, y + 8, 46, 46, C(23, 23, 23), CREAM, outline=1.8, shade=0.2)
    for k in range(12):
        a = k * math.pi / 6
        px, py = x + 31 + 19 * math.cos(a), y + 31 + 19 * math.sin(a)
        l[int(py) - 1:int(py) + 1, int(px) - 1:int(px) + 1, :3] = INK
    sk = ma.Sketch(62, 60, 3)
    sk.line([(31, 31), (31, 18)], 2, INK)
    sk.line([(31, 31), (40, 36)], 2, INK)
    sc.place(l, sk.layer(), x, y)
    rect_at(l, x + 12, y + 64, x + 50, y + 140, (0.2, 0.12, 0.06), r=3, outline=1.4)
    l[y + 66:y + 122, x + 30:x + 32, :3] = BRASS_DARK
    shape(l, x + 22, y + 112, 18, 18, C(9, 9, 9), BRASS, outline=1.2, shade=0.6)


def bucket(l, x, y, h, seed):
    """A wooden bucket standing on y."""
    w = h * 0.9
    shape(l, x, y - h, w, h, P((0, 0), (w, 0), (w * 0.88, h), (w * 0.12, h)),
          woodf(WOOD_LIGHT, WOOD_DARK, vertical=True, rings=8), outline=1.6)
    for t in (0.2, 0.8):
        rect_at(l, int(x + w * 0.02 * (1 + t * 5)), int(y - h + h * t - 3), int(x + w - w * 0.02 * (1 + t * 5)),
                int(y - h + h * t + 3), IRON[1], r=1, outline=1)
    shape(l, x, y - h - 24, w, 30, Arc(w / 2, 28, w / 2 - 2, 180, 360), IRON[1], outline=1.2)


def rug(l, x0, x1, y0, y1, seed, colours=(RUST, CREAM, (0.2, 0.16, 0.14))):
    """A woven rug in perspective on the floor, zig-zag bands."""
    w, h = x1 - x0, y1 - y0
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    t = yy / h
    inset = (1 - t) * w * 0.08
    inside = (xx > inset) & (xx < w - inset)
    u = (xx - inset) / np.maximum(w - 2 * inset, 1)
    band = np.floor(t * 7)
    zig = np.abs(((u * 14) % 2) - 1)
    c = np.zeros((h, w, 3), np.float32)
    c[:] = colours[0]
    m1 = (band % 2 == 1) & (np.abs(t * 7 - band - 0.5) < 0.2 + 0.25 * zig)
    c[m1] = colours[1]
    c[(band == 3) & (np.abs(t * 7 - band - 0.5) < 0.3 * zig)] = colours[2]
    c *= (0.85 + 0.25 * noise(w, h, 2, seed=seed, octaves=2))[..., None]
    m = inside.astype(np.float32)
    sc.place(l, sc.painted_lit(c, np.pad(m, 8), outline=1.2, shade=0.1, rim_w=0, shadow_a=0.3)[8:-8, 8:-8] if False
             else layer(c, m), x0, y0)


# ---------------------------------------------------------------- scene 1: the sheriff's office

COAL = (853, 598, 20, 9)        # logical centre and half sizes of the glowing coal bed


def paint_office(s):
    l = s.l
    plank_wall(l, 0, 0, W, 440, 11, mix(WOOD_LIGHT, SAND, 0.3), mix(WOOD, WOOD_DARK, 0.3), board=38)
    plank_wall(l, 0, 440, W, 566, 12, mix(WOOD, WOOD_LIGHT, 0.3), darker(WOOD_DARK, 0.15), board=44, vertical=True)
    floor_boards(l, 566, 13, mix(WOOD_LIGHT, SAND_DARK, 0.35), WOOD_DARK)
    darken_band(l, 566, 610, 0.45, 0.0)
    darken_band(l, 0, 130, 0.35, 0.0)
    rect_at(l, -10, 430, W + 10, 446, woodf(), r=2)
    rect_at(l, -10, 552, W + 10, 568, woodf(WOOD, WOOD_DARK), r=2)
    # ceiling beam with the lantern's hook
    soft_shadow(l, R(-10, 112, W + 20, 14, 0), 8, 0.55)
    rect_at(l, -10, 76, W + 10, 112, woodf(mix(WOOD, WOOD_DARK, 0.3), WOOD_DARK, rings=3), r=2, outline=2.2)
    hook(l, X(860), 108)
    # the cell
    jail(l, 14, 330, 122, 596, 21)
    # pegs with nothing on them too, so an empty peg looks natural
    for px in (X(179), X(239), X(299) - 6):
        peg(l, px - 10, 206)
    poster(l, X(300) + 10, 160, 92, 124, 31, "WANTED", "$500", rot=-3)
    poster(l, X(420), 150, 100, 132, 32, "WANTED", "$1000", rot=2)
    poster(l, X(540), 176, 84, 100, 33, "REWARD", "$200", rot=-1)
    wall_clock(l, X(636) + 2, 140, 34)
    # shelf on the right with a few things that stay
    shelf(l, X(650), X(830), 300, 35)
    book_row(l, X(655), 300, 3, 36)
    jar(l, X(730) - 4, 300, 34, seed=37)
    # window onto the street, with sill
    window(l, X(912), 136, X(1120), 352, 38, town_view)
    # desk, chair, rug, the stove
    chair(l, X(160) + 12, 526, 1.0, 41)
    desk(l, X(262), X(730), 466, 650, 42)
    shape(l, X(470), 446, 64, 14, R(0, 0, 64, 14, 2), PAPER, outline=1.2, shade=0.1)
    shape(l, X(476), 440, 58, 12, R(0, 0, 58, 12, 2), lighter(PAPER, 0.2), outline=1.2, shade=0.1)
    bucket(l, X(930) + 20, 630, 46, 43)
    rug(l, X(250), X(760), 672, 768, 44)
    pot_stove(l, X(853), 450, 680, 598, 45)
    s.ambient = 0.8
    s.glows = [(X(853), 598, 230, 0.55, (1.0, 0.55, 0.2)), (X(1010), 240, 420, 0.35, (1.0, 0.95, 0.8)),
               (X(500), 430, 520, 0.15, (1.0, 0.85, 0.6))]
    s.light("light-stove", 853 - 120, 598 - 90, glow_picture(240, 180, (1.0, 0.55, 0.2), 0.5, 0.3), 0.02)
    s.light("light-window", 560, 140, glow_picture(560, 520, (1.0, 0.92, 0.7), 0.22, beam=(350, 550, -330)), 0.004)

    # findable objects; desk top face is y 452..466, shelf top y 300, floor 566..660
    s.obj("quill", 292, 452, 52, -10, "Quill")
    s.obj("revolver", 352, 440, 80, 4, "Revolver", fixed=True)
    s.obj("watch", 440, 449, 34, 0, "Pocket watch")
    s.obj("pipe", 505, 455, 46, 4, "Pipe")
    s.obj("badge", 568, 452, 36, 8, "Sheriff's star", fixed=True)
    s.obj("mug", 622, 446, 42, 0, "Tin mug")
    s.obj("keyring", 676, 452, 46, 0, "Key ring", fixed=True)
    s.obj("inkwell", 712, 448, 26, 0, "Inkwell")
    s.obj("bullets", 400, 458, 28, 80, "Bullets", group="bullets")
    s.obj("bullets", 738, 646, 26, -70, "Bullets", group="bullets")
    s.obj("greenbottle", 700, 269, 62, 0, "Whiskey bottle")
    s.obj("book", 775, 289, 44, -8, "Book")
    s.obj("candle", 812, 276, 48, 0, "Candle", lit=False)
    s.obj("harmonica", 962, 348, 46, -6, "Harmonica")
    s.obj("apple", 1004, 338, 24, 0, "Apple")
    s.obj("hat", 181, 222, 84, -6, "Hat")
    s.obj("lasso", 239, 246, 62, 0, "Lasso")
    s.obj("horseshoe", 530, 128, 38, 0, "Horseshoe", group="shoe", nail=(0, -26))
    s.obj("horseshoe", 96, 636, 40, 24, "Horseshoe", group="shoe")
    s.obj("lantern", 860, 152, 56, 0, "Lantern", swing=(5, (0, -48), 0.012))
    s.obj("cuffs", 46, 356, 48, 0, "Handcuffs")
    s.obj("cards", 205, 516, 36, 8, "Playing cards")
    s.obj("boot", 196, 616, 62, 0, "Boot")
    s.obj("spur", 300, 630, 40, 10, "Spur")
    s.obj("coffeepot", 824, 430, 48, 0, "Coffee pot")
    s.obj("coins", 924, 612, 34, 0, "Coins")
    s.obj("letter", 600, 330, 40, -8, "Letter", nail=(0, -26))
    s.obj("dice", 106, 534, 30, 0, "Dice")


def coal_dims():
    cx, cy, rx, ry = COAL
    pts = []
    for k in range(16):
        a = 2 * math.pi * k / 16 * 3.0
        r = 0.3 + 0.65 * ((k * 7) % 16) / 16
        pts.append((int(round(cx + rx * r * math.cos(a))), int(round(cy + ry * r * math.sin(a)))))
    lines = ["points {", "\ti = %d" % len(pts)] + ["\td%d = %d, %d" % (k, x, y) for k, (x, y) in enumerate(pts, 1)]
    write_text(out("data/coalDims.txt"), "\n".join(lines + ["}"]) + "\n")


# ---------------------------------------------------------------- more furniture


def table(l, x0, x1, top, bottom, seed, colour=(0.52, 0.36, 0.22), legs=2):
    """A plain table: top slab (its face from top-12 to top+2), apron, legs."""
    dark = darker(colour, 0.45)
    soft_shadow(l, R(x0 + 10, bottom - 8, x1 - x0, 14, 6), 9, 0.55)
    xs = [x0 + 10, x1 - 28] if legs == 2 else [x0 + 10, x0 + (x1 - x0) // 3, x1 - (x1 - x0) // 3 - 18, x1 - 28]
    for lx in xs:
        rect_at(l, lx, top + 8, lx + 18, bottom, woodf(colour, dark, vertical=True), r=2)
    rect_at(l, x0 + 4, top + 4, x1 - 4, top + 30, woodf(colour, dark), r=2)
    rect_at(l, x0 - 8, top - 12, x1 + 8, top + 10, woodf(lighter(colour, 0.25), colour), r=3, outline=2)
    l[top - 10:top + 1, x0 - 6:x1 + 6, :3] = np.clip(l[top - 10:top + 1, x0 - 6:x1 + 6, :3] * 1.12, 0, 1)
    l[top + 1:top + 3, x0 - 6:x1 + 6, :3] *= 0.6


def trunk(l, x0, y_bottom, w, h, seed, colour=(0.45, 0.22, 0.12), lid=True):
    """A travelling trunk with iron corners and straps; its lid is at y_bottom - h."""
    y0 = y_bottom - h
    soft_shadow(l, R(x0 + 8, y_bottom - 6, w, 12, 4), 7, 0.55)
    rect_at(l, x0, y0, x0 + w, y_bottom, woodf(colour, darker(colour, 0.5)), r=4, outline=2)
    if lid:
        rect_at(l, x0 - 3, y0 - 4, x0 + w + 3, y0 + h * 0.3, woodf(lighter(colour, 0.15), darker(colour, 0.4)), r=6)
    for fx in (0.22, 0.78):
        bx = int(x0 + w * fx)
        rect_at(l, bx - 6, y0 - 4, bx + 6, y_bottom, (0.3, 0.2, 0.12), r=1, outline=1.2, shadow_a=0.2)
    for cx, cy in ((x0, y0), (x0 + w - 16, y0), (x0, y_bottom - 16), (x0 + w - 16, y_bottom - 16)):
        rect_at(l, cx, cy, cx + 16, cy + 16, IRON[1], r=2, outline=1.2, shadow_a=0.2)
    rect_at(l, x0 + w // 2 - 9, int(y0 + h * 0.3) - 4, x0 + w // 2 + 9, int(y0 + h * 0.3) + 14, BRASS, r=2,
            outline=1.2)


def sack(l, x, y_bottom, w, h, seed, colour=(0.72, 0.62, 0.44), label=None):
    """A tied sack of grain or mail standing on y_bottom."""
    path = Bz((w * 0.3, 0), ((w * 0.05, h * 0.3), (-w * 0.02, h * 0.8), (w * 0.1, h)),
              ((w * 0.4, h * 1.04), (w * 0.7, h * 1.04), (w * 0.92, h)), ((w * 1.02, h * 0.8), (w * 0.95, h * 0.3), (w * 0.7, 0)))

    def burlap(Wc, Hc, sd):
        yy, xx = np.mgrid[0:Hc, 0:Wc]
        weave = 0.9 + 0.1 * ((xx % 4 < 2) ^ (yy % 4 < 2))
        return np.clip(field_colour(colour, Wc, Hc, sd, 0.25, 10) * weave[..., None], 0, 1)
    shape(l, x, y_bottom - h, w, h, path, burlap, shade=0.55, outline=1.8)
    rect_at(l, int(x + w * 0.3), y_bottom - h - 14, int(x + w * 0.7), y_bottom - h + 4, mix(colour, INK, 0.2), r=5,
            outline=1.5)
    l_ = l
    if label:
        m = text_mask(W, H, label, need_font(FONT_TITLE), int(w * 0.22), x + w / 2, y_bottom - h * 0.45)
        sc.place(l_, layer(mix(SKY_DEEP, INK, 0.4), m * 0.7), 0, 0)


def rock_field(w, h, seed, light=(0.62, 0.52, 0.42), dark=(0.22, 0.17, 0.13), scale=60):
    """Rough rock: big lumps lit from the top-left with cracks between."""
    n = noise(w, h, scale=scale, seed=seed, octaves=5)
    gy, gx = np.gradient(blur(n, 3, edge=True))
    lit = np.clip(0.5 - (gx * 0.55 + gy * 0.8) * 60, 0, 1)
    crack = smoothstep(0.0, 0.04, np.abs(noise(w, h, scale=scale * 0.8, seed=seed + 1, octaves=3) - 0.5))
    t = np.clip(0.25 + 0.55 * lit + 0.25 * (n - 0.5), 0, 1) * (0.55 + 0.45 * crack)
    return ramp(t, [(0, darker(dark, 0.3)), (0.4, dark), (1, light)])


def cobweb(l, x, y, r, corner="tl", alpha=0.45):
    """A dusty web in a corner."""
    sk = ma.Sketch(W, H, 1)
    sx = 1 if corner[1] == "l" else -1
    sy = 1 if corner[0] == "t" else -1
    spokes = [math.radians(a) for a in (5, 25, 45, 65, 85)]
    for a in spokes:
        sk.line([(x, y), (x + sx * r * math.cos(a), y + sy * r * math.sin(a))], 1.0, CREAM, alpha)
    for k in range(1, 6):
        rr = r * k / 6
        pts = []
        for a in spokes:
            sag = 0.9 if a not in (spokes[0], spokes[-1]) else 1.0
            pts.append((x + sx * rr * sag * math.cos(a), y + sy * rr * sag * math.sin(a)))
        sk.line(pts, 0.8, CREAM, alpha * 0.8, smooth=True)
    sc.place(l, sk.layer(), 0, 0)


def oil_lamp(l, cx, base_y, flame_y, lit=True):
    """A table oil lamp: a brass foot, a glass font, a chimney around the flame."""
    shape(l, cx - 22, base_y - 10, 44, 10, R(0, 0, 44, 10, 4), BRASS, outline=1.5, shade=0.6)
    shape(l, cx - 6, base_y - 22, 12, 14, R(0, 0, 12, 14, 2), BRASS, outline=1.4, shade=0.6)
    shape(l, cx - 20, base_y - 44, 40, 24, E(20, 12, 20, 12), (0.55, 0.62, 0.55), outline=1.5, shade=0.5)
    shape(l, cx - 12, base_y - 52, 24, 10, R(0, 0, 24, 10, 2), BRASS, outline=1.4, shade=0.6)
    top = flame_y - 28
    ch = Bz((cx - 8 - (cx - 16), base_y - 52 - top), ((-4, 30), (-14, 26), (-14, 18)),
            ((-14, 8), (-6, 6), (-6, 0)), ((6, 0), (6, 0), (6, 0)))
    w, h = 32, base_y - 52 - top
    path = P((8, h), (0, h * 0.7), (2, h * 0.35), (10, 0), (22, 0), (30, h * 0.35), (32, h * 0.7), (24, h))
    if lit:
        glowl = layer((1.0, 0.8, 0.45), blur(mask(W, H, E(cx, flame_y, 30, 36)), 14) * 0.7)
        sc.place(l, glowl, 0, 0)
    glass = empty(W, H)
    shape(glass, cx - 16, top, w, h, path, (1.0, 0.95, 0.8) if lit else (0.75, 0.8, 0.78), outline=1.2, shade=0.2,
          shadow_a=0)
    glass[..., 3] *= 0.55
    l[:] = over(l, glass)
    if lit:
        fl = layer((1.0, 0.75, 0.3), blur(mask(W, H, E(cx, flame_y, 5, 11)), 1.5))
        sc.place(l, fl, 0, 0)
        sc.place(l, layer((1.0, 0.98, 0.85), blur(mask(W, H, E(cx, flame_y + 2, 2.5, 6)), 1)), 0, 0)


def hanging_lamp(l, cx, top_y, flame_y, lit=True):
    """A lamp hung from a chain: a tin shade above a glass chimney."""
    sk = ma.Sketch(W, H, 1)
    for yy in range(int(top_y), int(flame_y - 34), 8):
        sk.ring(cx, yy + 4, 3.2, 1.6, INK, 0.9)
    sc.place(l, sk.layer(), 0, 0)
    if lit:
        sc.place(l, layer((1.0, 0.8, 0.45), blur(mask(W, H, E(cx, flame_y + 6, 40, 34)), 16) * 0.7), 0, 0)
    shape(l, cx - 38, flame_y - 36, 76, 22, P((26, 0), (50, 0), (76, 22), (0, 22)), IRON[1], outline=1.8, shade=0.7)
    shape(l, cx - 12, flame_y - 14, 24, 34, R(0, 0, 24, 34, 8), (0.95, 0.9, 0.72) if lit else (0.7, 0.74, 0.72),
          outline=1.3, shade=0.2, shadow_a=0.1)
    shape(l, cx - 16, flame_y + 18, 32, 14, R(0, 0, 32, 14, 5), BRASS, outline=1.4, shade=0.6)
    if lit:
        sc.place(l, layer((1.0, 0.75, 0.3), blur(mask(W, H, E(cx, flame_y, 4, 9)), 1.5)), 0, 0)
        sc.place(l, layer((1.0, 0.98, 0.85), blur(mask(W, H, E(cx, flame_y + 2, 2, 5)), 1)), 0, 0)


def fireplace(l, x0, x1, mantel_y, floor_y, seed, lit=False):
    """A fieldstone fireplace up to the ceiling: mantel shelf at mantel_y."""
    w = x1 - x0
    c = rock_field(w + 24, H + 24, seed, light=(0.7, 0.64, 0.56), dark=(0.34, 0.3, 0.26), scale=26)
    stones = sc.bricks(w + 24, H + 24, seed, (0.62, 0.56, 0.5), mortar=(0.3, 0.26, 0.22), bw=46, bh=30, vary=0.35)
    m = np.zeros((H + 24, w + 24), np.float32)
    m[12:floor_y + 12, 12:w + 12] = 1
    sc.place(l, sc.painted_lit(np.clip(stones * 0.6 + c * 0.5, 0, 1), m, outline=2, shade=0.4, shadow_a=0.5), x0 - 12, -12)
    ox0, ox1 = x0 + w * 0.18, x1 - w * 0.18
    oy = mantel_y + 70
    ww, hh = ox1 - ox0, floor_y - oy
    arch = Bz((0, hh), ((0, 30), (0, 0), (ww / 2, 0)), ((ww, 0), (ww, 30), (ww, hh)))
    shape(l, ox0, oy, ww, hh, arch, (0.07, 0.05, 0.04), outline=2.5, shade=0.1, shadow_a=0)
    # ashes and a half-burned log
    sc.place(l, layer((0.5, 0.48, 0.45), blur(mask(W, H, E((ox0 + ox1) / 2, floor_y - 6, (ox1 - ox0) * 0.35, 8)), 3)), 0, 0)
    shape(l, (ox0 + ox1) / 2 - 50, floor_y - 26, 100, 18, R(0, 0, 100, 18, 9), (0.16, 0.12, 0.1), outline=1.5)
    rect_at(l, x0 - 22, mantel_y - 12, x1 + 22, mantel_y + 16, woodf(mix(WOOD, WOOD_LIGHT, 0.3), WOOD_DARK), r=3,
            outline=2.2)
    l[mantel_y - 10:mantel_y + 1, x0 - 20:x1 + 20, :3] = np.clip(l[mantel_y - 10:mantel_y + 1, x0 - 20:x1 + 20, :3] * 1.12, 0, 1)


def boarded_window(l, x0, y0, x1, y1, seed, view):
    window(l, x0, y0, x1, y1, seed, view, curtains=None)
    for (a, b, c, d) in ((x0 - 12, y0 + 40, x1 + 12, y0 + 70), (x0 - 10, y1 - 80, x1 + 14, y1 - 52)):
        ang = math.atan2(d - b, c - a)
        rect_at(l, a, b, c, b + 24, woodf(WOOD_GREY, WOOD_DARK, grey=WOOD_GREY, weather=0.6), r=1, outline=1.8)
        for nx in (a + 12, c - 16):
            l[b + 10:b + 14, nx:nx + 4, :3] = STEEL_DARK


# ---------------------------------------------------------------- scene 2: the abandoned homestead


def paint_homestead(s):
    l = s.l
    log_wall(l, 0, 0, W, 566, 201, light=(0.6, 0.47, 0.34), dark=(0.3, 0.21, 0.14), log_h=42)
    floor_boards(l, 566, 202, mix(WOOD_GREY, WOOD_LIGHT, 0.3), mix(WOOD_DARK, WOOD_GREY, 0.2), board=64)
    darken_band(l, 566, 620, 0.5, 0.0)
    darken_band(l, 0, 140, 0.45, 0.0)
    soft_shadow(l, R(-10, 92, W + 20, 12, 0), 8, 0.5)
    rect_at(l, -10, 58, W + 10, 92, woodf((0.5, 0.38, 0.26), (0.24, 0.16, 0.1)), r=2, outline=2.2)
    fireplace(l, 70, 390, 256, 566, 203)
    boarded_window(l, X(352), 150, X(552), 330, 204, prairie_view)
    for px in (X(640), X(720)):
        peg(l, px - 10, 196)
    # the nightstand with the lamp that someone lit not long ago
    table(l, X(790), X(924), 480, 648, 205, colour=(0.46, 0.3, 0.18))
    oil_lamp(l, X(856), 476, 408)
    table(l, X(370), X(708), 484, 652, 206, colour=(0.5, 0.37, 0.25))
    # a stool knocked over, a barrel, a crate
    shape(l, X(250), 600, 80, 24, R(0, 0, 80, 24, 6), woodf(WOOD, WOOD_DARK), outline=2)
    for k, (a, b) in enumerate(((X(258), 566), (X(300), 560))):
        rect_at(l, a, b, a + 12, b + 40, woodf(WOOD, WOOD_DARK, vertical=True), r=2)
    bar, p_ = sc.barrel(120, 207)
    sc.place(l, bar, X(744) - p_, 530 - p_)
    shelf(l, X(950), X(1160), 262, 208)
    jar(l, X(1030), 262, 36, (0.62, 0.52, 0.4), 209)
    jar(l, X(1070), 262, 28, (0.5, 0.56, 0.5), 210)
    book_row(l, X(1100), 262, 3, 211)
    sk = ma.Sketch(W, H, 1)
    sk.line([(X(940), 96), (X(942), 170), (X(938), 250)], 5, (0.72, 0.6, 0.4), 1.0, smooth=True)
    sc.place(l, sk.layer(), 0, 0)
    cobweb(l, 0, 94, 120, "tl")
    cobweb(l, W, 94, 140, "tr")
    cobweb(l, X(372), 496, 50, "tl", 0.3)
    # dust over everything: the place has stood empty
    l[..., :3] = l[..., :3] * 0.9 + np.asarray((0.55, 0.5, 0.45), np.float32) * 0.1
    s.ambient = 0.62
    s.glows = [(X(856), 408, 260, 0.75, (1.0, 0.7, 0.35)), (X(452), 300, 380, 0.45, (0.95, 0.95, 0.9)),
               (X(200), 420, 420, 0.12, (1.0, 0.85, 0.6))]
    s.light("light-lamp", 856 - 110, 408 - 110, glow_picture(220, 220, (1.0, 0.7, 0.35), 0.55, 0.35), 0.015)
    s.light("light-window", 330, 160, glow_picture(520, 500, (1.0, 0.95, 0.8), 0.28, beam=(20, 200, 260)), 0.005)

    s.obj("candle", 20, 227, 48, 0, "Candle", lit=False)
    s.obj("bluebook", 112, 240, 44, -6, "Book")
    s.obj("compass", 184, 236, 30, 0, "Compass")
    s.obj("skull", 58, 168, 70, 0, "Cow skull", fixed=True)
    s.obj("coffeepot", 84, 540, 44, 0, "Coffee pot")
    s.obj("bottle", 440, 449, 58, 0, "Bottle")
    s.obj("cup", 398, 468, 34, 0, "Tin cup")
    s.obj("spoon", 490, 474, 42, -6, "Spoon")
    s.obj("apple", 544, 466, 26, 0, "Apple")
    s.obj("spectacles", 598, 474, 38, 4, "Spectacles")
    s.obj("letter", 652, 470, 44, 5, "Letter", fixed=True)
    s.obj("knife", 556, 482, 40, 2, "Knife")
    s.obj("watch", 806, 468, 28, 0, "Pocket watch")
    s.obj("feather", 900, 470, 40, 14, "Feather")
    s.obj("coins", 392, 330, 26, 0, "Coins")
    s.obj("bandana", 510, 330, 40, 0, "Bandana")
    s.obj("hat", 640, 216, 82, 4, "Hat", fixed=True)
    s.obj("keyring", 722, 222, 42, 0, "Keys", nail=(-8, -36))
    s.obj("greenbottle", 984, 231, 60, 0, "Green bottle")
    s.obj("boot", 296, 612, 64, 0, "Boot")
    s.obj("horseshoe", 406, 640, 40, 12, "Horseshoe", group="shoe")
    s.obj("horseshoe", 452, 122, 32, 0, "Horseshoe", group="shoe", nail=(0, -26))
    s.obj("hammer", 770, 630, 50, 84, "Hammer")
    s.obj("glove", 600, 630, 36, -20, "Glove")
    s.obj("pick", 952, 530, 84, 26, "Pickaxe")
    s.obj("padlock", 206, 628, 30, 0, "Padlock")
    s.obj("scissors", 260, 588, 40, -12, "Scissors")


# ---------------------------------------------------------------- scene 3: the stagecoach wreck


def coach_body(l, x0, y0, w, h, seed, tilt=-6.0):
    """The coach's body, tipped on its broken front: red panels, yellow
    lining, a door with a window and a luggage rail on the roof."""
    pad = 30
    Wc, Hc = w + 2 * pad, h + 2 * pad
    F = 1
    pic = empty(Wc, Hc)
    body = mask(Wc, Hc, Bz((pad + 20, pad + 30), ((pad + w * 0.3, pad + 10), (pad + w * 0.7, pad + 10), (pad + w - 20, pad + 30)),
                           ((pad + w, pad + h * 0.6), (pad + w - 10, pad + h), (pad + w - 40, pad + h)),
                           ((pad + w * 0.5, pad + h + 10), (pad + 30, pad + h), (pad, pad + h * 0.6))))
    red = (0.62, 0.15, 0.1)
    col = wood(Wc, Hc, seed, lighter(red, 0.2), darker(red, 0.4), rings=3, grey=WOOD_GREY, weather=0.3)
    pic = over(pic, sc.painted_lit(col, body, outline=2.5, shade=0.5, shadow_a=0))
    inner = mask(Wc, Hc, rounded_rect(pad + 40, pad + 46, w - 80, h - 80, 14))
    pic = over(pic, layer((0.95, 0.78, 0.25), np.clip(inner - erode(inner, 3), 0, 1) * 0.9))
    door = mask(Wc, Hc, rounded_rect(pad + w * 0.38, pad + 38, w * 0.24, h - 56, 8))
    pic = over(pic, sc.painted_lit(wood(Wc, Hc, seed + 1, lighter(red, 0.25), darker(red, 0.35)), door, outline=2,
                                   shade=0.4, shadow_a=0.3))
    win = mask(Wc, Hc, rounded_rect(pad + w * 0.41, pad + 52, w * 0.18, h * 0.3, 6))
    pic = over(pic, layer((0.1, 0.07, 0.06), win))
    pic = over(pic, inner_shadow(win, 4, 0.6))
    # the painted name over the door
    t = text_mask(Wc, Hc, "OVERLAND MAIL", need_font(FONT_TITLE), 18, pad + w * 0.5, pad + h - 52)
    pic = over(pic, layer(INK, shift(t, 1, 1) * 0.6))
    pic = over(pic, layer((0.98, 0.82, 0.3), t))
    rail = mask(Wc, Hc, rounded_rect(pad + 30, pad + 2, w - 60, 10, 4))
    for k in range(8):
        rail = np.maximum(rail, mask(Wc, Hc, rounded_rect(pad + 34 + k * (w - 72) / 7, pad - 14, 5, 22, 2)))
    rail = np.maximum(rail, mask(Wc, Hc, rounded_rect(pad + 30, pad - 18, w - 60, 6, 3)))
    pic = over(pic, sc.painted_lit(field_colour(IRON[1], Wc, Hc, seed, 0.2, 3), rail, outline=1.5, shade=0.6, shadow_a=0.3))
    if tilt:
        pic = ma.rotated(pic, tilt, Wc / 2, Hc / 2, Wc + 60, Hc + 60, Wc / 2 + 30, Hc / 2 + 30)
        x0, y0 = x0 - 30, y0 - 30
    sc.place(l, pic, x0 - pad, y0 - pad)


def paint_wreck(s):
    l = s.l
    sky = sc.sky(W, H, [(0, SKY_DEEP), (0.3, SKY), (0.45, SKY_LIGHT), (0.55, CREAM)], seed=301)
    l[..., :3] = sky
    l[..., 3] = 1
    l[:] = over(l, sc.cloud_layer(W, H, 302, 40, 200, cover=0.5, scale=110))
    far = sc.mesas(W, H, 303, 330, 150, 7)
    col = sc.rock_face(W, H, 304, (0.9, 0.66, 0.52), (0.76, 0.5, 0.38), (0.56, 0.36, 0.28))
    col = sc.tinted(col * sc.side_light(far, W, H)[..., None], (0.78, 0.78, 0.86), 0.35)
    l[:] = over(l, layer(np.clip(col, 0, 1), sc.profile_mask(W, H, far)))
    near = sc.hills(W, 305, 372, 14, 260)
    gr = sc.ground(W, H, 360, 306, (0.82, 0.64, 0.42), (0.9, 0.76, 0.56))
    l[:] = over(l, layer(gr, sc.profile_mask(W, H, near)))
    # wheel ruts leading to the wreck
    sk = ma.Sketch(W, H, 1)
    for dx in (0, 46):
        sk.line([(1366, 480 + dx), (1000, 470 + dx * 0.8), (700, 560 + dx * 0.7), (200, 760)], 9, (0.6, 0.45, 0.3), 0.35,
                smooth=True)
    sc.place(l, sk.layer(), 0, 0)
    # rocks behind and beside
    for (x, y, w, h, sd) in ((40, 330, 260, 150, 307), (1100, 300, 300, 190, 308), (940, 420, 140, 80, 309)):
        r_, p_ = sc.rock(w, h, sd)
        sc.place(l, r_, x - p_, y - p_)
    sag, p_ = sc.saguaro(260, 310)
    sc.place(l, sag, X(930) - p_, 200 - p_)
    # the coach, tipped forward on its broken wheel
    soft_shadow(l, E(X(520), 566, 330, 30), 16, 0.55)
    wh, p_ = sc.wheel(82, 311)
    sc.place(l, wh, X(610) - p_, 396 - p_)
    coach_body(l, X(250), 250, 500, 260, 312, tilt=-5)
    wh, p_ = sc.wheel(90, 313)
    sc.place(l, wh, X(620) - p_, 414 - p_)
    # the broken front wheel lying flat in the sand
    wm = empty(260, 120)
    wheel_top = sc.wheel(90, 314)[0]
    flat = np.asarray(to_image(wheel_top).resize((wheel_top.shape[1], int(wheel_top.shape[0] * 0.36))), np.float32) / 255
    sc.place(l, flat, X(160) - 20, 540)
    rect_at(l, X(330), 470, X(430), 484, woodf(WOOD, WOOD_DARK), r=3)    # a broken shaft
    # spilled baggage
    trunk(l, X(690), 600, 150, 74, 315)
    trunk(l, X(20), 470, 120, 60, 316, colour=(0.3, 0.3, 0.4))
    sack(l, X(770), 540, 90, 100, 317, label="MAIL")
    cr, p_ = sc.crate(100, 318)
    sc.place(l, cr, X(860) - p_, 500 - p_)
    # bones bleaching
    for (x, y, a) in ((X(60), 640, 20), (X(110), 652, -30)):
        rect_at(l, x, y, x + 50, y + 8, BONE, r=4, outline=1.3)
    s.ambient = 1.0
    s.vignette = 0.4
    s.glows = [(X(700), 120, 700, 0.12, (1.0, 0.95, 0.8))]

    s.obj("revolver", 112, 600, 70, -14, "Revolver", fixed=True)
    s.obj("hat", 560, 612, 76, 8, "Hat")
    s.obj("watch", 540, 596, 32, 0, "Pocket watch", fixed=True)
    s.obj("coins", 300, 620, 34, 0, "Coins", group="coin")
    s.obj("coins", 820, 470, 30, 0, "Coins", group="coin")
    s.obj("letter", 792, 420, 40, -14, "Letter")
    s.obj("ticket", 640, 630, 40, 10, "Ticket")
    s.obj("bottle", 222, 552, 56, 70, "Bottle")
    s.obj("spectacles", 420, 640, 38, -8, "Spectacles")
    s.obj("boot", 20, 392, 56, 0, "Boot")
    s.obj("horseshoe", 380, 560, 38, -20, "Horseshoe", group="shoe")
    s.obj("horseshoe", 960, 380, 34, 10, "Horseshoe", group="shoe")
    s.obj("pouch", 700, 496, 48, 0, "Gold pouch", fixed=True)
    s.obj("rope", 220, 458, 60, 0, "Rope")
    s.obj("spur", 944, 606, 38, 0, "Spur")
    s.obj("bullets", 170, 632, 28, 80, "Bullets")
    s.obj("knife", 60, 520, 46, -8, "Knife")
    s.obj("compass", 860, 420, 30, 0, "Compass")
    s.obj("skull", 980, 540, 46, 10, "Cow skull")
    s.obj("feather", 996, 446, 38, 40, "Feather")
    s.obj("glove", 262, 500, 34, 30, "Glove")
    s.obj("bandana", 548, 506, 40, 8, "Bandana")
    s.obj("book", 736, 566, 40, -4, "Book")
    s.obj("key", 86, 460, 40, 8, "Key")
    s.obj("cards", 480, 330, 36, 10, "Playing cards")
    s.obj("harmonica", 620, 290, 40, -4, "Harmonica")


# ---------------------------------------------------------------- scene 4: the hotel cellar


def barrel_end(l, cx, cy, r, seed):
    """A barrel lying on its side, seen end on: staves, hoops, a tap."""
    shape(l, cx - r, cy - r, 2 * r, 2 * r, C(r, r, r), woodf((0.6, 0.42, 0.26), (0.3, 0.18, 0.1), vertical=True, rings=6),
          outline=2, shade=0.5)
    sk = ma.Sketch(W, H, 2)
    for k in range(-3, 4):
        x = cx + k * r * 0.26
        hh = math.sqrt(max(0, r * r * 0.72 - (x - cx) ** 2))
        sk.line([(x, cy - hh), (x, cy + hh)], 1.2, INK, 0.5)
    sk.ring(cx, cy, r * 0.88, r * 0.12, IRON[1], 0.95)
    sk.ring(cx, cy, r * 0.88 + r * 0.06, 1.2, INK, 0.8)
    sk.ring(cx, cy, r * 0.88 - r * 0.06, 1.2, INK, 0.8)
    sc.place(l, sk.layer(), 0, 0)
    shape(l, cx - 7, cy + r * 0.35, 14, 22, U(R(0, 0, 14, 10, 3), R(4, 8, 6, 14, 2)), BRASS, outline=1.3)


def cubbies(l, x0, y0, cols, rows, cw, ch, seed, colour=(0.42, 0.28, 0.16), content=None):
    """A rack of open cells (wine rack, pigeonholes): content(l, x, y, w, h, k) fills one."""
    w, h = cols * cw + 12, rows * ch + 12
    rect_at(l, x0, y0, x0 + w, y0 + h, woodf(colour, darker(colour, 0.5)), r=2, outline=2)
    k = 0
    for r_ in range(rows):
        for c in range(cols):
            x, y = x0 + 6 + c * cw + 4, y0 + 6 + r_ * ch + 4
            rect_at(l, x, y, x + cw - 8, y + ch - 8, darker(colour, 0.7), r=1, outline=1.2, shadow_a=0)
            l[y:y + 6, x:x + cw - 8, :3] *= 0.5
            if content:
                content(l, x, y, cw - 8, ch - 8, k)
            k += 1


def wine_bottle_end(l, x, y, w, h, k):
    if (k * 7) % 5 == 3:
        return
    r = min(w, h) * 0.34
    cx, cy = x + w / 2, y + h / 2 + 2
    shape(l, cx - r, cy - r, 2 * r, 2 * r, C(r, r, r), (0.16, 0.26, 0.14) if k % 3 else (0.3, 0.1, 0.1), outline=1.2,
          shade=0.7, shadow_a=0.2)
    shape(l, cx - r * 0.35, cy - r * 0.35, r * 0.7, r * 0.7, C(r * 0.35, r * 0.35, r * 0.35), (0.55, 0.4, 0.3),
          outline=0.8, shadow_a=0)


def flagstones(l, y0, seed):
    h = H - y0
    c = sc.bricks(W, h, seed, (0.5, 0.46, 0.42), mortar=(0.24, 0.21, 0.18), bw=120, bh=40, vary=0.35)
    yy = np.arange(h, dtype=np.float32)[:, None]
    t = yy / h
    c = c * (0.55 + 0.45 * t)[..., None] * (0.85 + 0.25 * noise(W, h, 12, seed=seed, octaves=3))[..., None]
    l[y0:, :, :3] = np.clip(c, 0, 1)
    l[y0:, :, 3] = 1


def stone_arch(l, x0, x1, spring_y, seed):
    """A brick arch framing the view, springing from pillars at both sides."""
    cx = (x0 + x1) / 2
    rx = (x1 - x0) / 2
    ry = spring_y - 10

    def ring(ctx):
        ctx.rectangle(-60, -60, W + 120, H + 120)
        ctx.save(); ctx.translate(cx, spring_y); ctx.scale(rx, ry)
        ctx.new_sub_path(); ctx.arc_negative(0, 0, 1, 0, math.pi); ctx.restore()
        ctx.line_to(x0, H + 60); ctx.line_to(x1, H + 60); ctx.close_path()
    m = mask(W, H, ring)
    m[:, :] = np.maximum(m, 0)
    col = sc.bricks(W, H, seed, (0.55, 0.3, 0.2), mortar=(0.32, 0.26, 0.2), bw=40, bh=18, vary=0.3)
    sc.place(l, sc.painted_lit(col * 0.75, m, outline=3, shade=0.5, bevel_r=10, shadow_r=14, shadow_d=(8, 8),
                               shadow_a=0.7), 0, 0)


def paint_cellar(s):
    l = s.l
    stone_wall(l, 0, 0, W, 590, 401, base=(0.56, 0.5, 0.44), mortar=(0.28, 0.24, 0.2), bw=70, bh=40)
    flagstones(l, 590, 402)
    darken_band(l, 590, 640, 0.5, 0.0)
    # a stout beam across the vault and the lamp hung from it
    rect_at(l, -10, 40, W + 10, 70, woodf((0.4, 0.28, 0.18), (0.18, 0.1, 0.06)), r=2, outline=2)
    hanging_lamp(l, X(249), 70, 93)
    # barrels racked on the left: three below, two above
    rect_at(l, X(-160), 566, X(330), 590, woodf((0.4, 0.28, 0.18), (0.2, 0.12, 0.07)), r=2)
    for k, cx in enumerate((X(-100), X(30), X(160), X(290))):
        barrel_end(l, cx, 500, 66, 403 + k)
    for k, cx in enumerate((X(-35), X(95), X(225))):
        barrel_end(l, cx, 372, 64, 410 + k)
    # crates stacked in the middle
    for (x, y, sz, sd) in ((X(420), 470, 130, 420), (X(560), 480, 120, 421), (X(470), 360, 110, 422)):
        cr, p_ = sc.crate(sz, sd)
        sc.place(l, cr, x - p_, y - p_)
    sack(l, X(690), 594, 92, 110, 423, (0.78, 0.72, 0.58), label="FLOUR")
    # the wine rack on the right
    cubbies(l, X(760), 190, 4, 6, 56, 56, 424, content=wine_bottle_end)
    # stairs going up on the right, a niche with a candle at their foot
    for k in range(9):
        y = 590 - k * 50
        x = X(1000) + k * 36
        if x > W - 30:
            break
        rect_at(l, x, y - 20, W + 10, y, woodf((0.5, 0.36, 0.24), (0.24, 0.15, 0.09)), r=2, outline=2)
        rect_at(l, x + 4, y, W + 10, y + 30, (0.12, 0.08, 0.05), r=0, outline=1.2, shadow_a=0)
    shape(l, X(1168) - 30, 404, 60, 60, Bz((0, 60), ((0, 10), (10, 0), (30, 0)), ((50, 0), (60, 10), (60, 60))),
          (0.12, 0.09, 0.07), outline=2, shade=0.1)
    rect_at(l, X(1168) - 9, 414, X(1168) + 9, 456, (0.95, 0.9, 0.76), r=3, outline=1.4, shade=0.3)
    rect_at(l, X(1168) - 22, 456, X(1168) + 22, 464, BRASS, r=3, outline=1.3)
    stone_arch(l, 20, W - 20, 300, 425)
    s.ambient = 0.5
    s.vignette = 0.55
    s.glows = [(X(249), 110, 420, 1.0, (1.0, 0.72, 0.38)), (X(1168), 400, 200, 0.6, (1.0, 0.7, 0.35)),
               (X(560), 460, 500, 0.3, (1.0, 0.8, 0.5))]
    s.light("light-lamp", 249 - 150, 93 - 40, glow_picture(300, 260, (1.0, 0.72, 0.38), 0.5, 0.3), 0.012)
    s.light("light-candle", 1168 - 70, 402 - 70, glow_picture(140, 140, (1.0, 0.7, 0.35), 0.5, 0.4), 0.02)

    s.obj("lantern", 100, 254, 60, 0, "Lantern", swing=(4, (0, -48), 0.01), nail=(0, -48))
    s.obj("greenbottle", 30, 298, 56, 0, "Wine bottle", fixed=True)
    s.obj("cup", 184, 424, 34, 0, "Tin cup")
    s.obj("candle", 160, 290, 44, 0, "Candle", lit=False)
    s.obj("keyring", 326, 190, 44, 0, "Keys", fixed=True, nail=(-8, -36))
    s.obj("apple", 300, 556, 28, 0, "Apple", group="apple")
    s.obj("apple", 520, 342, 26, 0, "Apple", group="apple")
    s.obj("padlock", 310, 442, 34, 0, "Padlock")
    s.obj("knife", 484, 352, 42, -4, "Knife")
    s.obj("spoon", 140, 566, 40, 4, "Spoon")
    s.obj("tobacco", 416, 470, 36, 0, "Tobacco tin")
    s.obj("bottle", 700, 430, 52, 0, "Bottle")
    s.obj("coins", 640, 604, 32, 0, "Coins")
    s.obj("hammer", 250, 616, 52, 80, "Hammer")
    s.obj("rope", 470, 630, 60, 0, "Rope")
    s.obj("bell", 830, 166, 34, 0, "Bell", nail=(0, -46))
    s.obj("oilcan", 960, 520, 44, 0, "Oil can")
    s.obj("skull", 860, 582, 44, 0, "Cow skull")
    s.obj("book", 944, 440, 40, -4, "Book")
    s.obj("wrench", 780, 630, 50, 10, "Wrench")
    s.obj("watch", 48, 600, 30, 0, "Pocket watch")
    s.obj("boot", 370, 610, 56, 0, "Boot")
    s.obj("coffeepot", 560, 326, 44, 0, "Coffee pot")
    s.obj("dice", 980, 380, 30, 0, "Dice")
    s.obj("cards", 980, 272, 32, -8, "Playing cards")


# ---------------------------------------------------------------- scene 5: the stationmaster's desk


def station_view(w, h, seed=501):
    """Through the window: the platform roof, a locomotive standing by."""
    sky = sc.sky(w, h, [(0, SKY), (0.7, SKY_LIGHT), (1, CREAM)], seed=seed)
    l = layer(sky, np.ones((h, w), np.float32))
    l[int(h * 0.7):, :, :3] = field_colour((0.7, 0.6, 0.48), w, h - int(h * 0.7), seed, 0.2, 6)
    loco = np.zeros((h, w), np.float32)
    by = int(h * 0.72)
    loco[by - 60:by, 10:w - 60] = 1
    loco[by - 96:by - 60, 30:80] = 1
    loco[by - 110:by - 60, w - 150:w - 60] = 1
    m = mask(w, h, circle(w - 200, by - 10, 26))
    loco = np.maximum(loco, m)
    l = over(l, layer(mix(INK, SKY_DEEP, 0.3), loco))
    l = over(l, layer(WHITE, blur(mask(w, h, circle(55, by - 120, 20)), 8) * 0.7))
    return sc.haze(l, 0.2, CREAM)[..., :3]


def pigeon_content(l, x, y, w, h, k):
    rng = np.random.default_rng(k + 5)
    n = int(rng.integers(0, 4))
    for j in range(n):
        hh = int(h * rng.uniform(0.4, 0.8))
        rect_at(l, x + 4 + j * 3, y + h - hh, x + w - 4 - (n - j) * 3, y + h, lighter(PAPER, 0.1 * j), r=1,
                outline=1, shade=0.1, shadow_a=0.2)


def timetable(l, x, y, w, h, seed):
    rect_at(l, x, y, x + w, y + h, woodf((0.2, 0.22, 0.2), (0.1, 0.1, 0.1)), r=3, outline=2.2)
    rect_at(l, x + 10, y + 10, x + w - 10, y + h - 10, (0.1, 0.14, 0.12), r=2, outline=1.2, shade=0.1)
    t = text_mask(W, H, "DEPARTURES", need_font(FONT_TITLE), 20, x + w / 2, y + 34)
    sc.place(l, layer(CREAM, t), 0, 0)
    rng = np.random.default_rng(seed)
    for k in range(6):
        yy = y + 60 + k * 26
        for (a, b) in ((x + 22, x + 22 + rng.uniform(60, 110)), (x + w - 90, x + w - 30)):
            l[yy:yy + 4, int(a):int(b), :3] = CREAM
            l[yy:yy + 4, int(a):int(b), :3] *= 0.8


def paint_station(s):
    l = s.l
    plank_wall(l, 0, 0, W, 470, 501, mix((0.55, 0.62, 0.5), WOOD_LIGHT, 0.3), mix((0.3, 0.36, 0.28), WOOD_DARK, 0.4),
               board=30, vertical=True)
    plank_wall(l, 0, 470, W, 768, 502, (0.5, 0.34, 0.2), (0.24, 0.14, 0.07), board=50)
    rect_at(l, -10, 300, W + 10, 314, woodf(), r=2)
    window(l, X(400), 110, X(700), 290, 503, station_view, curtains=None, panes=(3, 2))
    timetable(l, X(-150), 110, 260, 230, 504)
    wall_clock(l, X(760), 110, 505)
    # wall map of the line
    pad = 14
    mp = paper(200 + 2 * pad, 130 + 2 * pad, 506, PAPER, edge=0.3)
    m = mask(200 + 2 * pad, 130 + 2 * pad, R(pad, pad, 200, 130, 2))
    pic = sc.painted_lit(mp, m, outline=1.2, shade=0.1, rim_w=0, shadow_a=0.45)
    sk = ma.Sketch(200 + 2 * pad, 130 + 2 * pad, 2)
    sk.line([(pad + 10, pad + 100), (pad + 60, pad + 70), (pad + 120, pad + 80), (pad + 190, pad + 30)], 2.4, INK, 0.8,
            smooth=True, dash=[6, 3])
    for (a, b) in ((pad + 60, pad + 70), (pad + 120, pad + 80)):
        sk.dot(a, b, 4, RUST_DARK)
    pic = over(pic, sk.layer())
    sc.place(l, pic, X(860) - pad, 100 - pad)
    # the desk: a broad top with pigeonholes standing on it at the right
    desk(l, X(-120), X(1160), 520, 800, 507, colour=(0.46, 0.28, 0.15))
    cubbies(l, X(660), 330, 5, 3, 52, 58, 508, colour=(0.44, 0.28, 0.15), content=pigeon_content)
    oil_lamp(l, X(168), 514, 378)
    # blotter and the telegraph key
    shape(l, X(300), 500, 300, 20, P((10, 0), (290, 0), (300, 20), (0, 20)), (0.3, 0.36, 0.26), outline=1.5, shade=0.2)
    shape(l, X(40), 486, 80, 26, R(0, 0, 80, 26, 4), (0.3, 0.2, 0.12), outline=1.5)
    shape(l, X(56), 474, 50, 10, R(0, 0, 50, 10, 3), BRASS, outline=1.3)
    shape(l, X(96), 466, 16, 12, C(8, 6, 7), (0.15, 0.1, 0.08), outline=1.2)
    s.ambient = 0.85
    s.glows = [(X(168), 378, 300, 0.6, (1.0, 0.7, 0.35)), (X(550), 200, 420, 0.3, (1.0, 0.97, 0.9))]
    s.light("light-lamp", 168 - 130, 378 - 120, glow_picture(260, 240, (1.0, 0.72, 0.38), 0.5, 0.3), 0.012)
    s.light("light-window", 390, 120, glow_picture(420, 420, (1.0, 0.95, 0.8), 0.22, beam=(10, 310, -60)), 0.005)

    s.obj("ticket", 470, 500, 44, -6, "Ticket", group="ticket")
    s.obj("ticket", 704, 436, 34, 0, "Ticket", group="ticket")
    s.obj("watch", 238, 500, 32, 0, "Pocket watch", fixed=True)
    s.obj("spectacles", 380, 506, 38, 4, "Spectacles")
    s.obj("letter", 560, 498, 44, 8, "Letter")
    s.obj("quill", 620, 500, 50, -20, "Quill")
    s.obj("inkwell", 640, 492, 28, 0, "Inkwell")
    s.obj("cup", 300, 492, 36, 0, "Tin cup")
    s.obj("bell", 24, 490, 36, 0, "Desk bell", fixed=True)
    s.obj("keyring", 990, 420, 44, 0, "Keys", nail=(-8, -36))
    s.obj("coins", 700, 510, 30, 0, "Coins")
    s.obj("scissors", 732, 452, 38, 10, "Scissors")
    s.obj("glass", 790, 452, 36, -30, "Magnifier")
    s.obj("bluebook", 880, 510, 46, 4, "Ledger")
    s.obj("pipe", 960, 510, 42, 0, "Pipe")
    s.obj("tobacco", 840, 390, 30, 0, "Tobacco tin")
    s.obj("harmonica", 684, 510, 40, -2, "Harmonica")
    s.obj("lantern", 310, 158, 50, 0, "Lantern", swing=(4, (0, -48), 0.012), nail=(0, -48))
    s.obj("hat", 100, 282, 74, 0, "Hat", nail=(0, -20))
    s.obj("compass", 960, 284, 28, 0, "Compass", nail=(0, -46))
    s.obj("apple", 530, 284, 22, 0, "Apple")
    s.obj("cards", 420, 590, 34, 10, "Playing cards")
    s.obj("badge", 130, 410, 30, 0, "Star", nail=(0, -40))
    s.obj("letter", 720, 348, 28, 0, "Telegram", possible=True)
    s.obj("padlock", 925, 606, 30, 0, "Padlock")
    s.obj("key", 560, 516, 36, -6, "Key")
    s.obj("envelope_dummy" if False else "feather", 600, 600, 34, 10, "Feather")


# ---------------------------------------------------------------- scene 6: the luggage van


def suitcase(l, x0, y_bottom, w, h, colour, seed):
    y0 = y_bottom - h
    rect_at(l, x0, y0, x0 + w, y_bottom, lambda a, b, sd: leather(a, b, sd, colour), r=6, outline=2, shade=0.5)
    rect_at(l, x0 + 4, y0 + h * 0.28, x0 + w - 4, y0 + h * 0.28 + 5, darker(colour, 0.4), r=1, outline=0.8, shadow_a=0)
    for fx in (0.2, 0.8):
        rect_at(l, int(x0 + w * fx) - 5, y0 + 4, int(x0 + w * fx) + 5, int(y0 + h * 0.28) + 6, BRASS, r=2, outline=1)
    shape(l, x0 + w / 2 - 16, y0 - 12, 32, 16, Arc(16, 16, 13, 180, 360), darker(colour, 0.3), outline=1.4)


def rushing_prairie(w, h, seed=601):
    l = layer(sc.sky(w, h, [(0, SKY), (0.5, SKY_LIGHT), (0.62, CREAM)], seed=seed), np.ones((h, w), np.float32))
    top = sc.mesas(w, h, seed, h * 0.5, h * 0.16, 3)
    l = over(l, layer(mix(RUST_LIGHT, SKY_LIGHT, 0.4), sc.profile_mask(w, h, top)))
    g = np.zeros((h, w), np.float32)
    g[int(h * 0.56):] = 1
    col = sc.ground(w, h, int(h * 0.56), seed, (0.78, 0.66, 0.42), (0.88, 0.78, 0.56))
    l = over(l, layer(col, g))
    # the near ground rushes past
    near = l.copy()
    near[: int(h * 0.56)] = 0
    l = over(l, sc.motion_blur_x(near, 40))
    return l[..., :3]


def paint_van(s):
    l = s.l
    plank_wall(l, 0, 0, W, 590, 601, (0.62, 0.36, 0.22), (0.3, 0.15, 0.08), board=26, vertical=True, weather=0.15)
    floor_boards(l, 590, 602, mix(WOOD_LIGHT, WOOD, 0.4), WOOD_DARK, vx=900, board=60)
    darken_band(l, 590, 640, 0.5, 0.0)
    # the curved roof and its ribs
    roof = np.zeros((H, W), np.float32)
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    roof[yy < 90 - 40 * np.cos((xx / W - 0.5) * math.pi)] = 1
    sc.place(l, layer((0.16, 0.1, 0.07), roof * 0.8), 0, 0)
    for x in range(60, W, 260):
        rect_at(l, x, 0, x + 28, 592, woodf((0.46, 0.28, 0.16), (0.22, 0.12, 0.06), vertical=True), r=2, outline=2)
        for y in (120, 360, 560):
            nail(l, x + 14, y)
    # the sliding door open on the prairie
    x0, x1, y0, y1 = 100, 420, 150, 592
    l[y0:y1, x0:x1, :3] = rushing_prairie(x1 - x0, y1 - y0)
    for (a, b) in ((x0 - 20, x0), (x1, x1 + 24)):
        rect_at(l, a, y0 - 20, b, y1 + 4, woodf((0.46, 0.28, 0.16), (0.22, 0.12, 0.06), vertical=True), r=2, outline=2)
    rect_at(l, x0 - 24, y0 - 36, x1 + 30, y0 - 16, IRON[1], r=3, outline=1.6)
    # the door itself, slid aside
    rect_at(l, x1 + 24, y0 - 16, x1 + 230, y1, woodf((0.56, 0.32, 0.2), (0.28, 0.14, 0.07), vertical=True), r=3, outline=2.4)
    for y in (y0 + 40, (y0 + y1) // 2, y1 - 40):
        rect_at(l, x1 + 30, y - 6, x1 + 224, y + 6, IRON[1], r=2, outline=1.2)
    # a luggage rack high on the wall
    shelf(l, 640, W - 40, 232, 603, depth=16)
    suitcase(l, 700, 232, 110, 70, (0.5, 0.3, 0.16), 604)
    suitcase(l, 830, 232, 90, 58, (0.26, 0.3, 0.38), 605)
    suitcase(l, 1180, 232, 120, 64, (0.4, 0.32, 0.2), 606)
    # trunks and sacks on the floor
    trunk(l, 620, 600, 200, 110, 607)
    trunk(l, 650, 490, 150, 70, 608, colour=(0.3, 0.32, 0.42))
    sack(l, 860, 610, 110, 130, 609, label="U.S. MAIL")
    sack(l, 960, 612, 100, 110, 610, label="MAIL")
    cr, p_ = sc.crate(140, 611)
    sc.place(l, cr, 1080 - p_, 480 - p_)
    cr, p_ = sc.crate(110, 612)
    sc.place(l, cr, 1110 - p_, 386 - p_)
    # the express safe
    rect_at(l, 440, 456, 600, 612, lambda a, b, sd: np.clip(field_colour(mix(SAGE_DARK, INK, 0.4), a, b, sd, 0.2, 4), 0, 1),
            r=6, outline=2.4, shade=0.6)
    shape(l, 500, 500, 40, 40, C(20, 20, 20), BRASS, outline=1.5, shade=0.7)
    rect_at(l, 456, 470, 584, 482, BRASS_DARK, r=2, outline=1)
    s.ambient = 0.72
    s.glows = [(260, 380, 420, 0.6, (1.0, 0.96, 0.85)), (X(640), 300, 500, 0.15, (1.0, 0.85, 0.6))]
    s.light("light-door", 100 - HX, 150, glow_picture(520, 460, (1.0, 0.95, 0.8), 0.3, beam=(0, 300, 200)), 0.006)

    s.obj("lantern", 261, 210, 58, 0, "Lantern", swing=(6, (0, -48), 0.016), nail=(0, -48))
    s.obj("hat", 806, 212, 74, 0, "Hat")
    s.obj("book", 880, 222, 40, -4, "Book")
    s.obj("umbrella_dummy" if False else "bottle", 1000, 204, 54, 0, "Bottle")
    s.obj("ticket", 944, 224, 36, -4, "Ticket")
    s.obj("padlock", 560, 480, 34, 0, "Padlock")
    s.obj("watch", 520, 420, 30, 0, "Pocket watch", fixed=True)
    s.obj("coins", 404, 448, 30, 0, "Coins")
    s.obj("letter", 520, 390, 40, -8, "Letter", group="letter")
    s.obj("letter", 840, 474, 36, 12, "Letter", group="letter")
    s.obj("spectacles", 596, 412, 36, 0, "Spectacles")
    s.obj("glove", 900, 560, 36, 20, "Glove")
    s.obj("bandana", 700, 552, 40, 0, "Bandana")
    s.obj("keyring", 380, 120, 44, 0, "Keys", fixed=True, nail=(-8, -36))
    s.obj("harmonica", 958, 380, 40, 0, "Harmonica")
    s.obj("dice", 800, 632, 30, 0, "Dice")
    s.obj("boot", 120, 614, 60, 0, "Boot")
    s.obj("apple", 300, 640, 26, 0, "Apple")
    s.obj("cup", 200, 640, 32, 0, "Tin cup")
    s.obj("bullets", 420, 636, 28, -80, "Bullets")
    s.obj("rope", 620, 640, 60, 0, "Rope")
    s.obj("cards", 1004, 372, 30, 10, "Playing cards")
    s.obj("compass", 820, 610, 30, 0, "Compass")
    s.obj("tobacco", 360, 446, 32, 0, "Tobacco tin")
    s.obj("pipe", 520, 636, 40, 0, "Pipe")
    s.obj("revolver", 300, 436, 60, 0, "Revolver")
    s.obj("feather", 730, 468, 36, 20, "Feather")


# ---------------------------------------------------------------- scene 7: the mine office


def mine_map(l, x, y, w, h, seed):
    pad = 14
    Wc, Hc = w + 2 * pad, h + 2 * pad
    pic = sc.painted_lit(paper(Wc, Hc, seed, PAPER, edge=0.4), mask(Wc, Hc, R(pad, pad, w, h, 2)), outline=1.2, shade=0.1,
                         rim_w=0, shadow_a=0.45)
    sk = ma.Sketch(Wc, Hc, 2)
    sx = pad + w * 0.5
    sk.line([(sx, pad + 10), (sx, pad + h - 10)], 3, INK, 0.8)
    for k in range(4):
        yy = pad + 30 + k * (h - 50) / 4
        ln = w * (0.2 + 0.1 * ((k * 3) % 4))
        sk.line([(sx, yy), (sx + ln * (1 if k % 2 else -1), yy + 6)], 2.4, INK, 0.75)
    sk.dot(sx + w * 0.25, pad + 30 + (h - 50) / 4 + 4, 5, RUST)
    pic = over(pic, sk.layer())
    t = text_mask(Wc, Hc, "LUCKY SEAM", need_font(FONT_TITLE), 16, Wc / 2, pad + h - 14)
    pic = over(pic, layer(INK, t * 0.8))
    sc.place(l, pic, x - pad, y - pad)


def tnt_crate(l, x, y_bottom, w, h, seed):
    cr, p_ = sc.crate(w, seed)
    sc.place(l, cr, x - p_, y_bottom - h - p_)
    t = text_mask(W, H, "TNT", need_font(FONT_TITLE), int(h * 0.4), x + w / 2, y_bottom - h * 0.45)
    sc.place(l, layer(mix(RUST, BLOOD, 0.5), t * 0.85), 0, 0)


def tool_leaning(l, x, y_bottom, length, angle, kind_name, seed):
    """A pick or shovel leaning on the wall (background, not to find)."""
    a = math.radians(angle)
    x2, y2 = x + length * math.sin(a), y_bottom - length * math.cos(a)
    sk = ma.Sketch(W, H, 2)
    sk.line([(x, y_bottom), (x2, y2)], 8, INK, 1)
    sk.line([(x, y_bottom), (x2, y2)], 5, (0.6, 0.42, 0.24), 1)
    if kind_name == "shovel":
        sk.shape([(x - 14, y_bottom - 4), (x + 14, y_bottom - 4), (x + 12, y_bottom + 30), (x, y_bottom + 40),
                  (x - 12, y_bottom + 30)], IRON[1], INK, 1.6)
    else:
        nx, ny = math.cos(a), math.sin(a)
        sk.line([(x2 - nx * 40, y2 - ny * 40 + 10), (x2, y2), (x2 + nx * 40, y2 + ny * 40 + 10)], 9, INK, 1, smooth=True)
        sk.line([(x2 - nx * 40, y2 - ny * 40 + 10), (x2, y2), (x2 + nx * 40, y2 + ny * 40 + 10)], 6, IRON[1], 1,
                smooth=True)
    sc.place(l, sk.layer(), 0, 0)


def paint_mine_office(s):
    l = s.l
    plank_wall(l, 0, 0, W, 566, 701, mix(WOOD_GREY, WOOD_LIGHT, 0.3), mix(WOOD_DARK, INK, 0.2), board=32, vertical=True,
               weather=0.5)
    floor_boards(l, 566, 702, mix(WOOD_GREY, WOOD, 0.4), WOOD_DARK, vx=600)
    darken_band(l, 566, 620, 0.5, 0.0)
    rect_at(l, -10, 54, W + 10, 84, woodf((0.42, 0.3, 0.2), (0.2, 0.12, 0.07)), r=2, outline=2.2)
    hanging_lamp(l, X(815), 84, 105)
    # the doorway to the diggings: dark, with rails running in
    rect_at(l, 30, 120, 330, 580, (0.05, 0.04, 0.04), r=0, outline=2.5, shade=0.1)
    rr = rock_field(300, 460, 703, light=(0.4, 0.32, 0.26), dark=(0.1, 0.08, 0.07), scale=40)
    yy = np.arange(460, dtype=np.float32)[:, None]
    l[120:580, 30:330, :3] = rr * np.clip(0.2 + yy / 460 * 0.6, 0, 1)[..., None] * 0.6
    for (a, b) in ((18, 42), (318, 342)):
        rect_at(l, a, 100, b, 590, woodf(WOOD, WOOD_DARK, vertical=True), r=2, outline=2.2)
    rect_at(l, 6, 92, 354, 124, woodf(WOOD, WOOD_DARK), r=2, outline=2.2)
    sk = ma.Sketch(W, H, 1)
    sk.line([(120, 580), (150, 460)], 5, IRON[1], 1)
    sk.line([(240, 580), (210, 460)], 5, IRON[1], 1)
    for k in range(6):
        yv = 575 - k * 22
        sk.line([(112 + k * 6, yv), (248 - k * 6, yv)], 7 - k * 0.6, (0.3, 0.2, 0.12), 1)
    sc.place(l, sk.layer(), 0, 0)
    mine_map(l, X(240), 130, 220, 150, 704)
    poster(l, X(500), 150, 90, 116, 705, "NOTICE", "NO FIRE")
    # shelves with ore samples
    shelf(l, X(630), X(980), 290, 706)
    for k, x in enumerate(range(X(640), X(960), 46)):
        if k % 3 == 1:
            continue
        rk, p_ = sc.rock(30, 22, 707 + k, colour=(0.5, 0.45, 0.4) if k % 2 else (0.6, 0.5, 0.32))
        sc.place(l, rk, x - p_, 270 - p_)
    # the assay desk, scales, the safe, dynamite
    desk(l, X(340), X(760), 470, 650, 708, colour=(0.46, 0.34, 0.22))
    rect_at(l, X(420), 404, X(428), 458, BRASS, r=2, outline=1.3)
    rect_at(l, X(366), 400, X(482), 406, BRASS, r=2, outline=1.3)
    for cx in (X(372), X(476)):
        shape(l, cx - 18, 420, 36, 14, Arc(18, 0, 17, 0, 180), BRASS, outline=1.4)
        sk = ma.Sketch(W, H, 1)
        sk.line([(cx - 14, 422), (cx, 406), (cx + 14, 422)], 1, INK, 0.8)
        sc.place(l, sk.layer(), 0, 0)
    rect_at(l, X(390), 452, X(460), 460, BRASS_DARK, r=2, outline=1.2)
    rect_at(l, X(800), 430, X(1000), 640, lambda a, b, sd: np.clip(field_colour((0.2, 0.22, 0.24), a, b, sd, 0.2, 4), 0, 1),
            r=6, outline=2.5, shade=0.6)
    rect_at(l, X(816), 446, X(984), 624, (0.16, 0.17, 0.19), r=4, outline=1.5, shade=0.4)
    shape(l, X(880), 500, 44, 44, C(22, 22, 22), BRASS, outline=1.5, shade=0.7)
    t = text_mask(W, H, "MINING CO.", need_font(FONT_TITLE), 18, X(900), 470)
    sc.place(l, layer(BRASS_LIGHT, t * 0.9), 0, 0)
    tnt_crate(l, X(-150), 620, 120, 100, 709)
    tnt_crate(l, X(-130), 520, 100, 84, 710)
    tool_leaning(l, X(1060), 600, 180, 12, "shovel", 711)
    tool_leaning(l, X(1120), 580, 170, -10, "pick", 712)
    s.ambient = 0.66
    s.glows = [(X(815), 130, 460, 0.8, (1.0, 0.72, 0.38)), (X(500), 460, 500, 0.2, (1.0, 0.85, 0.6))]
    s.light("light-lamp", 815 - 160, 105 - 40, glow_picture(320, 280, (1.0, 0.72, 0.38), 0.5, 0.3), 0.012)

    s.obj("nugget", 420, 414, 22, 0, "Gold nugget", group="nugget", fixed=True)
    s.obj("nugget", 320, 630, 26, 0, "Gold nugget", group="nugget", seed=77)
    s.obj("nugget", 930, 272, 24, 0, "Gold nugget", group="nugget", seed=78)
    s.obj("dynamite", 70, 566, 56, -10, "Dynamite", fixed=True)
    s.obj("pick", 240, 520, 90, -20, "Pickaxe")
    s.obj("hammer", 520, 450, 44, 86, "Hammer")
    s.obj("candle", 660, 440, 46, 0, "Candle", lit=False)
    s.obj("book", 600, 454, 44, -4, "Ledger")
    s.obj("spectacles", 560, 460, 34, 0, "Spectacles")
    s.obj("coins", 700, 458, 30, 0, "Coins")
    s.obj("mug", 740, 446, 38, 0, "Tin mug")
    s.obj("compass", 320, 208, 30, 0, "Compass", nail=(0, -46))
    s.obj("pouch", 880, 414, 44, 0, "Gold pouch")
    s.obj("keyring", 990, 356, 42, 0, "Keys", nail=(-8, -36))
    s.obj("wrench", 816, 648, 44, -6, "Wrench")
    s.obj("oilcan", 120, 620, 40, 0, "Oil can")
    s.obj("rope", 460, 640, 60, 0, "Rope")
    s.obj("glove", 700, 634, 34, -30, "Glove")
    s.obj("hat", 640, 240, 76, 0, "Hat", nail=(0, -20))
    s.obj("pipe", 770, 268, 40, 0, "Pipe")
    s.obj("letter", 450, 210, 36, -6, "Letter", nail=(0, -28))
    s.obj("bell", 159, 330, 32, 0, "Bell", nail=(0, -46))
    s.obj("padlock", 820, 560, 30, 0, "Padlock")
    s.obj("lantern", 159, 190, 54, 0, "Lantern", swing=(4, (0, -48), 0.012), nail=(0, -48))
    s.obj("scissors", 380, 460, 36, 8, "Scissors")
    s.obj("bullets", 940, 420, 26, -80, "Bullets")


# ---------------------------------------------------------------- scene 8: the hideout


def boulders(w, h, seed, n=70, light=(0.62, 0.5, 0.4), dark=(0.2, 0.15, 0.12)):
    """A wall of rounded rocks: Voronoi lumps, each lit from the top-left."""
    f = 2
    ww, hh = w // f, h // f
    rng = np.random.default_rng(seed)
    yy, xx = np.mgrid[0:hh, 0:ww].astype(np.float32)
    d1 = np.full((hh, ww), 1e9, np.float32)
    d2 = np.full((hh, ww), 1e9, np.float32)
    for _ in range(n):
        px, py = rng.uniform(-20, ww + 20), rng.uniform(-20, hh + 20)
        d = np.hypot((xx - px) * 0.8, yy - py)
        d2 = np.where(d < d1, d1, np.minimum(d2, d))
        d1 = np.minimum(d1, d)
    edge = d2 - d1
    hgt = np.clip(edge / 30, 0, 1) ** 0.5
    hgt = hgt + 0.15 * noise(ww, hh, 10, seed=seed, octaves=4)
    gy, gx = np.gradient(blur(hgt, 1.5, edge=True))
    lit = np.clip(0.55 - (gx * 0.55 + gy * 0.8) * 9, 0, 1)
    t = np.clip(0.15 + 0.6 * lit * smoothstep(0.0, 0.25, hgt) + 0.15 * noise(ww, hh, 3, seed=seed + 1, octaves=2), 0, 1)
    col = ramp(t, [(0, darker(dark, 0.5)), (0.35, dark), (1, light)])
    return np.asarray(to_image(col).resize((w, h)), np.float32)[..., :3] / 255.0


def paint_hideout(s):
    l = s.l
    rr = boulders(W, H, 801)
    l[..., :3] = rr
    l[..., 3] = 1
    # the cave mouth on the right: night sky and moonlit pines
    def mouth(ctx):
        ctx.move_to(X(930), 640)
        ctx.curve_to(X(900), 380, X(960), 150, X(1080), 130)
        ctx.curve_to(X(1160), 120, W + 20, 160, W + 20, 200)
        ctx.line_to(W + 20, 640)
        ctx.close_path()
    m = mask(W, H, mouth)
    night = sc.sky(W, H, [(0, NIGHT), (0.5, mix(NIGHT, SKY_DEEP, 0.5)), (0.8, mix(SKY_DEEP, SKY, 0.3))], seed=802)
    nl = layer(night, np.ones((H, W), np.float32))
    nl = over(nl, sc.stars(W, H, 803, 120, 400))
    nl = over(nl, layer((0.95, 0.95, 0.85), blur(mask(W, H, circle(X(1090), 230, 22)), 2)))
    for k, (x, hgt) in enumerate(((X(1000), 260), (X(1080), 320), (X(1150), 240))):
        pn, p_ = sc.pine(hgt, 804 + k, colour=(0.1, 0.16, 0.16))
        nl = sc.place(nl, pn, x - pn.shape[1] / 2, 640 - hgt - p_)
    ground = np.zeros((H, W), np.float32)
    ground[560:] = 1
    nl = over(nl, layer((0.14, 0.16, 0.2), ground))
    l[:] = over(l, layer(nl[..., :3], m))
    l[:] = over(l, inner_shadow(m, 30, 0.7, colour=(0.05, 0.04, 0.06)))
    l[:] = over(l, layer(INK, np.clip(dilate(m, 3) - m, 0, 1)))
    # floor of packed earth
    gr = sc.ground(W, H, 560, 805, (0.4, 0.3, 0.22), (0.28, 0.2, 0.15))
    fm = np.zeros((H, W), np.float32)
    fm[566:] = 1
    fm = blur(fm, 6)
    l[:] = over(l, layer(gr, fm * (1 - m)))
    # a crate table with the candle, a bedroll, a strongbox, saddles, the gang's poster
    for (x, yb, sz, sd) in ((X(440), 470, 130, 806), (X(560), 470, 120, 807), (X(470), 370, 100, 808)):
        cr, p_ = sc.crate(sz, sd)
        sc.place(l, cr, x - p_, yb - sz * 0.85 + 100 - p_)
    rect_at(l, X(420), 350, X(700), 370, woodf(WOOD_LIGHT, WOOD_DARK), r=2, outline=2)
    shape(l, X(60), 560, 300, 60, R(0, 0, 300, 60, 28), (0.35, 0.4, 0.3), shade=0.5, outline=2)
    shape(l, X(40), 548, 80, 56, E(40, 28, 40, 26), (0.6, 0.5, 0.35), shade=0.5, outline=2)
    trunk(l, X(720), 620, 160, 90, 809, colour=(0.22, 0.2, 0.2))
    t = text_mask(W, H, "WELLS BANK", need_font(FONT_TITLE), 16, X(800), 590)
    sc.place(l, layer(BRASS_LIGHT, t * 0.9), 0, 0)
    poster(l, X(250), 150, 100, 130, 810, "WANTED", "$2000", rot=4)
    # a firepit, gone to embers
    for k in range(9):
        a = k / 9 * 2 * math.pi
        rk, p_ = sc.rock(34, 22, 811 + k, colour=(0.4, 0.36, 0.32))
        sc.place(l, rk, X(-60) + 70 * math.cos(a) - p_ - 17, 640 + 16 * math.sin(a) - p_ - 11)
    sc.place(l, layer((1.0, 0.45, 0.1), blur(mask(W, H, E(X(-60), 640, 50, 12)), 6) * 0.9), 0, 0)
    s.ambient = 0.42
    s.vignette = 0.5
    s.glows = [(X(542), 302, 360, 1.05, (1.0, 0.7, 0.35)), (X(-60), 630, 300, 0.7, (1.0, 0.45, 0.15)),
               (X(1080), 300, 400, 0.25, (0.6, 0.7, 1.0))]
    s.light("light-candle", 542 - 130, 302 - 130, glow_picture(260, 260, (1.0, 0.72, 0.38), 0.5, 0.4), 0.015)
    s.light("light-embers", -60 - 150, 640 - 90, glow_picture(300, 180, (1.0, 0.45, 0.15), 0.45, 0.2), 0.02)

    s.obj("revolver", 470, 336, 70, 6, "Revolver", fixed=True)
    s.obj("cards", 620, 344, 34, 10, "Playing cards")
    s.obj("bottle", 660, 318, 56, 0, "Bottle")
    s.obj("dice", 590, 352, 28, 0, "Dice")
    s.obj("coins", 420, 354, 30, 0, "Coins", group="coin")
    s.obj("coins", 700, 548, 30, 0, "Coins", group="coin")
    s.obj("pouch", 790, 512, 48, 0, "Gold pouch")
    s.obj("nugget", 860, 520, 24, 0, "Gold nugget")
    s.obj("watch", 500, 440, 32, 0, "Pocket watch")
    s.obj("keyring", 80, 380, 44, 0, "Keys", nail=(-8, -36))
    s.obj("knife", 150, 530, 44, 10, "Knife")
    s.obj("bandana", 300, 560, 40, 0, "Bandana")
    s.obj("hat", 120, 520, 80, -8, "Hat")
    s.obj("lasso", 30, 300, 60, 0, "Lasso", nail=(0, -30))
    s.obj("skull", 420, 200, 56, 0, "Cow skull", nail=(0, -36))
    s.obj("bullets", 560, 620, 28, 70, "Bullets")
    s.obj("spur", 380, 620, 38, 0, "Spur")
    s.obj("boot", 240, 610, 56, 0, "Boot")
    s.obj("cup", 60, 610, 32, 0, "Tin cup")
    s.obj("coffeepot", 170, 610, 42, 0, "Coffee pot")
    s.obj("letter", 740, 220, 40, 10, "Map", nail=(0, -28))
    s.obj("compass", 690, 420, 30, 0, "Compass", nail=(0, -46))
    s.obj("harmonica", 300, 586, 40, -4, "Harmonica")
    s.obj("padlock", 820, 600, 30, 0, "Padlock")
    s.obj("dynamite", 926, 604, 50, 30, "Dynamite")
    s.obj("pipe", 830, 524, 40, 0, "Pipe")
    s.obj("glass", 196, 566, 34, -20, "Magnifier")
    s.obj("badge", 960, 560, 30, 20, "Star")
    s.obj("spectacles", 640, 600, 34, 0, "Spectacles")
    s.obj("apple", 600, 640, 24, 0, "Apple")
    # object 31: the candle whose flame the screen animates at (542, 302)
    s.obj("candle", 542, 326, 60, 0, "Candle", fixed=True)


# ---------------------------------------------------------------- the screen's own pictures

GUI = "gfx/gui/HiddenObject/"


def wood_up():
    """The top plank, 872 x 96, handle (436, 0) at x 512: a board with a
    leather strap and a tab in the middle where the MENU button sits
    (centred at (512, 48), plate 160 x 56)."""
    w, h, F = 872, 96, 2
    Wp, Hp = w * F, h * F
    prof = [(3, -20), (3, 52), (10, 62), (300, 62), (330, 66), (350, 90), (522, 90), (542, 66), (572, 62),
            (862, 62), (869, 52), (869, -20)]
    body = mask(Wp, Hp, polygon([(x * F, y * F) for x, y in prof]))
    col = planks(Wp, Hp, 1901, mix(WOOD, WOOD_LIGHT, 0.55), WOOD_DARK, n=3, gap=3, grey=WOOD_GREY, weather=0.2)
    pic = painted(col, body, outline=3, shade=0.5, rim_w=2.5, rim_a=0.35, shadow_r=5, shadow_d=(0, 4), shadow_a=0.6)
    strap = mask(Wp, Hp, rounded_rect(8 * F, -10 * F, (w - 16) * F, 34 * F, 8 * F))
    lcol = leather(Wp, Hp, 1902, mix(LEATHER_DARK, LEATHER, 0.3), mix(LEATHER_DARK, BLACK, 0.35))
    pic = over(pic, painted(lcol, strap, outline=2.5, shade=0.35, rim_w=1.5, rim_a=0.3, shadow_r=4,
                            shadow_d=(0, 3), shadow_a=0.55))
    pic = downsample(pic, F)
    sk = ma.Sketch(w, h, 2)
    sk.line([(16, 4.5), (w - 16, 4.5)], 1.1, SAND, 0.8, dash=[4.0, 3.0])
    sk.line([(16, 19.5), (w - 16, 19.5)], 1.1, SAND, 0.8, dash=[4.0, 3.0])
    pic = over(pic, sk.layer())
    tack = ma.brass_tack(7)
    th, tw = tack.shape[:2]
    for x, y in ((20, 12), (w - 20, 12), (14, 44), (w - 14, 44), (300, 44), (w - 300, 44), (350, 78), (w - 350, 78)):
        pic = sc.place(pic, tack, x - tw / 2, y - th / 2)
    # a little star burned into each side of the board
    for cx in (160, w - 160):
        st = ma.Sketch(w, h, 3)
        pts = star_points(cx, 42, 5, 14, 6)
        st.fill(pts, mix(WOOD_DARK, INK, 0.5), 0.45)
        st.ring(cx, 42, 18, 1.2, mix(WOOD_DARK, INK, 0.5), 0.45)
        pic = over(pic, st.layer())
    save_png(out(GUI + "wood-up.png"), pic)


def wood_down():
    """The bottom plank, 782 x 98, handle (391, 98) resting on the bottom
    edge: x 121..903. The names are written white on the dark leather band,
    centred at x 200 + 110 * column (picture x 79..629), rows at y 28 and 68."""
    w, h, F = 782, 98, 2
    Wp, Hp = w * F, h * F
    body = mask(Wp, Hp, rounded_rect(2 * F, 1 * F, (w - 4) * F, (h + 20) * F, 12 * F))
    col = planks(Wp, Hp, 2001, mix(WOOD, WOOD_LIGHT, 0.5), WOOD_DARK, n=3, gap=3, grey=WOOD_GREY, weather=0.2)
    pic = painted(col, body, outline=3, shade=0.5, rim_w=2.5, rim_a=0.35, shadow_r=5, shadow_d=(0, -3), shadow_a=0.5)
    band = mask(Wp, Hp, rounded_rect(14 * F, 8 * F, 680 * F, 84 * F, 10 * F))
    lcol = leather(Wp, Hp, 2002, mix(LEATHER_DARK, LEATHER, 0.25), mix(LEATHER_DARK, BLACK, 0.4))
    pic = over(pic, painted(lcol, band, outline=2.5, shade=0.3, rim_w=1.5, rim_a=0.25, shadow_r=3,
                            shadow_d=(1, 2), shadow_a=0.5))
    pic = over(pic, inner_shadow(band, radius=4 * F, opacity=0.6, dx=F, dy=2 * F, colour=BLACK))
    pic = downsample(pic, F)
    sk = ma.Sketch(w, h, 2)
    sk.line(ma.rounded_rect_points(20, 14, 668, 72, 6), 1.1, SAND, 0.7, closed=True, dash=[4.0, 3.0])
    # a faint seam between the two rows and between the columns
    sk.line([(28, 48), (680, 48)], 1.0, BLACK, 0.25)
    for c in range(1, 6):
        x = 79 + 110 * c - 55
        sk.line([(x, 22), (x, 78)], 1.0, BLACK, 0.2)
    pic = over(pic, sk.layer())
    tack = ma.brass_tack(7)
    th, tw = tack.shape[:2]
    for x, y in ((8, 16), (8, 84), (712, 16), (712, 84), (w - 12, 16)):
        pic = sc.place(pic, tack, x - tw / 2, y - th / 2)
    save_png(out(GUI + "wood-down.png"), pic)


def hint_picture():
    """The hint button, 172 x 128 at (847, 640): a brass spyglass lying on a
    round-cornered board in a brass rim, drawn as when fully charged."""
    w, h = 172, 128
    F = 3
    Wp, Hp = w * F, h * F
    plate = mask(Wp, Hp, rounded_rect(6 * F, 8 * F, 160 * F, 114 * F, 20 * F))
    col = wood(Wp, Hp, 2101, mix(WOOD_LIGHT, SAND_LIGHT, 0.3), WOOD, rings=4)
    l = pc.part(col, plate, F, radius=5 * F, spec=0.1, edge=0, ambient=0.8, diffuse=0.35)
    ring = mask(Wp, Hp, rounded_rect(8.5 * F, 10.5 * F, 155 * F, 109 * F, 18 * F), stroke=3.2 * F)
    l = over(l, pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, ring * plate, F, radius=F, edge=0, rim_a=0.25))
    glow = np.clip(1 - radial(Wp, Hp, 86 * F, 62 * F, 62 * F), 0, 1) ** 1.5
    l = over(l, layer((1.0, 0.9, 0.55), glow * plate * 0.45))
    pic, sh = pc.finish([l], plate, F, outline=1.4, dx=1.2, dy=2, radius=1.6, opacity=0.55)
    pic = downsample(over(sh, pic), F)
    # the spyglass across the board, eyepiece low left, lens high right
    o = Ob(150, -28, seed=7)
    o.add(R(-56, -9, 36, 18, 3), (0.3, 0.16, 0.08), tex=leather_tex((0.42, 0.24, 0.12)), radius=4)
    o.add(R(-22, -11, 34, 22, 3), BRASSES, "metal", radius=5)
    o.add(R(10, -13, 34, 26, 3), BRASSES, "metal", radius=6)
    o.add(R(40, -16, 14, 32, 4), BRASSES, "metal", radius=6)
    for x in (-22, 10, 40):
        o.add(R(x - 2, -14 - (x + 22) * 0.06, 5, 28 + (x + 22) * 0.12, 2), (BRASS_LIGHT, BRASS, BRASS_DARK), "metal",
              radius=2)
    o.add(E(54, 0, 4, 15), (0.75, 0.9, 1.0), radius=2, spec=1.0)
    o.add(R(-62, -6, 8, 12, 2), BRASSES, "metal", radius=2)
    sp, dx, dy = o.render(outline=1.2)
    sc.place(pic, sp, 86 + dx, 62 + dy)
    # a few glints: the button shines when it is ready
    sk = ma.Sketch(w, h, 3)
    for (x, y, r) in ((128, 34, 7), (40, 92, 4)):
        sk.line([(x - r, y), (x + r, y)], 1.4, WHITE, 0.8)
        sk.line([(x, y - r), (x, y + r)], 1.4, WHITE, 0.8)
        sk.dot(x, y, 1.8, WHITE, 0.9)
    pic = over(pic, sk.layer())
    save_png(out(GUI + "hint.png"), pic)


def strike_picture():
    """The strike-through, 100 x 12: a quick pencil stroke, darker in the middle."""
    w, h, F = 100, 12, 4
    sk = ma.Sketch(w, h, F)
    pts = [(3 + k * 94 / 20, 6.5 + 1.3 * math.sin(k * 0.7) - 0.06 * k) for k in range(21)]
    sk.line(pts, 3.4, mix(BLOOD, INK, 0.25), 0.95)
    sk.line([(x, y - 0.6) for x, y in pts[2:-2]], 1.2, mix(RUST_LIGHT, BLOOD, 0.4), 0.7)
    save_png(out(GUI + "strike.png"), sk.layer())


LEVEL_OF = {1: 1, 2: 8, 3: 15, 4: 21, 5: 27, 6: 36, 7: 42, 8: 50}
SCENES = {1: paint_office, 2: paint_homestead, 3: paint_wreck, 4: paint_cellar, 5: paint_station, 6: paint_van,
          7: paint_mine_office, 8: paint_hideout}


def main():
    global OUT
    args = sys.argv[1:]
    only, preview = None, None
    if "--only" in args:
        i = args.index("--only")
        only = int(args[i + 1])
        del args[i:i + 2]
    if "--preview" in args:
        i = args.index("--preview")
        preview = args[i + 1]
        del args[i:i + 2]
    if len(args) != 1:
        raise SystemExit("usage: ho_scenes.py <game_dir> [--only N] [--preview DIR]")
    OUT = args[0]
    for n, paint in sorted(SCENES.items()):
        if only is None or only == n:
            build(Scene(n, "gfx/ho/scene%d/" % n), paint, preview)
    if only is None or only == 1:
        coal_dims()
    if only is None:
        wood_up()
        wood_down()
        hint_picture()
        strike_picture()


if __name__ == "__main__":
    main()
