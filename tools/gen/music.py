#!/usr/bin/python3
"""The game's music, composed and played by this script.

Usage: /usr/bin/python3 tools/gen/music.py <out_game_dir>
Writes <out_game_dir>/sfx/music/*.ogg (stereo, 44.1 kHz). Looping tracks are
rendered one full loop long with everything that rings past the loop point
folded back onto the start, so the end runs into the beginning without a
seam. The victory fanfare is a one-shot.

The band: plucked steel-string guitar and banjo (plucked-string synthesis),
upright bass, harmonica and whistle leads, shaker, brushes, wood blocks (the
hooves of the gallop) and a soft bass drum, in a room.
"""
import os
import sys
import time
import zlib

import numpy as np

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kit.cli import generator_args  # noqa: E402
from kit import audio as A  # noqa: E402

SR = A.SR
n_of = A.n_of

NOTE_PC = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITY = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
           "maj7": (0, 4, 7, 11), "dim": (0, 3, 6), "sus4": (0, 5, 7), "6": (0, 4, 7, 9)}
MAJOR = (0, 2, 4, 5, 7, 9, 11)
MINOR = (0, 2, 3, 5, 7, 8, 10)

# Open-position guitar chords, low string to high (what a cowboy would strum).
SHAPES = {
    "C": [48, 52, 55, 60, 64], "G": [43, 47, 50, 55, 59, 67], "D": [50, 57, 62, 66],
    "A": [45, 52, 57, 61, 64], "E": [40, 47, 52, 56, 59, 64], "Am": [45, 52, 57, 60, 64],
    "Em": [40, 47, 52, 55, 59, 64], "Dm": [50, 57, 62, 65], "F": [41, 48, 53, 57, 60, 65],
    "A7": [45, 52, 55, 61, 64], "D7": [50, 57, 60, 66], "E7": [40, 47, 50, 56, 59, 64],
    "G7": [43, 47, 50, 55, 59, 65], "B7": [47, 51, 57, 59, 66], "C7": [48, 52, 58, 60, 64],
    "Bm": [47, 54, 59, 62, 66], "Bb": [46, 53, 58, 62, 65], "F#m": [42, 49, 54, 57, 61, 66],
}


def parse_chord(name):
    root = NOTE_PC[name[0]]
    q = name[1:]
    if q[:1] in ("#", "b"):
        root += 1 if q[0] == "#" else -1
        q = q[1:]
    return root % 12, QUALITY[q]


def chord_pcs(name):
    root, q = parse_chord(name)
    return {(root + i) % 12 for i in q}


def voicing(name):
    if name in SHAPES:
        return SHAPES[name]
    root, q = parse_chord(name)
    lo = 40 + (root - 4) % 12
    return [lo, lo + q[2], lo + 12, lo + 12 + q[1], lo + 12 + q[2]]


def bass_root(name, lo=31):
    root, q = parse_chord(name)
    return lo + (root - lo) % 12, q


# ---------------------------------------------------------------- instruments

class Kit:
    """Rendered notes and drum hits, cached: a strum reuses its strings."""

    def __init__(self, seed):
        self.seed = seed
        self.cache = {}
        self.r = A.rng(seed)

    def pluck(self, midi, dur, bright=0.5, t60=2.0, pick=0.22, variant=0):
        key = ("p", round(float(midi), 2), round(dur, 2), round(bright, 2), round(t60, 2), pick, variant)
        if key not in self.cache:
            self.cache[key] = A.pluck(float(A.midi_hz(midi)), dur, seed=zlib.crc32(repr(key).encode()),
                                      bright=bright, t60=t60, pick=pick)
        return self.cache[key]

    def hit(self, kind, variant=0):
        key = ("d", kind, variant)
        if key not in self.cache:
            r = A.rng("%s-%s-%d" % (self.seed, kind, variant))
            self.cache[key] = DRUMS[kind](r)
        return self.cache[key]


def d_shaker(r):
    n = n_of(0.09)
    x = A.highpass(A.noise(n, r), 5500, order=4)
    return x * A.env_points(n, [(0, 0), (0.012, 1), (0.03, 0.45), (0.09, 0)])


def d_brush(r):
    n = n_of(0.22)
    x = A.bandpass(A.noise(n, r), 3500, 0.5) * A.env_exp(n, 0.07, attack=0.004)
    body = A.modes(n, [190, 330], [1, 0.5], [0.04, 0.025]) * 0.4
    return x + body


def d_kick(r):
    n = n_of(0.4)
    return A.sine_sweep(n, 110, 45, curve=0.35) * A.env_exp(n, 0.13, attack=0.002) + \
        0.1 * A.lowpass(A.noise(n, r), 800) * A.env_exp(n, 0.01)


def d_block_hi(r):
    n = n_of(0.12)
    return A.strike(n, [1180, 1870, 2730], [1, 0.45, 0.2], [0.035, 0.02, 0.012], r, hardness=0.8)


def d_block_lo(r):
    n = n_of(0.12)
    return A.strike(n, [860, 1390, 2150], [1, 0.45, 0.2], [0.04, 0.022, 0.012], r, hardness=0.8)


def d_tick(r):
    n = n_of(0.05)
    return A.strike(n, [3200, 4700, 6900], [1, 0.6, 0.3], [0.01, 0.007, 0.005], r, hardness=1.0)


def d_tom(r):
    n = n_of(0.6)
    x = A.sine_sweep(n, 95, 70, curve=0.5) * A.env_exp(n, 0.22, attack=0.002)
    x += 0.3 * A.bandpass(A.noise(n, r), 400, 1.0) * A.env_exp(n, 0.04)
    return x


def d_chuck(r):
    """The scratch of a muted strum."""
    n = n_of(0.05)
    return A.bandpass(A.noise(n, r), 2200, 0.7) * A.env_exp(n, 0.012)


def d_shimmer(r):
    n = n_of(2.5)
    x = A.highpass(A.colored_noise(n, r, -1.0), 4000)
    x += 0.6 * A.modes(n, [3130, 4410, 5870, 7390], [1, 0.8, 0.6, 0.5], [1.2, 0.9, 0.7, 0.5])
    return x * A.env_exp(n, 0.7, attack=0.01)


DRUMS = {"shaker": d_shaker, "brush": d_brush, "kick": d_kick, "hi": d_block_hi, "lo": d_block_lo,
         "tick": d_tick, "tom": d_tom, "chuck": d_chuck, "shimmer": d_shimmer}


def lead_line(notes, kind, r, start_sec):
    """Harmonica or whistle playing notes [(sec, dur sec, midi, vel, bend)] legato.

    One continuous tone: the pitch glides between notes, vibrato grows on
    held notes, the breath dips between them.
    """
    pre, post = 0.08, 0.35
    t0 = start_sec - pre
    end = max(s + d for s, d, _, _, _ in notes) + post
    n = n_of(end - t0)
    t = A.t_of(n)
    logf = np.full(n, np.log(A.midi_hz(notes[0][2])))
    amp = np.zeros(n)
    vdep = np.zeros(n)
    bend = np.zeros(n)
    atk = 0.035 if kind == "harmonica" else 0.05
    for s, d, m, v, b in notes:
        a = n_of(s - t0)
        z = min(n, a + n_of(d + 0.08))
        logf[a:] = np.log(A.midi_hz(m))
        u = t[a:z] - (s - t0)
        e = np.minimum(1, u / atk) * (0.82 + 0.18 * np.exp(-u / 0.15))
        e *= np.clip(1 - (u - d) / 0.07, 0, 1)
        amp[a:z] = np.maximum(amp[a:z], v * e)
        if d > 0.35:
            seg = slice(a, min(n, a + n_of(d)))
            uu = t[seg] - (s - t0)
            vdep[seg] = np.maximum(vdep[seg], np.clip((uu - 0.18) / 0.35, 0, 1))
        if b:
            seg = slice(a, min(n, a + n_of(0.25)))
            bend[seg] += b * np.exp(-(t[seg] - (s - t0)) / 0.06)
    glide = 0.009 if kind == "harmonica" else 0.028
    k = np.exp(-A.t_of(n_of(glide * 6)) / glide)
    k /= k.sum()
    base = logf[0]
    logf = base + A.convolve(logf - base, k)[:n]
    rate = 5.3 if kind == "harmonica" else 5.8
    depth = 0.012 if kind == "harmonica" else 0.018
    f = np.exp(logf) * 2 ** (bend / 12.0)
    f *= 1 + depth * vdep * np.sin(2 * np.pi * rate * t + r.uniform(0, 6))
    ph = A.osc_phase(f)
    fmax = f.max()
    if kind == "harmonica":
        fnom = np.exp(np.median(logf))
        K = max(3, int(9000 / fmax))
        w = []
        for kk in range(1, K + 1):
            fk = kk * fnom
            boost = 1.0 + 1.2 * np.exp(-0.5 * (np.log2(fk / 1500.0) / 0.6) ** 2)
            w.append(boost / kk ** 0.85)
        bright = A.additive(ph, w)
        dark = A.additive(ph, [1.0, 0.5, 0.22])
        bright /= A.peak(bright)
        dark /= A.peak(dark)
        x = amp * dark * 0.55 + amp ** 2 * bright * 0.6
        breath = A.bandpass(A.noise(n, r), 1700, 0.8) * amp * 0.05
        x = A.saturate(x + breath, 1.3)
    else:
        x = amp * (np.sin(ph) + 0.05 * np.sin(2 * ph) + 0.02 * np.sin(3 * ph))
        breath = A.bandpass(A.noise(n, r), 2600, 1.2) * amp * 0.05
        chiff = A.highpass(A.noise(n, r), 3000) * np.maximum(0, np.gradient(amp) * SR * 0.004).clip(0, 1) * 0.25
        x = x + breath + chiff
    return x, t0


# ---------------------------------------------------------------- the score

class Track:
    def __init__(self, name, bpm, meter, bars, tonic, minor=False, swing=0.0, seed=None,
                 loop=True, tail=6.0):
        self.name, self.bpm, self.meter, self.bars = name, bpm, meter, bars
        self.spb = 60.0 / bpm
        self.tonic = tonic
        self.scale = MINOR if minor else MAJOR
        self.swing = swing
        self.loop = loop
        self.L = n_of(bars * meter * self.spb)
        self.N = self.L + n_of(tail)
        self.kit = Kit(seed or name)
        self.r = A.rng("score-" + name)
        self.buses = {}
        self.chords = []

    def sec(self, beat):
        whole = np.floor(beat)
        p = beat - whole
        s = self.swing
        if s:
            p = p * (0.5 + s) / 0.5 if p < 0.5 else (0.5 + s) + (p - 0.5) * (0.5 - s) / 0.5
        return (whole + p) * self.spb

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = np.zeros(self.N)
        return self.buses[name]

    def put(self, bus, sig, beat, gain=1.0, jitter=0.004, offset=0.0):
        sec = self.sec(beat) + offset + (self.r.uniform(-jitter, jitter) if jitter else 0.0)
        self.put_sec(bus, sig, sec, gain)

    def put_sec(self, bus, sig, sec, gain=1.0):
        at = n_of(sec)
        if at < 0 and self.loop:
            # Sounds that start just before the downbeat belong to the end of
            # the previous pass round the loop.
            k = min(-at, len(sig))
            self.buses[bus] = A.mix_into(self.bus(bus), sig[:k], self.L - k, gain, grow=False)
            sig, at = sig[k:], 0
        self.buses[bus] = A.mix_into(self.bus(bus), sig, max(0, at), gain, grow=False)

    # harmony: one entry per bar, "G" or "G C" (two chords in the bar)
    def set_chords(self, bars):
        self.chords = []
        for b in bars:
            parts = b.split()
            self.chords.append(parts)

    def chord_at(self, beat):
        bar = int(beat // self.meter) % len(self.chords)
        parts = self.chords[bar]
        i = int((beat % self.meter) / (self.meter / len(parts)))
        return parts[min(i, len(parts) - 1)]

    def chord_spans(self):
        """(start beat, length in beats, chord) for every chord in the song."""
        out = []
        for bar, parts in enumerate(self.chords):
            ln = self.meter / len(parts)
            for i, c in enumerate(parts):
                out.append((bar * self.meter + i * ln, ln, c))
        return out

    def pitch(self, tok):
        """Scale-degree token: [#|b]deg['...|,...], e.g. 5, 1' #4 7,"""
        acc = 0
        while tok[0] in "#b":
            acc += 1 if tok[0] == "#" else -1
            tok = tok[1:]
        octv = tok.count("'") - tok.count(",")
        deg = int(tok.strip("',"))
        return self.tonic + self.scale[(deg - 1) % 7] + 12 * ((deg - 1) // 7) + 12 * octv + acc


def parse_line(trk, text, start_beat=0.0):
    """Melody text "5/1 6/0.5 r/1 ..." -> [(beat, beats, midi|None)]."""
    out, pos = [], start_beat
    for tok in text.split():
        p, d = tok.split("/")
        d = float(d)
        out.append((pos, d, None if p == "r" else trk.pitch(p)))
        pos += d
    return out


# ---------------------------------------------------------------- melody writing

R44 = [[1, 0.5, 0.5, 1, 1, 2, 2], [1.5, 0.5, 1, 1, 3, -1], [0.5, 0.5, 1, 1, 1, 2, 1, -1],
       [1, 1, 1.5, 0.5, 3, -1], [0.75, 0.25, 1, 1, 1, 1.5, 0.5, 2], [2, 1, 1, 1.5, 0.5, 2],
       [0.5, 0.5, 0.5, 0.5, 1, 1, 3, -1]]
C44 = [[1, 1, 1, 1, 3, -1], [1.5, 0.5, 1, 1, 4], [0.5, 0.5, 1, 2, 3, -1]]
R34 = [[2, 1, 3], [1, 1, 1, 3], [1.5, 0.5, 1, 2, 1], [2, 1, 2, 1], [1, 2, 2, 1]]
C34 = [[2, 1, 3], [1, 1, 1, 3], [1, 2, 3]]
R34_SPARSE = [[3, 2, 1], [2, 1, 3], [3, -2, 1], [1, 2, 3], [2, -1, 3]]
C34_SPARSE = [[3, 3], [2, 1, 3]]
R44_TENSE = [[-1, 0.5, 0.5, 2, 1, 3], [3, 0.5, 0.5, 4], [1.5, 0.5, 2, 2, -2], [0.5, 0.5, 1, 1, 1, 3, -1]]
C44_TENSE = [[1, 1, 2, 4], [-1, 0.5, 0.5, 1, 1, 4]]


class Melodist:
    """Writes 8-bar tunes over a chord sequence: motifs that come back,
    chord tones on the strong beats, steps in the gaps, cadences that land."""

    def __init__(self, trk, lo, hi, r, rhythms, cadences, penta=True):
        self.t, self.lo, self.hi, self.r = trk, lo, hi, r
        self.rhythms, self.cadences = rhythms, cadences
        pcs = {(trk.tonic + i) % 12 for i in trk.scale}
        self.scale_notes = [m for m in range(lo - 12, hi + 13) if m % 12 in pcs]
        deg = (0, 2, 4, 7, 9) if trk.scale == MAJOR else (0, 3, 5, 7, 10)
        self.penta = {(trk.tonic + i) % 12 for i in deg} if penta else pcs
        self.center = (lo + hi) / 2

    def _step(self, m, k):
        sn = self.scale_notes
        i = int(np.argmin([abs(x - m) for x in sn]))
        i = min(max(i + k, 0), len(sn) - 1)
        return sn[i]

    def _snap(self, m, pcs, direction=0):
        cands = [x for x in range(self.lo, self.hi + 1) if x % 12 in pcs]
        if direction:
            pref = [x for x in cands if (x - m) * direction >= 0 and abs(x - m) <= 5]
            if pref:
                cands = pref
        return min(cands, key=lambda x: (abs(x - m), x))

    def cell(self, beat, rhythm, prev, contour=None, end_pcs=None):
        notes, dirs, pos = [], [], beat
        playable = [i for i, d in enumerate(rhythm) if d > 0]
        last = playable[-1]
        for i, d in enumerate(rhythm):
            if d < 0:
                pos += -d
                continue
            chord = self.t.chord_at(pos)
            pcs = chord_pcs(chord)
            if contour is not None and len(dirs) < len(contour):
                dr = contour[len(dirs)]
            else:
                bias = (self.center - prev) / (self.hi - self.lo) * 1.6
                dr = 1 if self.r.random() < 0.5 + bias else -1
                if d < 1 and self.r.random() < 0.12:
                    dr = 0
            k = dr * int(self.r.choice([1, 1, 1, 2, 2, 3]))
            m = self._step(prev, k)
            strong = (pos % self.t.meter == 0) or (self.t.meter == 4 and pos % 4 == 2) or d >= 1.5
            if i == last and end_pcs is not None:
                m = self._snap(m, end_pcs, 0)
            elif strong:
                m = self._snap(m, pcs, dr)
            elif m % 12 not in self.penta and self.r.random() < 0.7:
                m = self._step(m, dr or 1)
            m = min(max(m, self.lo), self.hi)
            notes.append((pos, d, m))
            dirs.append(int(np.sign(m - prev)))
            prev = m
            pos += d
        return notes, dirs, prev

    def section(self, start_bar, final_pcs, first=None):
        """Four 2-bar cells: a, b, a' (same rhythm and contour as a), cadence."""
        mt = self.t.meter
        ra = self.rhythms[self.r.integers(len(self.rhythms))]
        rb = self.rhythms[self.r.integers(len(self.rhythms))]
        rc = self.cadences[self.r.integers(len(self.cadences))]
        b0 = start_bar * mt
        prev = first if first is not None else self._snap(int(self.center), chord_pcs(self.t.chord_at(b0)))
        a, da, prev = self.cell(b0, ra, prev)
        b, _, prev = self.cell(b0 + 2 * mt, rb, prev)
        a2, _, prev = self.cell(b0 + 4 * mt, ra, a[0][2] + (prev - a[0][2]) // 3, contour=da)
        c, _, prev = self.cell(b0 + 6 * mt, rc, prev, end_pcs=final_pcs)
        return a + b + a2 + c


def copy_notes(notes, beat_shift, transpose=0):
    return [(b + beat_shift, d, None if m is None else m + transpose) for b, d, m in notes]


# ---------------------------------------------------------------- playing parts

def play_lead(trk, notes, bus, kind, vel=0.9, bends=0.0, gap=0.02):
    """Renders a melody (beats) on a lead voice, phrase by phrase."""
    notes = [n for n in notes if n[2] is not None]
    if not notes:
        return
    phrases, cur = [], [notes[0]]
    for nt in notes[1:]:
        prev = cur[-1]
        if nt[0] - (prev[0] + prev[1]) >= 1.0:
            phrases.append(cur)
            cur = [nt]
        else:
            cur.append(nt)
    phrases.append(cur)
    for ph in phrases:
        ev = []
        for b, d, m in ph:
            s = trk.sec(b)
            ln = trk.sec(b + d) - s - gap
            accent = 1.0 if b % trk.meter == 0 else 0.88
            bd = -bends if (bends and d >= 1 and trk.r.random() < 0.5) else 0.0
            ev.append((s, max(0.06, ln), m, vel * accent * trk.r.uniform(0.92, 1.0), bd))
        x, t0 = lead_line(ev, kind, trk.r, ev[0][0])
        trk.put_sec(bus, x, t0)


def strum(trk, beat, chord, bus="gtr", down=True, beats=1.0, vel=0.8, muted=False,
          bright=0.55, t60=2.2, strings=6, spread=0.011, low=False):
    """One strum across the chord shape; low picks the bass strings (a chunk),
    otherwise the treble ones (the bright 'chick')."""
    v = voicing(chord)
    if not down:
        v = list(reversed(v))[:min(strings, 4)]
    elif strings < len(v):
        v = v[:strings] if low else v[-strings:]
    dur = trk.sec(beat + beats) - trk.sec(beat)
    if muted:
        dur, t60 = min(dur, 0.11), 0.25
    for i, m in enumerate(v):
        x = trk.kit.pluck(m, dur, bright=bright, t60=t60, pick=0.18, variant=int(trk.r.integers(3)))
        g = vel * (1.0 - 0.05 * i) * trk.r.uniform(0.85, 1.0)
        trk.put(bus, x, beat, g, offset=i * spread * trk.r.uniform(0.8, 1.2))
    if muted:
        trk.put(bus, trk.kit.hit("chuck", int(trk.r.integers(3))), beat, vel * 0.5)


def bass_note(trk, beat, midi, beats=0.9, vel=1.0, bus="bass"):
    dur = trk.sec(beat + beats) - trk.sec(beat)
    x = trk.kit.pluck(midi, dur, bright=0.12, t60=1.4, pick=0.45, variant=int(trk.r.integers(2)))
    trk.put(bus, x, beat, vel, jitter=0.003)


def boom_chick_bass(trk, walk=True):
    """Root on one, fifth on three, walking up to each new chord."""
    spans = trk.chord_spans()
    mt = trk.meter
    for i, (b, ln, c) in enumerate(spans):
        root, q = bass_root(c)
        fifth = root + q[2] - (12 if root + q[2] > 45 else 0)
        nxt = spans[(i + 1) % len(spans)][2]
        for k in range(int(ln)):
            beat = b + k
            pos = beat % mt
            if mt == 3:
                if pos == 0:
                    alt = int(beat // mt) % 2 == 1 and ln == mt
                    bass_note(trk, beat, fifth if alt else root, 0.95, 1.0)
                continue
            if pos == 0 or (ln == 2 and k == 0):
                bass_note(trk, beat, root, 0.9, 1.0)
            elif pos == 2:
                bass_note(trk, beat, fifth, 0.9, 0.85)
            elif pos == 3 and walk and nxt != c and k == ln - 1:
                nr, _ = bass_root(nxt)
                approach = nr - 1 if trk.r.random() < 0.5 else nr + 2
                bass_note(trk, beat, approach, 0.45, 0.6)
                bass_note(trk, beat + 0.5, nr - 2 if approach == nr - 1 else nr + 1, 0.45, 0.55)


def gallop_bass(trk, vel=1.0):
    """Driving gallop on the root: da-da-DUM on every beat."""
    for b, ln, c in trk.chord_spans():
        root, _ = bass_root(c, lo=33)
        for k in range(int(ln)):
            beat = b + k
            bass_note(trk, beat, root, 0.4, vel)
            bass_note(trk, beat + 0.5, root, 0.2, vel * 0.6)
            bass_note(trk, beat + 0.75, root, 0.2, vel * 0.7)


def chick_guitar(trk, vel=0.6, upstroke=True):
    """Strums on two and four (the 'chick'), a light upstroke before the bar."""
    mt = trk.meter
    for b, ln, c in trk.chord_spans():
        for k in range(int(ln)):
            beat = b + k
            pos = beat % mt
            if mt == 3:
                if pos in (1, 2):
                    strum(trk, beat, c, beats=0.6, vel=vel * (1.0 if pos == 1 else 0.85), strings=4, t60=1.0)
                continue
            if pos in (1, 3):
                strum(trk, beat, c, beats=0.55, vel=vel, strings=5, t60=1.2)
            if upstroke and pos == 3:
                strum(trk, beat + 0.5, c, down=False, beats=0.45, vel=vel * 0.55, t60=1.0)


def gallop_guitar(trk, vel=0.55):
    for b, ln, c in trk.chord_spans():
        for k in range(int(ln)):
            beat = b + k
            strum(trk, beat, c, vel=vel, muted=True, strings=4, low=True)
            strum(trk, beat + 0.5, c, vel=vel * 0.6, muted=True, strings=3, down=False)
            strum(trk, beat + 0.75, c, vel=vel * 0.75, muted=True, strings=3, low=True)


def arpeggio_guitar(trk, bus="gtr2", vel=0.5, t60=3.0, bright=0.4, pattern=None):
    """Finger-picked chords: thumb on the bass strings, fingers rolling above."""
    mt = trk.meter
    for b, ln, c in trk.chord_spans():
        v = voicing(c)
        pat = pattern or ([0, 2, 3, 4, 3, 2] if mt == 3 else [0, 3, 2, 4, 1, 3, 2, 4])
        steps = int(ln * 2)
        for k in range(steps):
            idx = pat[k % len(pat)]
            m = v[min(idx, len(v) - 1)]
            beat = b + k * 0.5
            dur = trk.sec(beat + (1.5 if idx == 0 else 1.0)) - trk.sec(beat)
            x = trk.kit.pluck(m, dur, bright=bright, t60=t60, pick=0.3, variant=int(trk.r.integers(3)))
            trk.put(bus, x, beat, vel * (1.0 if idx == 0 else 0.7) * trk.r.uniform(0.85, 1.0))


def banjo_roll(trk, vel=0.45, bus="gtr2"):
    """Forward roll in eighths over the top of the chord, bright and short."""
    for b, ln, c in trk.chord_spans():
        v = voicing(c)[-4:]
        pat = [1, 2, 3, 1, 2, 3, 1, 3]
        for k in range(int(ln * 2)):
            beat = b + k * 0.5
            m = v[pat[(int(beat * 2)) % 8] % len(v)]
            dur = trk.sec(beat + 0.75) - trk.sec(beat)
            x = trk.kit.pluck(m + 12, dur, bright=0.95, t60=0.7, pick=0.1, variant=int(trk.r.integers(3)))
            trk.put(bus, x, beat, vel * (1.0 if k % 2 == 0 else 0.75) * trk.r.uniform(0.85, 1.0))


def drums(trk, bars, shaker=None, brush=None, kick=None, blocks=None, tick=None, vel=1.0):
    """Pattern strings, one char per sixteenth of a bar ('x' hit, 'o' soft, '.' rest)."""
    mt = trk.meter
    for bar in bars:
        for name, pat, g in (("shaker", shaker, 0.7), ("brush", brush, 0.9), ("kick", kick, 1.0),
                             ("tick", tick, 0.5)):
            if not pat:
                continue
            for i, ch in enumerate(pat):
                if ch == ".":
                    continue
                beat = bar * mt + i * (mt / len(pat))
                gg = g * (1.0 if ch == "x" else 0.45) * vel
                trk.put(name, trk.kit.hit(name, int(trk.r.integers(3))), beat, gg, jitter=0.003)
        if blocks:
            for i, ch in enumerate(blocks):
                if ch == ".":
                    continue
                beat = bar * mt + i * (mt / len(blocks))
                kind = "hi" if ch in "hH" else "lo"
                gg = (1.0 if ch.isupper() else 0.6) * vel
                trk.put("blocks", trk.kit.hit(kind, int(trk.r.integers(3))), beat, gg, jitter=0.002)


def snare_roll(trk, start_beat, beats, vel=0.8):
    steps = int(beats * 4)
    for i in range(steps):
        g = vel * (0.25 + 0.75 * i / max(1, steps - 1))
        trk.put("brush", trk.kit.hit("brush", i % 3), start_beat + i * 0.25, g, jitter=0.002)


# ---------------------------------------------------------------- mixing

BUS_DEFAULTS = {
    # name: (pan, reverb send, level dB (active RMS), eq stages)
    "gtr": (-0.3, 0.22, -20.0, [("hp", 80), ("peak", 110, 1.2, 3.0), ("peak", 2500, 1.0, 2.0), ("highshelf", 7000, 0.7, -4.0)]),
    "gtr2": (0.35, 0.3, -22.0, [("hp", 120), ("peak", 3000, 1.0, 2.0)]),
    "bass": (0.0, 0.06, -18.0, [("lp", 1400), ("peak", 90, 1.0, 3.0)]),
    "lead": (0.05, 0.3, -16.0, [("hp", 200)]),
    "lead2": (-0.2, 0.35, -19.0, [("hp", 200)]),
    "shaker": (0.45, 0.15, -33.0, []),
    "brush": (0.15, 0.2, -28.0, []),
    "kick": (0.0, 0.05, -24.0, [("lp", 3000)]),
    "blocks": (-0.4, 0.18, -28.0, []),
    "tick": (0.3, 0.3, -34.0, []),
    "bell": (0.25, 0.45, -25.0, []),
    "tom": (-0.1, 0.2, -24.0, []),
    "fx": (0.0, 0.4, -28.0, []),
}


def active_rms_db(x):
    blk = n_of(0.05)
    nb = len(x) // blk
    if nb == 0:
        return -120.0
    e = np.sqrt((x[:nb * blk].reshape(nb, blk) ** 2).mean(axis=1))
    if e.max() <= 0:
        return -120.0
    act = e[e > e.max() * 0.1]
    return 20 * np.log10(np.sqrt((act ** 2).mean()) + 1e-12)


def mixdown(trk, rt60=1.6, wet=1.0, levels=None, tremolo=None, master_gain_db=-1.0):
    """Balances the buses (by their level while playing), EQs, pans them and
    sends them to the room."""
    levels = levels or {}
    dry = np.zeros((trk.N, 2))
    send = np.zeros((trk.N, 2))
    for name, x in sorted(trk.buses.items()):
        pan, rs, lvl, eq = BUS_DEFAULTS[name]
        if name in levels:
            lvl = levels[name]
        if name == tremolo:
            t = A.t_of(len(x))
            hz = 4.0 / trk.spb
            x = x * (1 - 0.55 * (0.5 + 0.5 * np.sin(2 * np.pi * hz * t)))
        if eq:
            x = A.filt(x, *eq)
        x *= A.db(lvl - active_rms_db(x))
        a = (pan + 1) * np.pi / 4
        for ch, g in enumerate((np.cos(a), np.sin(a))):
            dry[:, ch] += g * x
            send[:, ch] += (g * rs * wet) * x
    ir = A.reverb_ir(rt60 * 1.3 + 0.3, rt60, "ir-" + trk.name, stereo=True)
    full = A.convolve(send, ir)
    full[:trk.N] += dry
    full = A.highpass(full, 30, order=4, tail=True)
    if trk.loop:
        y = A.wrap_loop(full, trk.L)
        y = y - y.mean(axis=0)
    else:
        y = A.trim_tail(full, -60.0, keep=0.2)
    y = A.normalize(y, -3.0)
    y = A.compress(y, threshold_db=A.rms_db(y) + 4.0, ratio=2.2, circular=trk.loop)
    y = A.normalize(y, 0.0)
    y = A.limit(y, A.db(-4.5), circular=trk.loop)
    return A.normalize(y, master_gain_db)


# ---------------------------------------------------------------- the tracks

def title():
    """Main theme: a galloping ride in G, harmonica up front."""
    t = Track("title", 112, 4, 32, 67)
    A_ = ["G", "G", "C", "G", "G", "Em", "A7", "D7"]
    A2 = ["G", "G", "C", "G", "C", "D7", "G", "G"]
    B_ = ["C", "C", "G", "G", "A7", "A7", "D", "D7"]
    t.set_chords(A_ + A2 + B_ + A2)
    mel_a = ("1/1.5 3/0.5 5/1 5/1  6/0.5 5/0.5 3/1 5/2  4/1.5 3/0.5 4/1 6/1  5/3 r/1 "
             "1'/1.5 7/0.5 6/1 5/1  6/1 5/0.5 3/0.5 5/2  2/1 3/0.5 #4/0.5 6/1 2/1  5/3 r/1")
    mel_a2 = ("1/1.5 3/0.5 5/1 5/1  6/0.5 5/0.5 3/1 5/2  4/1.5 3/0.5 4/1 6/1  5/3 r/1 "
              "4/1 6/1 1'/1.5 6/0.5  5/1 4/0.5 3/0.5 2/1 7,/1  1/4  r/2 5,/0.5 6,/0.5 7,/1")
    mel_b = ("1/1 3/0.5 4/0.5 6/1 1'/1  1'/1.5 6/0.5 4/2  5/1 5/0.5 6/0.5 5/1 3/1  3/3 2/0.5 3/0.5 "
             "#4/1 #4/0.5 3/0.5 2/1 6/1  1'/1.5 #4/0.5 2/2  2/1 3/0.5 2/0.5 7,/1 5,/1  2/2 r/1 5,/1")
    play_lead(t, parse_line(t, mel_a, 0), "lead", "harmonica", bends=0.8)
    play_lead(t, parse_line(t, mel_a2, 32), "lead", "harmonica", bends=0.8)
    play_lead(t, parse_line(t, mel_b, 64), "lead2", "whistle", vel=0.85)
    play_lead(t, parse_line(t, mel_a2, 96), "lead", "harmonica", bends=0.8)
    play_lead(t, copy_notes(parse_line(t, mel_a2, 96), 0, 12)[:-3], "lead2", "whistle", vel=0.45)
    boom_chick_bass(t)
    gallop_guitar(t, vel=0.5)
    chick_guitar(t, vel=0.55, upstroke=False)
    bars = range(32)
    drums(t, bars, shaker="x.o.x.o.x.o.x.o.", brush="....x.......x...", kick="x.......x.......",
          blocks="H.hhL.llH.hhL.ll")
    for s in (7, 15, 23, 31):
        snare_roll(t, s * 4 + 3, 1, 0.7)
    return t, mixdown(t, rt60=1.5, levels={"lead2": -18.0})


def map_theme():
    """Travelling across the map: easy shuffle in D with a whistled tune."""
    t = Track("map", 92, 4, 24, 62, swing=0.12)
    A_ = ["D", "D", "G", "D", "D", "Bm", "E7", "A7"]
    A2 = ["D", "D", "G", "D", "G", "A7", "D", "D"]
    B_ = ["G", "G", "D", "D", "E7", "E7", "A", "A7"]
    t.set_chords(A_ + A2 + B_)
    m = Melodist(t, 74, 91, A.rng("map-tune"), R44, C44)
    a = m.section(0, {9, 4})               # half cadence on the dominant
    a2 = copy_notes([n for n in a if n[0] < 24], 32) + \
        [n for n in m.section(8, {2}, first=a[0][2]) if n[0] >= 32 + 24]
    b = m.section(16, {9, 4})
    play_lead(t, a + a2, "lead", "whistle", vel=0.85)
    play_lead(t, b, "lead2", "harmonica", vel=0.8, bends=0.6)
    boom_chick_bass(t)
    chick_guitar(t, vel=0.6)
    arpeggio_guitar(t, vel=0.35, t60=1.8)
    drums(t, range(24), shaker="x.o.x.o.x.o.x.o.", brush="....o.......o...")
    return t, mixdown(t, rt60=1.7, levels={"gtr2": -25.0})


def hidden_theme():
    """Searching a room: slow, hushed minor waltz with a far-off whistle."""
    t = Track("hidden", 66, 3, 24, 69, minor=True)
    A_ = ["Am", "Am", "F", "F", "Dm", "Dm", "E7", "E7"]
    A2 = ["Am", "Am", "F", "G", "C", "F", "E7", "E7"]
    B_ = ["Dm", "Am", "Dm", "Am", "F", "C", "Dm", "E7"]
    t.set_chords(A_ + A2 + B_)
    m = Melodist(t, 69, 86, A.rng("hidden-tune"), R34_SPARSE, C34_SPARSE)
    a = m.section(0, {4, 11})
    a2 = m.section(8, {4, 8})
    b = m.section(16, {4, 8, 11})
    play_lead(t, a, "lead", "whistle", vel=0.7)
    play_lead(t, b, "lead", "whistle", vel=0.7)
    play_lead(t, a2, "lead2", "harmonica", vel=0.55)
    arpeggio_guitar(t, bus="gtr2", vel=0.5, t60=3.5, bright=0.35)
    for b0, ln, c in t.chord_spans():
        root, _ = bass_root(c, lo=28)
        bass_note(t, b0, root, ln * 0.95, 0.9)
    # A music box answering the tune an octave up, now and then.
    for i, (b0, d, mm) in enumerate(a + b):
        if mm is not None and d >= 2 and i % 3 == 0:
            x = A.strike(n_of(2.0), A.midi_hz(mm + 12) * np.array([1.0, 3.01, 5.2]), [1, 0.2, 0.08],
                         [0.9, 0.3, 0.12], t.r, hardness=1.0)
            t.put("bell", x, b0 + 1.5, 0.8)
    drums(t, range(24), tick="x...o...o...")
    return t, mixdown(t, rt60=2.8, levels={"lead": -17.0, "lead2": -21.0, "bass": -21.0, "gtr2": -19.0})


def gunfight_theme():
    """Showdown: E minor gallop, tremolo guitar, harmonica wails."""
    t = Track("gunfight", 140, 4, 40, 64, minor=True)
    A_ = ["Em", "Em", "C", "B7", "Em", "Em", "Am", "B7"]
    A2 = ["Em", "Em", "C", "B7", "Am", "B7", "Em", "Em"]
    B_ = ["C", "C", "Am", "Am", "Em", "Em", "B7", "B7"]
    B2 = ["C", "C", "Am", "Am", "Em", "C", "B7", "B7"]
    t.set_chords(A_ + A2 + B_ + B2 + A2)
    m = Melodist(t, 64, 83, A.rng("gunfight-tune"), R44_TENSE, C44_TENSE, penta=True)
    a = m.section(0, {11, 3, 6})
    a2 = copy_notes([n for n in a if n[0] < 24], 32) + [n for n in m.section(8, {4}) if n[0] >= 56]
    b = m.section(16, {11, 3, 6})
    b2 = copy_notes([n for n in b if n[0] < 64 + 16], 32) + [n for n in m.section(24, {11, 3}) if n[0] >= 96 + 16]
    play_lead(t, a + a2, "lead", "harmonica", vel=0.9, bends=1.0)
    # The twangy guitar takes the bridge, trembling.
    for b0, d, mm in b + b2:
        if mm is None:
            continue
        dur = t.sec(b0 + d) - t.sec(b0)
        x = t.kit.pluck(mm - 12, dur + 0.3, bright=0.85, t60=3.0, pick=0.12)
        t.put("lead2", x, b0, 0.9)
    play_lead(t, copy_notes(a2, 96), "lead", "harmonica", vel=0.9, bends=1.0)
    play_lead(t, copy_notes(a2, 96, 12), "fx", "whistle", vel=0.5)
    gallop_bass(t, 0.9)
    gallop_guitar(t, vel=0.5)
    bars = range(40)
    drums(t, bars, shaker="xoxoxoxoxoxoxoxo", brush="....x.......x...", kick="x.......x.......",
          blocks="H.hhL.llH.hhL.ll")
    for s in (7, 15, 23, 31, 39):
        snare_roll(t, s * 4 + 2, 2, 0.9)
    for bar in range(0, 40, 2):
        t.put("tom", t.kit.hit("tom", bar % 3), bar * 4, 1.0)
    return t, mixdown(t, rt60=1.4, tremolo="lead2", levels={"fx": -24.0, "lead2": -17.0})


def level1():
    """Match-3, first tune: banjo rolls and harmonica, shuffling in A."""
    t = Track("level1", 100, 4, 32, 69, swing=0.14)
    A_ = ["A", "A", "D", "A", "A", "A", "E7", "E7"]
    A2 = ["A", "A", "D", "A", "D", "E7", "A", "A"]
    B_ = ["D", "D", "A", "A", "B7", "B7", "E", "E7"]
    t.set_chords(A_ + A2 + B_ + A2)
    m = Melodist(t, 69, 86, A.rng("level1-tune"), R44, C44)
    a = m.section(0, {4, 11, 8})
    a2 = copy_notes([n for n in a if n[0] < 24], 32) + [n for n in m.section(8, {9}) if n[0] >= 56]
    b = m.section(16, {4, 11, 8})
    play_lead(t, a + a2, "lead", "harmonica", vel=0.85, bends=0.6)
    play_lead(t, b, "lead", "harmonica", vel=0.85, bends=0.6)
    play_lead(t, copy_notes(a2, 64), "lead2", "whistle", vel=0.8)
    boom_chick_bass(t)
    chick_guitar(t, vel=0.5)
    banjo_roll(t, vel=0.4)
    drums(t, range(32), shaker="x.o.x.o.x.o.x.o.", brush="....o.......o...")
    return t, mixdown(t, rt60=1.3, levels={"gtr2": -23.0})


def level2():
    """Match-3, second tune: bouncy two-step in F, whistled."""
    t = Track("level2", 120, 4, 32, 65, swing=0.06)
    A_ = ["F", "F", "Bb", "F", "F", "F", "C7", "C7"]
    A2 = ["F", "F", "Bb", "F", "Bb", "C7", "F", "F"]
    B_ = ["Bb", "Bb", "F", "F", "G7", "G7", "C", "C7"]
    t.set_chords(A_ + A2 + B_ + A2)
    m = Melodist(t, 72, 89, A.rng("level2-tune"), R44, C44)
    a = m.section(0, {0, 7, 4})
    a2 = copy_notes([n for n in a if n[0] < 24], 32) + [n for n in m.section(8, {5}) if n[0] >= 56]
    b = m.section(16, {0, 7, 4})
    play_lead(t, a + a2, "lead", "whistle", vel=0.85)
    play_lead(t, b, "lead2", "harmonica", vel=0.8, bends=0.5)
    play_lead(t, copy_notes(a2, 64), "lead", "whistle", vel=0.85)
    play_lead(t, copy_notes(a2, 64, -12), "lead2", "harmonica", vel=0.5)
    boom_chick_bass(t)
    chick_guitar(t, vel=0.6)
    drums(t, range(32), shaker="x.x.x.x.x.x.x.x.", brush="....x.......x...", kick="x.......x.......",
          blocks="....L.......L...")
    return t, mixdown(t, rt60=1.4)


def level3():
    """Match-3, third tune: a lazy waltz in C by the campfire."""
    t = Track("level3", 92, 3, 32, 72)
    A_ = ["C", "C", "F", "C", "C", "Am", "D7", "G7"]
    A2 = ["C", "C", "F", "C", "F", "G7", "C", "C"]
    B_ = ["F", "F", "C", "C", "D7", "D7", "G", "G7"]
    t.set_chords(A_ + A2 + B_ + A2)
    m = Melodist(t, 67, 84, A.rng("level3-tune"), R34, C34)
    a = m.section(0, {7, 11, 2})
    a2 = copy_notes([n for n in a if n[0] < 18], 24) + [n for n in m.section(8, {0}) if n[0] >= 42]
    b = m.section(16, {7, 11, 2})
    play_lead(t, a + a2, "lead", "harmonica", vel=0.8, bends=0.5)
    play_lead(t, b, "lead2", "whistle", vel=0.8)
    play_lead(t, copy_notes(a2, 48), "lead2", "whistle", vel=0.8)
    play_lead(t, copy_notes(a2, 48, -12), "lead", "harmonica", vel=0.55)
    boom_chick_bass(t)
    chick_guitar(t, vel=0.5)
    arpeggio_guitar(t, vel=0.3, t60=2.0, pattern=[0, 2, 3, 4, 3, 2])
    drums(t, range(32), shaker="x.o.o.", brush="..o.o.")
    return t, mixdown(t, rt60=1.6, levels={"gtr2": -24.0})


def win():
    """Victory fanfare: a run up to the high tonic over a big final strum."""
    t = Track("win", 150, 4, 3, 67, loop=False, tail=3.0)
    t.set_chords(["G", "G C D7", "G"])
    mel = "5,/0.5 1/0.5 3/0.5 5/0.5 1'/1.5 5/0.5 6/0.5 5/0.5 6/0.5 7/0.5 1'/3.5"
    notes = parse_line(t, mel, 0)
    play_lead(t, notes, "lead", "harmonica", vel=0.95, gap=0.03)
    play_lead(t, notes, "lead2", "whistle", vel=0.7, gap=0.03)
    for b0, ch in ((0, "G"), (2, "G"), (4, "C"), (5, "D7")):
        strum(t, b0, ch, beats=1.0, vel=0.8, t60=1.5)
        bass_note(t, b0, bass_root(ch)[0], 0.9, 1.0)
    strum(t, 6, "G", beats=5.0, vel=1.0, t60=3.5, spread=0.018)
    bass_note(t, 6, 43, 5.0, 1.0)
    bass_note(t, 6, 31, 5.0, 0.8)
    snare_roll(t, 4, 2, 0.9)
    t.put("kick", t.kit.hit("kick"), 6, 1.0)
    t.put("fx", t.kit.hit("shimmer"), 6, 1.0)
    return t, mixdown(t, rt60=1.6, levels={"lead2": -21.0, "fx": -26.0, "kick": -20.0})


TRACKS = {"title": title, "map": map_theme, "hidden": hidden_theme, "gunfight": gunfight_theme,
          "level1": level1, "level2": level2, "level3": level3, "win": win}


def main():
    game_dir, _, _ = generator_args()
    out = os.path.join(game_dir, "sfx", "music")
    only = set(os.environ.get("MUSIC_ONLY", "").split(",")) - {""}
    t0 = time.time()
    for name, fn in TRACKS.items():
        if only and name not in only:
            continue
        t1 = time.time()
        trk, y = fn()
        A.write_ogg(os.path.join(out, name + ".ogg"), y, quality=4)
        print("music: %-9s %5.1f s long, rms %5.1f dBFS, made in %4.1f s"
              % (name, len(y) / SR, A.rms_db(y), time.time() - t1))
    print("music: done in %.1f s" % (time.time() - t0))


if __name__ == "__main__":
    main()
