"""Shapes, layers and files.

A layer is a float32 (h, w, 4) array, straight (not premultiplied) alpha, 0..1.
Shapes are drawn with cairo into masks; colour comes from the texture helpers;
`painted` turns mask + colour into the house look: soft shadow, dark ink
outline, bevel shading and a rim light.
"""
import math
import os

import cairo
import numpy as np
from PIL import Image, ImageDraw, ImageFont

from .palette import INK, WHITE, BLACK
from .tex import blur, shift, smoothstep

# ---------------------------------------------------------------- shapes


def mask(w, h, path, stroke=0.0, scale=1.0):
    """Alpha mask of a cairo path. `path(ctx)` builds the path in picture pixels;
    the mask is its fill, or its stroke of width `stroke` when given."""
    s = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
    ctx = cairo.Context(s)
    ctx.scale(scale, scale)
    path(ctx)
    if stroke:
        ctx.set_line_width(stroke)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
    else:
        ctx.fill()
    s.flush()
    a = np.frombuffer(s.get_data(), np.uint8).reshape(h, s.get_stride())[:, :w]
    return (a.astype(np.float32) / 255.0)


def rounded_rect(x, y, w, h, r):
    def p(ctx):
        rr = min(r, w / 2, h / 2)
        ctx.new_sub_path()
        ctx.arc(x + w - rr, y + rr, rr, -math.pi / 2, 0)
        ctx.arc(x + w - rr, y + h - rr, rr, 0, math.pi / 2)
        ctx.arc(x + rr, y + h - rr, rr, math.pi / 2, math.pi)
        ctx.arc(x + rr, y + rr, rr, math.pi, 1.5 * math.pi)
        ctx.close_path()
    return p


def polygon(pts):
    def p(ctx):
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
        ctx.close_path()
    return p


def circle(cx, cy, r):
    def p(ctx):
        ctx.new_sub_path()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.close_path()
    return p


def star_points(cx, cy, n, r_out, r_in, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def union(*paths):
    def p(ctx):
        for q in paths:
            q(ctx)
    return p


def text_mask(w, h, text, font_path, size, x, y, anchor="mm", spacing=0.0):
    """Glyph mask through FreeType (PIL), at (x, y) with a PIL anchor.
    spacing adds that many pixels between letters (titles like air)."""
    font = ImageFont.truetype(font_path, int(size))
    im = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(im)
    if not spacing:
        d.text((x, y), text, font=font, fill=255, anchor=anchor)
    else:
        widths = [font.getlength(c) for c in text]
        total = sum(widths) + spacing * (len(text) - 1)
        cx = x - total / 2 if anchor[0] == "m" else (x - total if anchor[0] == "r" else x)
        for c, cw in zip(text, widths):
            d.text((cx, y), c, font=font, fill=255, anchor="l" + anchor[1])
            cx += cw + spacing
    return np.asarray(im, np.float32) / 255.0


def dilate(m, r):
    """Grows a mask by r pixels (round brush): the outline of shapes that are not paths."""
    if r <= 0:
        return m
    out = m.copy()
    ri = int(math.ceil(r))
    for dy in range(-ri, ri + 1):
        for dx in range(-ri, ri + 1):
            d = math.hypot(dx, dy)
            if 0 < d <= r + 0.5:
                k = min(1.0, r + 0.5 - d)
                np.maximum(out, shift(m, dx, dy) * k, out=out)
    return out


def erode(m, r):
    return 1.0 - dilate(1.0 - m, r)

# ---------------------------------------------------------------- layers


def layer(colour, alpha):
    """A layer from a colour (tuple or (h, w, 3) array) and an alpha mask."""
    h, w = alpha.shape
    rgb = np.broadcast_to(np.asarray(colour, np.float32), (h, w, 3))
    return np.dstack([rgb, alpha]).astype(np.float32)


def empty(w, h):
    return np.zeros((h, w, 4), np.float32)


def over(dst, src, opacity=1.0):
    """Source-over of straight-alpha layers (returns a new layer)."""
    sa = src[..., 3:4] * opacity
    da = dst[..., 3:4]
    oa = sa + da * (1 - sa)
    rgb = (src[..., :3] * sa + dst[..., :3] * da * (1 - sa)) / np.maximum(oa, 1e-6)
    return np.concatenate([rgb, oa], axis=-1).astype(np.float32)


def stack(*layers):
    out = layers[0]
    for l in layers[1:]:
        out = over(out, l)
    return out


def shadow(m, radius=4.0, dx=2, dy=3, opacity=0.55, colour=INK):
    """Soft drop shadow of a mask."""
    return layer(colour, np.clip(shift(blur(m, radius), dx, dy) * opacity, 0, 1))


def bevel(m, radius=3.0, strength=0.5, light=(-0.55, -0.8)):
    """Lighting multiplier (around 1) from the blurred mask seen as a height
    field: lit toward `light` (top-left by default), shaded away from it."""
    hgt = blur(m, radius)
    gy, gx = np.gradient(hgt)
    lx, ly = light
    n = math.hypot(lx, ly)
    d = -(gx * lx + gy * ly) / n
    d = d / (np.abs(d).max() + 1e-6)
    return (1.0 + strength * d).astype(np.float32)


def rim(m, width=2.0, light=(-0.55, -0.8)):
    """Mask of the lit edge: the part of the shape near its border facing the light."""
    lx, ly = light
    n = math.hypot(lx, ly)
    dx, dy = int(round(-lx / n * width)), int(round(-ly / n * width))
    return np.clip(m - shift(m, dx, dy), 0, 1) * m


def painted(rgb, m, outline=2.0, ink=INK, shade=0.45, bevel_r=None, rim_w=1.5,
            rim_a=0.45, shadow_r=3.0, shadow_d=(2, 3), shadow_a=0.5, body=True):
    """The house look for one shape: shadow, ink outline (outside the shape),
    textured body lit by a bevel, a rim light, and a soft inner darkening at the
    bottom edge so it reads as round rather than flat."""
    h, w = m.shape
    bevel_r = bevel_r if bevel_r is not None else max(1.5, min(h, w) * 0.04)
    ol = dilate(m, outline) if outline else m
    out = empty(w, h)
    if shadow_a:
        out = over(out, shadow(ol, shadow_r, shadow_d[0], shadow_d[1], shadow_a))
    if outline:
        out = over(out, layer(ink, ol))
    if body:
        lit = np.clip(np.asarray(rgb, np.float32) * bevel(m, bevel_r, shade)[..., None], 0, 1)
        out = over(out, layer(lit, m))
        if rim_w:
            out = over(out, layer(WHITE, blur(rim(m, rim_w), 0.6) * rim_a))
    return out


def inner_shadow(m, radius=4.0, opacity=0.5, colour=INK, dx=0, dy=0):
    """Darkening inside a shape along its edge (recessed holes, panels)."""
    inv = shift(1.0 - m, dx, dy)
    inv[m == 0] = 1
    return layer(colour, np.clip(blur(inv, radius) * m * opacity, 0, 1))


def tint(l, colour, t):
    out = l.copy()
    out[..., :3] += (np.asarray(colour, np.float32) - out[..., :3]) * t
    return out

# ---------------------------------------------------------------- sizes and files


def downsample(l, f):
    """Box downsample by an integer factor, premultiplied so edges stay clean."""
    if f == 1:
        return l
    h, w = l.shape[0] // f, l.shape[1] // f
    p = l[:h * f, :w * f].copy()
    p[..., :3] *= p[..., 3:4]
    p = p.reshape(h, f, w, f, 4).mean(axis=(1, 3))
    p[..., :3] /= np.maximum(p[..., 3:4], 1e-6)
    return p.astype(np.float32)


def to_image(l):
    a = np.clip(np.rint(np.asarray(l) * 255), 0, 255).astype(np.uint8)
    mode = {3: "RGB", 4: "RGBA"}[a.shape[2]]
    return Image.fromarray(a, mode)


def _prepare(path):
    d = os.path.dirname(path)
    if d:
        os.makedirs(d, exist_ok=True)


def save_png(path, l):
    """RGBA PNG. Fully transparent pixels get colour 0 so files stay small and
    scaling filters do not bleed stray colour."""
    l = np.asarray(l, np.float32)
    if l.shape[2] == 4:
        l = l.copy()
        l[l[..., 3] <= 0.5 / 255] = 0
    _prepare(path)
    # zlib's default level: the same pixels, a few per cent larger than its
    # best, in a sixth of the time (a fresh build saves hundreds of pictures).
    to_image(l).save(path, compress_level=6)


def save_jpg(path, l, quality=88, back=BLACK):
    """Opaque JPEG; a layer with alpha is flattened over `back`."""
    l = np.asarray(l, np.float32)
    if l.shape[2] == 4:
        l = over(layer(back, np.ones(l.shape[:2], np.float32)), l)[..., :3]
    _prepare(path)
    to_image(l).save(path, quality=quality, optimize=True, subsampling=0)
