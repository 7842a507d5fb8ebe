#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loop into content/Resources/Audio.

Mono, 22050 Hz, 16-bit PCM WAV. Deterministic: running it again writes the
same files. Usage: tools/make_sounds.py [output folder]
"""
import math
import os
import struct
import sys
import wave

RATE = 22050


class Noise:
    """A small deterministic noise source (the same hiss on every run)."""

    def __init__(self, seed=12345):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def n_samples(seconds):
    return int(round(seconds * RATE))


def osc(kind, phase):
    """One sample of a waveform at `phase` cycles."""
    p = phase % 1.0
    if kind == "sine":
        return math.sin(2 * math.pi * p)
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "pulse":  # thinner, brighter square
        return 1.0 if p < 0.25 else -1.0
    if kind == "triangle":
        return 4 * p - 1 if p < 0.5 else 3 - 4 * p
    if kind == "saw":
        return 2 * p - 1
    raise ValueError(kind)


def envelope(i, total, attack=0.005, release=0.05, sustain_level=1.0, decay=0.0):
    """Attack, optional decay to a sustain level, release at the end; in samples of `total`."""
    t = i / RATE
    length = total / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    if decay > 0 and t > attack:
        a *= sustain_level + (1 - sustain_level) * math.exp(-(t - attack) / decay)
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, a * r)


def tone(seconds, freq, kind="sine", volume=0.6, slide_to=None, vibrato=0.0, **env):
    """A note whose pitch may slide (linearly in frequency) to `slide_to`."""
    total = n_samples(seconds)
    out = []
    phase = 0.0
    for i in range(total):
        f = freq if slide_to is None else freq + (slide_to - freq) * i / max(1, total - 1)
        if vibrato:
            f *= 1 + 0.01 * vibrato * math.sin(2 * math.pi * 6 * i / RATE)
        phase += f / RATE
        out.append(osc(kind, phase) * volume * envelope(i, total, **env))
    return out


def noise(seconds, volume=0.5, lowpass=1.0, seed=1, **env):
    """Hiss; `lowpass` 0..1 (smaller is duller)."""
    src = Noise(seed)
    total = n_samples(seconds)
    out, y = [], 0.0
    for i in range(total):
        y += lowpass * (src.next() - y)
        out.append(y * volume * envelope(i, total, **env))
    return out


def silence(seconds):
    return [0.0] * n_samples(seconds)


def mix(*tracks):
    length = max(len(t) for t in tracks)
    out = [0.0] * length
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def at(seconds, track, total_seconds=None):
    """`track` starting `seconds` in (padded to `total_seconds`)."""
    out = silence(seconds) + track
    if total_seconds is not None:
        out += silence(max(0.0, total_seconds - len(out) / RATE))
    return out


def seq(*parts):
    out = []
    for p in parts:
        out += p
    return out


def note_hz(name):
    """'C5', 'F#4', 'Bb3' -> frequency."""
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + semis
    return 440.0 * 2 ** ((midi - 69) / 12)


# --- the effects -------------------------------------------------------------

def click():
    return mix(tone(0.04, 1800, "square", 0.3, slide_to=900, attack=0.001, release=0.02),
               noise(0.02, 0.2, 0.6, attack=0.001, release=0.015))


def coin():
    return seq(tone(0.07, note_hz("B5"), "pulse", 0.35, attack=0.002, release=0.01),
               tone(0.28, note_hz("E6"), "pulse", 0.35, attack=0.002, release=0.2))


def big_coin():
    notes = ["E5", "G5", "B5", "E6", "G6"]
    return seq(*[tone(0.07, note_hz(n), "pulse", 0.3, attack=0.002, release=0.02) for n in notes],
               tone(0.45, note_hz("B6"), "square", 0.25, vibrato=1.5, attack=0.002, release=0.35))


def gold_cart():
    sparkle = seq(*[tone(0.05, note_hz(n), "sine", 0.4, attack=0.002, release=0.03)
                    for n in ["C6", "E6", "G6", "C7", "G6", "C7", "E7"]])
    thud = tone(0.25, 110, "triangle", 0.6, slide_to=60, attack=0.002, release=0.15)
    return mix(thud, at(0.05, sparkle))


def passenger_board():
    # Footsteps on a tram floor: soft thumps with a little scuff, ~2 s.
    steps = []
    for k in range(8):
        step = mix(tone(0.08, 90 + 10 * (k % 2), "sine", 0.5, slide_to=60, attack=0.002, release=0.06),
                   noise(0.06, 0.18, 0.25, seed=k + 3, attack=0.002, release=0.05))
        steps.append(at(0.26 * k, step))
    return mix(*steps)


def cash():
    # Till drawer and bell.
    drawer = noise(0.12, 0.35, 0.5, seed=7, attack=0.002, release=0.08)
    bell = mix(tone(0.6, 2093, "sine", 0.3, attack=0.002, decay=0.12, sustain_level=0.0, release=0.1),
               tone(0.6, 3136, "sine", 0.18, attack=0.002, decay=0.08, sustain_level=0.0, release=0.1))
    return mix(drawer, at(0.1, bell))


def car_horn():
    honk = lambda d: mix(tone(d, 370, "saw", 0.22, attack=0.01, release=0.03),
                         tone(d, 466, "saw", 0.18, attack=0.01, release=0.03))
    return seq(honk(0.14), silence(0.07), honk(0.32))


def crash():
    bang = noise(0.9, 0.8, 0.7, seed=11, attack=0.001, decay=0.15, sustain_level=0.05, release=0.3)
    boom = tone(0.5, 120, "triangle", 0.7, slide_to=35, attack=0.001, release=0.3)
    glass = noise(0.5, 0.25, 1.0, seed=12, attack=0.001, decay=0.1, sustain_level=0.1, release=0.2)
    return mix(bang, boom, at(0.08, glass))


def pedestrian_hit():
    thump = tone(0.18, 160, "sine", 0.7, slide_to=70, attack=0.001, release=0.1)
    oof = tone(0.3, 330, "triangle", 0.35, slide_to=200, vibrato=3, attack=0.02, release=0.15)
    return mix(thump, at(0.05, oof))


def warning():
    beep = tone(0.12, 988, "square", 0.25, attack=0.002, release=0.02)
    return seq(beep, silence(0.08), beep)


def whoosh():
    total = n_samples(0.35)
    src = Noise(21)
    out, y = [], 0.0
    for i in range(total):
        cut = 0.05 + 0.6 * math.sin(math.pi * i / total)  # opens then closes
        y += cut * (src.next() - y)
        out.append(y * 0.5 * envelope(i, total, attack=0.05, release=0.1))
    return out


def tick():
    return tone(0.035, 2600, "square", 0.18, attack=0.001, release=0.02)


def win():
    melody = [("C5", 0.12), ("E5", 0.12), ("G5", 0.12), ("C6", 0.3), ("G5", 0.12), ("C6", 0.6)]
    lead = seq(*[tone(d, note_hz(n), "pulse", 0.3, attack=0.003, release=0.04) for n, d in melody])
    bass = seq(tone(0.48, note_hz("C3"), "triangle", 0.4, release=0.05),
               tone(0.9, note_hz("G2"), "triangle", 0.4, release=0.3))
    return mix(lead, bass)


def fail():
    melody = [("G4", 0.2), ("F#4", 0.2), ("F4", 0.2), ("E4", 0.6)]
    return seq(*[tone(d, note_hz(n), "square", 0.25, vibrato=2 if d > 0.3 else 0, attack=0.005, release=0.08)
                 for n, d in melody])


def shield():
    rise = tone(0.6, 300, "sine", 0.35, slide_to=900, vibrato=4, attack=0.02, release=0.2)
    shimmer = tone(0.6, 1200, "triangle", 0.12, slide_to=1800, vibrato=6, attack=0.05, release=0.3)
    return mix(rise, shimmer)


def magnet():
    total = n_samples(0.7)
    out, phase = [], 0.0
    for i in range(total):
        f = 180 + 40 * math.sin(2 * math.pi * 9 * i / RATE)  # wobbling hum
        phase += f / RATE
        out.append(osc("saw", phase) * 0.25 * envelope(i, total, attack=0.05, release=0.2))
    return mix(out, tone(0.7, 720, "sine", 0.1, slide_to=540, attack=0.05, release=0.2))


def tram_bell():
    ding = lambda: mix(
        tone(0.7, 1318, "sine", 0.35, attack=0.001, decay=0.18, sustain_level=0.0, release=0.1),
        tone(0.7, 1318 * 2.76, "sine", 0.12, attack=0.001, decay=0.07, sustain_level=0.0, release=0.1),
        tone(0.7, 1318 * 0.5, "sine", 0.12, attack=0.001, decay=0.3, sustain_level=0.0, release=0.1))
    return mix(ding(), at(0.22, ding()))


def unlock():
    notes = ["C5", "E5", "G5", "C6", "E6", "G6"]
    arp = seq(*[tone(0.06, note_hz(n), "pulse", 0.28, attack=0.002, release=0.02) for n in notes])
    return seq(arp, tone(0.5, note_hz("C7"), "sine", 0.3, vibrato=2, attack=0.003, release=0.35))


def engine_hum():
    # Whole numbers of cycles in 2 s, so the loop joins without a click.
    seconds = 2.0
    total = n_samples(seconds)
    out = []
    for i in range(total):
        t = i / RATE
        wobble = 1 + 0.15 * math.sin(2 * math.pi * 3 * t)
        v = (0.30 * osc("triangle", 55 * t) + 0.12 * osc("saw", 110 * t) + 0.05 * osc("sine", 440 * t)) * wobble
        out.append(v * 0.8)
    return out


def rail_loop():
    # Wheels on the rails: a low rumble with the clack of a bogie pair over
    # a rail joint, once a second; the game speeds it up with the tram. The
    # rumble's ends are crossfaded so the loop joins without a click.
    seconds, fade = 2.0, 0.25
    total, nfade = n_samples(seconds), n_samples(fade)
    rumble = noise(seconds + fade, 0.5, lowpass=0.06, seed=7, attack=0.0, release=0.0)
    body = rumble[:total]
    for i in range(nfade):
        w = i / nfade
        body[i] = body[i] * w + rumble[total + i] * (1 - w)
    hum = [0.12 * osc("sine", 30 * i / RATE) for i in range(total)]
    clack = lambda: mix(noise(0.05, 0.9, lowpass=0.35, seed=3, attack=0.001, release=0.04),
                        tone(0.06, 190, "sine", 0.5, slide_to=120, attack=0.001, release=0.05))
    out = mix(body, hum)
    for t in (0.0, 0.16, 1.0, 1.16):
        out = mix(out, at(t, clack(), seconds))
    return out[:total]


def music():
    """A cheerful loop: I-V-vi-IV in C, lead, bass, arpeggio and hats; about 20 s."""
    bpm = 144
    beat = 60.0 / bpm
    bars = 12
    total = n_samples(bars * 4 * beat)
    out = [0.0] * total

    def put(start_beats, track):
        s = n_samples(start_beats * beat)
        for i, v in enumerate(track):
            if s + i < total:
                out[s + i] += v

    chords = [("C", ["C4", "E4", "G4"], "C2"), ("G", ["B3", "D4", "G4"], "G2"),
              ("Am", ["C4", "E4", "A4"], "A2"), ("F", ["C4", "F4", "A4"], "F2")]
    # Eight-note phrases per bar, in beats; None rests.
    phrases = [
        ["E5", "G5", "C6", "G5", "E5", "D5", "C5", None],
        ["D5", "G5", "B5", "G5", "D5", "B4", "D5", None],
        ["C5", "E5", "A5", "E5", "C6", "B5", "A5", None],
        ["A5", "G5", "F5", "E5", "F5", "G5", "A5", "G5"],
    ]
    for bar in range(bars):
        name, triad, root = chords[bar % 4]
        b0 = bar * 4
        # Bass on every beat, octave jumps on the off beats.
        for k in range(4):
            f = note_hz(root) * (2 if k % 2 else 1)
            put(b0 + k, tone(beat * 0.9, f, "triangle", 0.32, attack=0.003, release=0.03))
        # Arpeggio in sixteenths, quiet.
        for k in range(16):
            put(b0 + k * 0.25, tone(beat * 0.22, note_hz(triad[k % 3]) * 2, "pulse", 0.05,
                                    attack=0.002, release=0.02))
        # Lead: the phrase, an octave lower in the middle section for variety.
        phrase = phrases[bar % 4]
        drop = 0.5 if 4 <= bar < 8 else 1.0
        for k, n in enumerate(phrase):
            if n is None:
                continue
            put(b0 + k * 0.5, tone(beat * 0.45, note_hz(n) * drop, "square", 0.11,
                                   attack=0.004, release=0.04))
        # Hats on the off-eighths, a kick on 1 and 3.
        for k in range(8):
            if k % 2:
                put(b0 + k * 0.5, noise(0.03, 0.07, 1.0, seed=bar * 8 + k, attack=0.001, release=0.02))
        for k in (0, 2):
            put(b0 + k, tone(0.12, 120, "sine", 0.35, slide_to=45, attack=0.001, release=0.06))
    return out


def pop():
    # A bubble pop as a panel opens: a quick upward blip.
    return mix(tone(0.09, 420, "sine", 0.55, slide_to=1100, attack=0.002, release=0.05),
               noise(0.02, 0.12, 0.8, seed=31, attack=0.001, release=0.015))


def door_chime():
    # The two-note ding-dong of tram doors.
    bell = lambda f: mix(tone(0.8, f, "sine", 0.4, attack=0.002, decay=0.35, sustain_level=0.0, release=0.1),
                         tone(0.8, f * 2, "sine", 0.1, attack=0.002, decay=0.2, sustain_level=0.0, release=0.1))
    return mix(bell(note_hz("E5")), at(0.32, bell(note_hz("C5"))))


def impact():
    # A heavy metal clank: a thud with a ringing body.
    thud = tone(0.3, 95, "triangle", 0.7, slide_to=50, attack=0.001, release=0.2)
    clank = mix(*[tone(0.5, f, "sine", 0.14, attack=0.001, decay=0.09, sustain_level=0.0, release=0.1)
                  for f in (523, 787, 1243, 1711)])
    hit = noise(0.08, 0.45, 0.6, seed=41, attack=0.001, release=0.06)
    return mix(thud, clank, hit)


def ouch():
    # A cartoon "oh!": a falling voice-like tone with a wobble.
    voice = tone(0.4, 520, "saw", 0.18, slide_to=260, vibrato=6, attack=0.02, release=0.15)
    body = tone(0.4, 260, "triangle", 0.3, slide_to=150, attack=0.02, release=0.15)
    return mix(voice, body)


def hiss(seconds, seed, rising):
    total = n_samples(seconds)
    src = Noise(seed)
    out, y = [], 0.0
    for i in range(total):
        p = i / total
        cut = 0.15 + 0.5 * (p if rising else 1 - p)
        y += cut * (src.next() - y)
        out.append(y * 0.45 * envelope(i, total, attack=0.03, release=0.12))
    return out


def doors_open():
    # Air brakes letting go and the doors sliding open.
    clunk = tone(0.12, 140, "triangle", 0.5, slide_to=90, attack=0.001, release=0.08)
    return mix(hiss(0.7, 51, rising=False), at(0.55, clunk))


def doors_close():
    # A closing beep, the hiss of the doors, and the thunk as they meet.
    beeps = seq(tone(0.12, note_hz("A5"), "square", 0.16, attack=0.002, release=0.03), silence(0.06),
                tone(0.12, note_hz("A5"), "square", 0.16, attack=0.002, release=0.03))
    thunk = tone(0.15, 120, "triangle", 0.6, slide_to=70, attack=0.001, release=0.1)
    return mix(beeps, at(0.3, hiss(0.45, 53, rising=True)), at(0.72, thunk))


def crossing_bell():
    # A level-crossing bell: quick strikes of a small bell.
    strike = lambda: mix(tone(0.18, 1760, "sine", 0.3, attack=0.001, decay=0.06, sustain_level=0.1, release=0.05),
                         tone(0.18, 1760 * 2.4, "sine", 0.1, attack=0.001, decay=0.03, sustain_level=0.0,
                              release=0.05))
    return mix(*[at(0.16 * k, strike()) for k in range(6)])


EFFECTS = {
    "click": click,
    "coin": coin,
    "big_coin": big_coin,
    "gold_cart": gold_cart,
    "passenger_board": passenger_board,
    "cash": cash,
    "car_horn": car_horn,
    "crash": crash,
    "pedestrian_hit": pedestrian_hit,
    "warning": warning,
    "coin_fly": whoosh,
    "counter_tick": tick,
    "win": win,
    "fail": fail,
    "shield": shield,
    "magnet": magnet,
    "tram_bell": tram_bell,
    "unlock": unlock,
    "pop": pop,
    "door_chime": door_chime,
    "impact": impact,
    "ouch": ouch,
    "doors_open": doors_open,
    "doors_close": doors_close,
    "crossing_bell": crossing_bell,
    "engine_hum_loop": engine_hum,
    "rail_loop": rail_loop,
    "music_loop": music,
}


def write_wav(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = min(1.0, 0.89 / peak)  # headroom, never louder than written
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "Resources", "Audio")
    os.makedirs(out_dir, exist_ok=True)
    total = 0
    for name, make in EFFECTS.items():
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, make())
        size = os.path.getsize(path)
        total += size
        print(f"{name}.wav  {size / 1024:.0f} KiB")
    print(f"total {total / 1024:.0f} KiB")


if __name__ == "__main__":
    main()
