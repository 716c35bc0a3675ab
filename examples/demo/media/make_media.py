#!/usr/bin/env python3
"""Draws the demo's pictures and synthesises its sounds into a content tree, with nothing but the
standard library: every sprite is a small RGBA PNG drawn from shapes, every sound a 16-bit PCM WAV.

    make_media.py TREE

writes TREE/atlas_demo/*.png, TREE/sound_click/click.wav and TREE/bgm_main/bgm_main.wav. The same
run always writes the same bytes, so a rebuild leaves the bundles' digests as they were.
"""
import math
import os
import struct
import sys
import wave
import zlib
from array import array

# ---- pictures ----


def png_bytes(width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0 to 255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def draw(width, height, shade, samples=2):
    """A picture whose pixel colour is shade(u, v), u and v from 0 to 1 (v down), averaged over
    samples x samples points per pixel so that edges come out smooth. shade returns (r, g, b, a)
    with r, g, b from 0 to 255 and a from 0 to 1, or None for transparent."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) / width
                    v = (y + (sy + 0.5) / samples) / height
                    c = shade(u, v)
                    if c is None:
                        continue
                    a = c[3]
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(alpha * 255)),))
        rows.append(row)
    return png_bytes(width, height, rows)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def rounded_box(u, v, radius, inset=0.0, aspect=1.0):
    """Signed distance (in units of the picture's height) from the edge of a rounded rectangle
    filling a picture `aspect` times as wide as it is high."""
    qx = abs(u - 0.5) * aspect - (0.5 * aspect - inset - radius)
    qy = abs(v - 0.5) - (0.5 - inset - radius)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def star_distance(u, v, points=5, outer=0.46, inner=0.2):
    """Negative inside a star centred in the picture, one point up."""
    x, y = u - 0.5, 0.5 - v
    angle = math.atan2(x, y)
    r = math.hypot(x, y)
    sector = 2 * math.pi / points
    a = (angle % sector) / sector  # 0 at a point, 0.5 between two
    t = abs(a - 0.5) * 2  # 1 at a point, 0 between
    edge = inner + (outer - inner) * t
    return r - edge


def button(top, bottom, rim, aspect=160 / 56):
    def shade(u, v):
        if rounded_box(u, v, 0.4, aspect=aspect) > 0:
            return None
        if rounded_box(u, v, 0.34, inset=0.07, aspect=aspect) > 0:
            return rim + (1.0,)
        shine = 0.25 if v < 0.45 else 0.0
        return mix(mix(top, bottom, v), (255, 255, 255), shine) + (1.0,)
    return shade


def slot(u, v):
    if rounded_box(u, v, 0.16) > 0:
        return None
    ring = rounded_box(u, v, 0.14, inset=0.05)
    if ring > 0:
        # a dashed rim: light and dark pieces around the edge
        dash = int((math.atan2(v - 0.5, u - 0.5) + math.pi) / (2 * math.pi) * 24) % 2
        return (200, 210, 235, 1.0) if dash == 0 else (70, 80, 110, 1.0)
    return (34, 40, 62, 1.0)


def sun(u, v):
    x, y = u - 0.5, v - 0.5
    r = math.hypot(x, y)
    if r < 0.3:
        return mix((255, 226, 90), (245, 180, 20), r / 0.3) + (1.0,)
    ray = (math.cos(math.atan2(y, x) * 8) + 1) / 2
    if r < 0.34 + 0.14 * ray and ray > 0.55:
        return (250, 170, 30, 1.0)
    return None


def moon(u, v):
    x, y = u - 0.5, v - 0.5
    r = math.hypot(x, y)
    if r >= 0.44:
        return None
    for cx, cy, cr in ((0.18, -0.16, 0.08), (-0.2, 0.14, 0.06), (0.12, 0.22, 0.05)):
        if math.hypot(x - cx, y - cy) < cr:
            return (140, 160, 215, 1.0)
    return mix((215, 228, 255), (170, 190, 240), r / 0.44) + (1.0,)


def star_of(inner_colour, outer_colour):
    def shade(u, v):
        d = star_distance(u, v)
        if d > 0:
            return None
        return mix(inner_colour, outer_colour, min(1.0, -d / 0.18)) + (1.0,)
    return shade


def gift(u, v):
    if rounded_box(u, v, 0.08, inset=0.06) > 0:
        return None
    if abs(u - 0.5) < 0.09 or abs(v - 0.42) < 0.08:
        return (255, 214, 70, 1.0)  # the ribbon
    return mix((235, 70, 170), (180, 40, 130), v) + (1.0,)


def check(u, v):
    if rounded_box(u, v, 0.2, inset=0.04) > 0:
        return None
    return (70, 220, 110, 1.0)


def sword(u, v):
    x, y = u - 0.5, v - 0.5
    along = (x - y) / math.sqrt(2)  # from the hilt (lower left) to the tip (upper right)
    across = (x + y) / math.sqrt(2)
    if -0.2 < along < 0.42 and abs(across) < 0.05 * (1 - max(0, along - 0.3) / 0.12):
        return (210, 220, 235, 1.0)
    if -0.24 < along < -0.18 and abs(across) < 0.17:
        return (190, 150, 60, 1.0)
    if -0.42 < along <= -0.24 and abs(across) < 0.04:
        return (120, 70, 40, 1.0)
    return None


def shield(u, v):
    x, y = u - 0.5, v - 0.5
    top = -0.4
    if y < top or y > 0.44:
        return None
    half = 0.38 if y < 0.05 else 0.38 * math.sqrt(max(0, 1 - ((y - 0.05) / 0.39) ** 2))
    if abs(x) > half:
        return None
    if abs(x) > half - 0.05 or y < top + 0.05:
        return (200, 200, 210, 1.0)
    return (170, 110, 60, 1.0)


def potion(u, v):
    x, y = u - 0.5, v - 0.5
    if math.hypot(x, y - 0.12) < 0.3:
        return (220, 40, 50, 1.0) if y > 0.02 else (235, 230, 240, 0.7)
    if abs(x) < 0.08 and -0.38 < y < -0.12:
        return (235, 230, 240, 0.8)
    if abs(x) < 0.11 and -0.44 < y <= -0.38:
        return (140, 90, 50, 1.0)
    return None


def background(u, v):
    glow = max(0.0, 1 - math.hypot(u - 0.5, v - 0.35) * 1.6)
    return mix(mix((26, 38, 78), (12, 16, 36), v), (60, 90, 150), glow * 0.5) + (1.0,)


def sky(u, v):
    # Only v changes: copies side by side, or one stretched across, show no seam.
    return mix((12, 18, 48), (70, 110, 170), v) + (1.0,)


def hills(u, v):
    # A ridge periodic in u: tiled along x the copies meet without a seam.
    ridge = 0.45 + 0.18 * math.sin(2 * math.pi * u) + 0.08 * math.sin(6 * math.pi * u + 1.3)
    if v < ridge:
        return None
    return mix((40, 110, 60), (18, 60, 32), (v - ridge) / (1 - ridge)) + (1.0,)


def cloud(u, v):
    puffs = ((0.35, 0.55, 0.6), (0.6, 0.45, 0.7), (0.8, 0.6, 0.45))
    d = min(math.hypot((u - cx) * 2.0, (v - cy) * 4.0) / r for cx, cy, r in puffs)
    if d >= 1:
        return None
    return (240, 244, 255, 0.8 * (1 - d * d))


def kite_with_tail(swing):
    # The tail sways by `swing` (a fraction of the width) at its end: the frames of the kite's
    # flipbook.
    def shade(u, v):
        if abs(u - 0.5) + abs(v - 0.4) * 1.4 < 0.38:
            return mix((250, 90, 70), (250, 200, 80), v) + (1.0,)
        if v > 0.6 and abs(u - 0.5 - swing * (v - 0.6) / 0.4) < 0.03:
            return (250, 240, 220, 1.0)
        return None
    return shade


kite = kite_with_tail(0)


SPRITES = {
    # name: (width, height, shade)
    "background": (64, 36, background),
    "sky": (16, 64, sky),
    "hills": (128, 64, hills),
    "cloud": (96, 48, cloud),
    "kite": (48, 48, kite),
    "kite_0": (48, 48, kite_with_tail(-0.2)),
    "kite_1": (48, 48, kite_with_tail(-0.07)),
    "kite_2": (48, 48, kite_with_tail(0.07)),
    "kite_3": (48, 48, kite_with_tail(0.2)),
    "button_blue": (160, 56, button((90, 150, 250), (40, 90, 200), (20, 40, 110))),
    "button_green": (160, 56, button((90, 210, 120), (30, 150, 70), (15, 80, 40))),
    "button_red": (160, 56, button((240, 110, 100), (190, 50, 50), (100, 25, 25))),
    "button_grey": (160, 56, button((140, 150, 175), (90, 100, 125), (45, 50, 70))),
    "slot": (64, 64, slot),
    "piece_sun": (64, 64, sun),
    "piece_moon": (64, 64, moon),
    "piece_star": (64, 64, star_of((255, 200, 80), (240, 120, 20))),
    "star": (32, 32, star_of((255, 240, 150), (250, 190, 40))),
    "reward": (48, 48, gift),
    "check": (24, 24, check),
    # the shop's icons, named as the server names them
    "sword": (32, 32, sword),
    "shield": (32, 32, shield),
    "potion": (32, 32, potion),
}

# ---- sounds ----

RATE = 48000


def write_wav(path, samples, rate=RATE):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        pcm = array("h", (max(-32767, min(32767, int(round(s * 32767)))) for s in samples))
        if sys.byteorder != "little":
            pcm.byteswap()
        out.writeframes(pcm.tobytes())


def click():
    """A short, loud tick: a falling tone over a burst of noise, 60 ms, peaks near 0.9."""
    n = int(RATE * 0.06)
    state = 12345
    out = []
    for i in range(n):
        t = i / RATE
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        noise = state / 0x3FFFFFFF - 1
        envelope = math.exp(-t * 70)
        tone = math.sin(2 * math.pi * (1800 - 9000 * t) * t)
        out.append(0.9 * envelope * (0.7 * tone + 0.3 * noise))
    return out


def music():
    """Four bars of a soft arpeggio, 4 s, that loops without a seam (every note fades to zero
    before the next); peaks near 0.3, so that a click stands out over it."""
    notes = [60, 64, 67, 72, 67, 64, 57, 60, 64, 69, 64, 60, 53, 57, 60, 65, 60, 57, 55, 59, 62, 67, 62, 59]
    beat = 4.0 / len(notes)
    out = []
    for k, note in enumerate(notes):
        freq = 440 * 2 ** ((note - 69) / 12)
        bass = 440 * 2 ** ((notes[(k // 6) * 6] - 12 - 69) / 12)
        for i in range(int(RATE * beat)):
            t = i / RATE
            envelope = min(1, t / 0.01) * math.exp(-t * 6) * (1 - t / beat)
            tone = math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t)
            low = 0.5 * math.sin(2 * math.pi * bass * (k % 6 * beat + t))
            out.append(0.3 * (0.6 * envelope * tone + 0.25 * low * (1 - t / beat) * min(1, t / 0.01)))
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_media.py TREE")
    tree = sys.argv[1]
    atlas = os.path.join(tree, "atlas_demo")
    os.makedirs(atlas, exist_ok=True)
    for name, (w, h, shade) in SPRITES.items():
        with open(os.path.join(atlas, name + ".png"), "wb") as f:
            f.write(draw(w, h, shade))
    for folder, name, samples in (("sound_click", "click", click()), ("bgm_main", "bgm_main", music())):
        os.makedirs(os.path.join(tree, folder), exist_ok=True)
        write_wav(os.path.join(tree, folder, name + ".wav"), samples)


if __name__ == "__main__":
    main()
