#!/usr/bin/env python3
"""Synthesises the game's small sound effects (16-bit mono WAV, 22050 Hz) and their clip assets.
Run from this folder: python3 generate.py"""
import json, math, random, struct, wave

RATE = 22050

def tone(freqs, seconds, decay, noise=0.0, sweep=0.0, volume=0.6):
    rnd = random.Random(7)
    out = []
    n = int(RATE * seconds)
    for i in range(n):
        t = i / RATE
        env = math.exp(-decay * t) * min(1.0, i / (RATE * 0.003))  # 3 ms attack: no click
        f_scale = 1.0 + sweep * t
        s = sum(math.sin(2 * math.pi * f * f_scale * t) for f in freqs) / len(freqs)
        s = (1 - noise) * s + noise * (rnd.random() * 2 - 1)
        out.append(volume * env * s)
    return out

def save(name, samples):
    with wave.open(name + ".wav", "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))
    with open(name + ".asset.json", "w") as f:
        json.dump({"type": "AudioClip", "m_File": name + ".wav"}, f)
        f.write("\n")

save("Click", tone([1800], 0.05, 80))
save("Coin", tone([1318.5, 1975.5], 0.25, 14))
save("Hit", tone([180], 0.12, 35, noise=0.6))
save("Shoot", tone([900], 0.09, 40, noise=0.3, sweep=-4.0))
save("Success", tone([523.3, 659.3, 784.0], 0.5, 6))
save("Fail", tone([220, 233.1], 0.45, 7, sweep=-0.6))
