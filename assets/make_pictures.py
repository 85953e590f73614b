#!/usr/bin/env python3
"""Draws the program's pictures and writes them as 24-bit BMP files.

    assets/make_pictures.py [folder]      (default: the folder of this script)

ftp.bmp       32 x 32  a folder with an up and a down arrow (the transfer)
dial.bmp      44 x 40  a desk telephone (the dial-up dialog at rest)
dialing1.bmp  44 x 40  a small telephone sending one signal wave ...
dialing4.bmp           ... up to four waves (the dialing animation)

Only the standard library: shapes are filled by sampling each pixel 4 x 4
times, which smooths their edges. The backgrounds are the colours of the
controls the pictures sit on, since a BMP has no transparency.
"""

import math
import os
import struct
import sys

SAMPLES = 4  # per pixel and axis

BUTTON_FACE = (212, 208, 200)
WINDOW_COLOUR = (238, 238, 251)  # the dialog's background colour


class Canvas:
    def __init__(self, width, height, background):
        self.width = width
        self.height = height
        self.pixels = [[background for _ in range(width)] for _ in range(height)]

    def fill(self, inside, colour):
        """Paints colour over the pixels, weighted by how much of each pixel
        the shape `inside(x, y)` covers."""
        step = 1.0 / SAMPLES
        for py in range(self.height):
            for px in range(self.width):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(px + (sx + 0.5) * step, py + (sy + 0.5) * step):
                            hits += 1
                if hits:
                    cover = hits / (SAMPLES * SAMPLES)
                    old = self.pixels[py][px]
                    self.pixels[py][px] = tuple(
                        round(o * (1 - cover) + c * cover) for o, c in zip(old, colour))

    def save_bmp(self, path):
        row_size = (self.width * 3 + 3) & ~3
        image_size = row_size * self.height
        header = struct.pack("<2sIHHI", b"BM", 14 + 40 + image_size, 0, 0, 14 + 40)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0,
                           image_size, 2835, 2835, 0, 0)
        rows = []
        for y in range(self.height - 1, -1, -1):  # bottom row first
            row = bytearray()
            for r, g, b in self.pixels[y]:
                row += bytes((b, g, r))
            row += b"\0" * (row_size - len(row))
            rows.append(bytes(row))
        with open(path, "wb") as f:
            f.write(header + info + b"".join(rows))


# ---- Shapes: each gives a test `inside(x, y)`.

def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def grown(points, by):
    """The polygon moved outwards from its centre by `by` pixels (an outline)."""
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    out = []
    for x, y in points:
        d = math.hypot(x - cx, y - cy) or 1
        out.append((x + (x - cx) / d * by, y + (y - cy) / d * by))
    return out


def arc(cx, cy, radius, width, start_degrees, end_degrees):
    """A band of the given width along a circle, between two angles
    (0 degrees points right, angles grow upwards)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - radius) > width / 2:
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx))
        return start_degrees <= angle <= end_degrees
    return inside


# ---- The pictures.

def arrow_up(cx, top, bottom, half_width):
    return [(cx - half_width, top + half_width + 1), (cx, top), (cx + half_width, top + half_width + 1),
            (cx + 1.5, top + half_width + 1), (cx + 1.5, bottom), (cx - 1.5, bottom),
            (cx - 1.5, top + half_width + 1)]


def arrow_down(cx, top, bottom, half_width):
    return [(x, top + bottom - y) for x, y in arrow_up(cx, top, bottom, half_width)]


def draw_ftp():
    c = Canvas(32, 32, BUTTON_FACE)
    brown = (150, 105, 20)
    # The folder: its back with the tab, then the front, each outlined.
    c.fill(rounded_rect(1.5, 5.5, 13, 11, 1.5), brown)
    c.fill(rounded_rect(2.5, 6.5, 12, 11, 1), (232, 180, 60))
    c.fill(rounded_rect(1.5, 8.5, 23.5, 28.5, 1.5), brown)
    c.fill(rounded_rect(2.5, 9.5, 22.5, 27.5, 1), (232, 180, 60))
    c.fill(polygon([(2.5, 14), (22.5, 14), (22.5, 27.5), (2.5, 27.5)]), (250, 212, 92))
    c.fill(rect(2.5, 13, 22.5, 14), (255, 236, 160))
    # Up (green) and down (blue) arrows in front of the folder's right side.
    up = arrow_up(20, 2, 20, 4.5)
    down = arrow_down(27, 11, 30, 4.5)
    c.fill(polygon(grown(up, 1.1)), (20, 90, 30))
    c.fill(polygon(up), (60, 170, 70))
    c.fill(polygon(grown(down, 1.1)), (20, 40, 120))
    c.fill(polygon(down), (60, 120, 220))
    return c


def draw_telephone(c, left, top, scale):
    """A desk telephone whose top-left corner is at (left, top); at scale
    1 it is 36 x 30 pixels."""
    def at(x, y):
        return left + x * scale, top + y * scale

    def box(x0, y0, x1, y1, r):
        (a, b), (p, q) = at(x0, y0), at(x1, y1)
        return rounded_rect(a, b, p, q, r * scale)

    dark = (30, 40, 70)
    body = (60, 86, 140)
    light = (110, 140, 200)
    base = [at(4, 14), at(32, 14), at(36, 30), at(0, 30)]
    c.fill(polygon(grown(base, 1.0 * scale)), dark)
    c.fill(polygon(base), body)
    c.fill(polygon([at(5, 15), at(31, 15), at(32, 18), at(4, 18)]), light)
    # The handset resting on top: two ends joined by a bar.
    c.fill(box(0, 4, 36, 10, 3), dark)
    c.fill(box(1, 5, 35, 9, 2), body)
    c.fill(box(0, 6, 9, 14, 2.5), dark)
    c.fill(box(1, 7, 8, 13, 2), body)
    c.fill(box(27, 6, 36, 14, 2.5), dark)
    c.fill(box(28, 7, 35, 13, 2), body)
    c.fill(box(3, 5.5, 33, 6.8, 0.6), light)
    # The keys: three rows of three.
    for row in range(3):
        for col in range(3):
            x0, y0 = 12 + col * 4.4, 19.5 + row * 3.4
            c.fill(box(x0, y0, x0 + 3, y0 + 2.4, 0.6), (235, 238, 245))


def draw_dial():
    c = Canvas(44, 40, WINDOW_COLOUR)
    draw_telephone(c, 4, 6, 1.0)
    return c


def draw_dialing(waves):
    c = Canvas(44, 40, WINDOW_COLOUR)
    draw_telephone(c, 2, 18, 0.6)
    # Waves leave the handset towards the upper right, one more per frame.
    colours = [(40, 150, 60), (40, 165, 70), (40, 180, 80), (30, 200, 90)]
    for n in range(waves):
        c.fill(arc(17, 21, 5 + 5 * n, 2.6, 8, 82), colours[n])
    # The far end lights up when the last wave arrives.
    if waves == 4:
        c.fill(circle(37, 4.5, 3.2), (20, 110, 40))
        c.fill(circle(37, 4.5, 2.2), (120, 230, 130))
    return c


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    pictures = {"ftp.bmp": draw_ftp(), "dial.bmp": draw_dial()}
    for n in range(1, 5):
        pictures["dialing%d.bmp" % n] = draw_dialing(n)
    for name, canvas in pictures.items():
        canvas.save_bmp(os.path.join(folder, name))
        print("wrote", os.path.join(folder, name))


if __name__ == "__main__":
    main()
