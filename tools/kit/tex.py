"""Textures and array effects (numpy). Every function is deterministic in its seed.

Arrays: masks and scalar fields are float32 (h, w); colour is float32 (h, w, 3)
with values in 0..1.
"""
import numpy as np
from PIL import Image

from .palette import BLACK, INK


def _resize(a, w, h):
    return np.asarray(Image.fromarray(np.ascontiguousarray(a, np.float32), "F")
                      .resize((w, h), Image.BICUBIC))


def blur(a, sigma, edge=False):
    """Gaussian-like blur (three box passes). edge=False treats the outside as 0,
    which is what masks and shadows want; edge=True repeats border pixels."""
    if sigma <= 0:
        return a.astype(np.float32)
    out = a.astype(np.float32)
    r = max(1, int(round(sigma * 0.93)))  # three boxes of width 2r+1 ~ gaussian sigma
    for axis in (0, 1):
        for _ in range(3):
            pad = [(0, 0)] * out.ndim
            pad[axis] = (r + 1, r)
            p = np.pad(out, pad, mode="edge" if edge else "constant")
            c = np.cumsum(p, axis=axis, dtype=np.float64)
            n = out.shape[axis]
            # Windows of the running sum as views, not gathered copies.
            hi = [slice(None)] * out.ndim
            lo = [slice(None)] * out.ndim
            hi[axis] = slice(2 * r + 1, 2 * r + 1 + n)
            lo[axis] = slice(0, n)
            d = c[tuple(hi)] - c[tuple(lo)]
            d /= 2 * r + 1
            out = d.astype(np.float32)
    return out


def shift(a, dx, dy):
    """Moves an array by whole pixels, filling with 0."""
    out = np.zeros_like(a)
    h, w = a.shape[:2]
    xs, xd = (slice(0, w - dx), slice(dx, w)) if dx >= 0 else (slice(-dx, w), slice(0, w + dx))
    ys, yd = (slice(0, h - dy), slice(dy, h)) if dy >= 0 else (slice(-dy, h), slice(0, h + dy))
    out[yd, xd] = a[ys, xs]
    return out


def noise(w, h, scale=32.0, seed=0, octaves=4, aspect=1.0, persistence=0.5):
    """Fractal value noise normalised to 0..1. aspect > 1 stretches it along x
    (grain, brushed metal, streaks)."""
    rng = np.random.default_rng(seed)
    acc = np.zeros((h, w), np.float32)
    amp, total = 1.0, 0.0
    for o in range(octaves):
        cy = max(1.0, scale / (2 ** o))
        cx = max(1.0, cy * aspect)
        gw, gh = int(w / cx) + 3, int(h / cy) + 3
        g = rng.random((gh, gw)).astype(np.float32)
        up = _resize(g, int(gw * cx), int(gh * cy))
        ox = int(rng.integers(0, max(1, up.shape[1] - w)))
        oy = int(rng.integers(0, max(1, up.shape[0] - h)))
        acc += amp * up[oy:oy + h, ox:ox + w]
        total += amp
        amp *= persistence
    acc /= total
    lo, hi = np.percentile(acc, 0.5), np.percentile(acc, 99.5)
    return np.clip((acc - lo) / max(hi - lo, 1e-6), 0, 1).astype(np.float32)


def ramp(t, stops):
    """Maps a field t (0..1) through colour stops [(pos, (r, g, b)), ...]."""
    pos = [p for p, _ in stops]
    return np.stack([np.interp(t, pos, [c[i] for _, c in stops]) for i in range(3)],
                    axis=-1).astype(np.float32)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)


def gradient(w, h, angle=90.0):
    """0..1 ramp across the picture; angle 90 runs top (0) to bottom (1), 0 left to right."""
    a = np.radians(angle)
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    d = x * np.cos(a) + y * np.sin(a)
    return ((d - d.min()) / max(d.max() - d.min(), 1e-6)).astype(np.float32)


def radial(w, h, cx=None, cy=None, r=None):
    """Distance from (cx, cy) divided by r (0 at the centre, 1 at r)."""
    cx = (w - 1) / 2 if cx is None else cx
    cy = (h - 1) / 2 if cy is None else cy
    r = min(w, h) / 2 if r is None else r
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    return (np.hypot(x - cx, y - cy) / r).astype(np.float32)


def wood(w, h, seed, light, dark, rings=5.0, grey=None, weather=0.35, aspect=10.0):
    """Planed wood with grain running along x: growth rings that lighten and end
    in a thin dark line, fine fibres, and (with grey) sun-bleached blotches."""
    warp = noise(w, h, scale=h * 0.8, seed=seed, octaves=3, aspect=aspect * 0.5)
    y = np.mgrid[0:h, 0:w][0].astype(np.float32) / max(h, 1)
    f = (y * rings + warp * 1.8) % 1.0
    late = 1 - smoothstep(0.0, 0.07, np.minimum(f, 1 - f))
    fibre = noise(w, h, scale=1.2, seed=seed + 1, octaves=2, aspect=aspect * 3)
    t = np.clip(0.3 + 0.4 * f ** 1.5 - 0.45 * late + 0.45 * (fibre - 0.5), 0, 1)
    col = ramp(t, [(0, dark), (0.5, tuple((a + b) / 2 for a, b in zip(dark, light))), (1, light)])
    if grey is not None and weather > 0:
        blot = smoothstep(0.35, 0.8, noise(w, h, scale=max(w, h) / 4, seed=seed + 2, octaves=3))
        g = np.array(grey, np.float32) * (0.8 + 0.4 * fibre[..., None])
        col = col + (g - col) * (blot * weather)[..., None]
    return col


def planks(w, h, seed, light, dark, n=3, gap=3, grey=None, weather=0.35, ink=INK):
    """Horizontal boards: `n` planks with dark seams between them, each its own grain."""
    col = np.zeros((h, w, 3), np.float32)
    edges = np.linspace(0, h, n + 1).astype(int)
    for i in range(n):
        y0, y1 = edges[i], edges[i + 1]
        tone = 0.9 + 0.2 * np.random.default_rng(seed + 11 * i).random()
        col[y0:y1] = np.clip(wood(w, y1 - y0, seed + 7 * i, light, dark, grey=grey,
                                  weather=weather) * tone, 0, 1)
        if i > 0:
            col[max(0, y0 - gap // 2):y0 + (gap + 1) // 2] = ink
    return col


def paper(w, h, seed, base, dark=None, edge=0.25):
    """Aged paper: soft blotches, fibres and darker edges."""
    dark = dark if dark is not None else tuple(c * 0.7 for c in base)
    blot = noise(w, h, scale=max(w, h) / 5, seed=seed, octaves=4)
    fib = noise(w, h, scale=3, seed=seed + 1, octaves=2, aspect=4)
    t = 0.55 * blot + 0.25 * fib
    d = radial(w, h, r=np.hypot(w, h) / 2)
    t = t * 0.6 + edge * smoothstep(0.55, 1.05, d) * 2.0
    return ramp(np.clip(t, 0, 1), [(0, base), (1, dark)])


def leather(w, h, seed, base, dark=None):
    """Leather: pebbled grain, faint soft creases and a mottled base."""
    dark = dark if dark is not None else tuple(c * 0.55 for c in base)
    mott = noise(w, h, scale=max(8, min(w, h) / 2), seed=seed, octaves=4)
    crease = np.abs(noise(w, h, scale=18, seed=seed + 1, octaves=2) - 0.5) * 2
    crease = blur(1 - smoothstep(0.0, 0.1, crease), 0.8, edge=True)
    pebble = noise(w, h, scale=1.6, seed=seed + 2, octaves=1)
    pebble = smoothstep(0.3, 0.8, pebble)
    t = 0.55 * mott + 0.2 * crease + 0.2 * pebble
    return ramp(np.clip(t, 0, 1), [(0, tuple(min(1, c * 1.2) for c in base)), (0.5, base), (1, dark)])


def metal(w, h, seed, light, mid, dark, angle=90.0, streak=0.15):
    """Brushed metal: a banded gradient with fine streaks along the brush direction."""
    g = gradient(w, h, angle)
    band = 0.5 + 0.5 * np.cos(g * np.pi * 2.2 + 0.6)
    s = noise(w, h, scale=2, seed=seed, octaves=2, aspect=16)
    t = np.clip(band * (1 - streak) + s * streak, 0, 1)
    return ramp(t, [(0, dark), (0.55, mid), (1, light)])


def grain(rgb, amount=0.04, seed=0, scale=1.0):
    """Film/paper grain: luminance noise that breaks up flat areas and banding."""
    h, w = rgb.shape[:2]
    n = noise(w, h, scale=scale, seed=seed, octaves=1) - 0.5
    return np.clip(rgb + amount * n[..., None], 0, 1).astype(np.float32)


def vignette(rgb, strength=0.45, inner=0.45, colour=BLACK):
    """Darkens toward the corners, in the backdrop's own shadow colour."""
    h, w = rgb.shape[:2]
    d = radial(w, h, r=np.hypot(w, h) / 2)
    t = (smoothstep(inner, 1.05, d) * strength)[..., None]
    return (rgb + (np.array(colour, np.float32) - rgb) * t).astype(np.float32)
