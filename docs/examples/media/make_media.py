#!/usr/bin/env python3
"""Draws a sprite and synthesises a sound for a game, with nothing but Python's own library.

    python3 make_media.py GAME      writes GAME/art_main/coin.png and GAME/sound_coin/coin.wav
"""
import math
import struct
import sys
import wave
import zlib
from pathlib import Path


def write_png(path, width, height, pixel):
    """pixel(x, y) gives (r, g, b, a), each 0 to 255; rows top first, as bundletool reads them."""
    rows = b""
    for y in range(height):
        rows += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8 bits, RGBA
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def coin(x, y):
    """A gold disc with a darker rim, soft at its edge."""
    d = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
    alpha = max(0.0, min(1.0, 30 - d))
    gold = (150, 110, 20) if d > 25 else (255, 205, 60)
    return (*gold, int(alpha * 255))


def write_wav(path, seconds, sample):
    """sample(t) gives -1 to 1 at t seconds: 16-bit mono at 44.1 kHz."""
    rate = 44100
    frames = b"".join(struct.pack("<h", int(32767 * sample(i / rate))) for i in range(int(seconds * rate)))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames)


def ding(t):
    """Two bells a fifth apart, dying away."""
    return 0.4 * math.exp(-t * 6) * (math.sin(2 * math.pi * 880 * t) + 0.5 * math.sin(2 * math.pi * 1320 * t))


game = Path(sys.argv[1])
(game / "art_main").mkdir(parents=True, exist_ok=True)
(game / "sound_coin").mkdir(parents=True, exist_ok=True)
write_png(game / "art_main" / "coin.png", 64, 64, coin)
write_wav(game / "sound_coin" / "coin.wav", 0.6, ding)
