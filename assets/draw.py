#!/usr/bin/python3
"""Draws the program's icon set and its two pictures (Debian's python3-pil).

    /usr/bin/python3 assets/draw.py   # rewrites the .png and .argb files beside this script
"""
import math
import os
import random
import struct

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))


def gradient(size, stops):
    """A vertical gradient through (position 0..1, (r, g, b)) stops."""
    w, h = size
    img = Image.new("RGB", size)
    px = img.load()
    for y in range(h):
        t = y / max(h - 1, 1)
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                f = (t - t0) / (t1 - t0) if t1 > t0 else 0
                c = tuple(round(a + (b - a) * f) for a, b in zip(c0, c1))
                break
        for x in range(w):
            px[x, y] = c
    return img


def branch(draw, x, y, angle, length, width, depth, rnd):
    if depth == 0 or length < 1.5:
        return
    x2 = x + math.cos(angle) * length
    y2 = y - math.sin(angle) * length
    draw.line([(x, y), (x2, y2)], fill=(20, 12, 18), width=max(1, round(width)))
    for turn in (-0.45, 0.4):
        branch(draw, x2, y2, angle + turn + rnd.uniform(-0.2, 0.2),
               length * rnd.uniform(0.62, 0.78), width * 0.65, depth - 1, rnd)


def dusk(scale):
    """Bare trees against an orange horizon under a blue-violet sky."""
    w, h = 130 * scale, 79 * scale
    img = gradient((w, h), [(0, (52, 48, 128)), (0.35, (118, 72, 150)),
                            (0.62, (236, 128, 62)), (0.74, (252, 176, 72)),
                            (1, (120, 60, 30))])
    draw = ImageDraw.Draw(img)
    ground = 60 * scale
    hills = [(0, h)] + [(x, ground - 3 * scale * math.sin(x / (17 * scale)) - 2 * scale)
                        for x in range(0, w + 1, scale)] + [(w, h)]
    draw.polygon(hills, fill=(28, 16, 20))
    rnd = random.Random(7)
    for x, height in ((18, 30), (47, 22), (84, 34), (112, 25)):
        branch(draw, x * scale, ground, math.pi / 2 + rnd.uniform(-0.08, 0.08),
               height * 0.45 * scale, 2.6 * scale, 7, rnd)
    return img


def clouds(scale):
    """White clouds in a deep-blue sky."""
    w, h = 140 * scale, 98 * scale
    img = gradient((w, h), [(0, (12, 36, 128)), (0.6, (34, 82, 186)), (1, (74, 130, 222))])
    layer = Image.new("L", (w, h), 0)
    draw = ImageDraw.Draw(layer)
    rnd = random.Random(3)
    for cx, cy, spread in ((34, 30, 26), (98, 22, 20), (76, 66, 34), (16, 80, 14)):
        for _ in range(14):
            rx = rnd.uniform(5, 12) * scale
            ry = rx * rnd.uniform(0.55, 0.8)
            x = (cx + rnd.uniform(-spread, spread) * 0.6) * scale
            y = (cy + rnd.uniform(-4, 4)) * scale
            draw.ellipse([x - rx, y - ry, x + rx, y + ry], fill=rnd.randint(200, 255))
    layer = layer.filter(ImageFilter.GaussianBlur(2.2 * scale))
    img.paste((255, 255, 255), mask=layer)
    return img


def icon(size):
    """A house on an orange tile with a yuan sign: drawn large, then reduced."""
    big = 512
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([16, 16, big - 16, big - 16], radius=96, fill=(232, 96, 28, 255))
    d.polygon([(256, 70), (450, 240), (400, 240), (400, 440), (112, 440), (112, 240),
               (62, 240)], fill=(255, 246, 228, 255))
    red = (200, 40, 20, 255)
    d.line([(190, 250), (256, 330), (322, 250)], fill=red, width=34)
    d.line([(256, 325), (256, 420)], fill=red, width=34)
    d.line([(196, 335), (316, 335)], fill=red, width=26)
    d.line([(196, 380), (316, 380)], fill=red, width=26)
    return img.resize((size, size), Image.LANCZOS)


def save_raw(img, path):
    """The picture as the program loads it without a decoder: width and
    height as 32-bit little-endian numbers, then premultiplied ARGB32 pixels
    in little-endian byte order (B, G, R, A)."""
    img = img.convert("RGBA")
    out = bytearray(struct.pack("<II", img.width, img.height))
    for r, g, b, a in img.getdata():
        out += bytes((b * a // 255, g * a // 255, r * a // 255, a))
    with open(path, "wb") as f:
        f.write(out)


def main():
    # PNG for the desktop (installed icons, viewing); raw for the program.
    for size in (16, 32, 48, 64, 128, 256):
        icon(size).save(os.path.join(HERE, f"icon-{size}.png"))
    for size in (16, 32, 48, 64):
        save_raw(icon(size), os.path.join(HERE, f"icon-{size}.argb"))
    for name, draw in (("image4", dusk), ("image2", clouds)):
        for scale, suffix in ((1, ""), (2, "@2x")):
            picture = draw(scale)
            picture.save(os.path.join(HERE, f"{name}{suffix}.png"))
            save_raw(picture, os.path.join(HERE, f"{name}{suffix}.argb"))


if __name__ == "__main__":
    main()
