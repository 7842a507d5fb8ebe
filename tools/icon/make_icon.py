#!/usr/bin/env python3
"""Draws the game's 256 x 256 launcher icon (a tram seen from the front) and
writes it as a PNG. Standard library only; shapes are sampled 4 x 4 per pixel
for smooth edges.

    python3 tools/icon/make_icon.py src/app/desktop/data/tramline.png
"""
import struct
import sys
import zlib

SIZE = 256
SS = 4


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


def circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment(x, y, ax, ay, bx, by, w):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= w * w


def colour_at(x, y):
    """The colour of one sample, top-left origin, or None outside the tile."""
    if not rounded_rect(x, y, 4, 4, 252, 252, 44):
        return None
    sky = (0.42 + 0.35 * y / SIZE, 0.68 + 0.2 * y / SIZE, 0.95)
    c = sky
    if y > 200:
        c = (0.36, 0.38, 0.42)  # street
    for rail in (92, 164):
        if segment(x, y, rail, 200, rail + (rail - 128) * 0.6, 252, 4):
            c = (0.78, 0.8, 0.84)
    if segment(x, y, 128, 22, 104, 44, 3) or segment(x, y, 104, 44, 128, 60, 3):
        c = (0.15, 0.16, 0.2)  # pantograph
    if segment(x, y, 96, 22, 160, 22, 3):
        c = (0.15, 0.16, 0.2)
    if rounded_rect(x, y, 52, 58, 204, 214, 30):
        c = (0.92, 0.22, 0.28)  # body
        if rounded_rect(x, y, 60, 66, 196, 86, 8):
            c = (0.12, 0.13, 0.18)  # destination board
            if 76 <= x <= 180 and 73 <= y <= 79:
                c = (1.0, 0.78, 0.25)
        if rounded_rect(x, y, 64, 94, 192, 152, 14):
            c = (0.62, 0.85, 0.98) if y > 94 + (x - 64) * 0.25 else (0.82, 0.94, 1.0)
        if 52 <= x <= 204 and 172 <= y <= 178:
            c = (1.0, 1.0, 1.0)  # livery stripe
        for hx in (82, 174):
            if circle(x, y, hx, 194, 11):
                c = (1.0, 0.93, 0.55)
        if rounded_rect(x, y, 112, 186, 144, 202, 5):
            c = (0.3, 0.1, 0.12)
    return c


def main(path):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            cover = 0
            for sy in range(SS):
                for sx in range(SS):
                    c = colour_at(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    if c is not None:
                        cover += 1
                        for i in range(3):
                            acc[i] += c[i]
            if cover:
                row += bytes(int(255 * acc[i] / cover + 0.5) for i in range(3))
                row.append(int(255 * cover / (SS * SS) + 0.5))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tramline.png")
