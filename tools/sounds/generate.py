#!/usr/bin/env python3
"""Synthesises the game's sound effects into assets/sounds: one 16-bit mono WAV at 44100 Hz and
one clip asset ("<Name>.asset.json") per sound. Standard library only; the output is the same on
every run (fixed seeds), so the committed files can be rebuilt and compared.

  python3 tools/sounds/generate.py            write the sounds into assets/sounds
  python3 tools/sounds/generate.py --out DIR  write them into DIR instead
  python3 tools/sounds/generate.py --check    rebuild in memory, compare with the committed
                                              files and check every sound (exit 1 on a fault)

Every sound is made clean the same way: the raw voice is synthesised, its mean is taken out
(no DC offset), it gets a short raised-cosine fade in and a fade out ending on an exact zero
(no clicks at either end), and its peak is normalised to the sound's level in dBFS (below full
scale: nothing clips). Frequent sounds (shots, hits, ticks) sit lower than rare ones (win).
"""
import argparse
import json
import math
import os
import random
import struct
import sys
import wave

RATE = 44100
FULL_SCALE = 32767
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "sounds"))

# Limits the check holds every sound to.
MIN_SECONDS, MAX_SECONDS = 0.02, 1.5
MAX_DC = 0.002        # mean sample value, full scale = 1
EDGE_SAMPLES = 1      # |first| and |last| sample at most this many steps of 16 bits
PEAK_TOLERANCE_DB = 0.05


# --- building blocks -------------------------------------------------------------------------

def seconds_to_samples(seconds):
    return int(round(seconds * RATE))


def sine_sweep(f0, f1, seconds, curve=1.0, phase=0.0):
    """A sine gliding from f0 to f1 Hz; curve > 1 glides late, < 1 early."""
    n = seconds_to_samples(seconds)
    out = []
    for i in range(n):
        p = (i / max(n - 1, 1)) ** curve
        freq = f0 + (f1 - f0) * p
        phase += 2 * math.pi * freq / RATE
        out.append(math.sin(phase))
    return out


def tone(freq, seconds, partials=((1, 1.0),), detune=0.0):
    """A note with harmonic partials (multiple, weight)."""
    n = seconds_to_samples(seconds)
    out = [0.0] * n
    for mult, weight in partials:
        f = freq * mult * (1 + detune)
        w = 2 * math.pi * f / RATE
        for i in range(n):
            out[i] += weight * math.sin(w * i)
    return out


def noise(seconds, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1, 1) for _ in range(seconds_to_samples(seconds))]


def lowpass(samples, cutoff_start, cutoff_end=None):
    """One-pole low-pass whose cutoff glides from start to end (Hz)."""
    cutoff_end = cutoff_start if cutoff_end is None else cutoff_end
    out, y, n = [], 0.0, len(samples)
    for i, x in enumerate(samples):
        fc = cutoff_start + (cutoff_end - cutoff_start) * (i / max(n - 1, 1))
        a = 1 - math.exp(-2 * math.pi * fc / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    out, lp = [], 0.0
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    for x in samples:
        lp += a * (x - lp)
        out.append(x - lp)
    return out


def envelope(samples, attack, decay, sustain=0.0, hold=0.0):
    """Linear attack, hold, then exponential decay towards `sustain` (decay: seconds to 1/e)."""
    out = []
    for i, x in enumerate(samples):
        t = i / RATE
        if t < attack:
            g = t / attack
        elif t < attack + hold:
            g = 1.0
        else:
            g = sustain + (1 - sustain) * math.exp(-(t - attack - hold) / decay)
        out.append(x * g)
    return out


def smooth_edges(samples, fade_in=0.001, fade_out=0.008):
    """Raised-cosine fades at both ends, so a part that stops while the sound goes on does not
    leave a step (a click) in the middle of it."""
    s = list(samples)
    n = len(s)
    fi, fo = max(seconds_to_samples(fade_in), 1), max(seconds_to_samples(fade_out), 1)
    for i in range(min(fi, n)):
        s[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(min(fo, n)):
        s[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    return s


def mix(*parts):
    """Sums (samples, gain, start seconds) parts into one voice, each with smoothed edges."""
    length = max(seconds_to_samples(start) + len(s) for s, _, start in parts)
    out = [0.0] * length
    for s, gain, start in parts:
        o = seconds_to_samples(start)
        for i, x in enumerate(smooth_edges(s)):
            out[o + i] += gain * x
    return out


def note(freq, seconds, attack=0.004, decay=0.15, partials=((1, 1.0), (2, 0.35), (3, 0.12))):
    return envelope(tone(freq, seconds, partials), attack, decay)


# --- making a voice clean ----------------------------------------------------------------------

def finish(samples, peak_db, fade_in=0.002, fade_out=0.012):
    """Mean removed, raised-cosine fades, peak normalised to peak_db dBFS, exact zero ends."""
    mean = sum(samples) / len(samples)
    s = smooth_edges([x - mean for x in samples], fade_in, fade_out)
    n = len(s)
    fi, fo = max(seconds_to_samples(fade_in), 1), max(seconds_to_samples(fade_out), 1)
    # The fades moved the mean a little: take it out again under the fades' shape, so the ends
    # stay at zero.
    mean = sum(s) / n
    shape = [min(1.0, i / fi, (n - 1 - i) / fo) for i in range(n)]
    weight = sum(shape)
    if weight > 0:
        s = [x - mean * n / weight * w for x, w in zip(s, shape)]
    peak = max(abs(x) for x in s)
    gain = (10 ** (peak_db / 20)) / peak if peak > 0 else 0
    return [x * gain for x in s]


def to_pcm(samples):
    return [max(-FULL_SCALE, min(FULL_SCALE, int(round(x * FULL_SCALE)))) for x in samples]


# --- the game's sounds --------------------------------------------------------------------------

def shot():
    # A short "pew": a falling square-ish tone over a breath of noise.
    body = sine_sweep(1500, 380, 0.085, curve=0.6)
    body = [math.tanh(2.5 * x) for x in body]
    air = lowpass(noise(0.05, 11), 6000, 1500)
    return envelope(mix((body, 0.8, 0), (air, 0.5, 0)), 0.002, 0.03)


def bullet_hit():
    # A dull thud with a tick on top.
    thud = envelope(sine_sweep(190, 85, 0.11, curve=0.5), 0.001, 0.035)
    tick = envelope(highpass(noise(0.02, 12), 2500), 0.0005, 0.004)
    return mix((thud, 1.0, 0), (tick, 0.35, 0))


def coin():
    # Two bright bell notes, B5 then E6.
    bell = ((1, 1.0), (2.0, 0.3), (3.01, 0.12))
    return mix((note(987.77, 0.09, decay=0.05, partials=bell), 0.7, 0),
               (note(1318.51, 0.22, decay=0.09, partials=bell), 1.0, 0.07))


def gate_pass():
    # A rising whoosh under a quick three-note lift.
    whoosh = envelope(lowpass(noise(0.32, 13), 900, 5000), 0.08, 0.12, hold=0.08)
    lift = mix((note(659.25, 0.12, decay=0.06), 1, 0), (note(830.61, 0.12, decay=0.06), 1, 0.06),
               (note(987.77, 0.2, decay=0.09), 1, 0.12))
    return mix((whoosh, 0.45, 0), (lift, 0.8, 0.02))


def lock_plate():
    # A metallic clank: inharmonic partials that die at different speeds.
    parts = []
    for freq, weight, decay in ((523, 1.0, 0.09), (1341, 0.6, 0.06), (2467, 0.4, 0.04), (3791, 0.25, 0.025)):
        parts.append((envelope(tone(freq, 0.3), 0.0008, decay), weight, 0))
    hit = envelope(highpass(noise(0.015, 14), 3000), 0.0003, 0.003)
    return mix(*parts, (hit, 0.5, 0))


def evolve():
    # A power-up: C5 E5 G5 C6 rising, each note a little brighter.
    notes = (523.25, 659.25, 783.99, 1046.5)
    parts = [(note(f, 0.22, decay=0.1, partials=((1, 1.0), (2, 0.4), (3, 0.2), (4, 0.1))), 1.0, 0.075 * k)
             for k, f in enumerate(notes)]
    shimmer = envelope(sine_sweep(1046.5, 2093, 0.3, curve=2), 0.05, 0.1)
    return mix(*parts, (shimmer, 0.25, 0.2))


def cube_wave():
    # A soft low "whump" with a little grit.
    body = envelope(sine_sweep(240, 95, 0.24, curve=0.7), 0.006, 0.07)
    grit = envelope(lowpass(noise(0.12, 15), 1200, 300), 0.003, 0.03)
    return mix((body, 1.0, 0), (grit, 0.4, 0))


def enemy_death():
    # A falling "poof": a tone that drops under a burst of dark noise.
    fall = envelope(sine_sweep(560, 140, 0.28, curve=0.8), 0.003, 0.1)
    poof = envelope(lowpass(noise(0.25, 16), 3500, 400), 0.002, 0.06)
    return mix((fall, 0.8, 0), (poof, 0.7, 0))


def win():
    # A small fanfare: C5 E5 G5, then the C major chord held and dying away.
    bright = ((1, 1.0), (2, 0.45), (3, 0.2), (4, 0.08))
    parts = [(note(f, 0.2, decay=0.09, partials=bright), 0.8, 0.11 * k) for k, f in enumerate((523.25, 659.25, 783.99))]
    chord = [envelope(tone(f, 0.85, bright, detune=d), 0.01, 0.3) for f, d in ((523.25, 0), (659.25, 0.001), (783.99, -0.001), (1046.5, 0))]
    parts += [(c, 0.45, 0.33) for c in chord]
    return mix(*parts)


def fail():
    # Three notes sliding down a minor third each, the last one drooping.
    soft = ((1, 1.0), (2, 0.25), (3, 0.1))
    parts = [(note(f, 0.26, decay=0.12, partials=soft), 1.0, 0.22 * k) for k, f in enumerate((392.0, 329.63, 277.18))]
    droop = envelope(sine_sweep(233.08, 196.0, 0.42, curve=1.5), 0.01, 0.2)
    return mix(*parts, (droop, 0.9, 0.66))


def button_click():
    # A crisp, short click.
    click = envelope(tone(2100, 0.04, ((1, 1.0), (1.5, 0.3))), 0.0008, 0.006)
    tap = envelope(highpass(noise(0.01, 17), 4000), 0.0003, 0.002)
    return mix((click, 1.0, 0), (tap, 0.3, 0))


def upgrade():
    # Two rising notes and a sparkle: money well spent.
    bright = ((1, 1.0), (2, 0.4), (3, 0.15))
    sparkle = envelope(sine_sweep(2637, 3520, 0.2, curve=0.5), 0.01, 0.06)
    return mix((note(783.99, 0.12, decay=0.06, partials=bright), 1.0, 0),
               (note(1174.66, 0.26, decay=0.1, partials=bright), 1.0, 0.08),
               (sparkle, 0.2, 0.12))


def reward_tick():
    # The coin counter's tick: tiny and high, it repeats fast.
    return envelope(tone(3136, 0.03, ((1, 1.0), (2, 0.2))), 0.0006, 0.006)


def meter_tick():
    # A wood-block tick for the swinging chance meter.
    block = envelope(tone(1250, 0.035, ((1, 1.0), (2.76, 0.3))), 0.0006, 0.007)
    return block


# name: (voice, peak level in dBFS, fade out in seconds)
SOUNDS = {
    "Shot": (shot, -7, 0.012),
    "BulletHit": (bullet_hit, -8, 0.012),
    "Coin": (coin, -4, 0.012),
    "GatePass": (gate_pass, -4, 0.012),
    "LockPlate": (lock_plate, -5, 0.012),
    "Evolve": (evolve, -3, 0.012),
    "CubeWave": (cube_wave, -6, 0.012),
    "EnemyDeath": (enemy_death, -5, 0.012),
    "Win": (win, -1, 0.05),
    "Fail": (fail, -4, 0.05),
    "ButtonClick": (button_click, -6, 0.006),
    "Upgrade": (upgrade, -3, 0.012),
    "RewardTick": (reward_tick, -12, 0.005),
    "MeterTick": (meter_tick, -10, 0.006),
}

# Files in the sound folder that this tool does not make (mixer groups).
KEPT = {"Master.asset.json", "Sfx.asset.json"}


# --- files ---------------------------------------------------------------------------------------

def write_sound(folder, name, pcm):
    with wave.open(os.path.join(folder, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(pcm), *pcm))
    with open(os.path.join(folder, name + ".asset.json"), "w") as f:
        json.dump({"type": "AudioClip", "m_File": name + ".wav"}, f)
        f.write("\n")


def read_sound(path):
    with wave.open(path, "rb") as w:
        if w.getnchannels() != 1 or w.getsampwidth() != 2 or w.getframerate() != RATE:
            raise ValueError("%s: expected 16-bit mono at %d Hz" % (path, RATE))
        frames = w.readframes(w.getnframes())
    return list(struct.unpack("<%dh" % (len(frames) // 2), frames))


def faults_of(name, pcm, peak_db):
    """What is wrong with a sound, as lines (none when it is clean)."""
    faults = []
    seconds = len(pcm) / RATE
    if not MIN_SECONDS <= seconds <= MAX_SECONDS:
        faults.append("%s: %.3f s long, outside %.2f .. %.2f s" % (name, seconds, MIN_SECONDS, MAX_SECONDS))
    if not pcm:
        return faults
    peak = max(abs(x) for x in pcm)
    if peak >= FULL_SCALE:
        faults.append("%s: clips (peak at full scale)" % name)
    peak_found = 20 * math.log10(peak / FULL_SCALE) if peak else -200
    if abs(peak_found - peak_db) > PEAK_TOLERANCE_DB:
        faults.append("%s: peak %.2f dBFS, expected %.2f dBFS" % (name, peak_found, peak_db))
    dc = sum(pcm) / len(pcm) / FULL_SCALE
    if abs(dc) > MAX_DC:
        faults.append("%s: DC offset %.4f" % (name, dc))
    if abs(pcm[0]) > EDGE_SAMPLES or abs(pcm[-1]) > EDGE_SAMPLES:
        faults.append("%s: starts or ends off zero (%d, %d): it would click" % (name, pcm[0], pcm[-1]))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=DEFAULT_OUT, help="folder to write into (default: assets/sounds)")
    parser.add_argument("--check", action="store_true", help="compare with the committed sounds and check them")
    args = parser.parse_args()

    faults = []
    for name, (voice, peak_db, fade_out) in SOUNDS.items():
        pcm = to_pcm(finish(voice(), peak_db, fade_out=fade_out))
        faults += faults_of(name + " (made)", pcm, peak_db)
        if not args.check:
            os.makedirs(args.out, exist_ok=True)
            write_sound(args.out, name, pcm)
            continue
        path = os.path.join(args.out, name + ".wav")
        if not os.path.exists(path):
            faults.append("%s: missing, run tools/sounds/generate.py" % path)
            continue
        committed = read_sound(path)
        faults += faults_of(path, committed, peak_db)
        if len(committed) != len(pcm) or any(abs(a - b) > 1 for a, b in zip(committed, pcm)):
            faults.append("%s: differs from what the tool makes, run tools/sounds/generate.py" % path)
        asset = os.path.join(args.out, name + ".asset.json")
        try:
            with open(asset) as f:
                ok = json.load(f) == {"type": "AudioClip", "m_File": name + ".wav"}
        except (OSError, ValueError):
            ok = False
        if not ok:
            faults.append("%s: missing or not the clip asset of %s.wav" % (asset, name))

    if args.check:
        made = {n + ext for n in SOUNDS for ext in (".wav", ".asset.json")}
        for f in sorted(os.listdir(args.out)):
            if f not in made and f not in KEPT:
                faults.append("%s: not made by this tool (an old sound?)" % os.path.join(args.out, f))

    for line in faults:
        print(line, file=sys.stderr)
    if not faults:
        verb = "checked" if args.check else "wrote"
        print("%s %d sounds in %s" % (verb, len(SOUNDS), args.out))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
