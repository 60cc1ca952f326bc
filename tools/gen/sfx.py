#!/usr/bin/python3
"""Sound effects and the rain loop, synthesised from scratch.

Usage: /usr/bin/python3 tools/gen/sfx.py <out_game_dir>
Writes <out_game_dir>/sfx/*.ogg (mono, 44.1 kHz) and sfx/raining.ogg (a
stereo loop). The file names are the ones data/sounds.txt points at.
"""
import os
import sys
import time

import numpy as np

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kit.cli import generator_args  # noqa: E402
from kit import audio as A  # noqa: E402

SR = A.SR
n_of = A.n_of


# ---------------------------------------------------------------- building blocks

def room(x, size="small", wet=0.18, seed="room"):
    """Mono room: small = a saloon, big = a street between plank facades."""
    if size == "small":
        ir = A.reverb_ir(0.5, 0.45, seed, stereo=False, hf_rt60=0.25)
    elif size == "street":
        ir = A.reverb_ir(1.2, 1.0, seed, stereo=False, hf_rt60=0.45, predelay=0.02,
                         early=((0.03, 0.6), (0.071, 0.45), (0.113, 0.3)))
    else:
        ir = A.reverb_ir(2.2, 1.9, seed, stereo=False, hf_rt60=0.8, predelay=0.03)
    return A.reverb(x, ir, wet=wet)


def wood_knock(r, n, base=900.0, tau=0.025, hard=0.8, spread=0.05):
    """Short knock on dry wood: a few low-Q modes that die fast."""
    ratios = np.array([1.0, 1.58, 2.31, 3.1, 4.2])
    f = base * ratios * (1 + spread * r.uniform(-1, 1, len(ratios)))
    a = np.array([1.0, 0.6, 0.4, 0.25, 0.15])
    d = tau * np.array([1.0, 0.7, 0.5, 0.35, 0.25])
    return A.strike(n, f, a, d, r, hardness=hard)


def metal_hit(r, n, base, tau=0.3, ratios=(1.0, 2.76, 5.40, 8.93), bright=1.0, hard=0.9):
    ratios = np.asarray(ratios) * (1 + 0.01 * r.uniform(-1, 1, len(ratios)))
    f = base * ratios
    a = np.array([1.0, 0.7, 0.5, 0.35, 0.25, 0.2, 0.15, 0.1][:len(ratios)]) * bright ** np.arange(len(ratios))
    d = tau / (1 + 0.9 * np.arange(len(ratios)))
    return A.strike(n, f, a, d, r, hardness=hard, phases=r.uniform(0, 6.28, len(ratios)))


COIN_RATIOS = (1.0, 1.47, 1.98, 2.41, 2.93, 3.54, 4.12, 4.86)


def coin_hit(r, n, base, tau=0.35, level=1.0):
    f = base * np.asarray(COIN_RATIOS) * (1 + 0.015 * r.uniform(-1, 1, len(COIN_RATIOS)))
    a = np.array([0.5, 1.0, 0.8, 0.9, 0.6, 0.5, 0.35, 0.25]) * r.uniform(0.6, 1.0, len(f))
    d = tau * np.array([1.0, 0.9, 0.7, 0.65, 0.5, 0.4, 0.3, 0.25])
    click = A.highpass(A.noise(n, r) * A.env_exp(n, 0.0015), 4000)
    return level * (A.strike(n, f, a, d, r, hardness=1.0, phases=r.uniform(0, 6.28, len(f))) + 0.3 * click)


def bell(r, n, f0, tau=0.8, kind="glock", level=1.0):
    """Bar and bell partials: glock = free bar (bright, clean), bell = church-ish."""
    if kind == "glock":
        ratios, amps = [1.0, 2.76, 5.40, 8.93], [1.0, 0.35, 0.15, 0.06]
        dec = [tau, tau * 0.35, tau * 0.15, tau * 0.08]
    else:
        ratios, amps = [0.5, 1.0, 1.19, 1.5, 2.0, 2.52, 3.0], [0.35, 1.0, 0.5, 0.4, 0.35, 0.25, 0.15]
        dec = [tau * 1.4, tau, tau * 0.7, tau * 0.6, tau * 0.45, tau * 0.3, tau * 0.2]
    f = f0 * np.asarray(ratios)
    return level * A.strike(n, f, amps, dec, r, hardness=1.0)


def whoosh(r, dur, f0, f1, width=1.2, curve=1.0, swell=0.55, level=1.0):
    """Air moving past: noise through a band that glides, loudest at swell."""
    n = n_of(dur)
    x = A.colored_noise(n, r, -1.5)
    y = A.sweep_band(x, f0, f1, width_oct=width, curve=curve)
    t = np.linspace(0, 1, n)
    env = np.where(t < swell, (t / swell) ** 2, ((1 - t) / (1 - swell)) ** 1.5)
    return level * y * env


def crackle(r, n, rate, tau=0.0015, hp=2500.0):
    """Sparse tiny clicks (fuse sparks, paper fibres)."""
    imp = (r.random(n) < rate / SR) * r.uniform(-1, 1, n)
    k = A.env_exp(n_of(tau * 6), tau)
    return A.highpass(np.convolve(imp, k)[:n], hp)


def gun_crack(r, dur, thump_hz=100.0, body_hz=900.0, bright=1.0, tail=0.06):
    """The muzzle blast: N-wave, bright burst, barrel body and low thump."""
    n = n_of(dur)
    x = np.zeros(n)
    nw = n_of(0.0009)
    x[:nw] = np.sin(np.linspace(0, 2 * np.pi, nw)) * 1.5
    burst = A.noise(n, r) * A.env_exp(n, tail * 0.25, attack=0.0002)
    x += A.highpass(burst, 1500) * 1.3 * bright
    body = A.bandpass(A.noise(n, r) * A.env_exp(n, tail, attack=0.0003), body_hz, 0.9)
    x += body * 1.6
    low = A.sine_sweep(n, thump_hz * 1.8, thump_hz * 0.6, curve=0.4) * A.env_exp(n, 0.05, attack=0.0015)
    x += low * 0.9
    rumble = A.lowpass(A.noise(n, r), 400) * A.env_exp(n, tail * 2.5, attack=0.002)
    x += rumble * 0.8
    return A.saturate(x / A.peak(x) * 1.3, 1.6)


def explosion(r, dur, size=1.0, low_hz=55.0, bright_hz=5000.0, debris=30):
    n = n_of(dur)
    t = A.t_of(n)
    nz = A.colored_noise(n, r, -2.0)
    env = np.exp(-t / (0.18 * size)) * (1 - np.exp(-t / 0.003)) + 0.25 * np.exp(-t / (0.7 * size))
    core = A.sweep_lowpass(nz * env, bright_hz, 200.0, curve=0.35, slope=1.5)
    sub = A.sine_sweep(n, low_hz * 2.2, low_hz * 0.55, curve=0.3) * np.exp(-t / (0.35 * size)) * (1 - np.exp(-t / 0.006))
    rumble = A.lowpass(A.colored_noise(n, r, -4.0), 160) * np.exp(-t / (0.9 * size)) * (1 - np.exp(-t / 0.05))
    x = core * 1.2 + sub * 1.3 + rumble * 1.0
    x = A.saturate(x / A.peak(x) * 1.6, 1.8)
    # Debris pattering down after the blast.
    for _ in range(debris):
        at = n_of(0.08 + r.exponential(0.35 * size))
        if at >= n - 2000:
            continue
        m = n_of(0.06)
        hit = wood_knock(r, m, base=r.uniform(500, 2200), tau=0.012) * r.uniform(0.03, 0.12)
        x = A.mix_into(x, hit * np.exp(-at / SR / (0.8 * size)), at)
    return x


def wah_voice(r, notes, wah=True, vib=0.0, growl=0.0, fall=0.0):
    """A muted-horn voice: notes = [(start s, dur s, midi, level)].

    Each note opens and closes its filter like a plunger mute ("wah").
    """
    end = max(s + d for s, d, _, _ in notes) + 0.25
    n = n_of(end)
    t = A.t_of(n)
    f = np.full(n, A.midi_hz(notes[0][2]))
    amp = np.zeros(n)
    bright = np.zeros(n)
    for s, d, m, lv in notes:
        a, b = n_of(s), n_of(s + d)
        f[a:] = A.midi_hz(m)
        u = np.clip((t[a:b] - s) / d, 0, 1)
        amp[a:b] = np.maximum(amp[a:b], lv * np.minimum(1, (t[a:b] - s) / 0.03) * (1 - u ** 6))
        bright[a:b] = np.sin(np.pi * np.minimum(1, u * 1.4)) if wah else 0.7
    f = A.one_pole_smooth(f, 0.03)
    if vib:
        f *= 1 + vib * np.sin(2 * np.pi * 5.2 * t) * np.clip(t - notes[-1][0], 0, 1)
    if fall:
        last_end = notes[-1][0] + notes[-1][1]
        f *= 2 ** (-fall * np.clip((t - last_end + 0.6) / 0.6, 0, 1) ** 2 / 12.0)
    ph = A.osc_phase(f)
    fmax = f.max()
    K = max(1, int(6000 / fmax))
    dark = A.additive(ph, [1.0, 0.5, 0.25, 0.12][:K])
    full = A.additive(ph, [1.0 / k ** 0.8 for k in range(1, K + 1)])
    x = amp * (dark * (1 - bright) + full * bright * 0.8)
    if growl:
        x *= 1 + growl * np.sin(2 * np.pi * 28 * t)
    return A.saturate(x / A.peak(x), 1.2)


# ---------------------------------------------------------------- the effects

def s_click(r):
    n = n_of(0.12)
    x = wood_knock(r, n, base=1750, tau=0.012, hard=1.0) + 0.5 * wood_knock(r, n, base=520, tau=0.02)
    return room(x, "small", 0.08)


def s_over(r):
    n = n_of(0.06)
    return A.highpass(wood_knock(r, n, base=3100, tau=0.006, hard=1.0), 1500)


def s_chipfall(seed, base):
    def f(r):
        n = n_of(0.16)
        x = np.zeros(n)
        tick = A.strike(n_of(0.03), base * np.array([1.0, 1.37, 1.93, 2.6]), [1, 0.7, 0.5, 0.3],
                        [0.007, 0.005, 0.004, 0.003], r, hardness=1.0)
        x = A.mix_into(x, tick, 0)
        tick2 = A.strike(n_of(0.03), base * 1.08 * np.array([1.0, 1.41, 2.0]), [1, 0.6, 0.4],
                         [0.006, 0.004, 0.003], r, hardness=1.0)
        x = A.mix_into(x, 0.4 * tick2, n_of(0.045 + 0.01 * seed))
        return A.highpass(x, 1200)
    return f


def s_shake(k):
    """Loose pieces rattling in the chain; pitch rises with k."""
    def f(r):
        n = n_of(0.2)
        x = np.zeros(n)
        base = 900 * 1.22 ** k
        for i in range(9):
            at = n_of(0.012 * i + r.uniform(0, 0.01))
            m = n_of(0.03)
            g = np.sin(np.pi * (i + 0.5) / 9) * r.uniform(0.5, 1.0)
            x = A.mix_into(x, g * wood_knock(r, m, base=base * r.uniform(0.9, 1.1), tau=0.006), at)
        return A.bandpass(x, base * 1.4, 0.8) + 0.3 * x
    return f


def s_newspaper(r):
    n = n_of(0.75)
    base = A.bandpass(A.noise(n, r), 3200, 0.5)
    crink = crackle(r, n, 900, tau=0.002, hp=1200)
    move = A.env_points(n, [(0, 0), (0.05, 1.0), (0.22, 0.5), (0.32, 0.9), (0.55, 0.4), (0.75, 0)])
    wob = 0.6 + 0.4 * A.one_pole_smooth(r.random(n), 0.02)
    x = move * (0.5 * base * wob + 2.5 * crink)
    return room(x, "small", 0.06)


def s_rolling(r):
    """Revolver cylinder spun by hand: fast ratchet that slows, then locks."""
    dur = 1.05
    n = n_of(dur)
    x = np.zeros(n)
    tpos, gap = 0.0, 0.022
    while tpos < 0.85:
        m = n_of(0.03)
        tick = A.strike(m, np.array([2600, 4100, 6300]) * r.uniform(0.97, 1.03), [1, 0.7, 0.4],
                        [0.012, 0.008, 0.005], r, hardness=1.0)
        x = A.mix_into(x, tick * (0.6 + 0.4 * (1 - tpos / 0.85)), n_of(tpos))
        tpos += gap
        gap *= 1.075
    lock = A.strike(n_of(0.12), [1150, 2300, 3400, 5200], [1, 0.8, 0.5, 0.3], [0.05, 0.03, 0.02, 0.01], r)
    lock += 0.6 * wood_knock(r, n_of(0.12), base=700, tau=0.02)
    x = A.mix_into(x, lock * 0.7, n_of(0.9))
    whirr = A.bandpass(A.noise(n, r), 380, 1.5) * A.env_points(n, [(0, 0), (0.03, 0.25), (0.8, 0.05), (0.9, 0)])
    return room(A.mix_into(x, whirr, 0), "small", 0.1)


def s_dynamite(r):
    fuse_d = 0.5
    n1 = n_of(fuse_d)
    hiss = A.highpass(A.noise(n1, r), 3500) * 0.25 + crackle(r, n1, 400, hp=3000) * 2.0
    hiss *= A.env_points(n1, [(0, 0), (0.04, 1), (0.45, 1), (0.5, 0.3)])
    boom = explosion(r, 1.5, size=0.8, low_hz=60, bright_hz=6000, debris=20)
    x = np.zeros(n1 + len(boom))
    x[:n1] += hiss * 0.35
    x = A.mix_into(x, boom, n1 - n_of(0.01))
    return room(x, "street", 0.2)


def s_bomb(r):
    x = explosion(r, 1.7, size=1.1, low_hz=42, bright_hz=1800, debris=12)
    return room(A.lowpass(x, 2500), "big", 0.18)


def s_tnt(r):
    x = explosion(r, 2.3, size=1.5, low_hz=48, bright_hz=7000, debris=45)
    x2 = explosion(r, 2.3, size=1.2, low_hz=38, bright_hz=3000, debris=0)
    y = x + 0.6 * np.concatenate([np.zeros(n_of(0.07)), x2])[:len(x)]
    return room(y, "big", 0.22)


def s_usepowerup(r):
    w = whoosh(r, 0.45, 350, 4200, width=1.0, curve=0.8, swell=0.8)
    n = n_of(0.9)
    x = np.zeros(n)
    x = A.mix_into(x, w, 0)
    x = A.mix_into(x, bell(r, n_of(0.6), 1318.5, 0.35) * 0.25, n_of(0.33))
    x = A.mix_into(x, bell(r, n_of(0.6), 1975.5, 0.35) * 0.2, n_of(0.39))
    return room(x, "small", 0.12)


def s_lamp(r):
    """Oil lamp bursting: glass crash, tinkling shards, a whoomp of flame."""
    n = n_of(1.25)
    x = np.zeros(n)
    impact = A.highpass(A.noise(n_of(0.05), r) * A.env_exp(n_of(0.05), 0.008), 2000) * 1.5
    x = A.mix_into(x, impact, 0)
    for i in range(55):
        at = n_of(r.exponential(0.12) if i > 8 else r.uniform(0, 0.02))
        m = n_of(0.15)
        fs = r.uniform(2500, 9500) * np.array([1.0, r.uniform(1.3, 1.7), r.uniform(2.1, 2.8)])
        shard = A.strike(m, fs, [1, 0.6, 0.3], r.uniform(0.015, 0.09) * np.array([1, 0.7, 0.5]), r, hardness=1.0)
        x = A.mix_into(x, shard * r.uniform(0.15, 0.6) * np.exp(-at / SR / 0.35), at)
    m = n_of(0.9)
    fire = A.sweep_lowpass(A.colored_noise(m, r, -3.0), 250, 1400, curve=0.6)
    fire *= A.env_points(m, [(0, 0), (0.2, 1.0), (0.5, 0.5), (0.9, 0)])
    fire += 0.5 * A.sine_sweep(m, 50, 95) * A.env_points(m, [(0, 0), (0.2, 1), (0.6, 0)])
    x = A.mix_into(x, fire * 0.9, n_of(0.1))
    return room(x, "small", 0.12)


def s_tomahawked(k):
    def f(r):
        n = n_of(0.4)
        base = [210, 245, 190][k - 1]
        x = 1.3 * wood_knock(r, n, base=base, tau=0.05, hard=1.0)
        x += 0.8 * wood_knock(r, n, base=base * 3.3, tau=0.02, hard=1.0)
        x += 0.5 * A.highpass(A.noise(n, r) * A.env_exp(n, 0.01), 1500)
        x += 0.12 * metal_hit(r, n, 3150 + 300 * k, tau=0.08)
        return room(x, "small", 0.1)
    return f


def s_tomahawk(r):
    """Spinning throw: the blade cuts the air on every turn, passing by."""
    dur = 0.6
    n = n_of(dur)
    t = A.t_of(n)
    fc = lambda tt: 700 + 900 * np.sin(np.pi * np.clip(tt / dur, 0, 1)) ** 2  # noqa: E731
    y = A.sweep_band(A.colored_noise(n, r, -1.0), 0, 0, width_oct=0.9, f_fn=fc)
    rot = np.abs(np.sin(np.pi * np.cumsum(np.interp(t, [0, dur], [15, 11])) / SR)) ** 3
    env = A.env_points(n, [(0, 0), (0.12, 0.6), (0.3, 1.0), (0.5, 0.4), (0.6, 0)])
    return y * (0.25 + rot) * env


def s_rifle(k):
    def f(r):
        c = gun_crack(r, 0.35, thump_hz=85 + 10 * k, body_hz=1300 + 300 * k, bright=1.4, tail=0.045)
        y = A.echo(c, [0.32 + 0.05 * k, 0.78], [0.3, 0.14], lp=1800)
        return room(y, "street", 0.16, seed="rifle%d" % k)
    return f


def s_shot(k):
    def f(r):
        c = gun_crack(r, 0.3, thump_hz=[105, 95, 120][k - 1], body_hz=[850, 700, 1000][k - 1],
                      bright=[1.0, 0.8, 1.1][k - 1], tail=[0.06, 0.08, 0.05][k - 1])
        y = A.echo(c, [0.12 + 0.02 * k], [0.22], lp=2200)
        return room(y, "street", 0.2, seed="shot%d" % k)
    return f


def s_heroshow(r):
    return room(whoosh(r, 0.5, 300, 2600, width=1.1, curve=0.9, swell=0.7), "small", 0.1)


def s_herohide(r):
    return room(whoosh(r, 0.5, 2600, 280, width=1.1, curve=1.1, swell=0.35), "small", 0.1)


def s_moveup(r):
    return whoosh(r, 0.3, 700, 3000, width=0.9, swell=0.6) * 0.8


def s_movedown(r):
    return whoosh(r, 0.3, 3000, 650, width=0.9, swell=0.4) * 0.8


def s_chip_destroy(k):
    def f(r):
        n = n_of(0.5)
        x = np.zeros(n)
        m = n_of(0.12)
        pop = A.sine_sweep(m, [950, 1100, 820][k], [260, 300, 240][k], curve=0.5) * A.env_exp(m, 0.03)
        x = A.mix_into(x, pop * 0.9, 0)
        notes = [(2093, 2637), (2349, 2960), (1976, 2489)][k]
        for i, fr in enumerate(notes):
            x = A.mix_into(x, bell(r, n_of(0.4), fr, 0.18) * 0.45, n_of(0.02 + 0.04 * i))
        x = A.mix_into(x, crackle(r, n_of(0.15), 300, hp=4000) * 1.5 * A.env_exp(n_of(0.15), 0.05), 0)
        return room(x, "small", 0.1)
    return f


def s_chest(r):
    """Planks of a strongbox splitting: crackle, thunk, splinters falling."""
    n = n_of(0.8)
    x = np.zeros(n)
    for i in range(22):
        at = n_of(r.uniform(0, 0.09) ** 1.5 * 3)
        x = A.mix_into(x, wood_knock(r, n_of(0.05), base=r.uniform(900, 2400), tau=0.006) * r.uniform(0.3, 1.0), at)
    x = A.mix_into(x, 1.5 * wood_knock(r, n_of(0.3), base=150, tau=0.07), n_of(0.01))
    split = A.bandpass(A.noise(n_of(0.2), r), 1800, 0.7) * A.env_exp(n_of(0.2), 0.05)
    x = A.mix_into(x, split, n_of(0.015))
    for _ in range(7):
        at = n_of(0.2 + r.exponential(0.15))
        x = A.mix_into(x, wood_knock(r, n_of(0.06), base=r.uniform(600, 1500), tau=0.01) * r.uniform(0.1, 0.35), at)
    return room(x, "small", 0.12)


def s_chains(r):
    n = n_of(0.7)
    x = np.zeros(n)
    for i in range(8):
        at = n_of(0.02 * i + r.uniform(0, 0.03) + (0.12 if i > 4 else 0))
        hit = metal_hit(r, n_of(0.35), r.uniform(850, 1500), tau=r.uniform(0.12, 0.3),
                        ratios=(1.0, 2.41, 3.87, 5.9, 8.3), bright=0.8)
        x = A.mix_into(x, hit * r.uniform(0.4, 1.0) * (1.0 if i < 5 else 0.5), at)
    x = A.mix_into(x, 0.2 * A.highpass(A.noise(n, r), 3000) * A.env_exp(n, 0.05), 0)
    return room(x, "small", 0.12)


def s_addtochain(r):
    x = A.pluck(587.3, 0.25, seed=r.integers(1 << 30), bright=0.35, t60=0.5, pick=0.3)
    x += 0.4 * A.pad_to(A.pluck(880.0, 0.2, seed=r.integers(1 << 30), bright=0.3, t60=0.4, pick=0.3), len(x))
    return room(A.highpass(x, 200), "small", 0.08)


def s_buy(r):
    """Till: two key clacks, the bell, the drawer sliding out onto coins."""
    n = n_of(1.3)
    x = np.zeros(n)
    for i, at in enumerate((0.0, 0.07)):
        clack = wood_knock(r, n_of(0.08), base=1200 - 300 * i, tau=0.015) + 0.4 * metal_hit(r, n_of(0.08), 2400, tau=0.03)
        x = A.mix_into(x, clack * 0.7, n_of(at))
    x = A.mix_into(x, bell(r, n_of(1.1), 2093.0, 0.7, kind="bell") * 1.0, n_of(0.14))
    m = n_of(0.22)
    slide = A.bandpass(A.noise(m, r), 900, 0.8) * A.env_points(m, [(0, 0), (0.05, 1), (0.2, 0.6), (0.22, 0)])
    x = A.mix_into(x, slide * 0.6, n_of(0.18))
    x = A.mix_into(x, wood_knock(r, n_of(0.1), base=300, tau=0.03) * 0.8, n_of(0.4))
    for i in range(4):
        x = A.mix_into(x, coin_hit(r, n_of(0.4), r.uniform(2200, 3200), tau=0.2) * 0.25, n_of(0.4 + 0.03 * i + r.uniform(0, 0.02)))
    return room(x, "small", 0.12)


def s_hohint(r):
    n = n_of(1.0)
    x = np.zeros(n)
    for i, m in enumerate((76, 79, 83, 88, 91)):
        x = A.mix_into(x, bell(r, n_of(0.7), A.midi_hz(m), 0.4) * (0.6 + 0.1 * i), n_of(0.055 * i))
    sh = A.highpass(A.noise(n, r), 6000) * A.env_points(n, [(0, 0), (0.2, 0.12), (0.6, 0)])
    return room(A.mix_into(x, sh, 0), "big", 0.2)


def s_hopick(r):
    n = n_of(0.6)
    x = np.zeros(n)
    x = A.mix_into(x, bell(r, n_of(0.5), A.midi_hz(79), 0.3), 0)
    x = A.mix_into(x, bell(r, n_of(0.5), A.midi_hz(86), 0.35), n_of(0.07))
    x = A.mix_into(x, crackle(r, n_of(0.2), 200, hp=6000) * 0.6, n_of(0.05))
    return room(x, "small", 0.15)


def s_hohintshow(r):
    n = n_of(0.9)
    x = np.zeros(n)
    for i in range(12):
        m = 96 - i * 1.5 + r.uniform(-1, 1)
        x = A.mix_into(x, bell(r, n_of(0.35), A.midi_hz(m), 0.15) * (0.5 + 0.5 * r.random()) * (1 - i / 14),
                   n_of(0.045 * i + r.uniform(0, 0.015)))
    return room(x, "big", 0.25)


def s_bandit(k):
    def f(r):
        if k == 0:
            x = wah_voice(r, [(0.0, 0.18, 40, 0.8), (0.2, 0.45, 39, 1.0)], growl=0.35)
            x += 0.5 * wah_voice(r, [(0.0, 0.18, 46, 0.6), (0.2, 0.45, 45, 0.8)], growl=0.2)
        elif k == 1:
            x = A.pluck(A.midi_hz(40), 0.9, seed=11, bright=0.9, t60=1.5, pick=0.12)
            x += 0.7 * A.pluck(A.midi_hz(46), 0.9, seed=12, bright=0.9, t60=1.5, pick=0.12)
            t = A.t_of(len(x))
            x *= 1 - 0.5 * (0.5 + 0.5 * np.sin(2 * np.pi * 9 * t))
            x = A.saturate(x * 1.5, 2.0)
        else:
            x = wah_voice(r, [(0.0, 0.12, 43, 0.7), (0.14, 0.12, 42, 0.8), (0.3, 0.4, 37, 1.0)], growl=0.3)
        if k != 1:
            x = A.lowpass(x, 4000)  # keep the growl gruff, not fizzy
        return room(A.highpass(x, 60), "small", 0.12, seed="bandit%d" % k)
    return f


def s_hit(k):
    def f(r):
        if k == 1:
            n = n_of(0.35)
            x = 1.4 * wood_knock(r, n, base=95, tau=0.06, hard=0.6)
            x += A.lowpass(A.noise(n, r), 700) * A.env_exp(n, 0.03) * 0.8
        elif k == 2:
            n = n_of(0.55)
            t = A.t_of(n)
            whine = A.sine_sweep(n, 3400, 1150, curve=0.7) * (1 + 0.3 * np.sin(2 * np.pi * 33 * t))
            whine *= A.env_points(n, [(0, 0), (0.02, 1), (0.25, 0.6), (0.55, 0)])
            x = 0.6 * whine + 0.5 * A.highpass(A.noise(n, r) * A.env_exp(n, 0.01), 2000)
            x += 0.5 * metal_hit(r, n, 2100, tau=0.05)
        else:
            n = n_of(0.4)
            x = 1.2 * wood_knock(r, n, base=160, tau=0.05)
            x += 0.5 * wood_knock(r, n, base=1400, tau=0.012)
            x += 0.2 * metal_hit(r, n, 1800, tau=0.1)
        return room(x, "street", 0.12, seed="hit%d" % k)
    return f


def s_coin(k):
    def f(r):
        n = n_of(0.7)
        x = np.zeros(n)
        for i in range(k + 1):
            x = A.mix_into(x, coin_hit(r, n_of(0.6), r.uniform(2300, 3100) * (1 + 0.05 * k), tau=0.3)
                       * (1 - 0.2 * i), n_of(0.05 * i + r.uniform(0, 0.01)))
        return room(x, "small", 0.08, seed="coin%d" % k)
    return f


def s_coinlost(r):
    """A purse spilling: coins hit the boards and bounce, one rolls to rest."""
    n = n_of(1.3)
    x = np.zeros(n)
    for i in range(10):
        t0 = r.uniform(0, 0.25)
        g, gap = r.uniform(0.5, 1.0), r.uniform(0.08, 0.15)
        base = r.uniform(2000, 3400)
        while g > 0.08 and t0 < 1.1:
            x = A.mix_into(x, coin_hit(r, n_of(0.3), base, tau=0.12) * g, n_of(t0))
            t0 += gap
            gap *= 0.65
            g *= 0.55
    x *= np.linspace(1.0, 0.7, len(x))
    return room(x, "small", 0.1)


def s_createpowerup(r):
    n = n_of(1.3)
    x = np.zeros(n)
    for i, m in enumerate((72, 76, 79, 84, 88, 91, 96)):
        x = A.mix_into(x, bell(r, n_of(0.8), A.midi_hz(m), 0.45) * (0.5 + 0.07 * i), n_of(0.06 * i))
        x = A.mix_into(x, A.pluck(A.midi_hz(m - 12), 0.3, seed=int(m), bright=0.6, t60=0.8) * 0.25, n_of(0.06 * i))
    sw = whoosh(r, 0.6, 800, 9000, width=1.0, swell=0.85) * 0.35
    x = A.mix_into(x, sw, 0)
    return room(x, "big", 0.22)


def s_toomuch(r):
    n = n_of(0.5)
    t = A.t_of(n)
    ph1, ph2 = 2 * np.pi * 146 * t, 2 * np.pi * 149.5 * t
    tone = A.additive(ph1, [1, 0, 0.33, 0, 0.2, 0, 0.14, 0, 0.11]) + A.additive(ph2, [0.8, 0, 0.3, 0, 0.18])
    gate = ((t < 0.16) | ((t > 0.23) & (t < 0.4))).astype(float)
    gate = A.one_pole_smooth(gate, 0.006)
    x = A.bandpass(tone * gate, 900, 0.6) + 0.3 * tone * gate
    return A.saturate(x / A.peak(x), 1.5)


def s_lose(r):
    """Sad trombone-ish fall: wah, wah, wah, waaah."""
    notes = [(0.0, 0.42, 55, 0.9), (0.5, 0.42, 54, 0.85), (1.0, 0.42, 53, 0.85), (1.5, 1.2, 52, 1.0)]
    x = wah_voice(r, notes, vib=0.022, fall=1.5)
    return room(x, "small", 0.15)


def s_map(r):
    n = n_of(1.2)
    x = np.zeros(n)
    rust = s_newspaper(r)[:n_of(0.4)] * 0.5
    x = A.mix_into(x, rust, 0)
    for i, m in enumerate((55, 59, 62, 67, 71)):
        x = A.mix_into(x, A.pluck(A.midi_hz(m), 0.9, seed=100 + i, bright=0.6, t60=1.6) * 0.45, n_of(0.2 + 0.025 * i))
    return room(x, "small", 0.12)


def s_rain(r):
    """Steady rain on boards and a tin roof, 8 s, looping seamlessly."""
    L = n_of(8.0)
    body = np.stack([A.colored_noise(L, r, -1.5, lo=250, hi=7000) for _ in range(2)], axis=1)
    body = 0.5 * body + 0.5 * body[:, ::-1] * 0.3
    lfo = A.circular_shape(r.standard_normal(L), lambda f: (f < 0.6).astype(float))
    lfo = 1 + 0.25 * lfo / (np.max(np.abs(lfo)) + 1e-9)
    x = body * 0.22 * lfo[:, None]
    roof = A.colored_noise(L, r, -4.0, lo=80, hi=500)
    x += 0.15 * roof[:, None]
    # Drops: placed on the loop's circle so ones near the end spill over to the start.
    for _ in range(900):
        at = int(r.integers(L))
        m = n_of(0.03)
        fq = r.uniform(1800, 6000) if r.random() < 0.8 else r.uniform(500, 1400)
        drop = A.strike(m, [fq, fq * 1.5], [1, 0.3], [0.004, 0.003], r, hardness=1.0) * r.uniform(0.03, 0.12)
        p = r.uniform(-0.8, 0.8)
        st = A.pan(drop, p)
        idx = (at + np.arange(m)) % L
        np.add.at(x, idx, st)
    return x


EFFECTS = {
    "click": s_click,
    "over": s_over,
    "chipfall1": s_chipfall(0, 2900),
    "chipfall2": s_chipfall(1, 3500),
    "shake-1": s_shake(1), "shake-2": s_shake(2), "shake-3": s_shake(3), "shake-4": s_shake(4), "shake-5": s_shake(5),
    "newspaper": s_newspaper,
    "rolling": s_rolling,
    "dynamite": s_dynamite,
    "bomb": s_bomb,
    "usepowerup": s_usepowerup,
    "lamp": s_lamp,
    "tomahawked-1": s_tomahawked(1), "tomahawked-2": s_tomahawked(2), "tomahawked-3": s_tomahawked(3),
    "tomahawk": s_tomahawk,
    "tnt": s_tnt,
    "rifle-1": s_rifle(1), "rifle-2": s_rifle(2),
    "shot-1": s_shot(1), "shot-2": s_shot(2), "shot-3": s_shot(3),
    "heroshow": s_heroshow,
    "herohide": s_herohide,
    "chip-destroy-0": s_chip_destroy(0), "chip-destroy-1": s_chip_destroy(1), "chip-destroy-2": s_chip_destroy(2),
    "chest": s_chest,
    "chains": s_chains,
    "addtochain": s_addtochain,
    "buy": s_buy,
    "hohint": s_hohint,
    "hopick": s_hopick,
    "hohintshow": s_hohintshow,
    "bandit-0": s_bandit(0), "bandit-1": s_bandit(1), "bandit-2": s_bandit(2),
    "hit-1": s_hit(1), "hit-2": s_hit(2), "hit-3": s_hit(3),
    "coinlost": s_coinlost,
    "coin-0": s_coin(0), "coin-1": s_coin(1), "coin-2": s_coin(2),
    "createpowerup": s_createpowerup,
    "toomanyclicks": s_toomuch,
    "lose": s_lose,
    "map": s_map,
    "moveup": s_moveup,
    "movedown": s_movedown,
}

# Peak level of each file; quiet, frequent ones sit lower so that even at
# full volume they never sting (the sound table balances the rest).
PEAK_DB = {"over": -6.0, "chipfall1": -5.0, "chipfall2": -5.0}


def main():
    game_dir, _, _ = generator_args()
    out = os.path.join(game_dir, "sfx")
    only = set(os.environ.get("SFX_ONLY", "").split(",")) - {""}
    t0 = time.time()
    for name, fn in EFFECTS.items():
        if only and name not in only:
            continue
        x = fn(A.rng(name))
        x = A.trim_tail(np.asarray(x, float), -60.0)
        x = A.highpass(x, 25)
        x = A.normalize(x, PEAK_DB.get(name, -3.0))
        A.write_ogg(os.path.join(out, name + ".ogg"), x, quality=5)
    if not only or "raining" in only:
        rain = s_rain(A.rng("raining"))
        rain = A.normalize(rain, -4.0)
        A.write_ogg(os.path.join(out, "raining.ogg"), rain, quality=4)
    print("sfx: %d files in %.1f s" % (len(EFFECTS) + 1, time.time() - t0))


if __name__ == "__main__":
    main()
