"""Glossy small objects: board pieces, obstacles, icons.

Adds to `paint` what a 64 px object needs to read as a rounded, lit thing
rather than a flat sticker: a height field grown from the silhouette, light
from the top-left with a specular spot, shiny-metal banding, and a shadow
that ships as its own picture (the board draws piece shadows separately).

    from kit.pieces import finish, part
    S = 4                                   # paint at 4x, then downsample
    m = mask(64 * S, 64 * S, circle(32 * S, 32 * S, 24 * S))
    l = part(BRASS, m, S)                   # shaded body with a thin ink edge
    l, shade = finish([l], m, S)            # outer ink outline + separate shadow

Also periodic value noise (`tile_noise`) for textures that must repeat
seamlessly, e.g. strips laid side by side on the board.
"""
import math

import numpy as np

from .palette import INK, WHITE
from .tex import blur, shift
from .paint import layer, empty, over, dilate

LIGHT3 = np.array([-0.55, -0.8, 0.75], np.float32)
LIGHT3 /= np.linalg.norm(LIGHT3)

__all__ = ["tile_noise", "dome", "normals", "lighting", "part", "metal_part", "finish",
           "drop_shadow", "outline_of", "form", "LIGHT3"]


def tile_noise(w, h, cells_x, cells_y, seed=0, octaves=3, persistence=0.5):
    """Value noise that wraps: column 0 follows column w-1 and row 0 follows row
    h-1. `cells_x`, `cells_y` lattice cells across the picture at the first
    octave (each octave doubles them). Normalised to 0..1."""
    rng = np.random.default_rng(seed)
    acc = np.zeros((h, w), np.float64)
    amp, total = 1.0, 0.0
    for o in range(octaves):
        nx, ny = max(1, cells_x * 2 ** o), max(1, cells_y * 2 ** o)
        g = rng.random((ny, nx))
        fx = np.arange(w) * nx / w
        fy = np.arange(h) * ny / h
        x0 = np.floor(fx).astype(int)
        y0 = np.floor(fy).astype(int)
        tx = fx - x0
        ty = fy - y0
        tx = tx * tx * (3 - 2 * tx)
        ty = ty * ty * (3 - 2 * ty)
        x1 = (x0 + 1) % nx
        y1 = (y0 + 1) % ny
        x0 %= nx
        y0 %= ny
        a = g[y0][:, x0] * (1 - tx) + g[y0][:, x1] * tx
        b = g[y1][:, x0] * (1 - tx) + g[y1][:, x1] * tx
        acc += amp * (a * (1 - ty)[:, None] + b * ty[:, None])
        total += amp
        amp *= persistence
    acc /= total
    lo, hi = acc.min(), acc.max()
    return ((acc - lo) / max(hi - lo, 1e-9)).astype(np.float32)


def dome(m, radius, power=0.6):
    """A height field 0..1 rising from the silhouette's edge toward its middle.
    `radius` (pixels) is how far in the rounding reaches: small for a bevelled
    slab, large for a pebble."""
    h = np.zeros_like(m)
    for f, wgt in ((0.35, 0.25), (0.7, 0.35), (1.0, 0.4)):
        h += wgt * blur(m, max(0.8, radius * f))
    h = np.clip(h * m, 0, None)
    top = np.percentile(h[m > 0.5], 99) if (m > 0.5).any() else 1.0
    return (np.clip(h / max(top, 1e-6), 0, 1) ** power * m).astype(np.float32)


def normals(h, depth):
    """Unit normals of a height field; `depth` is the height of 1.0 in pixels."""
    gy, gx = np.gradient(h * depth)
    n = np.dstack([-gx, -gy, np.ones_like(h)])
    return (n / np.linalg.norm(n, axis=2, keepdims=True)).astype(np.float32)


def lighting(n, shininess=24.0):
    """Diffuse (0..1) and specular (0..1) terms for light from the top-left."""
    diff = np.clip(n @ LIGHT3, 0, 1)
    hv = LIGHT3 + np.array([0, 0, 1], np.float32)
    hv /= np.linalg.norm(hv)
    spec = np.clip(n @ hv, 0, 1) ** shininess
    return diff.astype(np.float32), spec.astype(np.float32)


def form(m, strength):
    """Across-the-object light falloff: brighter toward the top-left of the
    shape's own extent, darker toward its bottom-right (1 +- strength)."""
    ys, xs = np.nonzero(m > 0.5)
    if not len(xs):
        return np.ones_like(m)
    y, x = np.mgrid[0:m.shape[0], 0:m.shape[1]].astype(np.float32)
    lx, ly = LIGHT3[0], LIGHT3[1]
    t = -(x * lx + y * ly)
    proj = -(xs * lx + ys * ly)
    lo, hi = proj.min(), proj.max()
    t = np.clip((t - lo) / max(hi - lo, 1e-6), 0, 1)
    return (1.0 - strength + 2 * strength * t).astype(np.float32)


def part(rgb, m, S, radius=None, depth=None, ambient=0.5, diffuse=0.65, spec=0.45,
         shininess=22.0, edge=1.0, ink=INK, rim_a=0.35, bounce=None, h=None, falloff=0.16):
    """One shaded component of an object: its colour (tuple or (h, w, 3) array)
    lit by a rounded height field from the mask, a specular spot, an optional
    warm bounce light along the lower-right edge, and a thin ink edge (`edge`
    pixels at 1x) drawn under it so stacked parts stay apart."""
    radius = radius if radius is not None else 6.0 * S
    depth = depth if depth is not None else radius * 1.3
    hh = dome(m, radius) if h is None else h
    n = normals(hh, depth)
    d, s = lighting(n, shininess)
    col = np.asarray(rgb, np.float32)
    if col.ndim == 1:
        col = np.broadcast_to(col, m.shape + (3,))
    lit = col * ((ambient + diffuse * d) * form(m, falloff))[..., None] + (spec * s)[..., None]
    if bounce is not None:
        # light thrown back by the ground onto the lower-right edge
        b = np.clip(n[..., 0] * 0.6 + n[..., 1] * 0.8, 0, 1) ** 2 * 0.35
        lit = lit + (np.asarray(bounce, np.float32) - lit) * b[..., None]
    out = empty(m.shape[1], m.shape[0])
    if edge:
        out = over(out, layer(ink, dilate(m, edge * S)))
    out = over(out, layer(np.clip(lit, 0, 1), m))
    if rim_a:
        r = np.clip(m - shift(m, int(round(1.2 * S)), int(round(1.6 * S))), 0, 1) * m
        out = over(out, layer(WHITE, blur(r, 0.6 * S) * m * rim_a))
    return out


def metal_part(light, mid, dark, m, S, radius=None, depth=None, edge=1.0, bands=1.0,
               spec=0.8, shininess=30.0, h=None, rim_a=0.45, falloff=0.1):
    """Polished metal: the diffuse term mapped through a light/dark/light ramp
    (a horizon band), which reads as a reflective surface at small sizes."""
    radius = radius if radius is not None else 6.0 * S
    depth = depth if depth is not None else radius
    hh = dome(m, radius) if h is None else h
    n = normals(hh, depth)
    d, s = lighting(n, shininess)
    t = np.clip(d * form(m, falloff), 0, 1)
    band = 0.5 + 0.5 * np.cos((1 - t) * math.pi * 1.6 * bands)
    stops_t = np.clip(0.15 + 0.85 * (t * 0.6 + band * 0.4), 0, 1)
    col = np.empty(m.shape + (3,), np.float32)
    for i in range(3):
        col[..., i] = np.interp(stops_t, [0, 0.5, 1], [dark[i], mid[i], light[i]])
    col = np.clip(col + (spec * s)[..., None], 0, 1)
    out = empty(m.shape[1], m.shape[0])
    if edge:
        out = over(out, layer(INK, dilate(m, edge * S)))
    out = over(out, layer(col, m))
    if rim_a:
        r = np.clip(m - shift(m, int(round(1.2 * S)), int(round(1.6 * S))), 0, 1) * m
        out = over(out, layer(WHITE, blur(r, 0.6 * S) * m * rim_a))
    return out


def outline_of(m, S, width=2.0):
    return dilate(m, width * S)


def drop_shadow(m, S, dx=2.0, dy=3.0, radius=2.2, opacity=0.5, colour=INK):
    """A soft shadow layer of a silhouette, offset down-right (light top-left)."""
    a = shift(blur(m, radius * S), int(round(dx * S)), int(round(dy * S)))
    return layer(colour, np.clip(a * opacity, 0, 1))


def finish(layers, m, S, outline=2.0, shadow=True, **kw):
    """Puts the outer ink outline under the stacked parts. Returns the object and,
    separately, its soft shadow (the board draws shadows as their own pictures)."""
    ol = outline_of(m, S, outline)
    out = layer(INK, ol)
    for l in layers:
        out = over(out, l)
    sh = drop_shadow(ol, S, **kw) if shadow else None
    return out, sh
