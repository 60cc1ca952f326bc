"""Scenery for the backdrops: skies, painted clouds, ridges and mesas, false-
front buildings, adobe houses, trees and the small props of a Western street.

Everything returns kit layers (float32 (h, w, 4), straight alpha) or colour
fields, and is deterministic in its seed. Props are painted on their own
small canvas (with room for their shadow) and put on a scene with `place`.
The light comes from `light` (x, y), by default the top left, like every
other picture of the game; the sunset scenes pass their own.
"""
import math

import numpy as np

from .palette import (INK, WHITE, BLACK, mix, lighter, darker, SAND, SAND_DARK, SAND_LIGHT,
                      WOOD, WOOD_DARK, WOOD_LIGHT, WOOD_GREY, BRASS, BRASS_LIGHT, BRASS_DARK,
                      STEEL, STEEL_DARK, STEEL_LIGHT, SAGE, SAGE_DARK, CREAM, RUST, RUST_DARK,
                      LEATHER_DARK, PAPER)
from .tex import blur, shift, noise, ramp, smoothstep, gradient, radial, wood, planks
from .paint import (mask, polygon, circle, rounded_rect, union, dilate, layer, empty, over,
                    shadow, bevel, rim, text_mask, inner_shadow)

TOP_LEFT = (-0.55, -0.8)

# ---------------------------------------------------------------- layers and placing


def place(dst, src, x, y, opacity=1.0):
    """Composites the small layer `src` onto `dst` with its top-left at (x, y)."""
    x, y = int(round(x)), int(round(y))
    h, w = src.shape[:2]
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(dst.shape[1], x + w), min(dst.shape[0], y + h)
    if x0 >= x1 or y0 >= y1:
        return dst
    dst[y0:y1, x0:x1] = over(dst[y0:y1, x0:x1], src[y0 - y:y1 - y, x0 - x:x1 - x], opacity)
    return dst


def solid(w, h, colour):
    return layer(colour, np.ones((h, w), np.float32))


def painted_lit(rgb, m, light=TOP_LEFT, outline=2.0, ink=INK, shade=0.45, bevel_r=None,
                rim_w=1.5, rim_a=0.45, rim_colour=WHITE, shadow_r=3.0, shadow_d=(2, 3),
                shadow_a=0.5):
    """The house look (ink outline, bevel, rim light, soft shadow) with the
    light from any side: the scenes lit by a low sun need it from the right."""
    h, w = m.shape
    bevel_r = bevel_r if bevel_r is not None else max(1.5, min(h, w) * 0.04)
    ol = dilate(m, outline) if outline else m
    out = empty(w, h)
    if shadow_a:
        out = over(out, shadow(ol, shadow_r, shadow_d[0], shadow_d[1], shadow_a))
    if outline:
        out = over(out, layer(ink, ol))
    lit = np.clip(np.asarray(rgb, np.float32) * bevel(m, bevel_r, shade, light)[..., None], 0, 1)
    out = over(out, layer(lit, m))
    if rim_w:
        out = over(out, layer(rim_colour, blur(rim(m, rim_w, light), 0.6) * rim_a))
    return out


def haze(l, t, colour):
    """Atmospheric depth: pulls a layer's colour toward the air colour."""
    out = l.copy()
    out[..., :3] += (np.asarray(colour, np.float32) - out[..., :3]) * t
    return out


def tinted(rgb, colour, t):
    return rgb + (np.asarray(colour, np.float32) - rgb) * t

# ---------------------------------------------------------------- noise in one dimension


def fbm1d(n, seed, scale, octaves=5, periodic=False, persistence=0.5):
    """Smooth 1-D fractal noise, 0..1; periodic=True tiles seamlessly over n."""
    rng = np.random.default_rng(seed)
    acc = np.zeros(n, np.float64)
    amp, total = 1.0, 0.0
    x = np.arange(n, dtype=np.float64)
    for o in range(octaves):
        k = max(2, int(round(n / max(1.0, scale / (2 ** o)))))
        pts = rng.random(k + 2)
        u = x / n * k
        i0 = np.floor(u).astype(int)
        f = u - i0
        f = f * f * (3 - 2 * f)
        if periodic:
            i0 %= k
            i1 = (i0 + 1) % k
        else:
            i1 = i0 + 1
        acc += amp * (pts[i0] * (1 - f) + pts[i1] * f)
        total += amp
        amp *= persistence
    acc /= total
    lo, hi = acc.min(), acc.max()
    return ((acc - lo) / max(hi - lo, 1e-9)).astype(np.float32)


def profile_mask(w, h, top):
    """Mask of everything below the curve y = top[x], anti-aliased."""
    y = np.arange(h, dtype=np.float32)[:, None]
    return np.clip(y - top[None, :] + 0.5, 0, 1).astype(np.float32)

# ---------------------------------------------------------------- sky and clouds


def sky(w, h, stops, seed=0, grain=0.012):
    """A vertical sky gradient through colour stops, dithered against banding."""
    t = gradient(w, h, 90)
    col = ramp(t, stops)
    n = noise(w, h, scale=2, seed=seed, octaves=1) - 0.5
    return np.clip(col + grain * n[..., None], 0, 1)


def sun_glow(rgb, cx, cy, r, colour, strength=0.6, core=None):
    h, w = rgb.shape[:2]
    d = radial(w, h, cx, cy, r)
    g = np.exp(-d * d * 2.5) * strength
    out = rgb + (np.asarray(colour, np.float32) - rgb) * g[..., None]
    if core is not None:
        c = smoothstep(core / r + 0.02, core / r - 0.02, d)
        out = out + (np.asarray(lighter(colour, 0.7), np.float32) - out) * c[..., None]
    return np.clip(out, 0, 1)


def cloud_layer(w, h, seed, y0, y1, cover=0.45, scale=90, aspect=3.0, lit=WHITE,
                shade=(0.72, 0.76, 0.86), light_dy=-10, softness=0.22, opacity=0.95):
    """Painted cloud banks between y0 and y1: noise clouds, lit on the side
    facing `light_dy` and shaded below, soft edged."""
    n = noise(w, h, scale=scale, seed=seed, octaves=5, aspect=aspect)
    y = np.arange(h, dtype=np.float32)[:, None]
    mid, half = (y0 + y1) / 2, max(1.0, (y1 - y0) / 2)
    band = np.clip(1 - ((y - mid) / half) ** 2, 0, 1)
    d = np.clip((n * band - (1 - cover) * 0.6) / softness, 0, 1)
    d = blur(d, 1.2)
    thick = blur(d, 6)
    litness = np.clip(0.55 + (thick - shift(thick, 0, int(-light_dy))) * 2.2, 0, 1)
    col = ramp(litness, [(0, shade), (1, lit)])
    return layer(col, d * opacity)


def stars(w, h, seed, count, y1, colour=(1, 0.97, 0.9)):
    rng = np.random.default_rng(seed)
    a = np.zeros((h, w), np.float32)
    for _ in range(count):
        x, y = int(rng.uniform(0, w)), int(rng.uniform(0, y1) ** 1.0)
        b = rng.uniform(0.3, 1.0) * (1 - y / y1) ** 0.5
        a[y, x] = max(a[y, x], b)
    a = np.maximum(a, blur(a, 1.2) * 3)
    return layer(colour, np.clip(a, 0, 1))

# ---------------------------------------------------------------- land


def mesas(w, h, seed, base, height, count, periodic=False, roughness=6.0, slope=(18, 40)):
    """Top profile of a line of mesas and buttes (flat tops, steep sides)."""
    rng = np.random.default_rng(seed)
    x = np.arange(w, dtype=np.float32)
    top = np.full(w, float(base), np.float32)
    for _ in range(count):
        cx = rng.uniform(0, w)
        half = rng.uniform(20, 150)
        hh = height * rng.uniform(0.35, 1.0)
        s = rng.uniform(*slope)
        dx = np.abs(x - cx)
        if periodic:
            dx = np.minimum(dx, w - dx)
        prof = np.clip(1 - (dx - half) / (hh / s * 10 + 1e-3), 0, 1)
        prof = np.clip(prof * 1.3, 0, 1) ** 0.7
        top = np.minimum(top, base - hh * prof)
    top += (fbm1d(w, seed + 1, 40, 4, periodic) - 0.5) * roughness
    return top


def hills(w, seed, base, amp, scale, periodic=False, octaves=5):
    return (base - amp * fbm1d(w, seed, scale, octaves, periodic)).astype(np.float32)


def rock_face(w, h, seed, light, mid, dark, strata=9.0, top=None):
    """Layered sandstone: horizontal strata warped by noise, eroded streaks."""
    warp = noise(w, h, scale=60, seed=seed, octaves=3)
    y = np.arange(h, dtype=np.float32)[:, None] / h
    bands = 0.5 + 0.5 * np.sin((y * strata + warp * 0.8) * math.pi * 2)
    streak = noise(w, h, scale=4, seed=seed + 1, octaves=2, aspect=0.08)
    t = np.clip(0.25 + 0.45 * bands + 0.3 * streak, 0, 1)
    return ramp(t, [(0, dark), (0.5, mid), (1, light)])


def side_light(top, w, h, strength=0.35, sun_x=-1.0, falloff=90.0, seed=None):
    """Lighting of a land mass from the slope of its crest line. Just under
    the crest each face follows the profile closely; further down the slopes
    are averaged over wider spans, so the faces spread out like the spurs of
    a mountain. With a seed the facets are warped by noise."""
    t2 = blur(top[None, :].repeat(3, 0), 2, edge=True)[1]
    y = np.arange(h, dtype=np.float32)[:, None]
    depth = np.clip(y - top[None, :], 0, None)
    if seed is not None:
        warp = (noise(w, h, scale=40, seed=seed, octaves=3) - 0.5) * 60
    else:
        warp = np.zeros((h, w), np.float32)
    xs = np.clip(np.arange(w, dtype=np.float32)[None, :] + warp * np.clip(depth / 60, 0, 1), 0, w - 1)
    radii = [1.5, 5, 12, 28, 60]
    levels = []
    for r in radii:
        sl = np.gradient(blur(t2[None, :].repeat(3, 0), r, edge=True)[1])
        levels.append(np.clip(-sl * sun_x * 0.35 * (1 + r / 20), -1, 1))
    # which blur level each pixel reads, from its depth below the crest
    li = np.clip(np.log2(1 + depth / 12.0), 0, len(radii) - 1.001)
    i0 = np.floor(li).astype(int)
    f = li - i0
    xi = xs.astype(int)
    lev = np.stack(levels)                       # (levels, w)
    lit = lev[i0, xi] * (1 - f) + lev[np.minimum(i0 + 1, len(radii) - 1), xi] * f
    fade = 0.35 + 0.65 * np.exp(-depth / falloff)
    out = 1 + strength * lit * fade
    return out.astype(np.float32)


def ground(w, h, y0, seed, near, far, ruts=False, pebbles=True):
    """Dirt ground from y0 to the bottom, lighter and finer in the distance."""
    y = np.arange(h, dtype=np.float32)[:, None]
    t = np.clip((y - y0) / max(1, h - y0), 0, 1)
    base = ramp(np.broadcast_to(t, (h, w)), [(0, far), (1, near)])
    n = noise(w, h, scale=22, seed=seed, octaves=5, aspect=3.5)
    f = noise(w, h, scale=2.5, seed=seed + 1, octaves=2, aspect=2)
    col = base * (0.88 + 0.18 * n + 0.1 * (f - 0.5) * t)[..., None]
    if pebbles:
        p = smoothstep(0.82, 0.9, noise(w, h, scale=3, seed=seed + 2, octaves=1)) * t
        col = col * (1 - 0.25 * p[..., None]) + 0.08 * shift(p, -1, -1)[..., None]
    return np.clip(col, 0, 1)

# ---------------------------------------------------------------- small helpers for props


def canvas(w, h, pad=14):
    """Size of a prop's own canvas: the art plus room for its shadow."""
    return int(math.ceil(w)) + 2 * pad, int(math.ceil(h)) + 2 * pad, pad


def grad_fill(w, h, stops, angle=90.0):
    return ramp(gradient(w, h, angle), stops)


def metal_fill(w, h, seed, tone=STEEL):
    return ramp(gradient(w, h, 70), [(0, lighter(tone, 0.45)), (0.5, tone), (1, darker(tone, 0.5))]) \
        * (0.92 + 0.12 * noise(w, h, 3, seed=seed, octaves=2, aspect=6))[..., None]


def lettering(w, h, text, font, size, x, y, colour, shadow_col=INK, anchor="mm", spacing=0.0,
              outline=0.0):
    """Sign lettering: paint on wood, with a thin dark shadow."""
    m = text_mask(w, h, text, font, size, x, y, anchor=anchor, spacing=spacing)
    out = empty(w, h)
    if outline:
        out = over(out, layer(shadow_col, dilate(m, outline)))
    else:
        out = over(out, layer(shadow_col, shift(m, 1, 1) * 0.7))
    return over(out, layer(colour, m))

# ---------------------------------------------------------------- buildings


class Palette:
    def __init__(self, wall, trim, sign, letters, glass=(0.16, 0.2, 0.24), lit_windows=False):
        self.wall, self.trim, self.sign, self.letters = wall, trim, sign, letters
        self.glass, self.lit = glass, lit_windows


def _window(w, h, x, y, ww, wh, pal, seed, curtain=True, lit=False):
    """A sash window with frame, glass (sky reflection or lamplight) and curtains."""
    out = empty(w, h)
    fr = mask(w, h, rounded_rect(x - 4, y - 4, ww + 8, wh + 8, 2))
    out = over(out, painted_lit(grad_fill(w, h, [(0, lighter(pal.trim, 0.2)), (1, darker(pal.trim, 0.3))]),
                                fr, outline=1.2, shade=0.4, rim_w=1, rim_a=0.3, shadow_a=0.35,
                                shadow_r=2, shadow_d=(1, 2)))
    gm = mask(w, h, rounded_rect(x, y, ww, wh, 1))
    if lit:
        g = ramp(np.clip((np.arange(h, dtype=np.float32)[:, None] - y) / max(1, wh), 0, 1)
                 * np.ones((1, w), np.float32), [(0, (1.0, 0.86, 0.5)), (1, (0.95, 0.6, 0.25))])
    else:
        g = ramp(np.clip((np.arange(h, dtype=np.float32)[:, None] - y) / max(1, wh), 0, 1)
                 * np.ones((1, w), np.float32), [(0, lighter(pal.glass, 0.35)), (1, pal.glass)])
        # a diagonal reflection streak
        yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
        streak = np.exp(-(((xx - x) - (yy - y) * 0.8 - ww * 0.3) / (ww * 0.12)) ** 2) * 0.25
        g = g + streak[..., None]
    out = over(out, layer(np.clip(g, 0, 1), gm))
    if curtain:
        cw = ww * 0.28
        cur = mask(w, h, polygon([(x, y), (x + cw, y), (x + cw * 0.55, y + wh), (x, y + wh)]))
        cur = np.maximum(cur, mask(w, h, polygon([(x + ww, y), (x + ww - cw, y),
                                                  (x + ww - cw * 0.55, y + wh), (x + ww, y + wh)])))
        ccol = (0.62, 0.2, 0.14) if not lit else (0.85, 0.45, 0.2)
        out = over(out, layer(grad_fill(w, h, [(0, lighter(ccol, 0.15)), (1, darker(ccol, 0.3))], 0),
                              cur * gm * 0.9))
    # glazing bars
    bars = np.zeros((h, w), np.float32)
    xm, ym = int(x + ww / 2), int(y + wh / 2)
    bars[int(y):int(y + wh), xm - 1:xm + 1] = 1
    bars[ym - 1:ym + 1, int(x):int(x + ww)] = 1
    out = over(out, layer(darker(pal.trim, 0.2), bars * gm))
    if lit:
        glow = blur(gm, 10) * 0.45
        out = over(layer((1, 0.75, 0.35), glow), out)
    return out


def false_front(bw, bh, seed, pal, style="flat", sign=None, font=None, sign_size=None,
                windows_up=2, windows_down=1, door="plain", porch=True, storeys=2,
                light=TOP_LEFT, vertical=False, balcony=False, material="wood"):
    """A wooden false-front building, `bw` x `bh` pixels (plus padding for
    its shadow): parapet with a sign, plank walls, windows, a door and a
    porch roof on posts over the boardwalk. Returns (layer, pad)."""
    W, H, p = canvas(bw, bh, 16)
    rng = np.random.default_rng(seed)
    x0, x1 = p, p + bw
    y_top = p
    parapet = bh * 0.2
    body_top = y_top + parapet * (0.35 if style != "flat" else 0.0)
    yb = p + bh
    # silhouette
    if style == "flat":
        shape = polygon([(x0, y_top), (x1, y_top), (x1, yb), (x0, yb)])
    elif style == "stepped":
        s = bw * 0.12
        shape = polygon([(x0, y_top + parapet * 0.6), (x0 + s, y_top + parapet * 0.6),
                         (x0 + s, y_top + parapet * 0.3), (x0 + 2 * s, y_top + parapet * 0.3),
                         (x0 + 2 * s, y_top), (x1 - 2 * s, y_top), (x1 - 2 * s, y_top + parapet * 0.3),
                         (x1 - s, y_top + parapet * 0.3), (x1 - s, y_top + parapet * 0.6),
                         (x1, y_top + parapet * 0.6), (x1, yb), (x0, yb)])
    elif style == "gable":
        shape = polygon([(x0, y_top + parapet), ((x0 + x1) / 2, y_top), (x1, y_top + parapet),
                         (x1, yb), (x0, yb)])
    else:  # arched
        def shape(ctx):
            ctx.move_to(x0, yb)
            ctx.line_to(x0, y_top + parapet)
            ctx.curve_to(x0 + bw * 0.2, y_top + parapet * 0.2, x0 + bw * 0.3, y_top,
                         (x0 + x1) / 2, y_top)
            ctx.curve_to(x1 - bw * 0.3, y_top, x1 - bw * 0.2, y_top + parapet * 0.2, x1,
                         y_top + parapet)
            ctx.line_to(x1, yb)
            ctx.close_path()
    m = mask(W, H, shape)
    # walls: boards of the building's own colour
    light_c, dark_c = lighter(pal.wall, 0.25), darker(pal.wall, 0.35)
    nb = max(3, int(bh / 13))
    if material == "brick":
        col = bricks(W, H, seed, pal.wall)
    elif vertical:
        col = np.transpose(planks(H, W, seed, light_c, dark_c, n=max(3, int(bw / 13)), gap=2,
                                  grey=WOOD_GREY, weather=0.3, ink=darker(pal.wall, 0.6)), (1, 0, 2))
    else:
        col = planks(W, H, seed, light_c, dark_c, n=nb * H // max(bh, 1), gap=2, grey=WOOD_GREY,
                     weather=0.3, ink=darker(pal.wall, 0.6))
    out = painted_lit(col, m, light=light, outline=2.0, shade=0.25, bevel_r=3, rim_w=1.5,
                      rim_a=0.35, shadow_r=5, shadow_d=(4, 5), shadow_a=0.45)
    # cornice and corner boards in the trim colour
    trim = np.zeros((H, W), np.float32)
    cy = int(body_top + parapet * 0.65)
    trim[cy:cy + 7, int(x0):int(x1)] = 1
    trim[int(y_top):int(yb), int(x0):int(x0 + 6)] = 1
    trim[int(y_top):int(yb), int(x1 - 6):int(x1)] = 1
    trim *= m
    out = over(out, layer(grad_fill(W, H, [(0, lighter(pal.trim, 0.25)), (1, darker(pal.trim, 0.25))]), trim))
    out = over(out, layer(INK, np.clip(shift(trim, 0, 2) - trim, 0, 1) * m * 0.5))
    # brackets under the cornice
    for bx in np.linspace(x0 + 14, x1 - 14, max(3, int(bw / 40))):
        bm = mask(W, H, polygon([(bx - 4, cy + 7), (bx + 4, cy + 7), (bx, cy + 16)]))
        out = over(out, layer(darker(pal.trim, 0.2), bm * m))
    # sign board on the parapet
    if sign:
        sw, sh = bw * 0.78, parapet * 0.5
        sx, sy = (x0 + x1) / 2 - sw / 2, body_top + parapet * 0.12
        if style == "gable":
            sy = y_top + parapet * 0.55
            sh = parapet * 0.45
        smask = mask(W, H, rounded_rect(sx, sy, sw, sh, 3))
        scol = planks(W, H, seed + 5, lighter(pal.sign, 0.15), darker(pal.sign, 0.25), n=2, gap=1,
                      ink=darker(pal.sign, 0.6))
        out = over(out, painted_lit(scol, smask, light=light, outline=1.5, shade=0.35, rim_w=1,
                                    rim_a=0.3, shadow_r=2, shadow_d=(2, 3), shadow_a=0.45))
        size = sign_size or sh * 0.62
        out = over(out, lettering(W, H, sign, font, size, sx + sw / 2, sy + sh / 2 + 1, pal.letters,
                                  spacing=size * 0.06))
    # windows: an upper row and (beside the door) a lower row
    wy_up = body_top + parapet + (bh - parapet) * 0.08
    floor_h = (yb - wy_up) / max(1, storeys)
    ww, wh = bw / (windows_up * 2.4 + 1), floor_h * 0.5
    if storeys >= 2 and windows_up:
        for i in range(windows_up):
            wx = x0 + (bw - windows_up * ww) / (windows_up + 1) * (i + 1) + ww * i
            out = over(out, _window(W, H, wx, wy_up, ww, wh, pal, seed + i, lit=pal.lit))
        if balcony:
            by = wy_up + wh + 10
            rail = np.zeros((H, W), np.float32)
            rail[int(by):int(by + 5), int(x0 - 4):int(x1 + 4)] = 1
            for bx in range(int(x0), int(x1), 9):
                rail[int(by + 5):int(by + 22), bx:bx + 3] = 1
            rail[int(by + 22):int(by + 26), int(x0 - 4):int(x1 + 4)] = 1
            out = over(out, painted_lit(grad_fill(W, H, [(0, lighter(pal.trim, 0.2)), (1, darker(pal.trim, 0.3))]),
                                        rail, light=light, outline=1.0, shade=0.3, rim_w=0.8,
                                        shadow_r=2, shadow_d=(2, 4), shadow_a=0.5))
    ground_top = yb - floor_h if storeys >= 2 else wy_up
    dy = ground_top + floor_h * 0.22
    dw, dh = bw * 0.22, yb - dy
    dx = (x0 + x1) / 2 - dw / 2
    if door:
        dm = mask(W, H, rounded_rect(dx, dy, dw, dh + 2, 2))
        if door == "saloon":
            # dark room behind batwing doors
            out = over(out, layer(darker(pal.wall, 0.8), dm))
            for k, (ax, bx2) in enumerate(((dx + 2, dx + dw / 2 - 1), (dx + dw / 2 + 1, dx + dw - 2))):
                wing = mask(W, H, polygon([(ax, dy + dh * 0.25), (bx2, dy + dh * 0.2),
                                           (bx2, dy + dh * 0.62), (ax, dy + dh * 0.65)]))
                out = over(out, painted_lit(grad_fill(W, H, [(0, lighter(pal.trim, 0.3)), (1, darker(pal.trim, 0.2))], 0),
                                            wing, light=light, outline=1, shade=0.4, rim_w=0.8,
                                            shadow_a=0.3))
        else:
            dcol = planks(W, H, seed + 9, lighter(pal.trim, 0.1), darker(pal.trim, 0.35), n=6, gap=1)
            dcol = np.transpose(planks(H, W, seed + 9, lighter(pal.trim, 0.1), darker(pal.trim, 0.35),
                                       n=max(3, int(W / 10)), gap=1), (1, 0, 2))
            out = over(out, painted_lit(dcol, dm, light=light, outline=1.5, shade=0.3, rim_w=1,
                                        rim_a=0.25, shadow_a=0))
            kn = mask(W, H, circle(dx + dw * 0.8, dy + dh * 0.55, 2.2))
            out = over(out, layer(BRASS_LIGHT, kn))
        for side in (-1, 1):
            if windows_down:
                lw = bw * 0.2
                lx = dx - lw - bw * 0.08 if side < 0 else dx + dw + bw * 0.08
                out = over(out, _window(W, H, lx, dy + dh * 0.08, lw, dh * 0.55, pal, seed + 20 + side,
                                        curtain=False, lit=pal.lit))
    if porch:
        # the porch roof: a slanted shade band with a shadow on the wall
        py = ground_top + floor_h * 0.02
        roof = mask(W, H, polygon([(x0 - 10, py + 10), (x1 + 10, py + 10), (x1 + 14, py + 24),
                                   (x0 - 14, py + 24)]))
        wall_shadow = np.zeros((H, W), np.float32)
        wall_shadow[int(py + 24):int(py + 24 + floor_h * 0.35)] = 1
        wall_shadow = blur(wall_shadow, 6) * m * 0.35
        out = over(out, layer(INK, wall_shadow))
        rcol = planks(W, H, seed + 3, lighter(pal.trim, 0.1), darker(pal.trim, 0.4), n=12, gap=1)
        out = over(out, painted_lit(rcol, roof, light=light, outline=1.5, shade=0.3, rim_w=1.2,
                                    rim_a=0.4, shadow_r=4, shadow_d=(2, 6), shadow_a=0.5))
        for px in (x0 - 4, x1 - 4):
            pm = mask(W, H, rounded_rect(px, py + 24, 8, yb - py - 24, 1))
            out = over(out, painted_lit(wood(W, H, seed + 4, WOOD_LIGHT, WOOD_DARK, aspect=0.2),
                                        pm, light=light, outline=1.2, shade=0.4, rim_w=1,
                                        shadow_r=2, shadow_d=(2, 2), shadow_a=0.4))
    return out, p


def adobe(bw, bh, seed, wall=(0.84, 0.66, 0.47), light=TOP_LEFT, windows=2, door=True,
          vigas=True, lit=False, arch=False, tower=False, font=None, sign=None):
    """A flat-roofed adobe house: rounded mud walls, wooden roof beams (vigas)
    sticking out, deep-set windows, an arched or square door."""
    W, H, p = canvas(bw, bh + (bh * 0.9 + 40 if tower else 0), 16)
    x0, x1 = p, p + bw
    yb = H - p
    yt = yb - bh
    rng = np.random.default_rng(seed)

    def body(ctx):
        r = 10
        ctx.move_to(x0, yb)
        ctx.line_to(x0, yt + r)
        ctx.curve_to(x0, yt + 2, x0 + 2, yt, x0 + r, yt + 1)
        # a wavy parapet line, hand-smoothed mud
        n = 8
        for i in range(1, n + 1):
            xx = x0 + r + (bw - 2 * r) * i / n
            ctx.line_to(xx, yt + rng.uniform(-2.5, 2.5))
        ctx.curve_to(x1 - 2, yt, x1, yt + 2, x1, yt + r)
        ctx.line_to(x1, yb)
        ctx.close_path()

    shapes = [body]
    if tower:
        tw = bw * 0.42
        tx = x0 + bw * 0.5 - tw / 2
        th = bh * 0.9

        def tower_shape(ctx):
            ctx.move_to(tx, yt + 4)
            ctx.line_to(tx, yt - th + 30)
            ctx.curve_to(tx, yt - th + 8, tx + tw * 0.2, yt - th, tx + tw / 2, yt - th)
            ctx.curve_to(tx + tw * 0.8, yt - th, tx + tw, yt - th + 8, tx + tw, yt - th + 30)
            ctx.line_to(tx + tw, yt + 4)
            ctx.close_path()
        shapes.append(tower_shape)
    m = mask(W, H, union(*shapes))
    mud = noise(W, H, scale=30, seed=seed, octaves=5)
    fine = noise(W, H, scale=3, seed=seed + 1, octaves=2)
    col = ramp(np.clip(0.45 * mud + 0.25 * fine + 0.2, 0, 1),
               [(0, darker(wall, 0.25)), (0.6, wall), (1, lighter(wall, 0.2))])
    out = painted_lit(col, m, light=light, outline=2.0, shade=0.55, bevel_r=7, rim_w=2,
                      rim_a=0.35, shadow_r=6, shadow_d=(4, 5), shadow_a=0.45)
    # plaster worn off in patches: bricks beneath
    patch = smoothstep(0.72, 0.78, noise(W, H, scale=26, seed=seed + 3, octaves=4)) * m
    brick = np.zeros((H, W), np.float32)
    for yy in range(int(yt), int(yb), 7):
        brick[yy:yy + 1] = 1
        off = 0 if (yy // 7) % 2 else 7
        for xx in range(int(x0) + off, int(x1), 14):
            brick[yy:yy + 7, xx:xx + 1] = 1
    out = over(out, layer(darker(wall, 0.35), patch * 0.55))
    out = over(out, layer(darker(wall, 0.6), patch * brick * 0.6))
    if vigas:
        for vx in np.linspace(x0 + 18, x1 - 18, max(3, int(bw / 34))):
            vm = mask(W, H, rounded_rect(vx - 5, yt + 12, 10, 9, 4))
            out = over(out, painted_lit(wood(W, H, seed + 7, WOOD_LIGHT, WOOD_DARK, aspect=0.3),
                                        vm, light=light, outline=1.2, shade=0.5, rim_w=0.8,
                                        shadow_r=2, shadow_d=(3, 4), shadow_a=0.55))
    if tower:
        tw = bw * 0.42
        tx = x0 + bw * 0.5 - tw / 2
        th = bh * 0.9
        # bell arch with a bell, and a cross on top
        am = mask(W, H, union(rounded_rect(tx + tw * 0.28, yt - th + 34, tw * 0.44, th * 0.42, tw * 0.2)))
        out = over(out, layer(darker(wall, 0.75), am))
        out = over(out, inner_shadow(am, 4, 0.5))
        bell = mask(W, H, polygon([(tx + tw * 0.5 - 9, yt - th + 34 + th * 0.3),
                                   (tx + tw * 0.5 + 9, yt - th + 34 + th * 0.3),
                                   (tx + tw * 0.5 + 5, yt - th + 34 + th * 0.12),
                                   (tx + tw * 0.5 - 5, yt - th + 34 + th * 0.12)]))
        out = over(out, painted_lit(metal_fill(W, H, seed, BRASS), bell, light=light, outline=1.2,
                                    shade=0.6, rim_w=1, shadow_a=0))
        cx = tx + tw / 2
        cross = np.maximum(mask(W, H, rounded_rect(cx - 2.5, yt - th - 30, 5, 32, 1)),
                           mask(W, H, rounded_rect(cx - 10, yt - th - 22, 20, 5, 1)))
        out = over(out, painted_lit(wood(W, H, seed + 8, WOOD, WOOD_DARK), cross, light=light,
                                    outline=1.2, shade=0.4, rim_w=0.8, shadow_r=2, shadow_d=(2, 2),
                                    shadow_a=0.4))
    # windows and door, set deep into the wall
    n = windows
    for i in range(n):
        ww, wh = bw * 0.13, bh * 0.22
        wx = x0 + bw * (0.12 + 0.76 * (i + (0.5 if n == 1 else 0)) / max(1, n - 1 if n > 1 else 1))
        if n > 1:
            wx = x0 + bw * 0.1 + (bw * 0.8 - ww) * i / (n - 1)
        wy = yt + bh * 0.3
        if door and abs((wx + ww / 2) - (x0 + bw / 2)) < bw * 0.18:
            continue
        wm = mask(W, H, rounded_rect(wx, wy, ww, wh, 3))
        if lit:
            gl = ramp(np.clip((np.arange(H)[:, None] - wy) / wh, 0, 1) * np.ones((1, W)),
                      [(0, (1, 0.85, 0.45)), (1, (0.95, 0.55, 0.2))])
            out = over(out, layer((1, 0.7, 0.3), blur(wm, 12) * 0.5))
            out = over(out, layer(gl, wm))
        else:
            out = over(out, layer((0.17, 0.12, 0.1), wm))
        out = over(out, inner_shadow(wm, 3, 0.7))
        sill = mask(W, H, rounded_rect(wx - 4, wy + wh - 1, ww + 8, 5, 2))
        out = over(out, painted_lit(wood(W, H, seed + 11, WOOD_LIGHT, WOOD_DARK), sill, light=light,
                                    outline=1, shade=0.4, rim_w=0.8, shadow_r=2, shadow_d=(1, 3),
                                    shadow_a=0.5))
    if door:
        dw, dh = bw * 0.2, bh * 0.5
        dx, dy = x0 + bw / 2 - dw / 2, yb - dh
        if arch:
            dmk = mask(W, H, union(rounded_rect(dx, dy, dw, dh + 2, dw / 2)))
        else:
            dmk = mask(W, H, rounded_rect(dx, dy, dw, dh + 2, 2))
        dcol = np.transpose(planks(H, W, seed + 12, (0.55, 0.33, 0.18), (0.3, 0.16, 0.08),
                                   n=max(3, int(W / 9)), gap=1), (1, 0, 2))
        out = over(out, layer(dcol, dmk))
        out = over(out, inner_shadow(dmk, 3, 0.6))
    if sign and font:
        sw, sh = bw * 0.55, bh * 0.13
        sx, sy = x0 + bw / 2 - sw / 2, yt + bh * 0.12
        out = over(out, lettering(W, H, sign, font, sh * 0.9, sx + sw / 2, sy + sh / 2,
                                  (0.35, 0.18, 0.1), shadow_col=(0.95, 0.85, 0.7), spacing=sh * 0.08))
    return out, p

# ---------------------------------------------------------------- props


def barrel(size, seed, light=TOP_LEFT):
    bw, bh = size * 0.72, size
    W, H, p = canvas(int(bw), int(bh), 10)
    x0, y0 = p, p

    def shape(ctx):
        ctx.move_to(x0 + bw * 0.1, y0)
        ctx.curve_to(x0 - bw * 0.04, y0 + bh * 0.35, x0 - bw * 0.04, y0 + bh * 0.65,
                     x0 + bw * 0.1, y0 + bh)
        ctx.line_to(x0 + bw * 0.9, y0 + bh)
        ctx.curve_to(x0 + bw * 1.04, y0 + bh * 0.65, x0 + bw * 1.04, y0 + bh * 0.35,
                     x0 + bw * 0.9, y0)
        ctx.close_path()
    m = mask(W, H, shape)
    col = np.transpose(planks(H, W, seed, WOOD_LIGHT, WOOD_DARK, n=max(4, int(W / 9)), gap=1,
                              ink=darker(WOOD_DARK, 0.4)), (1, 0, 2))
    # round: lighter in the middle of the staves
    xx = np.linspace(-1, 1, W, dtype=np.float32)[None, :]
    col = col * (0.7 + 0.45 * np.clip(1 - xx ** 2, 0, 1))[..., None]
    out = painted_lit(np.clip(col, 0, 1), m, light=light, outline=1.6, shade=0.3, rim_w=1.2,
                      rim_a=0.35, shadow_r=4, shadow_d=(3, 4), shadow_a=0.5)
    for hy in (0.16, 0.84):
        hm = np.zeros((H, W), np.float32)
        hm[int(y0 + bh * hy - 3):int(y0 + bh * hy + 3)] = 1
        out = over(out, layer(metal_fill(W, H, seed, STEEL_DARK), hm * m))
        out = over(out, layer(STEEL_LIGHT, np.clip(hm - shift(hm, 0, 1), 0, 1) * m * 0.6))
    return out, p


def crate(size, seed, light=TOP_LEFT):
    W, H, p = canvas(int(size), int(size * 0.85), 10)
    m = mask(W, H, rounded_rect(p, p, size, size * 0.85, 2))
    col = planks(W, H, seed, WOOD_LIGHT, WOOD_DARK, n=4, gap=1, grey=WOOD_GREY, weather=0.4)
    out = painted_lit(col, m, light=light, outline=1.6, shade=0.3, rim_w=1, rim_a=0.35,
                      shadow_r=4, shadow_d=(3, 4), shadow_a=0.5)
    br = mask(W, H, polygon([(p + 4, p + size * 0.85 - 10), (p + 10, p + size * 0.85 - 4),
                             (p + size - 4, p + 10), (p + size - 10, p + 4)]))
    frame = np.zeros((H, W), np.float32)
    frame[int(p):int(p + size * 0.85), int(p):int(p + 7)] = 1
    frame[int(p):int(p + size * 0.85), int(p + size - 7):int(p + size)] = 1
    out = over(out, painted_lit(wood(W, H, seed + 1, WOOD_LIGHT, WOOD, grey=WOOD_GREY),
                                np.maximum(br, frame) * m, light=light, outline=1, shade=0.4,
                                rim_w=0.8, shadow_r=2, shadow_d=(1, 2), shadow_a=0.4))
    return out, p


def saguaro(height, seed, light=TOP_LEFT, colour=SAGE):
    rng = np.random.default_rng(seed)
    tw = height * 0.16
    W, H, p = canvas(int(height * 0.8), int(height), 12)
    cx = W / 2
    yb = p + height
    parts = [rounded_rect(cx - tw / 2, p, tw, height + 4, tw / 2)]
    for side in (-1, 1):
        if rng.random() < 0.85:
            ay = p + height * rng.uniform(0.35, 0.6)
            reach = height * rng.uniform(0.18, 0.26)
            up = height * rng.uniform(0.2, 0.32)
            aw = tw * 0.78
            ax = cx + side * (tw / 2 + reach)
            parts.append(rounded_rect(min(cx, ax) - aw / 2 * (side < 0), ay, abs(ax - cx) + aw / 2,
                                      aw, aw / 2))
            parts.append(rounded_rect(ax - aw / 2, ay - up, aw, up + aw, aw / 2))
    m = mask(W, H, union(*parts))
    xx = np.arange(W, dtype=np.float32)[None, :]
    ribs = 0.5 + 0.5 * np.cos(xx * 2 * math.pi / (tw / 4.5))
    col = ramp(np.clip(0.35 + 0.4 * ribs + 0.25 * noise(W, H, 6, seed=seed, octaves=2, aspect=0.2), 0, 1)
               * np.ones((H, 1), np.float32), [(0, darker(colour, 0.45)), (0.6, colour), (1, lighter(colour, 0.25))])
    out = painted_lit(col, m, light=light, outline=1.8, shade=0.6, bevel_r=tw * 0.25, rim_w=1.5,
                      rim_a=0.4, shadow_r=4, shadow_d=(3, 4), shadow_a=0.45)
    return out, p


def telegraph_pole(height, seed, light=TOP_LEFT, colour=WOOD):
    W, H, p = canvas(int(height * 0.32), int(height), 10)
    cx = W / 2
    pole = mask(W, H, polygon([(cx - 3.5, p + 4), (cx + 3.5, p + 4), (cx + 4.5, p + height),
                               (cx - 4.5, p + height)]))
    bar = mask(W, H, rounded_rect(cx - height * 0.13, p + 14, height * 0.26, 6, 1))
    m = np.maximum(pole, bar)
    out = painted_lit(wood(W, H, seed, lighter(colour, 0.2), darker(colour, 0.4), aspect=0.15), m,
                      light=light, outline=1.3, shade=0.4, rim_w=1, shadow_a=0.3, shadow_r=2,
                      shadow_d=(2, 2))
    for ix in (cx - height * 0.11, cx - height * 0.04, cx + height * 0.04, cx + height * 0.11):
        im = mask(W, H, rounded_rect(ix - 2.5, p + 7, 5, 8, 2))
        out = over(out, painted_lit(grad_fill(W, H, [(0, (0.75, 0.9, 0.85)), (1, (0.25, 0.45, 0.42))]),
                                    im, light=light, outline=0.8, shade=0.5, rim_w=0.6,
                                    shadow_a=0))
    return out, p


def pine(height, seed, light=TOP_LEFT, colour=(0.2, 0.36, 0.24), snow=False, trunk=True):
    """A conifer: drooping tiers of needles stacked around a straight trunk,
    each tier lit along its upper edge and shaded under the one above."""
    rng = np.random.default_rng(seed)
    bw = height * 0.52
    W, H, p = canvas(int(bw), int(height), 12)
    cx = W / 2
    out = empty(W, H)
    if trunk:
        tm = mask(W, H, polygon([(cx - bw * 0.045, p + height * 0.3), (cx + bw * 0.045, p + height * 0.3),
                                 (cx + bw * 0.06, p + height), (cx - bw * 0.06, p + height)]))
        out = over(out, painted_lit(wood(W, H, seed, (0.45, 0.3, 0.2), (0.22, 0.13, 0.08), aspect=0.2),
                                    tm, light=light, outline=1.2, shade=0.4, rim_w=0.8,
                                    shadow_a=0.3))
    tiers = 7
    fine = noise(W, H, scale=1.4, seed=seed + 1, octaves=2, aspect=0.5)
    whole = np.zeros((H, W), np.float32)
    layers_ = []
    for i in range(tiers):
        t = i / (tiers - 1)
        ty = p + height * (0.02 + 0.8 * t ** 0.95)
        half = bw * (0.12 + 0.4 * t) * rng.uniform(0.9, 1.1)
        th = height * 0.22
        pts = [(cx + rng.uniform(-1, 1), ty - th * 0.55)]
        n = 11
        for k in range(n + 1):
            a = k / n
            xx = cx - half + 2 * half * a
            droop = th * (0.4 + 0.25 * math.sin(a * math.pi)) + rng.uniform(-4, 4)
            yy = ty + droop * (1 - 0.6 * abs(a - 0.5))
            if k % 2:
                yy -= th * 0.12        # ragged hem of needle tufts
            pts.append((xx, yy))
        m = mask(W, H, polygon(pts))
        y = np.arange(H, dtype=np.float32)[:, None]
        v = np.clip((y - (ty - th * 0.55)) / (th * 1.1), 0, 1)
        sidel = np.clip(0.5 - light[0] * (np.arange(W, dtype=np.float32)[None, :] - cx) / max(half, 1) * 0.5, 0, 1)
        tone = np.clip(0.75 - 0.55 * v + 0.25 * (sidel - 0.5) + 0.25 * (fine - 0.5), 0, 1)
        col = ramp(tone, [(0, darker(colour, 0.55)), (0.5, colour), (1, lighter(colour, 0.35))])
        layers_.append((col, m))
        whole = np.maximum(whole, m)
    ol = dilate(whole, 1.3)
    out = over(out, shadow(ol, 4, 3, 4, 0.35))
    out = over(out, layer(INK, ol))
    for col, m in layers_:
        # the tier above throws a soft shadow on this one's top
        out = over(out, layer(col, m))
    for i, (col, m) in enumerate(layers_[:-1]):
        below = layers_[i + 1][1]
        out = over(out, layer(darker(colour, 0.7), np.clip(shift(blur(m, 2), 0, 4) - m, 0, 1) * below * 0.6))
    out = over(out, layer(WHITE, blur(rim(whole, 1.4, light), 0.6) * 0.3))
    if snow:
        out = over(out, layer((0.95, 0.97, 1.0), np.clip(whole - shift(whole, 0, 3), 0, 1) * 0.8))
    return out, p


def bough(w, h, seed, light=TOP_LEFT, colour=(0.16, 0.3, 0.2), flip=False):
    """A pine bough hanging in from the picture edge: a dark branch with
    drooping fans of needles along it."""
    rng = np.random.default_rng(seed)
    W, H, p = canvas(w, h, 10)
    out = empty(W, H)
    branch = mask(W, H, lambda c: (c.move_to(p, p + h * 0.15), c.curve_to(p + w * 0.4, p + h * 0.1,
                                                                          p + w * 0.7, p + h * 0.3, p + w, p + h * 0.45)),
                  stroke=max(3, h * 0.05))
    out = over(out, painted_lit(np.ones((H, W, 3), np.float32) * np.asarray((0.3, 0.2, 0.13), np.float32), branch,
                                light=light, outline=1, shade=0.3, rim_w=0.6, shadow_a=0.3))
    for k in range(int(w / 22)):
        t = (k + 0.5) / int(w / 22)
        bx = p + w * t
        by = p + h * (0.15 + 0.3 * t ** 1.5) - 2
        fan = np.zeros((H, W), np.float32)

        def needles(c, bx=bx, by=by):
            for j in range(24):
                a = math.radians(rng.uniform(35, 145))
                L = h * rng.uniform(0.16, 0.38) * (1 - 0.3 * t)
                c.move_to(bx, by)
                c.curve_to(bx + math.cos(a) * L * 0.3, by + L * 0.2, bx + math.cos(a) * L * 0.8,
                           by + math.sin(a) * L * 0.7, bx + math.cos(a) * L, by + math.sin(a) * L)
        fan = mask(W, H, needles, stroke=1.7)
        tone = rng.uniform(0.85, 1.15)
        c1 = tuple(min(1, v * tone) for v in colour)
        out = over(out, layer(darker(c1, 0.5), shift(fan, 1, 2) * 0.8))
        out = over(out, layer(ramp(gradient(W, H, 90), [(0, lighter(c1, 0.3)), (1, darker(c1, 0.2))]), fan))
    if flip:
        out = out[:, ::-1].copy()
    return out, p


def rock(w, h, seed, light=TOP_LEFT, colour=(0.55, 0.48, 0.42)):
    rng = np.random.default_rng(seed)
    W, H, p = canvas(int(w), int(h), 10)
    cx, cy = W / 2, p + h * 0.55
    pts = []
    n = 11
    for k in range(n):
        a = math.pi + k / (n - 1) * math.pi
        r = rng.uniform(0.8, 1.1)
        pts.append((cx + math.cos(a) * w / 2 * r, cy + math.sin(a) * h * 0.55 * r))
    pts += [(cx + w / 2, p + h), (cx - w / 2, p + h)]
    m = mask(W, H, polygon(pts))
    nz = noise(W, H, scale=max(4, w / 6), seed=seed, octaves=4)
    col = ramp(np.clip(0.3 + 0.6 * nz, 0, 1), [(0, darker(colour, 0.35)), (1, lighter(colour, 0.25))])
    out = painted_lit(col, m, light=light, outline=1.5, shade=0.7, bevel_r=max(3, w * 0.08),
                      rim_w=1.4, rim_a=0.4, shadow_r=4, shadow_d=(3, 3), shadow_a=0.45)
    # a crack or two
    for _ in range(2):
        x = cx + rng.uniform(-w * 0.3, w * 0.3)
        cm = mask(W, H, polygon([(x, cy - h * 0.2), (x + 2, cy - h * 0.2), (x + rng.uniform(-8, 8), p + h - 4),
                                 (x + rng.uniform(-8, 8) - 1, p + h - 4)]))
        out = over(out, layer(darker(colour, 0.6), cm * m * 0.6))
    return out, p


def grass(w, h, seed, colours, density=1.0, lean=0.0, light_col=None):
    """A strip of grass blades (w x h), drawn as tapered curved strokes."""
    import cairo
    rng = np.random.default_rng(seed)
    S = 2
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * S, h * S)
    ctx = cairo.Context(surf)
    ctx.scale(S, S)
    n = int(w * 0.9 * density)
    for i in range(n):
        x = rng.uniform(0, w)
        bh = h * rng.uniform(0.35, 1.0)
        bend = (lean + rng.uniform(-0.35, 0.35)) * bh
        c = colours[rng.integers(0, len(colours))]
        c = tuple(min(1, max(0, v * rng.uniform(0.85, 1.15))) for v in c)
        bw = rng.uniform(1.2, 2.6)
        ctx.move_to(x - bw, h)
        ctx.curve_to(x - bw * 0.5, h - bh * 0.5, x + bend * 0.5, h - bh * 0.8, x + bend, h - bh)
        ctx.curve_to(x + bend * 0.5 + 0.4, h - bh * 0.8, x + bw * 0.5, h - bh * 0.5, x + bw, h)
        ctx.close_path()
        ctx.set_source_rgba(c[0] * 0.35, c[1] * 0.35, c[2] * 0.35, 0.9)
        ctx.set_line_width(0.8)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*c)
        ctx.fill()
    surf.flush()
    a = np.frombuffer(surf.get_data(), np.uint8).reshape(h * S, surf.get_stride() // 4, 4)[:, :w * S]
    a = a.astype(np.float32) / 255.0
    alpha = a[..., 3:4]
    rgb = a[..., [2, 1, 0]] / np.maximum(alpha, 1e-6)
    l = np.concatenate([rgb, alpha], -1)
    from .paint import downsample
    return downsample(l, S)


def wheel(r, seed, light=TOP_LEFT):
    W, H, p = canvas(int(2 * r), int(2 * r), 10)
    cx, cy = W / 2, H / 2
    rim_m = np.clip(mask(W, H, circle(cx, cy, r)) - mask(W, H, circle(cx, cy, r * 0.84)), 0, 1)
    spokes = np.zeros((H, W), np.float32)
    for k in range(12):
        a = k * math.pi / 6
        spokes = np.maximum(spokes, mask(W, H, polygon([
            (cx + math.cos(a + 0.06) * r * 0.15, cy + math.sin(a + 0.06) * r * 0.15),
            (cx + math.cos(a - 0.06) * r * 0.15, cy + math.sin(a - 0.06) * r * 0.15),
            (cx + math.cos(a - 0.025) * r * 0.86, cy + math.sin(a - 0.025) * r * 0.86),
            (cx + math.cos(a + 0.025) * r * 0.86, cy + math.sin(a + 0.025) * r * 0.86)])))
    hub = mask(W, H, circle(cx, cy, r * 0.17))
    m = np.maximum.reduce([rim_m, spokes, hub])
    out = painted_lit(wood(W, H, seed, WOOD_LIGHT, WOOD_DARK, grey=WOOD_GREY, weather=0.5), m,
                      light=light, outline=1.5, shade=0.45, rim_w=1.2, rim_a=0.35, shadow_r=3,
                      shadow_d=(3, 4), shadow_a=0.45)
    tyre = np.clip(mask(W, H, circle(cx, cy, r)) - mask(W, H, circle(cx, cy, r * 0.94)), 0, 1)
    out = over(out, layer(metal_fill(W, H, seed, STEEL_DARK), tyre))
    out = over(out, painted_lit(metal_fill(W, H, seed, STEEL), hub * mask(W, H, circle(cx, cy, r * 0.1)),
                                light=light, outline=1, shade=0.5, rim_w=0.8, shadow_a=0))
    return out, p


def lantern(size, seed, light=TOP_LEFT, lit=True):
    W, H, p = canvas(int(size * 0.7), int(size), 24)
    cx = W / 2
    glass = mask(W, H, rounded_rect(cx - size * 0.22, p + size * 0.3, size * 0.44, size * 0.45, 4))
    top = mask(W, H, polygon([(cx - size * 0.28, p + size * 0.3), (cx + size * 0.28, p + size * 0.3),
                              (cx + size * 0.1, p + size * 0.12), (cx - size * 0.1, p + size * 0.12)]))
    base = mask(W, H, rounded_rect(cx - size * 0.26, p + size * 0.74, size * 0.52, size * 0.1, 2))
    ring = np.clip(mask(W, H, circle(cx, p + size * 0.07, size * 0.08)) -
                   mask(W, H, circle(cx, p + size * 0.07, size * 0.045)), 0, 1)
    out = empty(W, H)
    if lit:
        out = over(out, layer((1, 0.75, 0.35), blur(glass, size * 0.35) * 0.9))
        gcol = ramp(radial(W, H, cx, p + size * 0.55, size * 0.3), [(0, (1, 0.98, 0.8)), (1, (1, 0.7, 0.3))])
    else:
        gcol = grad_fill(W, H, [(0, (0.7, 0.75, 0.7)), (1, (0.35, 0.38, 0.36))])
    out = over(out, painted_lit(gcol, glass, light=light, outline=1.2, shade=0.2, rim_w=0.8,
                                shadow_a=0))
    bars = np.zeros((H, W), np.float32)
    bars[:, int(cx - 1):int(cx + 1)] = 1
    out = over(out, layer(STEEL_DARK, bars * glass * 0.8))
    out = over(out, painted_lit(metal_fill(W, H, seed, (0.25, 0.24, 0.22)), np.maximum.reduce([top, base, ring]),
                                light=light, outline=1.2, shade=0.5, rim_w=0.8, shadow_r=2,
                                shadow_d=(1, 2), shadow_a=0.4))
    return out, p


def windmill(height, seed, light=TOP_LEFT):
    W, H, p = canvas(int(height * 0.7), int(height), 12)
    cx = W / 2
    top = p + height * 0.22
    legs = np.zeros((H, W), np.float32)
    import cairo  # noqa: F401
    for a, b in (((cx - 4, top), (cx - height * 0.16, p + height)),
                 ((cx + 4, top), (cx + height * 0.16, p + height))):
        legs = np.maximum(legs, mask(W, H, lambda c, a=a, b=b: (c.move_to(*a), c.line_to(*b)),
                                     stroke=3.5))
    ys = np.linspace(top + 20, p + height - 10, 5)
    for i, yy in enumerate(ys):
        f = (yy - top) / (height * 0.78)
        half = 4 + height * 0.16 * f
        legs = np.maximum(legs, mask(W, H, lambda c, yy=yy, half=half: (c.move_to(cx - half, yy), c.line_to(cx + half, yy)), stroke=2))
        if i < len(ys) - 1:
            y2 = ys[i + 1]
            h2 = 4 + height * 0.16 * (y2 - top) / (height * 0.78)
            legs = np.maximum(legs, mask(W, H, lambda c, yy=yy, half=half, y2=y2, h2=h2: (
                c.move_to(cx - half, yy), c.line_to(cx + h2, y2), c.move_to(cx + half, yy), c.line_to(cx - h2, y2)), stroke=1.3))
    out = painted_lit(wood(W, H, seed, WOOD_LIGHT, WOOD_DARK, grey=WOOD_GREY), legs, light=light,
                      outline=1.0, shade=0.3, rim_w=0.6, shadow_a=0.3, shadow_r=2, shadow_d=(2, 2))
    # the wheel of blades
    hub = (cx, top)
    r = height * 0.2
    blades = np.zeros((H, W), np.float32)
    for k in range(14):
        a = k * 2 * math.pi / 14 + 0.1
        a2 = a + 0.17
        blades = np.maximum(blades, mask(W, H, polygon([
            (hub[0] + math.cos(a) * r * 0.25, hub[1] + math.sin(a) * r * 0.25),
            (hub[0] + math.cos(a) * r, hub[1] + math.sin(a) * r),
            (hub[0] + math.cos(a2) * r, hub[1] + math.sin(a2) * r),
            (hub[0] + math.cos(a2) * r * 0.25, hub[1] + math.sin(a2) * r * 0.25)])))
    ringm = np.clip(mask(W, H, circle(*hub, r * 0.62)) - mask(W, H, circle(*hub, r * 0.56)), 0, 1)
    out = over(out, painted_lit(metal_fill(W, H, seed, (0.62, 0.6, 0.55)), np.maximum(blades, ringm),
                                light=light, outline=1.0, shade=0.4, rim_w=0.8, shadow_r=2,
                                shadow_d=(2, 3), shadow_a=0.35))
    tail = mask(W, H, polygon([(hub[0], hub[1] - 3), (hub[0] + r * 1.2, hub[1] - 14),
                               (hub[0] + r * 1.25, hub[1] + 8), (hub[0], hub[1] + 3)]))
    out = over(out, painted_lit(metal_fill(W, H, seed + 1, RUST), tail, light=light, outline=1.0,
                                shade=0.4, rim_w=0.8, shadow_a=0.3))
    out = over(out, painted_lit(metal_fill(W, H, seed, STEEL), mask(W, H, circle(*hub, 5)), light=light,
                                outline=1, shade=0.5, rim_w=0.6, shadow_a=0))
    return out, p


def water_tower(height, seed, light=TOP_LEFT, tone=(0.55, 0.38, 0.26)):
    W, H, p = canvas(int(height * 0.75), int(height), 12)
    cx = W / 2
    tw, th = height * 0.58, height * 0.42
    ty = p + height * 0.12
    tank = mask(W, H, rounded_rect(cx - tw / 2, ty, tw, th, 4))
    roof = mask(W, H, polygon([(cx - tw / 2 - 6, ty + 2), (cx, p), (cx + tw / 2 + 6, ty + 2)]))
    legs = np.zeros((H, W), np.float32)
    for lx in (-0.42, -0.14, 0.14, 0.42):
        x = cx + lx * tw
        legs = np.maximum(legs, mask(W, H, polygon([(x - 3, ty + th), (x + 3, ty + th),
                                                    (x + 3 + lx * 30, p + height), (x - 3 + lx * 30, p + height)])))
    for yy in (ty + th + (height - th - ty + p) * 0.35, ty + th + (height - th - ty + p) * 0.7):
        legs = np.maximum(legs, mask(W, H, rounded_rect(cx - tw * 0.5, yy, tw, 3, 1)))
    out = painted_lit(wood(W, H, seed, WOOD_LIGHT, WOOD_DARK, grey=WOOD_GREY, aspect=0.2), legs,
                      light=light, outline=1.2, shade=0.3, rim_w=0.8, shadow_r=3, shadow_d=(3, 3),
                      shadow_a=0.35)
    col = np.transpose(planks(H, W, seed + 1, lighter(tone, 0.2), darker(tone, 0.35),
                              n=max(4, int(W / 8)), gap=1), (1, 0, 2))
    xx = np.linspace(-1, 1, W, dtype=np.float32)[None, :]
    col = col * (0.72 + 0.4 * np.clip(1 - xx ** 2, 0, 1))[..., None]
    out = over(out, painted_lit(np.clip(col, 0, 1), tank, light=light, outline=1.5, shade=0.3,
                                rim_w=1, shadow_r=3, shadow_d=(3, 4), shadow_a=0.4))
    for hy in (0.2, 0.55, 0.88):
        hm = np.zeros((H, W), np.float32)
        hm[int(ty + th * hy):int(ty + th * hy + 3)] = 1
        out = over(out, layer(STEEL_DARK, hm * tank))
    out = over(out, painted_lit(grad_fill(W, H, [(0, (0.5, 0.3, 0.22)), (1, (0.3, 0.16, 0.1))]), roof,
                                light=light, outline=1.5, shade=0.4, rim_w=1, shadow_r=2,
                                shadow_d=(2, 3), shadow_a=0.4))
    return out, p


def fence(w, h, seed, light=TOP_LEFT, posts=4, rails=2):
    W, H, p = canvas(int(w), int(h), 10)
    m = np.zeros((H, W), np.float32)
    rng = np.random.default_rng(seed)
    xs = np.linspace(p + 6, p + w - 6, posts)
    for x in xs:
        m = np.maximum(m, mask(W, H, rounded_rect(x - 4, p + rng.uniform(0, 6), 8, h, 2)))
    for k in range(rails):
        y = p + h * (0.22 + 0.35 * k)
        m = np.maximum(m, mask(W, H, polygon([(p, y + rng.uniform(-3, 3)), (p + w, y + rng.uniform(-3, 3)),
                                               (p + w, y + 7), (p, y + 7)])))
    return painted_lit(wood(W, H, seed, WOOD_LIGHT, WOOD_DARK, grey=WOOD_GREY, weather=0.6), m,
                       light=light, outline=1.3, shade=0.35, rim_w=1, rim_a=0.35, shadow_r=3,
                       shadow_d=(3, 4), shadow_a=0.4), p


def wires(w, h, points, sag, colour=(0.15, 0.11, 0.09), width=1.2):
    """Telegraph wires hanging between successive points."""
    def path(ctx):
        for (x1, y1), (x2, y2) in zip(points[:-1], points[1:]):
            ctx.move_to(x1, y1)
            mx = (x1 + x2) / 2
            ctx.curve_to(x1 + (mx - x1) * 0.6, y1 + sag, x2 - (x2 - mx) * 0.6, y2 + sag, x2, y2)
    return layer(colour, mask(w, h, path, stroke=width) * 0.85)


def light_rays(w, h, x, y, seed, colour=(1, 0.95, 0.75), strength=0.25, spread=0.9, count=7):
    """Soft god-rays fanning down from (x, y)."""
    rng = np.random.default_rng(seed)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    ang = np.arctan2(yy - y, xx - x)
    a = np.zeros((h, w), np.float32)
    for _ in range(count):
        c = math.pi / 2 + rng.uniform(-spread, spread)
        wdt = rng.uniform(0.02, 0.06)
        a += np.exp(-((ang - c) / wdt) ** 2) * rng.uniform(0.5, 1)
    d = np.hypot(xx - x, yy - y) / h
    a *= np.exp(-d * 1.1)
    return layer(colour, np.clip(a * strength, 0, 1))


def finish(rgb, seed, grain_amount=0.035, vig=0.42, vig_colour=(0.12, 0.06, 0.03), warm=0.04):
    """The last pass every backdrop gets: a warm grade, film grain, vignette."""
    out = rgb * np.array([1 + warm, 1.0, 1 - warm], np.float32)
    from .tex import grain, vignette
    out = grain(np.clip(out, 0, 1), grain_amount, seed=seed)
    out = vignette(out, vig, 0.5, vig_colour)
    return np.clip(out, 0, 1)



def cumulus(w, h, seed, cx, cy, width, height, lit=WHITE, shade=(0.66, 0.7, 0.82),
            light=(-0.5, -1.0), opacity=1.0, flat_base=True, warm_edge=None):
    """One cumulus cloud: a heap of round puffs on a flat base, each puff lit
    like a ball from `light`, the heap shaded toward its base and its edge
    broken by noise."""
    rng = np.random.default_rng(seed)
    pad = int(height * 0.6)
    x0, y0 = int(max(0, cx - width / 2 - pad)), int(max(0, cy - height - pad))
    x1, y1 = int(min(w, cx + width / 2 + pad)), int(min(h, cy + height * 0.7 + pad))
    bw, bh = x1 - x0, y1 - y0
    if bw <= 0 or bh <= 0:
        return empty(w, h)
    lcx, lcy = cx - x0, cy - y0
    y, x = np.mgrid[0:bh, 0:bw].astype(np.float32)
    puffs = []
    n = max(6, int(width / 22))
    for k in range(n):
        t = k / (n - 1)
        hump = math.sin(math.pi * (0.08 + 0.84 * t)) ** 0.7
        r = height * (0.22 + 0.32 * hump) * rng.uniform(0.75, 1.15)
        px = lcx - width / 2 + width * t + rng.uniform(-8, 8)
        py = lcy + height * 0.45 - r * 0.6 - height * 0.55 * hump * rng.uniform(0.6, 1.0)
        puffs.append((px, py, r))
    for k in range(n // 2):
        px = lcx + rng.uniform(-0.3, 0.3) * width
        r = height * rng.uniform(0.2, 0.3)
        py = lcy - height * rng.uniform(0.1, 0.5)
        puffs.append((px, py, r))
    puffs.sort(key=lambda q: q[1])          # higher puffs behind lower ones
    lx, ly = light
    ln = math.hypot(lx, ly)
    lx, ly = lx / ln, ly / ln
    col = np.zeros((bh, bw, 3), np.float32)
    a = np.zeros((bh, bw), np.float32)
    base_t = smoothstep(lcy - height * 0.5, lcy + height * 0.45, y)
    for px, py, r in puffs:
        dx, dy = (x - px) / r, (y - py) / r
        d2 = dx * dx + dy * dy
        dd = np.sqrt(d2)
        m = smoothstep(1.0, 0.92, dd)
        blend = smoothstep(1.0, 0.55, dd)
        nz = np.sqrt(np.clip(1 - d2, 0, 1))
        lam = np.clip(dx * lx + dy * ly + nz * 0.7, 0, 1.3) / 1.3
        li = np.clip(0.45 + 0.55 * lam - 0.65 * base_t, 0, 1)
        c = ramp(li, [(0, shade), (0.55, mix(shade, lit, 0.75)), (1, lit)])
        wgt = np.where(a > 0.01, blend, (m > 0).astype(np.float32))
        col = col * (1 - wgt[..., None]) + c * wgt[..., None]
        a = np.maximum(a, m)
    if flat_base:
        a *= smoothstep(lcy + height * 0.5, lcy + height * 0.36, y)
    cov = a.copy()          # where the puffs themselves gave a colour
    nz = noise(bw, bh, scale=max(5.0, height / 7), seed=seed + 1, octaves=4)
    edge = blur(a, 1.5)
    a = np.clip((edge - 0.5 + (nz - 0.5) * 0.5) * 3.5 + 0.5, 0, 1) * smoothstep(0.05, 0.35, edge)
    col = col * (0.94 + 0.1 * nz)[..., None]
    # colour for the soft fringe comes from inside, never from the black outside
    inside = ((a > 0.5) & (cov > 0.5)).astype(np.float32)
    wgt_in = blur(inside, 3)
    col_in = np.dstack([blur(col[..., i] * inside, 3) for i in range(3)]) / (wgt_in + 1e-4)[..., None]
    fallback = np.asarray(mix(shade, lit, 0.6), np.float32)
    col_in = np.where((wgt_in > 0.02)[..., None], col_in, fallback)
    col = np.where((inside > 0)[..., None], col, col_in)
    if warm_edge is not None:
        sx, sy = int(round(-lx * 4)), int(round(-ly * 4))
        rimm = np.clip(a - shift(a, sx, sy), 0, 1)
        col = col + (np.asarray(warm_edge, np.float32) - col) * (rimm * 0.7)[..., None]
    out = empty(w, h)
    out[y0:y1, x0:x1] = np.dstack([np.clip(col, 0, 1), blur(a, 0.7) * opacity])
    return out


def bricks(w, h, seed, base, mortar=(0.72, 0.64, 0.55), bw=20, bh=9, vary=0.18):
    """Running-bond brickwork: each brick its own tone, thin mortar joints."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    row = np.floor(y / bh)
    off = (row % 2) * bw / 2
    col = np.floor((x + off) / bw)
    hsh = np.sin(row * 12.9898 + col * 78.233 + seed * 0.37) * 43758.5453
    r = hsh - np.floor(hsh)
    tone = 1 - vary / 2 + vary * r
    nz = noise(w, h, scale=6, seed=seed, octaves=3)
    c = np.asarray(base, np.float32)[None, None, :] * (tone * (0.9 + 0.2 * nz))[..., None]
    joint = ((y % bh) < 1.6) | (((x + off) % bw) < 1.6)
    c = np.where(joint[..., None], np.asarray(mortar, np.float32) * (0.85 + 0.2 * nz)[..., None], c)
    return np.clip(c, 0, 1).astype(np.float32)


def logs(w, h, seed, light, dark, log_h=16):
    """A wall of round logs laid horizontally, each shaded like a cylinder."""
    y = np.arange(h, dtype=np.float32)[:, None]
    t = (y % log_h) / log_h
    roundness = np.sin(t * math.pi) ** 0.6
    bark = noise(w, h, scale=3, seed=seed, octaves=3, aspect=6)
    tone = np.clip(0.2 + 0.65 * roundness + 0.2 * (bark - 0.5), 0, 1)
    c = ramp(tone * np.ones((1, w), np.float32), [(0, darker(dark, 0.4)), (0.4, dark), (1, light)])
    return c


def motion_blur_x(l, length):
    """Horizontal smear for things rushing past."""
    if length <= 1:
        return l
    k = int(length)
    out = np.zeros_like(l)
    pre = l.copy()
    pre[..., :3] *= pre[..., 3:4]
    acc = np.cumsum(np.pad(pre, ((0, 0), (k, 0), (0, 0)), mode="wrap"), axis=1)
    out = (acc[:, k:] - acc[:, :-k]) / k
    a = out[..., 3:4]
    out[..., :3] /= np.maximum(a, 1e-6)
    return out.astype(np.float32)


def seamless_x(l, overlap):
    """Makes a layer rendered `overlap` pixels too wide tile left to right:
    the extra strip is cross-faded into the start and cut off."""
    w = l.shape[1] - overlap
    out = l[:, :w].copy()
    t = np.linspace(0, 1, overlap, dtype=np.float32)[None, :, None]
    out[:, :overlap] = l[:, w:w + overlap] * (1 - t) + l[:, :overlap] * t
    return out


def place_wrapped(dst, src, x, y, opacity=1.0):
    """`place` on a canvas that tiles horizontally."""
    w = dst.shape[1]
    for dx in (-w, 0, w):
        place(dst, src, x + dx, y, opacity)
    return dst
