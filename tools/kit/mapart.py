"""Hand-drawn maps and the trade goods of the map, the shop and the summaries.

    from kit import mapart as ma

Map drawing (an old paper map: ink lines, watercolour washes, charred edges)
- `smooth_curve` / `Curve`: a smooth trail through knots, measured by arc
  length, so markers can be spread evenly along it and land exactly on it;
- `Sketch`: an ink drawing made with cairo at a supersampled size; shapes
  wobble a little (`wobbly`) so they read as drawn by hand;
- `wash`: a watercolour fill whose pigment gathers at its edges;
- `ink_on_paper`: lays an ink or wash layer on paper the way ink sinks in
  (multiplies, so the paper's blotches show through);
- `burned_sheet`: the alpha and char of a sheet whose edges have burned;
- `compass_rose`: a drawn compass rose as a layer.

Props (painted with the house look, lit from the top-left, ink outline)
- `coin`, `nugget_heap`, `sheriff_star`: money and badges;
- `tomahawk`, `lantern`, `rifle`, `tnt_box`: the four board tools, drawn in
  a 100 x 100 design square (`Frame`) fitted to a box of the picture;
- `plank_tile`: a cleared board tile, as a small token;
- `rotated`: turns a finished picture about a point (props lying askew).

Panels
- `framed_paper`: a plank frame holding a sheet of paper (shop, summaries);
- `rule`: a printed double rule with a diamond; `leather_plate`: a dark
  brass-rimmed plate that light text is written on.

Every function is deterministic in its seed.
"""
import math

import cairo
import numpy as np

from .palette import (INK, WHITE, BLACK, CREAM, PAPER, SAND, SAND_DARK, RUST, RUST_DARK,
                      RUST_LIGHT, LEATHER, LEATHER_DARK, LEATHER_LIGHT, WOOD, WOOD_DARK, WOOD_LIGHT,
                      WOOD_GREY, BRASS, BRASS_DARK, BRASS_LIGHT, STEEL, STEEL_DARK, STEEL_LIGHT,
                      BLOOD, mix, lighter)
from .tex import blur, shift, noise, ramp, smoothstep, radial, gradient, wood, planks, paper, leather
from .paint import (mask, polygon, circle, rounded_rect, star_points, dilate, layer, over, downsample,
                    painted, inner_shadow)
from . import pieces as pc

# ---------------------------------------------------------------- curves


def _catmull_rom(p0, p1, p2, p3, n):
    """Centripetal Catmull-Rom segment p1..p2 as n points (p2 excluded):
    it never overshoots into loops, so a trail keeps to where its knots are."""
    def tj(ti, a, b):
        return ti + max(1e-6, math.hypot(b[0] - a[0], b[1] - a[1])) ** 0.5
    t0 = 0.0
    t1 = tj(t0, p0, p1)
    t2 = tj(t1, p1, p2)
    t3 = tj(t2, p2, p3)
    out = []
    for i in range(n):
        t = t1 + (t2 - t1) * i / n
        a1 = [(t1 - t) / (t1 - t0) * p0[k] + (t - t0) / (t1 - t0) * p1[k] for k in (0, 1)]
        a2 = [(t2 - t) / (t2 - t1) * p1[k] + (t - t1) / (t2 - t1) * p2[k] for k in (0, 1)]
        a3 = [(t3 - t) / (t3 - t2) * p2[k] + (t - t2) / (t3 - t2) * p3[k] for k in (0, 1)]
        b1 = [(t2 - t) / (t2 - t0) * a1[k] + (t - t0) / (t2 - t0) * a2[k] for k in (0, 1)]
        b2 = [(t3 - t) / (t3 - t1) * a2[k] + (t - t1) / (t3 - t1) * a3[k] for k in (0, 1)]
        out.append(tuple((t2 - t) / (t2 - t1) * b1[k] + (t - t1) / (t2 - t1) * b2[k] for k in (0, 1)))
    return out


def smooth_curve(knots, step=1.0):
    """A smooth curve through every knot, as a dense polyline (about `step`
    pixels between points)."""
    k = [tuple(map(float, p)) for p in knots]
    if len(k) < 2:
        return list(k)
    ext = [(2 * k[0][0] - k[1][0], 2 * k[0][1] - k[1][1])] + k + \
          [(2 * k[-1][0] - k[-2][0], 2 * k[-1][1] - k[-2][1])]
    pts = []
    for i in range(1, len(ext) - 2):
        seg = math.hypot(ext[i + 1][0] - ext[i][0], ext[i + 1][1] - ext[i][1])
        pts += _catmull_rom(ext[i - 1], ext[i], ext[i + 1], ext[i + 2], max(2, int(seg / step)))
    pts.append(k[-1])
    return pts


class Curve:
    """A polyline measured by arc length: `at(s)` is the point s pixels along
    it, `normal(s)` the unit normal there (to the left of the direction)."""

    def __init__(self, pts):
        self.pts = np.asarray(pts, np.float64)
        d = np.hypot(*np.diff(self.pts, axis=0).T)
        self.s = np.concatenate([[0.0], np.cumsum(d)])
        self.length = float(self.s[-1])

    def at(self, s):
        s = min(max(s, 0.0), self.length)
        return (float(np.interp(s, self.s, self.pts[:, 0])), float(np.interp(s, self.s, self.pts[:, 1])))

    def tangent(self, s, h=3.0):
        a, b = self.at(s - h), self.at(s + h)
        n = math.hypot(b[0] - a[0], b[1] - a[1]) or 1.0
        return ((b[0] - a[0]) / n, (b[1] - a[1]) / n)

    def normal(self, s):
        tx, ty = self.tangent(s)
        return (ty, -tx)

    def nearest(self, x, y):
        """Arc position of the curve point nearest to (x, y), and the distance."""
        d = np.hypot(self.pts[:, 0] - x, self.pts[:, 1] - y)
        i = int(np.argmin(d))
        return float(self.s[i]), float(d[i])

    def part(self, s0, s1, step=2.0):
        n = max(2, int(abs(s1 - s0) / step))
        return [self.at(s0 + (s1 - s0) * i / (n - 1)) for i in range(n)]


def wobbly(pts, seed, amp=0.8, wave=18.0, closed=False, step=3.0):
    """The polyline redrawn by an unsteady hand: resampled every `step` pixels
    and pushed sideways by smooth noise of amplitude `amp`."""
    p = list(pts) + ([pts[0]] if closed else [])
    c = Curve(p)
    if c.length < 1e-6:
        return list(pts)
    n = max(3, int(c.length / step))
    rng = np.random.default_rng(seed)
    knots = max(2, int(c.length / wave) + 2)
    ctrl = rng.normal(0, amp, knots)
    off = np.interp(np.linspace(0, knots - 1, n), np.arange(knots), ctrl)
    out = []
    for i in range(n):
        s = c.length * i / (n - 1)
        x, y = c.at(s)
        nx, ny = c.normal(s)
        out.append((x + nx * off[i], y + ny * off[i]))
    if closed:
        out = out[:-1]
    return out

# ---------------------------------------------------------------- ink drawing


class Sketch:
    """An ink drawing with cairo at S x the picture size. Every call draws in
    picture pixels; `layer()` returns the drawing boxed down to picture size
    as a straight-alpha kit layer."""

    def __init__(self, w, h, S=2):
        self.w, self.h, self.S = w, h, S
        self.surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * S, h * S)
        self.ctx = cairo.Context(self.surf)
        self.ctx.scale(S, S)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    def _trace(self, pts, closed=False, smooth=False):
        c = self.ctx
        if smooth and len(pts) > 2:
            pts = smooth_curve(list(pts) + ([pts[0], pts[1]] if closed else []), step=1.5)
        c.move_to(*pts[0])
        for q in pts[1:]:
            c.line_to(*q)
        if closed:
            c.close_path()

    def _paint(self, colour, alpha, op=None):
        self.ctx.set_source_rgba(colour[0], colour[1], colour[2], alpha)
        if op is not None:
            self.ctx.set_operator(op)

    def line(self, pts, width=1.0, colour=INK, alpha=1.0, closed=False, smooth=False, dash=None):
        if len(pts) < 2:
            return
        c = self.ctx
        c.new_path()
        self._trace(pts, closed, smooth)
        self._paint(colour, alpha)
        c.set_line_width(width)
        if dash:
            c.set_dash(dash)
        c.stroke()
        c.set_dash([])

    def fill(self, pts, colour=INK, alpha=1.0, smooth=False):
        c = self.ctx
        c.new_path()
        self._trace(pts, True, smooth)
        self._paint(colour, alpha)
        c.fill()

    def shape(self, pts, fill, edge=INK, width=1.0, alpha=1.0, smooth=False, edge_alpha=1.0):
        """A filled shape with an ink edge."""
        if fill is not None:
            self.fill(pts, fill, alpha, smooth)
        if edge is not None:
            self.line(pts, width, edge, edge_alpha, closed=True, smooth=smooth)

    def dot(self, x, y, r, colour=INK, alpha=1.0):
        c = self.ctx
        c.new_path()
        c.arc(x, y, r, 0, 2 * math.pi)
        self._paint(colour, alpha)
        c.fill()

    def ring(self, x, y, r, width=1.0, colour=INK, alpha=1.0):
        c = self.ctx
        c.new_path()
        c.arc(x, y, r, 0, 2 * math.pi)
        self._paint(colour, alpha)
        c.set_line_width(width)
        c.stroke()

    def text(self, s, x, y, font_path, size, colour=INK, alpha=1.0, rot=0.0, spacing=0.0, halo=0.0,
             halo_colour=CREAM, halo_alpha=0.75):
        """Lettering centred on (x, y), rotated by `rot` degrees, through PIL
        (FreeType) so it matches the game's fonts; composited into the sketch.
        `halo` pixels of paper colour around the letters keep them clear of
        the drawing underneath."""
        from PIL import Image, ImageDraw, ImageFont
        S = self.S
        font = ImageFont.truetype(font_path, int(size * S))
        widths = [font.getlength(ch) for ch in s]
        total = sum(widths) + spacing * S * (len(s) - 1)
        pad = int(size * S)
        im = Image.new("L", (int(total) + 2 * pad, int(size * S * 1.6) + 2 * pad), 0)
        d = ImageDraw.Draw(im)
        cx = pad
        for ch, cw in zip(s, widths):
            d.text((cx, im.size[1] / 2), ch, font=font, fill=255, anchor="lm")
            cx += cw + spacing * S
        if rot:
            im = im.rotate(-rot, resample=Image.BICUBIC, expand=True)
        a = np.asarray(im, np.float32) / 255.0
        X, Y = x * S - im.size[0] / 2, y * S - im.size[1] / 2
        if halo:
            self.blit_alpha(blur(dilate(a, halo * S), S * 0.8), X, Y, halo_colour, halo_alpha)
        self.blit_alpha(a, X, Y, colour, alpha)

    def blit_alpha(self, a, X, Y, colour, alpha=1.0):
        """Composites an alpha array (already at S x) at sketch pixel (X, Y)."""
        h, w = a.shape
        buf = np.zeros((h, w, 4), np.uint8)
        pa = np.clip(a * alpha, 0, 1)
        buf[..., 3] = np.rint(pa * 255)
        for i, ch in enumerate((2, 1, 0)):
            buf[..., ch] = np.rint(pa * colour[i] * 255)
        src = cairo.ImageSurface.create_for_data(memoryview(buf), cairo.FORMAT_ARGB32, w, h, w * 4)
        c = self.ctx
        c.save()
        c.identity_matrix()
        c.set_source_surface(src, X, Y)
        c.paint()
        c.restore()

    def layer(self):
        self.surf.flush()
        S = self.S
        a = np.frombuffer(self.surf.get_data(), np.uint8).reshape(self.h * S, self.surf.get_stride() // 4, 4)
        a = a[:, :self.w * S].astype(np.float32) / 255.0
        rgba = a[..., [2, 1, 0, 3]].copy()
        al = rgba[..., 3:4]
        rgba[..., :3] = np.where(al > 0, rgba[..., :3] / np.maximum(al, 1e-6), 0)
        return downsample(np.clip(rgba, 0, 1), S)


def poly_path(pts, closed=True):
    """A kit path (for `mask`) from a polyline."""
    def p(ctx):
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
        if closed:
            ctx.close_path()
    return p

# ---------------------------------------------------------------- paper, washes, burn


def ink_on_paper(paper_rgb, ink, strength=1.0):
    """Lays an ink/wash layer on an opaque paper colour field: the ink colour
    multiplies the paper (blotches and fibres show through), its alpha says
    how much pigment there is."""
    a = np.clip(ink[..., 3:4] * strength, 0, 1)
    mul = paper_rgb * (ink[..., :3] / np.maximum(np.asarray(PAPER, np.float32), 0.05))
    mul = np.clip(mul, 0, 1)
    return (paper_rgb + (mul - paper_rgb) * a).astype(np.float32)


def wash(m, colour, seed, strength=0.5, edge=0.6, mottle=0.45, soft=1.5):
    """A watercolour fill of mask m: mottled pigment, darker where it pooled
    at the edge of the stroke. Returns a layer to lay with `ink_on_paper`."""
    h, w = m.shape
    ms = blur(m, soft)
    inner = blur(m, 5.0)
    rim_ = np.clip(ms - inner, 0, 1) * 2.2
    mot = noise(w, h, scale=28, seed=seed, octaves=4)
    a = ms * strength * (1 - mottle + mottle * mot) + rim_ * edge * strength
    return layer(colour, np.clip(a, 0, 1))


def burned_sheet(w, h, seed, inset=14, ragged=7.0, char=16.0, holes=()):
    """A sheet of paper whose edges have burned: returns (alpha, char) where
    alpha is the paper left and char (0..1) how scorched each point is: brown
    near the burn, black at the very edge. `holes` are (x, y, r) burned
    through the sheet."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    # distance inside the (inset) rectangle, pushed in and out by noise
    d = np.minimum.reduce([x - inset, w - 1 - inset - x, y - inset, h - 1 - inset - y])
    n1 = noise(w, h, scale=60, seed=seed, octaves=4)
    n2 = noise(w, h, scale=9, seed=seed + 1, octaves=3)
    d = d + (n1 - 0.5) * 2.2 * ragged + (n2 - 0.5) * 0.9 * ragged
    for (hx, hy, hr) in holes:
        dh = np.hypot(x - hx, y - hy) - hr * (0.8 + 0.5 * (n2 - 0.5) + 0.6 * (n1 - 0.5))
        d = np.minimum(d, dh)
    alpha = smoothstep(-0.6, 0.9, d)
    scorch = 1 - smoothstep(0.0, char, d + (n1 - 0.5) * char * 0.6)
    return alpha.astype(np.float32), np.clip(scorch, 0, 1).astype(np.float32)


def scorch(rgb, sc, seed):
    """Colours paper by a scorch field: tan, then brown, then charcoal at the edge."""
    h, w = sc.shape
    grain = noise(w, h, scale=3, seed=seed, octaves=2)
    t = np.clip(sc * (0.85 + 0.3 * grain), 0, 1)
    brown = np.asarray((0.45, 0.25, 0.1), np.float32)
    black = np.asarray((0.12, 0.07, 0.04), np.float32)
    out = rgb * (1 - 0.35 * smoothstep(0.0, 0.5, t))[..., None]
    out = out + (brown - out) * smoothstep(0.35, 0.8, t)[..., None] * 0.8
    out = out + (black - out) * smoothstep(0.75, 1.0, t)[..., None]
    return out.astype(np.float32)

# ---------------------------------------------------------------- compass rose


def compass_rose(size, font_path, seed=0, ink=INK, red=RUST, S=3):
    """A drawn compass rose: eight points, the main four half-shaded in ink,
    the north point in red, rings with tick marks and the four letters."""
    pad = int(size * 0.32)
    W = size + 2 * pad
    sk = Sketch(W, W, S)
    c = W / 2
    R = size / 2
    sk.ring(c, c, R * 0.86, 1.2, ink, 0.9)
    sk.ring(c, c, R * 0.78, 0.7, ink, 0.9)
    for i in range(64):
        a = math.radians(i * 360 / 64)
        r0 = R * (0.78 if i % 8 == 0 else 0.81)
        sk.line([(c + r0 * math.cos(a), c + r0 * math.sin(a)),
                 (c + R * 0.86 * math.cos(a), c + R * 0.86 * math.sin(a))], 0.6, ink, 0.8)
    for k, (rl, rw) in enumerate(((R * 0.62, R * 0.1), (R * 1.0, R * 0.15))):
        for i in range(4):
            a = math.radians(i * 90 + (45 if k == 0 else 0) - 90)
            tip = (c + rl * math.cos(a), c + rl * math.sin(a))
            lft = (c + rw * math.cos(a - math.pi / 2), c + rw * math.sin(a - math.pi / 2))
            rgt = (c + rw * math.cos(a + math.pi / 2), c + rw * math.sin(a + math.pi / 2))
            fill_col = red if (k == 1 and i == 0) else ink
            sk.fill([tip, (c, c), lft], CREAM, 1.0)
            sk.fill([tip, (c, c), rgt], fill_col, 0.9 if k == 1 else 0.7)
            sk.line([tip, lft, (c, c), rgt], 0.9, ink, 1.0, closed=True)
    sk.dot(c, c, R * 0.06, CREAM)
    sk.ring(c, c, R * 0.06, 0.8, ink)
    for i, ch in enumerate("NESW"):
        a = math.radians(i * 90 - 90)
        sk.text(ch, c + (R + pad * 0.45) * math.cos(a), c + (R + pad * 0.45) * math.sin(a),
                font_path, size * 0.14, red if ch == "N" else ink)
    return sk.layer()

# ---------------------------------------------------------------- placing


def rotated(l, deg, cx, cy, out_w, out_h, ox, oy):
    """The layer turned by `deg` degrees (clockwise on screen) about its point
    (cx, cy), on a new out_w x out_h canvas with that point at (ox, oy).
    Resampled premultiplied, so edges stay clean."""
    from PIL import Image
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    # output pixel (u, v) comes from input (x, y): inverse rotation about the pivot
    A = (ca, sa, cx - ca * ox - sa * oy)
    B = (-sa, ca, cy + sa * ox - ca * oy)
    pm = l.copy()
    pm[..., :3] *= pm[..., 3:4]
    chans = []
    for i in range(4):
        im = Image.fromarray(np.ascontiguousarray(pm[..., i]), "F")
        im = im.transform((out_w, out_h), Image.AFFINE, A + B, resample=Image.BICUBIC)
        chans.append(np.asarray(im, np.float32))
    out = np.clip(np.dstack(chans), 0, 1)
    out[..., :3] = np.where(out[..., 3:4] > 1e-4, out[..., :3] / np.maximum(out[..., 3:4], 1e-4), 0)
    return np.clip(out, 0, 1).astype(np.float32)


def rounded_rect_points(x, y, w, h, r, n=8):
    """A rounded rectangle as a closed polyline (for dashed stitching)."""
    pts = []
    for (cx, cy, a0) in ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90),
                         (x + r, y + r, 180)):
        for k in range(n + 1):
            a = math.radians(a0 + 90 * k / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts

# ---------------------------------------------------------------- money and badges


def finish_prop(layers, sil, S, outline=1.6, shadow=(1.5, 2.0, 1.8, 0.5)):
    pic, sh = pc.finish(layers, sil, S, outline=outline, dx=shadow[0], dy=shadow[1], radius=shadow[2],
                        opacity=shadow[3])
    return downsample(over(sh, pic), S)


def coin(size, seed=0, S=4, mark="star"):
    """A gold coin seen a little from above: milled rim, a raised star."""
    pad = max(3, int(size * 0.12))
    w = size + 2 * pad
    W = w * S
    c = w / 2
    r = size / 2
    disc = mask(W, W, circle(c * S, c * S, r * S))
    face = pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, disc, S, radius=r * 0.25 * S, edge=0)
    inner = mask(W, W, circle(c * S, c * S, r * 0.74 * S))
    face = over(face, layer(BRASS_DARK, np.clip(inner - shift(inner, S, S), 0, 1) * 0.8))
    face = over(face, layer(BRASS_LIGHT, np.clip(inner - shift(inner, -S, -S), 0, 1) * 0.7))
    y, x = np.mgrid[0:W, 0:W].astype(np.float32)
    ang = np.arctan2(y - c * S, x - c * S)
    mill = (np.cos(ang * max(12, int(size * 0.8))) > 0.3).astype(np.float32) * (disc - inner) * 0.35
    face = over(face, layer(BRASS_DARK, mill))
    if mark == "star":
        st = mask(W, W, polygon([(px * S, py * S) for px, py in star_points(c, c + r * 0.03, 5, r * 0.55, r * 0.23)]))
        face = over(face, pc.metal_part(lighter(BRASS_LIGHT, 0.3), BRASS_LIGHT, BRASS, st, S, radius=r * 0.12 * S,
                                        edge=0.5 * size / 40))
    return finish_prop([face], disc, S, outline=max(0.8, size / 28.0))


def nugget_heap(size, seed=0, S=4):
    """A little heap of gold: a few nuggets and coins."""
    pad = max(3, int(size * 0.12))
    w = size + 2 * pad
    W = w * S
    rng = np.random.default_rng(seed)
    layers, sil = [], np.zeros((W, W), np.float32)
    parts = [(0.36, 0.66, 0.3, "n"), (0.66, 0.68, 0.27, "n"), (0.5, 0.42, 0.3, "n")]
    for (fx, fy, fr, kind) in parts:
        cx, cy, r = (pad + fx * size) * S, (pad + fy * size) * S, fr * size * S
        pts = []
        for k in range(9):
            a = 2 * math.pi * k / 9 + rng.uniform(-0.2, 0.2)
            rr = r * rng.uniform(0.72, 1.0)
            pts.append((cx + rr * math.cos(a), cy + rr * 0.82 * math.sin(a)))
        m = mask(W, W, polygon(pts))
        col = ramp(noise(W, W, r / 3, seed=seed + len(layers), octaves=3),
                   [(0, BRASS_DARK), (0.4, BRASS), (1, BRASS_LIGHT)])
        l = pc.part(col, m, S, radius=r * 0.45, depth=r * 0.6, ambient=0.55, diffuse=0.7, spec=0.8,
                    shininess=30, edge=0.7 * size / 40)
        layers.append(l)
        sil = np.maximum(sil, m)
    return finish_prop(layers, sil, S, outline=max(0.8, size / 30.0))


def sheriff_star(size, seed=0, S=2, font=None, text="SHERIFF"):
    """A six-pointed sheriff's star with ball tips, a raised ring and, when
    a font is given, the word stamped round the ring."""
    pad = int(size * 0.14)
    w = size + 2 * pad
    W = w * S
    c = w / 2
    R = size / 2
    pts = star_points(c * S, c * S, 6, R * 0.86 * S, R * 0.46 * S)
    sil = mask(W, W, polygon(pts))
    for k in range(6):
        a = math.radians(-90 + k * 60)
        sil = np.maximum(sil, mask(W, W, circle((c + R * 0.86 * math.cos(a)) * S, (c + R * 0.86 * math.sin(a)) * S,
                                               R * 0.12 * S)))
    body = pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, sil, S, radius=R * 0.12 * S, depth=R * 0.1 * S, edge=0)
    # facets: each point lit on its sun side
    y, x = np.mgrid[0:W, 0:W].astype(np.float32)
    ang = (np.degrees(np.arctan2(y - c * S, x - c * S)) + 90 + 360) % 60
    facet = np.where(ang < 30, 1.08, 0.88).astype(np.float32)
    body[..., :3] = np.clip(body[..., :3] * facet[..., None], 0, 1)
    ring = mask(W, W, circle(c * S, c * S, R * 0.42 * S))
    ring_in = mask(W, W, circle(c * S, c * S, R * 0.3 * S))
    band = np.clip(ring - ring_in, 0, 1)
    body = over(body, pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, ring, S, radius=R * 0.08 * S, edge=0.8))
    body = over(body, layer(BRASS_DARK, np.clip(ring_in - shift(ring_in, S * 2, S * 2), 0, 1) * 0.8))
    centre = pc.metal_part(lighter(BRASS_LIGHT, 0.2), BRASS_LIGHT, BRASS, ring_in, S, radius=R * 0.1 * S, edge=0.6)
    body = over(body, centre)
    inner_star = mask(W, W, polygon(star_points(c * S, c * S, 5, R * 0.24 * S, R * 0.1 * S)))
    body = over(body, pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, inner_star, S, radius=R * 0.04 * S, edge=0.6))
    if font is not None and text:
        from PIL import Image, ImageDraw, ImageFont
        f = ImageFont.truetype(font, max(8, int(R * 0.13 * S)))
        im = Image.new("L", (W, W), 0)
        span = 150.0
        for i, ch in enumerate(text):
            a = math.radians(-90 - span / 2 + span * (i + 0.5) / len(text))
            rr = R * 0.36 * S
            g = Image.new("L", (int(R * 0.3 * S), int(R * 0.3 * S)), 0)
            ImageDraw.Draw(g).text((g.size[0] / 2, g.size[1] / 2), ch, font=f, fill=255, anchor="mm")
            g = g.rotate(-math.degrees(a) - 90, resample=Image.BICUBIC)
            im.paste(255, (int(c * S + rr * math.cos(a) - g.size[0] / 2), int(c * S + rr * math.sin(a) - g.size[1] / 2)),
                     g)
        lt = np.asarray(im, np.float32) / 255.0
        body = over(body, layer(BRASS_DARK, lt * band * 0.95))
    return finish_prop([body], sil, S, outline=max(1.0, size / 70.0), shadow=(3, 4, 3, 0.55))

# ---------------------------------------------------------------- the four board tools
# Each is painted into a w x h canvas (picture pixels) with its art inside
# the box (x0, y0, x1, y1) of a 100 x 100 design square mapped onto `box`.


class Frame:
    """Maps a 100 x 100 design square onto a box of a supersampled canvas."""

    def __init__(self, w, h, box, S):
        self.W, self.H, self.S = w * S, h * S, S
        x0, y0, x1, y1 = box
        self.k = min(x1 - x0, y1 - y0) / 100.0
        self.ox = x0 + ((x1 - x0) - 100 * self.k) / 2
        self.oy = y0 + ((y1 - y0) - 100 * self.k) / 2

    def p(self, x, y):
        return ((self.ox + x * self.k) * self.S, (self.oy + y * self.k) * self.S)

    def pts(self, pts):
        return [self.p(x, y) for x, y in pts]

    def len(self, v):
        return v * self.k * self.S

    def mask(self, path_pts, closed=True, stroke=0.0):
        return mask(self.W, self.H, poly_path(self.pts(path_pts), closed), stroke=self.len(stroke) if stroke else 0.0)

    def circle(self, x, y, r, stroke=0.0):
        cx, cy = self.p(x, y)
        return mask(self.W, self.H, circle(cx, cy, self.len(r)), stroke=self.len(stroke) if stroke else 0.0)

    def rrect(self, x, y, w, h, r):
        X, Y = self.p(x, y)
        return mask(self.W, self.H, rounded_rect(X, Y, self.len(w), self.len(h), self.len(r)))


def _along(a, b, u, v):
    """Point at u along the unit direction a->b and v to its left."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    return (a[0] + dx * u + dy * v, a[1] + dy * u - dx * v)


def tomahawk(w, h, box, S=4, seed=0):
    F = Frame(w, h, box, S)
    a, b = (26, 96), (70, 10)
    handle = F.mask([a, b], closed=False, stroke=8)
    grainf = wood(F.W, F.H, seed + 1, mix(WOOD_LIGHT, LEATHER_LIGHT, 0.5), mix(WOOD, LEATHER, 0.5), rings=3,
                  aspect=0.3)
    layers = [pc.part(grainf, handle, S, radius=F.len(4), spec=0.25, edge=0.8)]
    wraps = np.zeros_like(handle)
    for u0 in (8, 14, 20):
        p0, p1 = _along(a, b, u0, 0), _along(a, b, u0 + 4, 0)
        wraps = np.maximum(wraps, F.mask([p0, p1], closed=False, stroke=10))
    layers.append(pc.part(mix(LEATHER, RUST_DARK, 0.3), wraps, S, radius=F.len(2), spec=0.2, edge=0.6))
    E = _along(a, b, 82, 0)
    head_uv = [(-5, -10), (5, -10), (7, -3), (6, 9), (12, 27), (13, 33), (6, 37), (-4, 38), (-13, 36),
               (-17, 30), (-7, 9), (-7, -3)]
    head_pts = [_along(E, _along(a, b, 200, 0), u, v) for (u, v) in head_uv]
    head = F.mask(head_pts)
    layers.append(pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, head, S, radius=F.len(4), edge=0.9))
    edge_pts = [_along(E, _along(a, b, 200, 0), u, v) for (u, v) in [(12, 30), (6, 35.5), (-4, 36.5), (-14, 33)]]
    layers.append(layer(WHITE, F.mask(edge_pts, closed=False, stroke=2.2) * head * 0.55))
    layers.append(layer(STEEL_DARK, F.circle(*E, 2.6) * 0.9))
    sil = np.maximum.reduce([handle, wraps, head])
    return finish_prop(layers, sil, S, outline=1.6)


def lantern(w, h, box, S=4, seed=0, lit=True, glow=1.0):
    F = Frame(w, h, box, S)
    layers = []
    if lit:
        g = blur(F.rrect(30, 30, 40, 46, 16), F.len(14))
        layers.append(layer((1.0, 0.78, 0.38), np.clip(g * 0.9 * glow, 0, 1)))
    globe = F.rrect(30, 30, 40, 46, 16)
    if lit:
        gcol = ramp(radial(F.W, F.H, *F.p(50, 58), F.len(26)), [(0, (1, 0.98, 0.82)), (0.6, (1, 0.82, 0.42)),
                                                                (1, (0.9, 0.55, 0.22))])
    else:
        gcol = ramp(gradient(F.W, F.H, 70), [(0, (0.78, 0.82, 0.8)), (1, (0.4, 0.44, 0.42))])
    layers.append(pc.part(gcol, globe, S, radius=F.len(10), ambient=0.9, diffuse=0.2, spec=0.9, shininess=40,
                          edge=0.8))
    if lit:
        flame = F.mask([(50, 46), (54, 56), (52, 63), (48, 63), (46, 56)])
        layers.append(layer((1, 1, 0.92), blur(flame, F.len(1.2))))
    cage = np.zeros((F.H, F.W), np.float32)
    for x in (36, 50, 64):
        cage = np.maximum(cage, F.mask([(x, 30), (x, 76)], closed=False, stroke=2.2))
    cage = cage * globe
    cage = np.maximum(cage, F.mask([(30, 52), (70, 52)], closed=False, stroke=2.4))
    layers.append(pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, cage, S, radius=F.len(1), edge=0.5, rim_a=0.2))
    top = F.mask([(26, 32), (74, 32), (62, 20), (38, 20)])
    cap = F.rrect(42, 12, 16, 10, 3)
    base = F.rrect(24, 74, 52, 12, 4)
    bail = F.circle(50, 10, 16, stroke=3.2) * F.mask([(20, -10), (80, -10), (80, 12), (20, 12)])
    ring = F.circle(50, 6, 4, stroke=2)
    metal = np.maximum.reduce([top, cap, base])
    layers.append(pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, metal, S, radius=F.len(4), edge=0.9))
    layers.append(pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, np.maximum(bail, ring), S, radius=F.len(1),
                                edge=0.7))
    sil = np.maximum.reduce([globe, metal, bail, ring])
    return finish_prop(layers, sil, S, outline=1.6)


def rifle(w, h, box, S=4, seed=0, angle=-38.0):
    """A lever-action rifle, drawn level and then tilted up to the right."""
    F = Frame(w, h, box, S)
    c = (50, 50)

    def R(pts):
        a = math.radians(angle)
        ca, sa = math.cos(a), math.sin(a)
        return [(c[0] + (x - c[0]) * ca - (y - c[1]) * sa, c[1] + (x - c[0]) * sa + (y - c[1]) * ca) for x, y in pts]
    L = 1.45   # the rifle is longer than the square: scale the level drawing
    def Q(pts):
        return R([(c[0] + (x - 50) * L, c[1] + (y - 50) * L) for x, y in pts])
    stock = F.mask(Q([(6, 50), (30, 46), (38, 46), (38, 54), (30, 55), (14, 60), (6, 60)]))
    receiver = F.mask(Q([(37, 45), (52, 45), (53, 53), (37, 54)]))
    barrel = F.mask(Q([(52, 45.6), (96, 45.6), (96, 48.4), (52, 48.4)]))
    tube = F.mask(Q([(52, 49.2), (88, 49.2), (88, 51.6), (52, 51.6)]))
    fore = F.mask(Q([(53, 48.6), (70, 48.6), (70, 52.6), (53, 53)]))
    lever = F.mask(Q([(40, 54), (46, 61), (52, 60), (50, 54)]), closed=False, stroke=1.6 / L)
    hammer = F.mask(Q([(37, 45), (35, 41), (37, 40.5), (40, 45)]))
    sight = F.mask(Q([(93, 45.6), (94, 43.6), (95.5, 43.6), (96, 45.6)]))
    wood_col = wood(F.W, F.H, seed + 3, mix(WOOD_LIGHT, LEATHER_LIGHT, 0.6), mix(LEATHER, WOOD_DARK, 0.4), rings=6,
                    aspect=1.0)
    layers = [pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, np.maximum.reduce([barrel, tube, sight, hammer]), S,
                            radius=F.len(1.2), edge=0.7),
              pc.part(wood_col, np.maximum(stock, fore), S, radius=F.len(3), spec=0.3, edge=0.8),
              pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, receiver, S, radius=F.len(2.5), edge=0.8),
              pc.metal_part(STEEL_LIGHT, STEEL, STEEL_DARK, lever, S, radius=F.len(0.8), edge=0.6)]
    sil = np.maximum.reduce([stock, receiver, barrel, tube, fore, lever, hammer, sight])
    return finish_prop(layers, sil, S, outline=1.5)


def tnt_box(w, h, box, S=4, seed=0, font=None, sticks=3):
    """A wooden crate of dynamite, lid off, sticks and fuses showing."""
    F = Frame(w, h, box, S)
    layers = []
    sil = np.zeros((F.H, F.W), np.float32)
    stick_m = np.zeros_like(sil)
    for k in range(sticks):
        x = 30 + k * 20 if sticks == 3 else 38 + k * 24
        m = F.rrect(x - 7, 26 - (k % 2) * 5, 14, 34, 4)
        stick_m = np.maximum(stick_m, m)
        layers.append(pc.part(mix(RUST_LIGHT, BLOOD, 0.25), m, S, radius=F.len(5), spec=0.35, edge=0.7))
        fuse = F.mask([(x, 27 - (k % 2) * 5), (x + 3, 18 - (k % 2) * 5), (x + 8, 14 - (k % 2) * 5)], closed=False,
                      stroke=2.0)
        layers.append(layer(mix(INK, SAND_DARK, 0.3), fuse))
        stick_m = np.maximum(stick_m, fuse)
    front = F.mask([(14, 46), (86, 46), (88, 92), (12, 92)])
    planks_col = wood(F.W, F.H, seed + 5, WOOD_LIGHT, WOOD, rings=3, aspect=6.0)
    crate = pc.part(planks_col, front, S, radius=F.len(3), spec=0.15, edge=0.9)
    for y in (61, 77):
        crate = over(crate, layer(WOOD_DARK, F.mask([(13, y), (87, y)], closed=False, stroke=1.4) * front * 0.9))
    if font is not None:
        from PIL import Image, ImageDraw, ImageFont
        f = ImageFont.truetype(font, int(F.len(24)))
        im = Image.new("L", (F.W, F.H), 0)
        X, Y = F.p(50, 70)
        ImageDraw.Draw(im).text((X, Y), "TNT", font=f, fill=255, anchor="mm")
        lt = np.asarray(im, np.float32) / 255.0
        crate = over(crate, layer(mix(RUST, BLOOD, 0.5), lt * front * 0.9))
    for (x, y) in ((17, 50), (83, 50), (17, 88), (83, 88)):
        crate = over(crate, layer(STEEL_DARK, F.circle(x, y, 1.8)))
    layers.append(crate)
    sil = np.maximum(stick_m, front)
    return finish_prop(layers, sil, S, outline=1.6)


def plank_tile(size, S=4, seed=0):
    """A cleared board tile as a small token: three planks, nail heads."""
    pad = max(3, int(size * 0.12))
    w = size + 2 * pad
    W = w * S
    m = mask(W, W, rounded_rect(pad * S, pad * S, size * S, size * S, size * 0.14 * S))
    col = np.zeros((W, W, 3), np.float32)
    edges = np.linspace(pad * S, (pad + size) * S, 4).astype(int)
    for i in range(3):
        col[edges[i]:edges[i + 1]] = wood(W, edges[i + 1] - edges[i], seed + i, WOOD_LIGHT, WOOD, rings=2, aspect=8.0)
    col[:edges[0]] = col[edges[0]]
    col[edges[3]:] = col[edges[3] - 1]
    l = pc.part(col, m, S, radius=size * 0.08 * S, spec=0.2, edge=0)
    for e in edges[1:3]:
        l = over(l, layer(WOOD_DARK, (np.abs(np.arange(W) - e) < S * max(1.0, size / 40))[:, None] * m *
                          np.ones((1, W), np.float32)))
    for i in range(3):
        yc = (edges[i] + edges[i + 1]) / 2
        for xc in ((pad + size * 0.15) * S, (pad + size * 0.85) * S):
            l = over(l, layer(STEEL_LIGHT, mask(W, W, circle(xc, yc, size * 0.045 * S))))
    return finish_prop([l], m, S, outline=max(0.8, size / 30.0))


def smooth_closed(pts, step=1.5):
    """A smooth closed outline through the points (a blob, a face, a sleeve)."""
    p = [tuple(map(float, q)) for q in pts]
    n = len(p)
    out = []
    for i in range(n):
        p0, p1, p2, p3 = p[i - 1], p[i], p[(i + 1) % n], p[(i + 2) % n]
        seg = math.hypot(p2[0] - p1[0], p2[1] - p1[1])
        out += _catmull_rom(p0, p1, p2, p3, max(2, int(seg / step)))
    return out

# ---------------------------------------------------------------- panels


def ellipse_path(cx, cy, rx, ry, rot):
    def p(ctx):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(math.radians(rot))
        ctx.scale(rx, ry)
        ctx.new_sub_path()
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.close_path()
    return p


def framed_paper(w, h, seed, border=18, radius=14):
    """A board frame holding a sheet of paper: the look of both summary and
    shop panels. Returns the layer and the paper's mask. Painted at picture
    size: at these sizes the edges are smooth enough and it keeps it quick."""
    outer = mask(w, h, rounded_rect(2, 2, w - 7, h - 8, radius))
    inner = mask(w, h, rounded_rect(border, border, w - border * 2 - 3, h - border * 2 - 4, 3))
    col = planks(w, h, seed, WOOD_LIGHT, WOOD, n=max(3, h // 90), gap=2, grey=WOOD_GREY, weather=0.3)
    frame = painted(col, outer, outline=1.5, shade=0.45, rim_w=1.3, shadow_r=3, shadow_d=(2, 3), shadow_a=0.55)
    pap = paper(w, h, seed + 1, mix(PAPER, CREAM, 0.35), dark=mix(SAND, SAND_DARK, 0.3), edge=0.35)
    pap = pap * (0.97 + 0.05 * noise(w, h, 1, seed=seed + 2, octaves=2, aspect=4))[..., None]
    frame = over(frame, layer(INK, dilate(inner, 1.0)))
    frame = over(frame, layer(pap, inner))
    frame = over(frame, inner_shadow(inner, radius=4, opacity=0.55, dx=1, dy=2))
    tack = brass_tack(7)
    th, tw = tack.shape[:2]
    for (x, y) in ((border + 7, border + 7), (w - border - 10, border + 7), (border + 7, h - border - 11),
                   (w - border - 10, h - border - 11)):
        X, Y = int(x - tw // 2), int(y - th // 2)
        frame[Y:Y + th, X:X + tw] = over(frame[Y:Y + th, X:X + tw], tack)
    return frame, inner


def brass_tack(d, S=4):
    """A small domed brass tack, d pixels across, on its own little canvas."""
    w = d + 6
    m = mask(w * S, w * S, circle(w / 2 * S, w / 2 * S, d / 2 * S))
    return finish_prop([pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, m, S, radius=d * 0.3 * S, edge=0)], m, S,
                       outline=0.8, shadow=(0.8, 1.2, 1.0, 0.5))


def rule(w, h, y, x0, x1, seed=0):
    """A printed double rule with a diamond in the middle (catalogue style)."""
    sk = Sketch(w, h, 2)
    cx = (x0 + x1) / 2
    for dy, wd in ((0, 1.4), (4, 0.7)):
        sk.line([(x0, y + dy), (cx - 14, y + dy)], wd, INK, 0.75)
        sk.line([(cx + 14, y + dy), (x1, y + dy)], wd, INK, 0.75)
    sk.fill([(cx - 10, y + 2), (cx, y - 5), (cx + 10, y + 2), (cx, y + 9)], RUST, 0.85)
    sk.line([(cx - 10, y + 2), (cx, y - 5), (cx + 10, y + 2), (cx, y + 9)], 0.8, INK, 0.8, closed=True)
    return sk.layer()


def leather_plate(w, h, seed, rim=True, studs=True, colour=None, S=4):
    """A dark tooled-leather plate with a brass rim: light text reads on it."""
    W, H = w * S, h * S
    m = mask(W, H, rounded_rect(2 * S, 2 * S, (w - 4) * S, (h - 4) * S, min(h, 16) * 0.4 * S))
    col = leather(W, H, seed, colour or mix(LEATHER_DARK, LEATHER, 0.35), mix(LEATHER_DARK, BLACK, 0.45))
    l = pc.part(col, m, S, radius=3 * S, spec=0.15, edge=0, ambient=0.7, diffuse=0.45)
    if rim:
        r = mask(W, H, rounded_rect(2 * S, 2 * S, (w - 4) * S, (h - 4) * S, min(h, 16) * 0.4 * S), stroke=2.2 * S)
        l = over(l, pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, r * m, S, radius=1 * S, edge=0, rim_a=0.2))
    if studs:
        for x in (7, w - 7):
            st = mask(W, H, circle(x * S, h / 2 * S, 2.3 * S))
            l = over(l, pc.metal_part(BRASS_LIGHT, BRASS, BRASS_DARK, st, S, radius=1 * S, edge=0.5, rim_a=0))
    pic, sh = pc.finish([l], m, S, outline=1.2, dx=1.5, dy=2, radius=1.5, opacity=0.5)
    return downsample(over(sh, pic), S)
