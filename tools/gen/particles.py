"""Particle pictures and their list file.

    /usr/bin/python3 tools/gen/particles.py <game_dir>

Every particle is tinted by the code (colour per particle) and most are drawn
additively, so the pictures are white light shapes whose alpha carries the
form. The smoke puffs (8, 9) are also drawn alpha-blended in grey, so they get
a little shading in their colour to read as volumes. The list order is the
index the effects use: a picture missing from the list would shift every later
index, so all thirteen are always written.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kit.cli import generator_args  # noqa: E402
from kit import (  # noqa: E402
    downsample, noise, save_png, smoothstep,
)
import numpy as np  # noqa: E402

OUT = None
S = 4  # supersampling of the hard-edged shapes


def out(rel):
    return os.path.join(OUT, rel)


def coords(w, h):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    return x - (w - 1) / 2.0, y - (h - 1) / 2.0


def light(alpha, shade=None):
    """A white light shape; shade (0..1 field) darkens the colour a little."""
    rgb = np.ones(alpha.shape + (3,), np.float32)
    if shade is not None:
        rgb = rgb * shade[..., None]
    return np.dstack([np.clip(rgb, 0, 1), np.clip(alpha, 0, 1)]).astype(np.float32)


def glow(w, h, sigma, power=1.0):
    x, y = coords(w, h)
    d = np.hypot(x, y) / sigma
    a = np.exp(-0.5 * d * d) ** power
    # fade the tail to exactly 0 at the border so no square edge ever shows
    edge = 1 - smoothstep(0.82, 1.0, np.hypot(x / (w / 2), y / (h / 2)))
    return (a * edge).astype(np.float32)


# ---------------------------------------------------------------- the thirteen


def star4(n=32):
    # 0: four-pointed twinkle: two crossing needles and a hot core
    x, y = coords(n, n)
    r = np.hypot(x, y) + 1e-3
    needles = np.maximum(np.exp(-(x / 1.3) ** 2) * (1 - np.abs(y) / (n / 2)) ** 1.5,
                         np.exp(-(y / 1.3) ** 2) * (1 - np.abs(x) / (n / 2)) ** 1.5)
    needles = np.clip(needles * 1.2, 0, 1)
    core = glow(n, n, n * 0.11)
    halo = glow(n, n, n * 0.22) * 0.35
    return light(np.maximum.reduce([needles, core, halo]))


def spark_round(n=24):
    # 1: round spark, a white-hot centre in a soft skirt
    core = smoothstep(0.32, 0.18, np.hypot(*coords(n, n)) / (n / 2))
    return light(np.maximum(core, glow(n, n, n * 0.2) * 0.8))


def ring(n=48):
    # 2: a thin halo ring
    x, y = coords(n, n)
    d = np.hypot(x, y) / (n / 2)
    a = np.exp(-((d - 0.62) / 0.11) ** 2) + glow(n, n, n * 0.1) * 0.25
    a *= 1 - smoothstep(0.85, 1.0, d)
    return light(a)


def dot(n=16):
    # 3: a tiny mote
    return light(glow(n, n, n * 0.16, 1.0))


def glint6(n=32):
    # 4: six-rayed glint, as off polished brass
    x, y = coords(n, n)
    ang = np.arctan2(y, x)
    r = np.hypot(x, y) / (n / 2)
    rays = np.abs(np.cos(3 * ang)) ** 24 * np.clip(1 - r, 0, 1) ** 1.2
    return light(np.clip(np.maximum(rays, glow(n, n, n * 0.1)), 0, 1))


def soft(n=64):
    # 5: the soft round glow most effects are built from
    return light(glow(n, n, n * 0.2, 1.0))


def cross(n=32):
    # 6: a lens-flare cross of thin streaks
    x, y = coords(n, n)
    a = np.maximum(np.exp(-(y / 0.9) ** 2) * np.clip(1 - np.abs(x) / (n / 2), 0, 1),
                   np.exp(-(x / 0.9) ** 2) * np.clip(1 - np.abs(y) / (n / 2), 0, 1) * 0.6)
    return light(np.maximum(a, glow(n, n, n * 0.08)))


def ray(w=16, h=64):
    # 7: a light ray / muzzle streak: bright narrow centre tapering at both ends
    x, y = coords(w, h)
    v = np.abs(y) / (h / 2)
    width = 0.9 + 3.2 * (1 - v) ** 0.7
    a = np.exp(-(x / width) ** 2) * smoothstep(1.0, 0.55, v)
    a = np.maximum(a, np.exp(-(x / 1.0) ** 2) * smoothstep(1.0, 0.2, v))
    return light(np.clip(a * 1.1, 0, 1))


def puff(n, seed, ragged=0.35, lumps=7, squash=1.0):
    """A billowing smoke puff: soft round body whose outline bulges in a few
    lumps, gently mottled inside, lit from the top left."""
    rng = np.random.default_rng(seed)
    N = n * 2
    x, y = coords(N, N)
    y = y / squash
    ang = np.arctan2(y, x)
    # outline radius: a few random bulges around the circle
    rad = np.zeros_like(ang)
    for k in range(2, 2 + lumps):
        rad += rng.uniform(0.2, 1.0) / k * np.cos(k * ang + rng.uniform(0, 2 * math.pi))
    rad = 0.36 + 0.07 * ragged * 4 * rad / (np.abs(rad).max() + 1e-6)
    r = np.hypot(x, y) / N
    body = smoothstep(rad + 0.1, rad - 0.22, r)
    nz = noise(N, N, scale=N / 5, seed=seed + 3, octaves=4)
    fine = noise(N, N, scale=N / 16, seed=seed + 5, octaves=2)
    a = body * (1 - ragged * 0.6 + ragged * 0.6 * (0.65 * nz + 0.35 * fine) * 1.4)
    a = np.clip(a, 0, 1) * (1 - smoothstep(0.46, 0.5, np.maximum(np.abs(x), np.abs(y * squash)) / N))
    # volume: lighter toward the top left, a darker belly
    shade = 0.72 + 0.28 * np.clip(0.55 - (0.6 * x + y) / N, 0, 1) + 0.12 * (nz - 0.5)
    l = light(np.clip(a, 0, 1), np.clip(shade, 0, 1))
    return downsample(l, 2)


def flame(n, seed, lean=0.0):
    """A flame tongue: a soft teardrop, round below and drawn up into a
    flickering tip, brightest low in its core."""
    N = n * 2
    x, y = coords(N, N)
    x, y = x / (N / 2) * 0.85, y / (N / 2) * 0.85 - 0.1   # the flame fills the square
    nz = noise(N, N, scale=N / 6, seed=seed, octaves=3, aspect=0.6)
    up = np.clip((0.3 - y) / 1.2, 0, 1)      # 0 at the bulb, 1 at the tip
    x = x - lean * up ** 1.6 * 0.45 - (nz - 0.5) * 0.35 * up
    # bulb of radius 0.42 around (0, 0.3), tapering to a tip at y = -0.9
    below = y - 0.3
    half = np.where(below > 0.42, 0.42 - below,
                    np.where(below > 0, np.sqrt(np.clip(0.42 ** 2 - below ** 2, 0, None)),
                             0.42 * np.clip(1 - up, 0, 1) ** 0.9))
    d = np.abs(x) - half
    a = smoothstep(0.14, -0.12, d)
    a = a * (0.7 + 0.45 * nz)
    core = np.exp(-((x / 0.22) ** 2 + ((y - 0.25) / 0.35) ** 2))
    a = np.clip(np.maximum(a, core), 0, 1)
    a = a * (1 - smoothstep(0.85, 1.0, np.hypot(x, y) / 1.0))
    return downsample(light(a), 2)


def hard_spark(n=32):
    # 12: a hard, bright chip of light with short spikes
    x, y = coords(n * S, n * S)
    r = np.hypot(x, y) / (n * S / 2)
    ang = np.arctan2(y, x)
    spikes = np.clip(np.abs(np.cos(2 * ang + 0.3)) ** 16 * (1 - r) * 1.4, 0, 1)
    disk = smoothstep(0.2, 0.14, r)
    halo = np.exp(-(r / 0.3) ** 2) * 0.6
    return downsample(light(np.maximum.reduce([disk, spikes, halo])), S)


PICTURES = [
    ("gfx/particles/spark-star.png", star4),
    ("gfx/particles/spark-round.png", spark_round),
    ("gfx/particles/glow-ring.png", ring),
    ("gfx/particles/glow-dot.png", dot),
    ("gfx/particles/glint.png", glint6),
    ("gfx/particles/glow-soft.png", soft),
    ("gfx/particles/flare-cross.png", cross),
    ("gfx/particles/ray.png", ray),
    ("gfx/particles/puff-1.png", lambda: puff(128, 81, ragged=0.3, lumps=7)),
    ("gfx/particles/flame-1.png", lambda: flame(96, 91, lean=0.0)),
    ("gfx/particles/flame-2.png", lambda: flame(96, 97, lean=0.8)),
    ("gfx/particles/puff-2.png", lambda: puff(128, 111, ragged=0.45, lumps=5, squash=0.9)),
    ("gfx/particles/spark-hard.png", hard_spark),
]


def main():
    global OUT
    OUT, _, _ = generator_args()
    for rel, make in PICTURES:
        save_png(out(rel), make())
    # LF between lines, none after the last (the reader accepts either)
    data = "\n".join(rel for rel, _ in PICTURES)
    path = out("gfx/particles/particlesList.txt")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = open(path).read() if os.path.exists(path) else None
    if old != data:
        with open(path + ".tmp", "w", newline="\n") as f:
            f.write(data)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
