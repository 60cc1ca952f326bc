"""Sound kit: synthesis, filters, reverb, mastering and Ogg Vorbis output.

Shared by tools/gen/sfx.py and tools/gen/music.py. Everything is numpy:
mono signals are 1-D float arrays, stereo ones are (n, 2). The filters are
causal (their impulse responses are convolved through the FFT), so a gunshot
keeps its edge instead of ringing in before the hit. Nothing here loops over
samples in Python except the plucked string, which runs one period per step.
"""
import os
import subprocess
import zlib

import numpy as np

SR = 44100


# ---------------------------------------------------------------- basics

def n_of(sec):
    return int(round(sec * SR))


def t_of(n):
    return np.arange(n) / SR


def rng(seed):
    """A generator seeded by an int or a name, so each sound has its own stream."""
    if isinstance(seed, str):
        seed = zlib.crc32(seed.encode())
    return np.random.default_rng(seed)


def midi_hz(m):
    return 440.0 * 2.0 ** ((np.asarray(m, dtype=float) - 69.0) / 12.0)


def db(g):
    return 10.0 ** (g / 20.0)


def mix_into(buf, x, start, gain=1.0, grow=True):
    """Adds x into buf at sample start and returns buf.

    With grow, buf is lengthened (a new array) so nothing is cut; otherwise
    the part that does not fit is faded out rather than chopped.
    """
    if start < 0:
        x = x[-start:]
        start = 0
    if start + len(x) > len(buf):
        if grow:
            buf = pad_to(buf, start + len(x))
        else:
            x = end_taper(x[:max(0, len(buf) - start)], 0.01)
    end = min(len(buf), start + len(x))
    if end > start:
        buf[start:end] += gain * x[:end - start]
    return buf


def pad_to(x, n):
    if len(x) >= n:
        return x[:n]
    shape = (n - len(x),) + x.shape[1:]
    return np.concatenate([x, np.zeros(shape)])


def peak(x):
    return float(np.max(np.abs(x))) if len(x) else 0.0


def normalize(x, peak_db=-3.0):
    p = peak(x)
    return x * (db(peak_db) / p) if p > 0 else x


def fade(x, fin=0.0, fout=0.0):
    x = x.copy()
    a, b = n_of(fin), n_of(fout)
    if a:
        r = np.linspace(0, 1, a) ** 2
        x[:a] *= r if x.ndim == 1 else r[:, None]
    if b:
        r = np.linspace(1, 0, b) ** 2
        x[-b:] *= r if x.ndim == 1 else r[:, None]
    return x


def trim_tail(x, floor_db=-70.0, keep=0.02):
    """Drops the inaudible end of a one-shot sound, with a short fade."""
    a = np.abs(x) if x.ndim == 1 else np.abs(x).max(axis=1)
    thr = peak(x) * db(floor_db)
    idx = np.nonzero(a > thr)[0]
    end = (idx[-1] + 1 + n_of(keep)) if len(idx) else 1
    return fade(x[:min(end, len(x))], 0, keep)


# ---------------------------------------------------------------- envelopes

def env_exp(n, tau, attack=0.0005):
    """Fast attack, exponential decay with time constant tau (s)."""
    t = t_of(n)
    e = np.exp(-t / tau)
    a = max(1, n_of(attack))
    e[:a] *= np.linspace(0, 1, a, endpoint=False) + 1.0 / a
    return end_taper(e, 0.005)


def env_points(n, pts):
    """Piecewise-linear envelope through (time s, level) points."""
    ts, vs = zip(*pts)
    return np.interp(t_of(n), ts, vs)


# ---------------------------------------------------------------- noise

def noise(n, r):
    return r.standard_normal(n)


def colored_noise(n, r, slope_db_oct=-3.0, lo=20.0, hi=20000.0):
    """Noise with a spectral slope (-3 pink, -6 brown), band-limited.

    Shaped in the frequency domain over exactly n samples, so the result is
    periodic: it loops without a seam.
    """
    spec = np.fft.rfft(r.standard_normal(n))
    f = np.fft.rfftfreq(n, 1.0 / SR)
    f[0] = 1.0
    g = (f / 1000.0) ** (slope_db_oct / 6.02)
    g *= 1.0 / (1.0 + (lo / f) ** 4)
    g *= 1.0 / (1.0 + (f / hi) ** 4)
    g[0] = 0.0
    y = np.fft.irfft(spec * g, n)
    return y / (np.std(y) + 1e-12)


def circular_shape(x, gain_fn):
    """Zero-phase spectral shaping over the whole (looping) signal."""
    n = len(x)
    f = np.fft.rfftfreq(n, 1.0 / SR)
    g = gain_fn(f)
    if x.ndim == 1:
        return np.fft.irfft(np.fft.rfft(x) * g, n)
    return np.fft.irfft(np.fft.rfft(x, axis=0) * g[:, None], n, axis=0)


# ---------------------------------------------------------------- filters

def _nfft(n):
    """Smallest 2^a 3^b 5^c >= n: fast FFT sizes without padding to a power of 2."""
    n = max(n, 2)
    best = 1 << int(np.ceil(np.log2(n)))
    p5 = 1
    while p5 < best:
        p35 = p5
        while p35 < best:
            p = p35
            while p < n:
                p *= 2
            best = min(best, p)
            p35 *= 3
        p5 *= 5
    return best


def convolve(x, h, full=True):
    """Linear convolution through the FFT. x mono or (n, 2); h mono or (m, 2)."""
    n = len(x) + len(h) - 1
    if len(x) > 16 * max(len(h), 4096):
        y = _convolve_blocks(x, h)
        return y if full else y[:len(x)]
    N = _nfft(n)
    # Channels first: transforms over contiguous rows are much faster.
    X = np.fft.rfft(np.asarray(x).T, N)
    H = np.fft.rfft(np.asarray(h).T, N)
    y = np.fft.irfft(X * H, N)[..., :n].T
    return y if full else y[:len(x)]


def _convolve_blocks(x, h):
    """Overlap-add convolution: many mid-sized transforms in one batch stay in
    cache and run several times faster than one transform of a long track."""
    x = np.asarray(x)
    h = np.asarray(h)
    n = len(x) + len(h) - 1
    nfft = 1 << max(14, int(np.ceil(np.log2(4 * len(h)))))
    block = nfft - len(h) + 1
    nb = (len(x) + block - 1) // block
    xs = x.T if x.ndim == 2 else x[None, :]
    hs = h.T if h.ndim == 2 else h[None, :]
    ch = max(len(xs), len(hs))
    H = np.fft.rfft(hs, nfft)
    out = np.zeros((ch, nb * block + nfft))
    for c in range(ch):
        xc = xs[min(c, len(xs) - 1)]
        blocks = np.zeros((nb, nfft))
        full_rows = len(xc) // block
        blocks[:full_rows, :block] = xc[:full_rows * block].reshape(full_rows, block)
        rest = len(xc) - full_rows * block
        if rest:
            blocks[full_rows, :rest] = xc[full_rows * block:]
        Y = np.fft.irfft(np.fft.rfft(blocks, axis=1) * H[min(c, len(H) - 1)], nfft, axis=1)
        for i in range(nb):
            out[c, i * block:i * block + nfft] += Y[i]
    y = out[:, :n]
    return y.T if (x.ndim == 2 or h.ndim == 2) else y[0]


def biquad_coeffs(kind, f0, q=0.7071, gain_db=0.0):
    """Audio-EQ-cookbook biquads: lp, hp, bp (0 dB peak), peak, lowshelf, highshelf."""
    f0 = min(max(f0, 5.0), SR * 0.49)
    w = 2 * np.pi * f0 / SR
    cw, sw = np.cos(w), np.sin(w)
    alpha = sw / (2 * q)
    A = 10 ** (gain_db / 40.0)
    if kind == "lp":
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "hp":
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "bp":
        b = [alpha, 0.0, -alpha]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "peak":
        b = [1 + alpha * A, -2 * cw, 1 - alpha * A]
        a = [1 + alpha / A, -2 * cw, 1 - alpha / A]
    elif kind in ("lowshelf", "highshelf"):
        sA = 2 * np.sqrt(A) * alpha
        if kind == "lowshelf":
            b = [A * ((A + 1) - (A - 1) * cw + sA), 2 * A * ((A - 1) - (A + 1) * cw),
                 A * ((A + 1) - (A - 1) * cw - sA)]
            a = [(A + 1) + (A - 1) * cw + sA, -2 * ((A - 1) + (A + 1) * cw),
                 (A + 1) + (A - 1) * cw - sA]
        else:
            b = [A * ((A + 1) + (A - 1) * cw + sA), -2 * A * ((A - 1) + (A + 1) * cw),
                 A * ((A + 1) + (A - 1) * cw - sA)]
            a = [(A + 1) - (A - 1) * cw + sA, 2 * ((A - 1) - (A + 1) * cw),
                 (A + 1) - (A - 1) * cw - sA]
    else:
        raise ValueError(kind)
    b = np.array(b) / a[0]
    a = np.array(a) / a[0]
    return b, a


def biquad_ir(b, a, max_len=None):
    """Impulse response of a biquad in closed form (two poles), until -140 dB."""
    p1, p2 = np.roots([1.0, a[1], a[2]]).astype(complex)
    r = max(abs(p1), abs(p2), 1e-9)
    n = 8 if r < 1e-6 else int(np.ceil(np.log(1e-7) / np.log(r))) + 3
    n = max(8, min(n, max_len or 8 * SR))
    k = np.arange(n)
    if abs(p1 - p2) < 1e-9:
        ha = ((k + 1) * np.exp(k * np.log(p1))).real
    else:
        ha = ((np.exp((k + 1) * np.log(p1)) - np.exp((k + 1) * np.log(p2))) / (p1 - p2)).real
    h = np.zeros(n + 2)
    h[:n] += b[0] * ha
    h[1:n + 1] += b[1] * ha
    h[2:n + 2] += b[2] * ha
    return h


def filter_ir(*stages):
    """One impulse response for a cascade of (kind, f0[, q[, gain_db]]) stages."""
    h = np.array([1.0])
    for st in stages:
        h = convolve(h, biquad_ir(*biquad_coeffs(*st)))
    return h


def filt(x, *stages, tail=False):
    """Runs x through a cascade of biquads; tail keeps the ringing past the end."""
    return convolve(x, filter_ir(*stages), full=tail) if stages else x


def lowpass(x, f, q=0.7071, order=2, tail=False):
    return filt(x, *[("lp", f, q)] * (order // 2), tail=tail)


def highpass(x, f, q=0.7071, order=2, tail=False):
    return filt(x, *[("hp", f, q)] * (order // 2), tail=tail)


def bandpass(x, f, q=1.0, tail=False):
    return filt(x, ("bp", f, q), tail=tail)


def stft_filter(x, gain_fn, frame=1024):
    """Time-varying filter: gain_fn(times (s, column), freqs (row)) -> gains.

    Square-root Hann windows at half overlap sum to one, so a constant gain
    gives back the input.
    """
    hop = frame // 2
    n = len(x)
    nf = (n + hop - 1) // hop + 1
    xp = np.zeros((nf + 1) * hop)
    xp[hop:hop + n] = x
    idx = np.arange(nf)[:, None] * hop + np.arange(frame)[None, :]
    win = np.sqrt(0.5 - 0.5 * np.cos(2 * np.pi * np.arange(frame) / frame))
    X = np.fft.rfft(xp[idx] * win, axis=1)
    times = ((np.arange(nf) * hop + hop) - hop) / SR
    freqs = np.fft.rfftfreq(frame, 1.0 / SR)
    G = gain_fn(times[:, None], freqs[None, :])
    Y = np.fft.irfft(X * G, frame, axis=1) * win
    out = np.zeros((nf + 1, hop))
    out[:-1] += Y[:, :hop]
    out[1:] += Y[:, hop:]
    return out.ravel()[hop:hop + n]


def sweep_band(x, f_start, f_end, width_oct=1.0, curve=1.0, f_fn=None):
    """Band-pass that glides from f_start to f_end (log scale) over the signal."""
    dur = len(x) / SR

    def g(t, f):
        if f_fn is not None:
            fc = f_fn(t)
        else:
            u = np.clip(t / dur, 0, 1) ** curve
            fc = f_start * (f_end / f_start) ** u
        d = np.log2(np.maximum(f, 1.0) / fc) / width_oct
        return np.exp(-0.5 * d * d * 4.0)
    return stft_filter(x, g)


def sweep_lowpass(x, f_start, f_end, curve=1.0, slope=2.0):
    dur = len(x) / SR

    def g(t, f):
        u = np.clip(t / dur, 0, 1) ** curve
        fc = f_start * (f_end / f_start) ** u
        return 1.0 / np.sqrt(1.0 + (f / fc) ** (2 * slope))
    return stft_filter(x, g)


def one_pole_smooth(x, sec):
    """Smooths a control signal (moving average, centred)."""
    w = max(1, n_of(sec))
    k = np.ones(w) / w
    return np.convolve(np.pad(x, (w // 2, w - w // 2 - 1), mode="edge"), k, mode="valid")


def saturate(x, drive=1.0):
    return np.tanh(drive * x) / np.tanh(drive)


# ---------------------------------------------------------------- sources

def modes(n, freqs, amps, decays, phases=None):
    """Sum of exponentially decaying sines (modal synthesis of struck things)."""
    t = t_of(n)[:, None]
    freqs = np.asarray(freqs, float)[None, :]
    ok = freqs < SR * 0.45
    amps = np.where(ok, np.asarray(amps, float)[None, :], 0.0)
    decays = np.asarray(decays, float)[None, :]
    ph = 0.0 if phases is None else np.asarray(phases, float)[None, :]
    y = (amps * np.exp(-t / decays) * np.sin(2 * np.pi * freqs * t + ph)).sum(axis=1)
    return end_taper(y)


def end_taper(y, sec=0.03):
    """Fades the last few ms so a buffer cut short never ends in a click."""
    k = min(n_of(sec), len(y) // 5)
    if k > 1:
        y = y.copy()
        y[-k:] *= (0.5 + 0.5 * np.cos(np.linspace(0, np.pi, k)))
    return y


def strike(n, freqs, amps, decays, r, hardness=0.5, phases=None):
    """A struck body: a short noise/impulse excitation through a bank of modes."""
    ir = modes(n, freqs, amps, decays, phases)
    exc_len = max(2, n_of(0.0004 + 0.003 * (1 - hardness)))
    exc = np.hanning(exc_len + 2)[1:-1] * (0.4 + 0.6 * r.random(exc_len))
    exc[0] += 1.0
    return end_taper(convolve(exc, ir)[:n])


def sine_sweep(n, f0, f1, curve=1.0, phase=0.0):
    """Sine whose frequency glides from f0 to f1 (exponentially)."""
    u = np.linspace(0, 1, n) ** curve
    f = f0 * (f1 / f0) ** u
    return np.sin(phase + 2 * np.pi * np.cumsum(f) / SR)


def osc_phase(f):
    return 2 * np.pi * np.cumsum(f) / SR


def additive(phase, weights):
    """Harmonic tone from a running phase; weights[k-1] is harmonic k.

    Harmonic k is the imaginary part of exp(i*phase)**k, built by repeated
    multiplication (much cheaper than one sine per harmonic).
    """
    z1 = np.exp(1j * np.asarray(phase))
    zk = z1.copy()
    out = np.zeros(len(z1))
    for k, w in enumerate(weights, start=1):
        if k > 1:
            zk *= z1
        if w:
            out += w * zk.imag
    return out


def pluck(freq, dur, seed=0, bright=0.5, t60=2.0, pick=0.22, release=0.06, level=1.0):
    """Plucked string (Karplus-Strong), computed one period at a time.

    The loop filter averages two taps and interpolates a fractional delay, so
    the pitch is exact; t60 is the decay time of the fundamental; bright sets
    how hard the pluck is (how much treble the first burst carries).
    """
    r = rng(seed)
    D = SR / freq
    N = int(np.floor(D - 0.5))
    fr = D - 0.5 - N
    c0, c1, c2 = 0.5 * (1 - fr), 0.5, 0.5 * fr
    g = 10 ** (-3.0 / (t60 * freq))
    total = n_of(dur + release)
    P = N + 2
    y = np.zeros(P + total + N)
    # The string starts as a triangle bent at the picking point (a full
    # fundamental), plus a noise burst for the scratch of the pick.
    u = np.arange(N) / N
    p = min(max(pick, 0.05), 0.5)
    tri = np.where(u < p, u / p, (1 - u) / (1 - p))
    nz = r.uniform(-1, 1, N)
    w = 1 + int((1 - bright) * 6)
    if w > 1:
        nz = np.convolve(np.tile(nz, 3), np.ones(w) / w, mode="same")[N:2 * N]
    exc = tri - tri.mean() + (0.15 + 0.6 * bright) * nz
    exc -= exc.mean()
    exc /= (np.max(np.abs(exc)) + 1e-9)
    y[P:P + N] = exc
    end = P + total
    s = P + N
    while s < end:
        e = min(s + N, end)
        y[s:e] = g * (c0 * y[s - N:e - N] + c1 * y[s - N - 1:e - N - 1] + c2 * y[s - N - 2:e - N - 2])
        s = e
    out = y[P:P + total]
    # The pick leaves the string over a millisecond or so, not in one sample.
    a = min(n_of(0.0015), len(out))
    out[:a] *= 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, a))
    # Damp the string at the end of the note (a fretting hand lifting off).
    rn = n_of(release)
    if rn > 0 and total > rn:
        out[-rn:] *= np.linspace(1, 0, rn) ** 2
    return out * level


# ---------------------------------------------------------------- space

def reverb_ir(seconds, rt60, seed, stereo=True, hf_rt60=None, predelay=0.012,
              early=((0.011, 0.5), (0.019, 0.35), (0.027, 0.3), (0.041, 0.22)),
              lo_cut=150.0, hi_cut=9000.0, build=0.02):
    """A synthetic room: sparse early echoes and a decaying noise tail whose
    treble dies faster than its bass. Unit energy per channel."""
    r = rng(seed)
    n = n_of(seconds)
    ch = 2 if stereo else 1
    t = t_of(n)
    nz = r.standard_normal((n, ch))
    low = circular_shape(nz, lambda f: 1.0 / (1.0 + (f / 2500.0) ** 2))
    high = nz - low
    hf = hf_rt60 or rt60 * 0.45
    ir = low * (10 ** (-3 * t / rt60))[:, None] + high * (10 ** (-3 * t / hf))[:, None]
    ir *= (1 - np.exp(-t / max(build, 1e-4)))[:, None]
    for i, (et, eg) in enumerate(early):
        k = n_of(et)
        if k < n:
            ir[k, 0] += eg * 8 * (1 if i % 2 == 0 else -1)
            ir[min(n - 1, k + n_of(0.0031 * (i + 1))), ch - 1] += eg * 8 * (1 if i % 3 else -1)
    ir = circular_shape(ir, lambda f: (1.0 / (1.0 + (lo_cut / np.maximum(f, 1)) ** 2))
                        / (1.0 + (f / hi_cut) ** 4))
    ir = np.concatenate([np.zeros((n_of(predelay), ch)), ir])
    ir /= np.sqrt((ir ** 2).sum(axis=0, keepdims=True))
    return ir if stereo else ir[:, 0]


def reverb(x, ir, wet=0.25, dry=1.0, tail=True):
    w = convolve(x, ir, full=True)
    if x.ndim == 1 and w.ndim == 2:
        x = np.stack([x, x], axis=1)
    out = w * wet
    out[:len(x)] += dry * x
    return out if tail else out[:len(x)]


def echo(x, delays, gains, lp=3000.0, tail=True):
    """Discrete echoes, each one darker (a facade or a canyon wall answering)."""
    out = x.copy()
    y = x
    for d, g in zip(delays, gains):
        y = lowpass(y, lp)
        out = mix_into(out, y * g, n_of(d))
    return out if tail else out[:len(x)]


def pan(x, p):
    """Constant-power pan of a mono signal, p in -1 (left) .. 1 (right)."""
    a = (p + 1) * np.pi / 4
    return np.stack([x * np.cos(a), x * np.sin(a)], axis=1)


# ---------------------------------------------------------------- mastering

def _smooth_circ(x, w, circular):
    w = max(1, int(w))
    if circular:
        xp = np.concatenate([x[-w:], x, x[:w]])
    else:
        xp = np.concatenate([np.full(w, x[0]), x, np.full(w, x[-1])])
    c = np.concatenate([[0.0], np.cumsum(xp)])
    i = np.arange(len(x)) + w - w // 2
    return (c[i + w] - c[i]) / w


def compress(x, threshold_db=-18.0, ratio=2.5, window=0.03, smooth=0.06, circular=True):
    """Gentle RMS compressor computed offline (centred windows, so it sees a
    hit slightly ahead). circular=True treats x as a loop, keeping the seam."""
    mono = (x ** 2).mean(axis=1) if x.ndim == 2 else x ** 2
    env = np.sqrt(_smooth_circ(mono, n_of(window), circular) + 1e-12)
    lvl = 20 * np.log10(env)
    over = np.maximum(lvl - threshold_db, 0)
    gdb = -over * (1 - 1.0 / ratio)
    gdb = _smooth_circ(gdb, n_of(smooth), circular)
    g = db(gdb)
    return x * (g[:, None] if x.ndim == 2 else g)


def limit(x, ceiling, block=64, hold_blocks=6, smooth=0.008, circular=True):
    """Peak limiter: block maxima spread over a short hold, smoothed gain."""
    a = np.abs(x).max(axis=1) if x.ndim == 2 else np.abs(x)
    nb = (len(a) + block - 1) // block
    ap = np.concatenate([a, np.zeros(nb * block - len(a))]).reshape(nb, block).max(axis=1)
    pk = ap.copy()
    for s in range(1, hold_blocks + 1):
        pk = np.maximum(pk, np.roll(ap, s) if circular else np.concatenate([np.zeros(s), ap[:-s]]))
        pk = np.maximum(pk, np.roll(ap, -s) if circular else np.concatenate([ap[s:], np.zeros(s)]))
    gb = np.minimum(1.0, ceiling / np.maximum(pk, 1e-9))
    g = np.repeat(gb, block)[:len(a)]
    g = np.minimum(g, _smooth_circ(g, n_of(smooth), circular))
    return x * (g[:, None] if x.ndim == 2 else g)


def wrap_loop(y, L):
    """Folds everything past L back onto the start: the loop's steady state."""
    out = y[:L].copy()
    tail = y[L:]
    while len(tail):
        k = min(L, len(tail))
        out[:k] += tail[:k]
        tail = tail[k:]
    return out


def rms_db(x):
    return 20 * np.log10(np.sqrt(np.mean(np.square(x))) + 1e-12)


# ---------------------------------------------------------------- output

def _to_pcm16(x, seed):
    r = rng(seed)
    tp = (r.random(x.shape) - r.random(x.shape))
    return np.clip(np.round(x * 32767.0 + tp), -32768, 32767).astype("<i2")


def decode_ogg(path):
    """Decoded samples of an Ogg Vorbis file as int16 (n, channels)."""
    info = subprocess.run(["oggdec", "-Q", "-R", "-o", "-", path],
                          check=True, stdout=subprocess.PIPE).stdout
    ch = ogg_channels(path)
    a = np.frombuffer(info, dtype="<i2")
    return a.reshape(-1, ch)


def ogg_channels(path):
    with open(path, "rb") as f:
        head = f.read(64)
    i = head.find(b"\x01vorbis")
    return head[i + 11] if i >= 0 else 1


def write_ogg(path, x, quality=4.0, max_decoded_db=-0.3):
    """Encodes x (float, mono or (n, 2), peak below 1) to Ogg Vorbis.

    Lossy coding can push peaks up a little; the file is decoded again and,
    if it would clip, encoded once more at a lower level. Fixed stream serial
    and dither seed keep the output byte-for-byte repeatable.
    """
    os.makedirs(os.path.dirname(path), exist_ok=True)
    name = os.path.basename(path)
    ch = 1 if x.ndim == 1 else x.shape[1]
    serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
    for _ in range(4):
        if peak(x) > 0.999:
            x = normalize(x, -0.5)
        pcm = _to_pcm16(x, name)
        subprocess.run(["oggenc", "-Q", "-r", "-B", "16", "-C", str(ch), "-R", str(SR),
                        "--raw-endianness", "0", "-q", "%g" % quality, "-s", str(serial),
                        "-o", path, "-"], input=pcm.tobytes(), check=True)
        dec = decode_ogg(path)
        pk = np.max(np.abs(dec.astype(np.int32))) / 32767.0
        if pk <= db(max_decoded_db):
            return pk
        x = x * (db(max_decoded_db - 0.3) / pk)
    raise RuntimeError("could not encode %s below %.1f dBFS" % (path, max_decoded_db))
