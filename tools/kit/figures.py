"""Painted people: the game's characters, built from soft-shaded parts.

A `Figure` is a canvas in figure units: the figure is 100 units tall from the
top of its hat (y 0) to its soles (y 100), x 0 is its middle and grows to the
picture's right. Parts are closed smooth outlines (`blob`) or tapering limbs
(`limb`); each is filled with a colour or texture, lit from the top left with
a rounded, slightly cel-stepped shade, given a thin ink edge and a small
contact shadow on what lies beneath, and drawn in order back to front. At the
end the whole silhouette gets the thicker outer ink line of the house style.

    f = Figure(460, 558, ground=556, height=540, cx=230)
    f.part(f.blob([(x, y), ...]), SKIN)
    f.line([(x, y), ...], width=0.5, colour=INK)
    save_png(path, f.finish())

The three title characters (`sheriff`, `rancher`, `prospector`) are drawn by
functions of the same names; each takes the picture size and returns a layer
with the feet on the bottom edge, so the same cast can be re-cropped for
portraits.
"""
import math

import numpy as np

from .palette import INK, WHITE, mix, darker, BRASS, BRASS_LIGHT, BRASS_DARK, STEEL, STEEL_DARK, SAND_LIGHT, \
    WOOD_DARK, WOOD_LIGHT, CREAM, TURQUOISE
from .tex import blur, shift, noise, ramp, smoothstep, wood
from .paint import mask, layer, empty, over, dilate, erode as erode_mask, downsample
from .pieces import dome, normals, lighting

SHADOW_TINT = (0.32, 0.17, 0.22)      # shadows lean to warm violet, never grey
SKIN_FAIR = (0.96, 0.76, 0.6)
SKIN_TAN = (0.86, 0.6, 0.42)
SKIN_WEATHERED = (0.88, 0.64, 0.5)
BLUSH = (0.93, 0.47, 0.42)

__all__ = ["Figure", "sheriff", "rancher", "prospector", "SKIN_FAIR", "SKIN_TAN",
           "SKIN_WEATHERED"]


class Figure:
    def __init__(self, w, h, ground, height, cx, S=2, outline=1.0):
        self.w, self.h, self.S = w, h, S
        self.W, self.H = w * S, h * S
        self.u = height / 100.0                  # pixels per figure unit
        self.top = ground - height
        self.cx = cx
        self.ol = outline                        # inner ink edge, in pixels at 1x
        self.l = empty(self.W, self.H)
        self.sil = np.zeros((self.H, self.W), np.float32)

    # ---- coordinates
    def P(self, x, y):
        """Figure units to canvas pixels (at the supersampled size)."""
        return ((self.cx + x * self.u) * self.S, (self.top + y * self.u) * self.S)

    def blob(self, pts, tension=1.0):
        """A closed smooth curve through the points (Catmull-Rom)."""
        q = [self.P(x, y) for x, y in pts]

        def path(c):
            n = len(q)
            c.move_to(*q[0])
            for i in range(n):
                p0, p1, p2, p3 = q[i - 1], q[i], q[(i + 1) % n], q[(i + 2) % n]
                k = tension / 6.0
                c.curve_to(p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k,
                           p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k, p2[0], p2[1])
            c.close_path()
        return path

    def poly(self, pts):
        q = [self.P(x, y) for x, y in pts]

        def path(c):
            c.move_to(*q[0])
            for p in q[1:]:
                c.line_to(*p)
            c.close_path()
        return path

    def ellipse(self, x, y, rx, ry, rot=0.0):
        cx, cy = self.P(x, y)
        s = self.u * self.S

        def path(c):
            c.save()
            c.translate(cx, cy)
            c.rotate(math.radians(rot))
            c.scale(rx * s, ry * s)
            c.new_sub_path()
            c.arc(0, 0, 1, 0, 2 * math.pi)
            c.restore()
            c.close_path()
        return path

    def limb(self, pts, cap=True):
        """A tapering limb through points (x, y, width): the outline runs down
        one side and back up the other, with round ends."""
        side_a, side_b = [], []
        n = len(pts)
        for i, (x, y, wd) in enumerate(pts):
            if i == 0:
                dx, dy = pts[1][0] - x, pts[1][1] - y
            elif i == n - 1:
                dx, dy = x - pts[i - 1][0], y - pts[i - 1][1]
            else:
                dx, dy = pts[i + 1][0] - pts[i - 1][0], pts[i + 1][1] - pts[i - 1][1]
            d = math.hypot(dx, dy) or 1.0
            nx, ny = -dy / d, dx / d
            side_a.append((x + nx * wd / 2, y + ny * wd / 2))
            side_b.append((x - nx * wd / 2, y - ny * wd / 2))
        ring = side_a[:]
        if cap:
            x, y, wd = pts[-1]
            dx, dy = x - pts[-2][0], y - pts[-2][1]
            d = math.hypot(dx, dy) or 1.0
            ring.append((x + dx / d * wd * 0.42, y + dy / d * wd * 0.42))
        ring += side_b[::-1]
        if cap:
            x, y, wd = pts[0]
            dx, dy = x - pts[1][0], y - pts[1][1]
            d = math.hypot(dx, dy) or 1.0
            ring.append((x + dx / d * wd * 0.42, y + dy / d * wd * 0.42))
        return self.blob(ring)

    def mask(self, path, stroke=0.0):
        return mask(self.W, self.H, path, stroke=stroke * self.u * self.S if stroke else 0.0)

    def field(self, kind, colour, seed=0, scale=3.0, amount=0.12, aspect=1.0):
        """A full-canvas colour field with a cloth/leather/skin texture."""
        c = np.asarray(colour, np.float32)
        n = noise(self.W, self.H, scale * self.u * self.S * 0.35, seed=seed, octaves=4, aspect=aspect)
        if kind == "cloth":
            weave = noise(self.W, self.H, 1.2 * self.S, seed=seed + 1, octaves=1, aspect=1.0)
            t = 1 + amount * (n - 0.5) + 0.05 * (weave - 0.5)
        elif kind == "denim":
            yy, xx = np.mgrid[0:self.H, 0:self.W].astype(np.float32)
            twill = 0.5 + 0.5 * np.sin((xx + yy) * 1.6 / self.S)
            t = 1 + amount * (n - 0.5) + 0.07 * (twill - 0.5)
        elif kind == "leather":
            peb = noise(self.W, self.H, 1.5 * self.S, seed=seed + 2, octaves=1)
            t = 1 + amount * (n - 0.5) + 0.08 * (peb - 0.5)
        else:  # skin, felt: very soft
            t = 1 + amount * (n - 0.5)
        return np.clip(c * t[..., None], 0, 1).astype(np.float32)

    # ---- painting
    def _crop(self, m, pad):
        ys, xs = np.nonzero(m > 0.002)
        if not len(ys):
            return None
        y0, y1 = max(0, ys.min() - pad), min(self.H, ys.max() + pad + 1)
        x0, x1 = max(0, xs.min() - pad), min(self.W, xs.max() + pad + 1)
        return y0, y1, x0, x1

    def part(self, path, colour, shade=1.0, round_=None, spec=0.0, edge=None, contact=0.35,
             clip=None, cel=0.5, tint=SHADOW_TINT, rim=0.3, m=None, silhouette=True):
        """Paints one part. `round_` is how far in (figure units) the
        rounding reaches; `cel` steps the light toward two tones; `clip` limits
        the part to another mask (e.g. a pocket inside a shirt)."""
        S, u = self.S, self.u
        if m is None:
            m = self.mask(path)
        if clip is not None:
            m = m * clip
        edge = self.ol if edge is None else edge
        pad = int((edge + 3) * S + 8)
        box = self._crop(m, pad)
        if box is None:
            return m
        y0, y1, x0, x1 = box
        mm = m[y0:y1, x0:x1]
        col = np.asarray(colour, np.float32)
        col = col[y0:y1, x0:x1] if col.ndim == 3 else np.broadcast_to(col, mm.shape + (3,))
        r = (round_ if round_ is not None else 3.0) * u * S
        hgt = dome(mm, r, 0.7)
        n = normals(hgt, r * 1.2)
        diff, sp = lighting(n, 18.0)
        # soft light stepped toward two tones: painted cel shading
        step = smoothstep(0.32, 0.5, diff)
        lit = (1 - cel) * diff + cel * step
        dark = np.asarray(tint, np.float32)
        shadow_col = col * 0.62 + dark * 0.38 * (1 - col.mean(axis=-1, keepdims=True) * 0.4)
        shadow_col = col + (shadow_col - col) * shade
        light_col = np.clip(col * (1.0 + 0.12 * shade), 0, 1)
        c = shadow_col + (light_col - shadow_col) * lit[..., None]
        if spec:
            c = c + spec * sp[..., None]
        c = np.clip(c, 0, 1)
        out = empty(x1 - x0, y1 - y0)
        if contact:
            sh = shift(blur(mm, 1.6 * S), int(0.8 * S), int(1.4 * S))
            out = over(out, layer(INK, np.clip(sh * contact, 0, 1)))
        if edge:
            out = over(out, layer(INK, dilate(mm, edge * S)))
        out = over(out, layer(c, mm))
        if rim:
            lx, ly = int(round(0.55 * 1.6 * S)), int(round(0.8 * 1.6 * S))
            rm = np.clip(mm - shift(mm, lx, ly), 0, 1) * mm
            out = over(out, layer(WHITE, blur(rm, 0.5 * S) * rim))
        self.l[y0:y1, x0:x1] = over(self.l[y0:y1, x0:x1], out)
        if silhouette:
            self.sil[y0:y1, x0:x1] = np.maximum(self.sil[y0:y1, x0:x1], mm)
        return m

    def line(self, pts, width=0.45, colour=INK, alpha=0.85, closed=False, smooth=True, clip=None):
        """An ink stroke through points (creases, mouths, seams)."""
        q = [self.P(x, y) for x, y in pts]

        def path(c):
            c.move_to(*q[0])
            if smooth and len(q) > 2:
                n = len(q)
                for i in range(n - 1):
                    p0 = q[max(0, i - 1)]
                    p1, p2 = q[i], q[i + 1]
                    p3 = q[min(n - 1, i + 2)]
                    c.curve_to(p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6,
                               p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6, p2[0], p2[1])
            else:
                for p in q[1:]:
                    c.line_to(*p)
            if closed:
                c.close_path()
        m = mask(self.W, self.H, path, stroke=width * self.u * self.S)
        if clip is not None:
            m = m * clip
        self.l = over(self.l, layer(colour, m * alpha))
        return m

    def dab(self, path, colour, alpha=1.0, soft=0.0, clip=None):
        """A flat fill (eyes, highlights, blush), optionally soft edged."""
        m = self.mask(path)
        if soft:
            m = blur(m, soft * self.u * self.S)
        if clip is not None:
            m = m * clip
        self.l = over(self.l, layer(colour, m * alpha))
        return m

    def finish(self, outer=2.4):
        """The outer ink line of the whole figure, then down to 1x."""
        base = layer(INK, dilate(self.sil, outer * self.S))
        return downsample(over(base, self.l), self.S)


# ---------------------------------------------------------------- shared pieces


def eye(f, x, y, r, look=0.0, lash=0, colour=INK):
    """A bead eye with a catchlight; `look` shifts the pupil across."""
    f.dab(f.ellipse(x, y, r * 0.78, r), colour)
    f.dab(f.ellipse(x - r * 0.28 + look * r * 0.2, y - r * 0.38, r * 0.3, r * 0.3), WHITE, 0.95)
    f.dab(f.ellipse(x + r * 0.25, y + r * 0.35, r * 0.12, r * 0.12), WHITE, 0.6)
    if lash:
        # upper lid line with a flick at the outer corner (lash = -1 left eye, 1 right eye)
        s = lash
        f.line([(x - s * r * 0.9, y - r * 0.55), (x, y - r * 1.12), (x + s * r * 0.85, y - r * 0.75),
                (x + s * r * 1.3, y - r * 1.0)], width=r * 0.32)


def hat(f, cx, brim_y, brim_w, crown_w, crown_h, colour, band, tilt=0.0, seed=0, dent=True, brim_curl=1.0):
    """A cowboy hat: a curled brim and a pinched crown with a band."""
    t = math.tan(math.radians(tilt))
    felt = f.field("felt", colour, seed, scale=4, amount=0.14)
    bw = brim_w / 2
    by = brim_y

    def yt(x, y):
        return y + (x - cx) * t

    crown = f.blob([(cx - crown_w * 0.5, yt(cx - crown_w * 0.5, by + 0.5)),
                    (cx - crown_w * 0.47, yt(cx - crown_w * 0.5, by - crown_h * 0.55)),
                    (cx - crown_w * 0.34, yt(cx - crown_w * 0.34, by - crown_h * 0.98)),
                    (cx - crown_w * 0.08, yt(cx - crown_w * 0.08, by - crown_h * (0.86 if dent else 1.0))),
                    (cx + crown_w * 0.1, yt(cx + crown_w * 0.1, by - crown_h * (0.86 if dent else 1.0))),
                    (cx + crown_w * 0.34, yt(cx + crown_w * 0.34, by - crown_h * 0.98)),
                    (cx + crown_w * 0.47, yt(cx + crown_w * 0.5, by - crown_h * 0.55)),
                    (cx + crown_w * 0.5, yt(cx + crown_w * 0.5, by + 0.5))])
    f.part(crown, felt, round_=crown_w * 0.25, cel=0.55)
    if dent:
        f.line([(cx - crown_w * 0.06, yt(cx, by - crown_h * 0.84)), (cx, yt(cx, by - crown_h * 0.4))],
               width=0.35, alpha=0.5)
    bandm = f.mask(f.poly([(cx - crown_w * 0.52, yt(cx - crown_w * 0.5, by - crown_h * 0.28)),
                           (cx + crown_w * 0.52, yt(cx + crown_w * 0.5, by - crown_h * 0.28)),
                           (cx + crown_w * 0.52, yt(cx + crown_w * 0.5, by + 0.2)),
                           (cx - crown_w * 0.52, yt(cx - crown_w * 0.5, by + 0.2))]))
    f.part(None, band, m=bandm * erode_mask(f.mask(crown), 0.5 * f.u * f.S), round_=1.0, edge=0, contact=0.2,
           silhouette=False)
    curl = brim_curl
    brim = f.blob([(cx - bw, yt(cx - bw, by - 2.6 * curl)), (cx - bw * 0.6, yt(cx - bw * 0.6, by - 0.2)),
                   (cx, yt(cx, by + 0.8)), (cx + bw * 0.6, yt(cx + bw * 0.6, by - 0.2)),
                   (cx + bw, yt(cx + bw, by - 2.6 * curl)), (cx + bw * 0.85, yt(cx + bw * 0.85, by + 0.4)),
                   (cx + bw * 0.45, yt(cx + bw * 0.45, by + 2.3)), (cx, yt(cx, by + 2.8)),
                   (cx - bw * 0.45, yt(cx - bw * 0.45, by + 2.3)), (cx - bw * 0.85, yt(cx - bw * 0.85, by + 0.4))])
    f.part(brim, felt, round_=1.2, cel=0.6)
    return crown, brim


def boot(f, x, y_top, toe_dir, colour, seed, length=9.0, width=6.2):
    """A riding boot seen from the front: a straight shaft with a stitched
    top, and the foot turned out toward `toe_dir`, ending in a rounded point."""
    d = toe_dir
    col = f.field("leather", colour, seed, scale=3, amount=0.1)
    shaft = f.blob([(x - width / 2, y_top), (x + width / 2, y_top), (x + width * 0.46, 94),
                    (x - width * 0.46, 94)], tension=0.6)
    f.part(shaft, col, round_=2.4, spec=0.1, cel=0.55)
    f.line([(x - width / 2 + 0.4, y_top + 1.4), (x + width / 2 - 0.4, y_top + 1.4)], width=0.25,
           colour=SAND_LIGHT, alpha=0.5)
    f.line([(x - width * 0.1, y_top + 3), (x + d * width * 0.05, y_top + 6.5), (x - width * 0.08, y_top + 10)],
           width=0.25, colour=SAND_LIGHT, alpha=0.45)
    foot = f.blob([(x - d * width * 0.5, 93.0), (x + d * width * 0.25, 92.2), (x + d * length * 0.75, 95.6),
                   (x + d * length, 98.6), (x + d * length * 0.8, 99.9), (x - d * width * 0.52, 99.9)],
                  tension=0.8)
    f.part(foot, col, round_=2.0, spec=0.15, cel=0.55)
    f.line([(x - d * width * 0.5, 99.3), (x + d * length * 0.85, 99.3)], width=0.5, colour=darker(colour, 0.5),
           alpha=0.8, smooth=False)


def hand(f, x, y, r, skin, angle=0.0, fist=True, thumb=1):
    """A cartoon hand: a rounded fist with a thumb."""
    a = math.radians(angle)
    palm = f.ellipse(x, y, r, r * 1.15, angle)
    f.part(palm, skin, round_=r * 0.8, cel=0.5)
    tx, ty = x + thumb * math.cos(a) * r * 0.75, y - math.sin(a + 0.3) * r * 0.2 - r * 0.15
    th = f.ellipse(tx, ty, r * 0.38, r * 0.62, angle + thumb * 25)
    f.part(th, skin, round_=r * 0.3, cel=0.5, contact=0.2)
    if fist:
        for k in (-0.45, 0.05, 0.5):
            f.line([(x - thumb * r * 0.75, y + k * r), (x - thumb * r * 0.35, y + k * r + 0.1)], width=0.22, alpha=0.45)


# ---------------------------------------------------------------- the sheriff


def sheriff(w=460, h=558, S=2):
    """The town's sheriff: broad hat, handlebar moustache, leather vest with
    the star, gun belt, standing hands on hips and looking a little to the
    left (toward the middle of the title screen)."""
    f = Figure(w, h, ground=h - 1, height=(h - 8) / 1.03, cx=w * 0.5, S=S)   # the hat rises 3 units above 0
    skin = f.field("skin", SKIN_TAN, 11, amount=0.04)
    shirt = f.field("cloth", (0.88, 0.84, 0.75), 12, amount=0.06)
    vest = f.field("leather", (0.25, 0.16, 0.13), 13, amount=0.1)
    pants = f.field("denim", (0.38, 0.34, 0.4), 14, amount=0.07)
    boots = (0.45, 0.25, 0.13)
    belt = f.field("leather", (0.52, 0.3, 0.15), 15, amount=0.1)
    # legs in trousers, a little apart, then the boots
    for side in (-1, 1):
        f.part(f.limb([(side * 5.4, 59, 10.2), (side * 7.0, 72, 8.8), (side * 8.4, 85, 7.8)]), pants,
               round_=3, cel=0.55)
        f.line([(side * 6.4, 64), (side * 7.6, 71)], width=0.3, alpha=0.3)
    for side in (-1, 1):
        boot(f, side * 8.6, 81.5, side, boots, 20 + side, length=8.0, width=7.4)
    # arms akimbo: shoulder, elbow out, hand back on the belt
    for side in (-1, 1):
        f.part(f.limb([(side * 12.6, 34.5, 7.4), (side * 17.6, 40, 6.8), (side * 20.6, 46, 6.3),
                       (side * 19.8, 50, 5.8), (side * 16.4, 53.4, 5.3), (side * 13.6, 55.4, 5.0)]),
               shirt, round_=2.5, cel=0.55)
        f.line([(side * 19.6, 45), (side * 18.2, 47.2)], width=0.3, alpha=0.35)
    # torso: shirt, then the vest over it
    torso = f.blob([(-10.5, 31.5), (-4, 30.6), (4, 30.6), (10.5, 31.5), (13.6, 35), (12.4, 44), (10.6, 54),
                    (9, 59.5), (0, 60.5), (-9, 59.5), (-10.6, 54), (-12.4, 44), (-13.6, 35)])
    tm = f.part(torso, shirt, round_=5, cel=0.55)
    f.line([(0, 32), (0, 54)], width=0.3, alpha=0.35)
    for y in (39, 45, 51):
        f.dab(f.ellipse(0.5, y, 0.5, 0.5), (0.96, 0.94, 0.9))
    for side in (-1, 1):
        panel = f.blob([(side * 2.2, 31.4), (side * 10.6, 31.8), (side * 13.6, 35.2), (side * 12.4, 44),
                        (side * 10.7, 53.5), (side * 8.8, 58), (side * 3.6, 58.8), (side * 2.4, 52),
                        (side * 4.8, 39)])
        f.part(panel, vest, round_=3, spec=0.08, cel=0.6, clip=tm)
        f.line([(side * 5.6, 50), (side * 10.2, 49.6)], width=0.3, alpha=0.5, colour=(0.6, 0.45, 0.35))
    # the star on the vest, over the heart
    sx, sy, sr = 6.6, 40.5, 3.0
    pts = []
    for i in range(10):
        r = sr if i % 2 == 0 else sr * 0.48
        a = math.radians(-90 + i * 36)
        pts.append((sx + r * math.cos(a), sy + r * math.sin(a)))
    starm = f.mask(f.poly(pts))
    for i in range(0, 10, 2):
        starm = np.maximum(starm, f.mask(f.ellipse(pts[i][0], pts[i][1], 0.45, 0.45)))
    f.part(None, BRASS, m=starm, round_=1.0, spec=0.6, cel=0.3, edge=0.5, contact=0.4)
    f.dab(f.ellipse(sx, sy, 0.7, 0.7), BRASS_DARK, 0.8)
    # gun belt slung low, buckle, holster on his right (picture left) with the grip showing
    grip = f.blob([(-13.6, 54), (-11.2, 52.6), (-10.4, 55.5), (-11.4, 59), (-13.8, 59.5)])
    f.part(grip, wood(f.W, f.H, 16, WOOD_LIGHT, WOOD_DARK), round_=1.2, cel=0.5)
    beltm = f.blob([(-11.2, 55), (0, 56.6), (11.2, 55), (11.8, 59.2), (0, 61), (-11.8, 59.2)])
    f.part(beltm, belt, round_=1.5, spec=0.1, cel=0.5)
    for k in range(-10, 11, 2):
        if abs(k) > 3:
            f.dab(f.ellipse(k * 1.0, 58.6 - abs(k) * 0.05, 0.32, 0.9), BRASS_LIGHT, 0.9)
    f.part(f.blob([(-2.6, 56), (2.6, 56), (2.8, 60.2), (-2.8, 60.2)]), BRASS, round_=0.8, spec=0.5, edge=0.5)
    f.dab(f.blob([(-1.5, 57), (1.5, 57), (1.6, 59.2), (-1.6, 59.2)]), BRASS_DARK, 0.7)
    holster = f.blob([(-15.0, 58), (-10.0, 57.6), (-10.0, 65), (-11.4, 72.5), (-14.2, 72), (-15.4, 64)])
    f.part(holster, f.field("leather", (0.56, 0.32, 0.16), 17, amount=0.1), round_=2, spec=0.1, cel=0.55)
    f.line([(-14.3, 59.5), (-14.2, 70.5), (-11.6, 71.2), (-10.8, 59.5)], width=0.25, colour=SAND_LIGHT,
           alpha=0.6, smooth=False)
    for side in (-1, 1):
        hand(f, side * 12.2, 56.4, 2.7, skin, angle=0, thumb=-side)
    # neck, bandana, ears, head: a big head reads better from across the room
    hs = 1.12

    def HP(pts):
        return [(x * hs, 30 + (y - 30) * hs) for x, y in pts]

    f.part(f.limb([(0, 26.5, 6.6), (0, 32, 7.0)], cap=False), skin, round_=2, cel=0.5)
    band = f.blob([(-6.8, 29.8), (0, 30.8), (6.8, 29.8), (5.4, 33.4), (2.0, 37.0), (0, 38.6), (-2.0, 37.0),
                   (-5.4, 33.4)])
    f.part(band, f.field("cloth", (0.74, 0.17, 0.12), 18, amount=0.1), round_=2, cel=0.55)
    for p in ((-2.6, 32.6), (2.4, 33.4), (0, 35.8), (-4.6, 31.0), (4.4, 31.2)):
        f.dab(f.ellipse(p[0], p[1], 0.45, 0.45), (0.96, 0.9, 0.8), 0.8)
    for side in (-1, 1):
        ex, ey = HP([(side * 6.9, 19.8)])[0]
        f.part(f.ellipse(ex, ey, 1.6, 2.4, side * 10), skin, round_=1.0, cel=0.5)
    head = f.blob(HP([(-6.8, 14.4), (-3.2, 11.8), (3.2, 11.8), (6.8, 14.4), (7.1, 19.5), (6.2, 24.2),
                      (3.6, 27.0), (0, 27.9), (-3.6, 27.0), (-6.2, 24.2), (-7.1, 19.5)]))
    hm = f.part(head, skin, round_=5, cel=0.5)
    f.dab(f.blob(HP([(-6.3, 21.2), (-3.5, 24.3), (3.5, 24.3), (6.3, 21.2), (6.1, 24.3), (3.6, 27.0), (0, 27.9),
                     (-3.6, 27.0), (-6.1, 24.3)])), (0.42, 0.3, 0.24), 0.16, soft=0.4, clip=hm)
    fx = -0.8                            # face turned a little to the left
    for bx in (fx - 4.0, fx + 3.9):
        f.dab(f.ellipse(*HP([(bx, 21.8)])[0], 1.7, 1.0), BLUSH, 0.35, soft=0.5, clip=hm)
    for ex in (fx - 2.6, fx + 2.6):
        eye(f, *HP([(ex, 18.6)])[0], 1.15, look=-1)
    brow = (0.3, 0.18, 0.1)
    f.part(f.limb([(x, y, wd) for (x, y), wd in zip(HP([(fx - 4.5, 16.2), (fx - 2.6, 15.4), (fx - 0.9, 16.0)]),
                                                    (1.0, 1.3, 0.9))]), brow, edge=0.3, contact=0, round_=0.4,
           silhouette=False)
    f.part(f.limb([(x, y, wd) for (x, y), wd in zip(HP([(fx + 0.9, 16.0), (fx + 2.6, 15.4), (fx + 4.5, 16.3)]),
                                                    (0.9, 1.3, 1.0))]), brow, edge=0.3, contact=0, round_=0.4,
           silhouette=False)
    nose = f.blob(HP([(fx - 0.3, 18.8), (fx + 0.4, 18.8), (fx + 1.1, 21.4), (fx + 0.3, 22.3), (fx - 1.2, 22.2),
                      (fx - 1.4, 21.4)]))
    f.part(nose, skin, round_=1.0, cel=0.4, edge=0.4, contact=0.3, silhouette=False)
    # a grin under the handlebar moustache
    f.dab(f.blob(HP([(fx - 2.4, 24.0), (fx + 2.4, 24.0), (fx + 1.5, 25.9), (fx - 1.5, 25.9)])), (0.45, 0.12, 0.1))
    f.dab(f.blob(HP([(fx - 1.9, 24.1), (fx + 1.9, 24.1), (fx + 1.4, 24.8), (fx - 1.4, 24.8)])), WHITE, 0.95)
    must = f.blob(HP([(fx, 22.5), (fx + 2.2, 22.6), (fx + 4.4, 23.5), (fx + 5.6, 22.4), (fx + 5.3, 24.2),
                      (fx + 3.5, 24.9), (fx + 1.2, 24.3), (fx, 23.9), (fx - 1.2, 24.3), (fx - 3.5, 24.9),
                      (fx - 5.6, 24.2), (fx - 5.8, 22.4), (fx - 4.4, 23.5), (fx - 2.2, 22.6)]))
    f.part(must, f.field("felt", (0.34, 0.2, 0.12), 19, amount=0.15), round_=0.9, cel=0.5, edge=0.5,
           contact=0.3, silhouette=False)
    bx, by = HP([(0.2, 12.6)])[0]
    hat(f, bx, by, 31 * hs, 15.5 * hs, 11.0 * hs, (0.3, 0.2, 0.15), (0.55, 0.3, 0.14), tilt=-4, seed=21)
    return f.finish()


def plaid(f, base, stripe, seed, size=3.2, angle=0.0):
    """A check shirt fabric: two crossing sets of bands over the base, with
    a finer thread line, in figure units of `size` per repeat."""
    yy, xx = np.mgrid[0:f.H, 0:f.W].astype(np.float32)
    a = math.radians(angle)
    u = (xx * math.cos(a) + yy * math.sin(a)) / (size * f.u * f.S)
    v = (-xx * math.sin(a) + yy * math.cos(a)) / (size * f.u * f.S)
    bu = (np.abs((u % 1.0) - 0.5) < 0.2).astype(np.float32)
    bv = (np.abs((v % 1.0) - 0.5) < 0.2).astype(np.float32)
    thr = ((np.abs((u % 1.0) - 0.02) < 0.03) | (np.abs((v % 1.0) - 0.02) < 0.03)).astype(np.float32)
    t = np.clip(0.55 * bu + 0.55 * bv, 0, 1)
    col = ramp(t, [(0, base), (0.55, mix(base, stripe, 0.6)), (1, darker(stripe, 0.25))])
    col = col * (1 - 0.18 * thr)[..., None]
    return f.field("cloth", (1, 1, 1), seed, amount=0.05) * col


def rancher(w=362, h=432, S=2):
    """A young rancher: straw-coloured hat on the back of her head, auburn
    braid, check shirt with rolled sleeves, jeans, a coiled lasso in one hand
    and the other on her hip; she looks to the right (toward the middle)."""
    f = Figure(w, h, ground=h - 1, height=(h - 8) / 1.02, cx=w * 0.47, S=S)
    skin = f.field("skin", SKIN_FAIR, 31, amount=0.04)
    shirt = plaid(f, (0.93, 0.86, 0.74), (0.72, 0.18, 0.14), 32, size=3.0, angle=8)
    jeans = f.field("denim", (0.28, 0.42, 0.62), 33, amount=0.08)
    boots = (0.5, 0.28, 0.14)
    hair = f.field("felt", (0.62, 0.26, 0.12), 34, amount=0.12, aspect=0.3)
    rope = (0.86, 0.72, 0.46)
    # the braid hangs behind her shoulder, on her left (picture right)
    braid = f.limb([(5.5, 22, 4.4), (8.6, 30, 4.0), (9.6, 38, 3.4), (9.2, 45, 2.6)])
    f.part(braid, hair, round_=1.6, cel=0.55)
    for k in range(6):
        y = 25 + k * 3.4
        f.line([(7.0 + k * 0.35, y), (9.6 + k * 0.2, y + 1.6)], width=0.3, alpha=0.4)
    # legs in jeans
    for side in (-1, 1):
        f.part(f.limb([(side * 4.6, 58, 9.0), (side * 5.6, 71, 7.8), (side * 6.6, 84, 6.8)]), jeans,
               round_=3, cel=0.55)
        f.line([(side * 5.0, 62), (side * 5.6, 70)], width=0.3, alpha=0.3)
    for side in (-1, 1):
        boot(f, side * 6.8, 81, side, boots, 35 + side, length=7.0, width=6.6)
    # her left arm (picture right) bent, hand on the hip
    f.part(f.limb([(10.2, 33.5, 6.0), (14.2, 39.5, 5.4), (16.2, 45.5, 5.0), (14.4, 50.5, 4.6),
                   (11.2, 53.2, 4.3)]), shirt, round_=2.2, cel=0.55)
    f.part(f.limb([(16.6, 43.0, 5.8), (15.6, 47.5, 5.6)], cap=False), shirt, round_=1.2, edge=0.5, contact=0.2)
    f.part(f.limb([(15.8, 47.5, 4.8), (12.0, 52.6, 4.2)]), skin, round_=1.8, cel=0.5)
    # torso
    torso = f.blob([(-8.6, 31.2), (-3, 30.2), (3, 30.2), (8.6, 31.2), (11.0, 34.4), (9.4, 43), (8.2, 50),
                    (8.9, 56.5), (0, 57.8), (-8.9, 56.5), (-8.2, 50), (-9.4, 43), (-11.0, 34.4)])
    tm = f.part(torso, shirt, round_=4.5, cel=0.55)
    f.line([(0.6, 31.5), (0.4, 53)], width=0.3, alpha=0.35)
    for y in (37, 42, 47):
        f.dab(f.ellipse(0.9, y, 0.45, 0.45), (0.97, 0.95, 0.9))
    for side in (-1, 1):
        pk = f.blob([(side * 2.8, 36.5), (side * 7.2, 36.2), (side * 7.0, 40.6), (side * 5.0, 41.4), (side * 3.0, 40.6)])
        f.part(pk, shirt, round_=1, edge=0.4, contact=0.25, clip=tm, silhouette=False)
    # belt with a turquoise buckle
    beltm = f.blob([(-9.0, 53.6), (0, 54.6), (9.0, 53.6), (9.3, 56.8), (0, 57.8), (-9.3, 56.8)])
    f.part(beltm, f.field("leather", (0.4, 0.22, 0.12), 36, amount=0.1), round_=1.2, cel=0.5)
    f.part(f.ellipse(0.4, 56.0, 2.3, 1.8), (0.78, 0.8, 0.84), round_=0.8, spec=0.5, edge=0.5)
    f.part(f.ellipse(0.4, 56.0, 1.2, 1.0), TURQUOISE, round_=0.6, spec=0.5, edge=0.3, contact=0)
    # her right arm (picture left) hanging, holding the coiled lasso
    f.part(f.limb([(-10.0, 33.5, 6.0), (-12.6, 40, 5.4), (-13.6, 45.5, 5.0)]), shirt, round_=2.2, cel=0.55)
    f.part(f.limb([(-13.7, 43.6, 5.8), (-13.9, 47.4, 5.6)], cap=False), shirt, round_=1.2, edge=0.5, contact=0.2)
    f.part(f.limb([(-13.8, 47.3, 4.8), (-14.2, 52.5, 4.4), (-14.4, 55.5, 4.0)]), skin, round_=1.8, cel=0.5)
    # the lasso coils
    for k, (rx, ry) in enumerate(((6.2, 8.6), (5.6, 8.0), (5.0, 7.4))):
        cx, cy = -14.8 - k * 0.6, 63.5 + k * 0.4
        ring = f.mask(f.ellipse(cx, cy, rx, ry, -8)) - f.mask(f.ellipse(cx, cy, rx - 1.1, ry - 1.1, -8))
        f.part(None, f.field("cloth", rope, 37 + k, amount=0.2), m=np.clip(ring, 0, 1), round_=0.5, cel=0.4,
               edge=0.45, contact=0.3)
    f.line([(-15.5, 70.5), (-13.6, 76), (-15.0, 80.5)], width=1.0, colour=rope, alpha=1)
    hand(f, -14.4, 56.2, 2.3, skin, angle=0, thumb=1)
    # neckerchief, neck, head
    f.part(f.limb([(0.3, 25.5, 5.4), (0.3, 31, 5.8)], cap=False), skin, round_=2, cel=0.5)
    nk = f.blob([(-5.2, 29.6), (0.3, 30.6), (5.8, 29.6), (4.4, 32.2), (1.4, 34.6), (0.3, 35.6), (-0.8, 34.6),
                 (-3.8, 32.2)])
    f.part(nk, f.field("cloth", TURQUOISE, 38, amount=0.1), round_=1.6, cel=0.55)
    hs = 1.16

    def HP(pts):
        return [(x * hs, 29 + (y - 29) * hs) for x, y in pts]

    for side in (-1, 1):
        f.part(f.ellipse(*HP([(side * 5.9, 19.8)])[0], 1.3, 1.9, side * 10), skin, round_=0.8, cel=0.5)
    # hair behind the face
    f.part(f.blob(HP([(-6.6, 14), (-3, 10.5), (3.5, 10.5), (7.0, 14), (7.4, 20), (6.4, 24.5), (-6.0, 24.5),
                      (-7.0, 20)])), hair, round_=3, cel=0.55)
    head = f.blob(HP([(-5.8, 14.4), (-2.6, 12.2), (3.2, 12.2), (6.2, 14.4), (6.4, 19.2), (5.4, 23.4),
                      (3.0, 26.0), (0.3, 26.8), (-2.4, 26.0), (-5.0, 23.4), (-6.0, 19.2)]))
    hm = f.part(head, skin, round_=4.5, cel=0.5)
    # fringe over the forehead
    f.part(f.blob(HP([(-6.0, 15.6), (-4.0, 12.6), (1.0, 11.8), (5.6, 12.6), (6.5, 15.8), (4.4, 16.2),
                      (2.4, 14.8), (0.6, 16.0), (-1.8, 15.0), (-4.2, 16.6)])), hair, round_=1.4, cel=0.55,
           edge=0.5, contact=0.35, silhouette=False)
    fx = 0.9                               # face turned a little to the right
    for bx in (fx - 3.6, fx + 3.5):
        f.dab(f.ellipse(*HP([(bx, 21.6)])[0], 1.6, 1.0), BLUSH, 0.45, soft=0.5, clip=hm)
    for k, (dx, dy) in enumerate(((-4.4, 20.6), (-3.6, 21.3), (-2.8, 20.8), (3.0, 20.8), (3.8, 21.4), (4.5, 20.7))):
        f.dab(f.ellipse(*HP([(fx + dx, dy)])[0], 0.22, 0.22), (0.7, 0.38, 0.24), 0.55, clip=hm)
    for ex, side in ((fx - 2.4, -1), (fx + 2.4, 1)):
        eye(f, *HP([(ex, 18.4)])[0], 1.25, look=1, lash=side)
    brow = (0.45, 0.18, 0.08)
    for pts_, wd in ((HP([(fx - 3.9, 16.0), (fx - 2.5, 15.0), (fx - 1.1, 15.3)]), (0.5, 0.8, 0.55)),
                     (HP([(fx + 1.1, 15.3), (fx + 2.5, 15.0), (fx + 3.9, 16.0)]), (0.55, 0.8, 0.5))):
        f.part(f.limb([(x, y, ww) for (x, y), ww in zip(pts_, wd)]), brow, edge=0.2, contact=0, round_=0.3,
               silhouette=False)
    f.line(HP([(fx + 0.2, 19.8), (fx + 0.9, 21.4), (fx + 0.1, 21.8)]), width=0.35, alpha=0.45)
    # an open smile
    f.dab(f.blob(HP([(fx - 1.9, 23.2), (fx + 1.9, 23.2), (fx + 1.0, 24.8), (fx - 1.0, 24.8)])), (0.58, 0.16, 0.14))
    f.dab(f.blob(HP([(fx - 1.5, 23.3), (fx + 1.5, 23.3), (fx + 1.1, 23.8), (fx - 1.1, 23.8)])), WHITE, 0.95)
    f.line(HP([(fx - 2.0, 23.1), (fx, 23.4), (fx + 2.0, 23.1)]), width=0.3, alpha=0.7)
    # the hat pushed back, with its string under the chin
    f.line(HP([(-5.4, 15.5), (-4.8, 23), (-1.5, 26.9), (2.5, 26.9), (5.8, 23), (6.0, 15.5)]), width=0.3,
           colour=(0.4, 0.25, 0.15), alpha=0.7)
    bx, by = HP([(0.4, 11.6)])[0]
    hat(f, bx, by, 27 * hs, 13.0 * hs, 8.6 * hs, (0.82, 0.66, 0.42), (0.55, 0.22, 0.14), tilt=6, seed=39,
        brim_curl=1.3)
    return f.finish()


def prospector(w=590, h=738, S=2):
    """A tall old prospector: battered slouch hat, a long white beard, red
    work shirt, braces and patched trousers, leaning on his pick with a gold
    pan in the other hand; he looks to the left."""
    f = Figure(w, h, ground=h - 1, height=h - 10, cx=w * 0.53, S=S)
    skin = f.field("skin", SKIN_WEATHERED, 51, amount=0.05)
    shirt = f.field("cloth", (0.7, 0.22, 0.16), 52, amount=0.08)
    pants = f.field("cloth", (0.55, 0.45, 0.3), 53, amount=0.1)
    patch = f.field("cloth", (0.42, 0.48, 0.55), 54, amount=0.1)
    boots = (0.36, 0.22, 0.14)
    beard = f.field("felt", (0.9, 0.88, 0.84), 55, amount=0.1, aspect=0.3)
    hatc = (0.44, 0.38, 0.32)
    # the pick behind his right hand (picture left): handle down to the ground
    handle = f.limb([(-17.5, 30.5, 2.0), (-18.4, 65, 2.2), (-19.2, 99.2, 2.4)], cap=False)
    f.part(handle, wood(f.W, f.H, 56, WOOD_LIGHT, WOOD_DARK, aspect=0.15), round_=0.8, cel=0.5)
    head_pick = f.blob([(-27.5, 33.6), (-22, 29.6), (-17.2, 28.2), (-12.4, 29.6), (-7.8, 33.2),
                        (-12.6, 31.8), (-17.2, 31.6), (-22.2, 32.0)])
    f.part(head_pick, STEEL, round_=1.0,
           spec=0.4, cel=0.5)
    # long legs, boots
    for side in (-1, 1):
        f.part(f.limb([(side * 4.8, 54, 9.0), (side * 5.8, 66, 8.4), (side * 6.0, 76, 7.6),
                       (side * 6.4, 86, 7.0)]), pants, round_=2.6, cel=0.55)
        f.line([(side * 4.2, 60), (side * 5.6, 63.5)], width=0.3, alpha=0.3)
        f.line([(side * 6.8, 74), (side * 5.4, 77.5)], width=0.3, alpha=0.3)
    f.part(f.blob([(3.2, 66), (7.2, 66.4), (7.0, 72), (3.4, 71.6)], tension=0.5), patch, round_=0.8, edge=0.5,
           contact=0.2, silhouette=False)
    f.line([(3.4, 66.3), (7.0, 66.6), (6.8, 71.8), (3.6, 71.4), (3.4, 66.3)], width=0.2, colour=CREAM, alpha=0.6,
           smooth=False)
    for side in (-1, 1):
        boot(f, side * 6.6, 84, side, boots, 57 + side, length=7.0, width=6.2)
    # torso in the red shirt, braces over it
    torso = f.blob([(-7.8, 27.5), (-3, 26.8), (3, 26.8), (7.8, 27.5), (10.2, 30.6), (9.0, 40), (8.2, 48),
                    (8.4, 55), (0, 56.2), (-8.4, 55), (-8.2, 48), (-9.0, 40), (-10.2, 30.6)])
    tm = f.part(torso, shirt, round_=4, cel=0.55)
    for y in (33, 38, 43, 48):
        f.dab(f.ellipse(0.2, y, 0.42, 0.42), (0.9, 0.85, 0.75))
    for side in (-1, 1):
        br = f.limb([(side * 5.6, 27.5, 1.8), (side * 4.8, 40, 1.8), (side * 4.2, 53, 1.8)], cap=False)
        f.part(br, (0.3, 0.26, 0.22), round_=0.5, edge=0.4, contact=0.3, clip=tm, silhouette=False)
        f.dab(f.ellipse(side * 4.3, 51.5, 0.6, 0.6), BRASS_LIGHT)
    f.part(f.blob([(-8.6, 51.8), (0, 52.6), (8.6, 51.8), (8.8, 55.2), (0, 56.2), (-8.8, 55.2)]),
           f.field("cloth", (0.4, 0.3, 0.2), 58, amount=0.15), round_=1, cel=0.5)
    # his left arm (picture right) holding out the gold pan
    f.part(f.limb([(8.6, 29.5, 6.2), (12.0, 36, 5.6), (13.6, 43, 5.2), (16.6, 47.4, 4.8)]), shirt, round_=2,
           cel=0.55)
    f.line([(12.6, 38), (13.8, 40.5)], width=0.3, alpha=0.35)
    pan_c = (20.6, 49.0)
    f.part(f.ellipse(pan_c[0], pan_c[1], 7.2, 2.6, -6), STEEL_DARK, round_=1.2,
           spec=0.3, cel=0.5)
    f.part(f.ellipse(pan_c[0], pan_c[1] - 0.5, 6.0, 1.8, -6), STEEL, round_=0.8, spec=0.4, edge=0.3, contact=0,
           silhouette=False)
    for k, (dx, dy, r) in enumerate(((-1.6, -0.6, 0.9), (0.6, -1.0, 0.7), (2.0, -0.3, 0.6), (-0.2, 0.2, 0.5))):
        f.part(f.ellipse(pan_c[0] + dx, pan_c[1] + dy, r * 1.2, r, 10 * k), BRASS_LIGHT, round_=0.5, spec=0.8,
               edge=0.25, contact=0.3, silhouette=False)
    hand(f, 17.6, 48.6, 2.5, skin, angle=0, thumb=-1)
    # his right arm (picture left) reaching to the pick handle
    f.part(f.limb([(-8.6, 29.5, 6.2), (-12.4, 36, 5.6), (-15.2, 42, 5.2), (-17.0, 44.5, 4.8)]), shirt,
           round_=2, cel=0.55)
    f.line([(-12.2, 37.5), (-13.8, 39.8)], width=0.3, alpha=0.35)
    hand(f, -18.0, 45.2, 2.6, skin, angle=0, thumb=1)
    # neck, ears, head
    f.part(f.limb([(0, 22.5, 4.6), (0, 28, 5.0)], cap=False), skin, round_=1.6, cel=0.5)
    for side in (-1, 1):
        f.part(f.ellipse(side * 5.7, 16.8, 1.2, 1.9, side * 10), skin, round_=0.8, cel=0.5)
    head = f.blob([(-5.6, 11.6), (-2.6, 9.8), (2.6, 9.8), (5.6, 11.6), (6.0, 16.6), (5.0, 21.0), (2.6, 23.4),
                   (0, 24.0), (-2.6, 23.4), (-5.0, 21.0), (-6.0, 16.6)])
    hm = f.part(head, skin, round_=4, cel=0.5)
    fx = -0.9
    # the beard, long and forked, over the shirt
    bd = f.blob([(-5.8, 17.5), (-4.0, 22.0), (fx - 1.4, 22.4), (fx + 1.6, 22.4), (4.4, 22.0), (5.6, 17.5),
                 (6.2, 22), (5.6, 29), (3.8, 36), (fx + 1.6, 40.5), (fx, 37.5), (fx - 1.2, 41.0), (-3.6, 36.5),
                 (-5.8, 29), (-6.4, 22)])
    f.part(bd, beard, round_=2.6, cel=0.55, tint=(0.35, 0.32, 0.45))
    for k in range(7):
        x0 = -4.5 + k * 1.5
        f.line([(x0, 24 + (k % 2) * 2), (x0 * 0.9 + fx * 0.1, 31 + (k % 3) * 2.5)], width=0.25, alpha=0.3,
               clip=f.mask(bd))
    # face: squinting smile, big nose, bushy brows, moustache
    for ex in (fx - 2.3, fx + 2.3):
        f.line([(ex - 1.2, 16.6), (ex, 15.8), (ex + 1.2, 16.6)], width=0.55, alpha=0.9)
        f.line([(ex + 1.4 * (1 if ex > fx else -1), 17.0), (ex + 2.1 * (1 if ex > fx else -1), 17.8)], width=0.25,
               alpha=0.45)
    f.dab(f.ellipse(fx - 3.4, 19.0, 1.4, 0.9), BLUSH, 0.5, soft=0.5, clip=hm)
    f.dab(f.ellipse(fx + 3.3, 19.0, 1.4, 0.9), BLUSH, 0.5, soft=0.5, clip=hm)
    for side in (-1, 1):
        bro = f.blob([(fx + side * 0.8, 14.4), (fx + side * 2.4, 13.1), (fx + side * 4.4, 13.8),
                      (fx + side * 4.8, 15.0), (fx + side * 2.6, 14.9), (fx + side * 1.0, 15.3)])
        f.part(bro, beard, round_=0.6, cel=0.5, edge=0.35, contact=0.2, silhouette=False, tint=(0.35, 0.32, 0.45))
    nose = f.blob([(fx - 0.5, 16.4), (fx + 0.6, 16.4), (fx + 1.6, 19.2), (fx + 0.6, 20.4), (fx - 1.8, 20.2),
                   (fx - 2.0, 19.2)])
    f.part(nose, f.field("skin", (0.9, 0.56, 0.46), 59, amount=0.04), round_=1.1, cel=0.4, edge=0.4, contact=0.3,
           silhouette=False)
    f.dab(f.blob([(fx - 1.6, 21.8), (fx + 1.6, 21.8), (fx + 1.0, 23.1), (fx - 1.0, 23.1)]), (0.45, 0.14, 0.12))
    must = f.blob([(fx, 20.4), (fx + 2.4, 20.6), (fx + 4.4, 21.8), (fx + 4.6, 23.2), (fx + 2.6, 22.6),
                   (fx, 21.8), (fx - 2.6, 22.6), (fx - 4.8, 23.2), (fx - 4.6, 21.8), (fx - 2.4, 20.6)])
    f.part(must, beard, round_=0.8, cel=0.5, edge=0.4, contact=0.3, silhouette=False, tint=(0.35, 0.32, 0.45))
    # the battered slouch hat
    hat(f, 0.3, 10.8, 24, 13.2, 9.6, hatc, (0.3, 0.24, 0.2), tilt=-7, seed=60, dent=True, brim_curl=-0.5)
    f.part(f.blob([(-3.6, 4.6), (-1.2, 4.2), (-1.0, 6.6), (-3.4, 7.0)], tension=0.5),
           f.field("cloth", (0.55, 0.5, 0.4), 61, amount=0.1), round_=0.5, edge=0.4, contact=0.2,
           silhouette=False)
    return f.finish()
