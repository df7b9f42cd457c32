#!/usr/bin/env python3
"""Draws the game's interface sprites (RGBA PNG) from simple shapes, anti-aliased by 4 x 4
supersampling. Icons are white on transparent so that an image's colour tints them; a few
(coin stacks, the vignette) carry their own colours. Run from this folder: python3 generate.py
(Coin.png is drawn by hand and left alone.)"""
import math
import struct
import zlib

SS = 4  # samples per pixel along each axis


# --- shapes: functions (x, y) -> inside, in a 0..1 square with y pointing down ----------------

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    inner = r - width
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        dx = max(x0 + radius - x, 0, x - (x1 - radius))
        dy = max(y0 + radius - y, 0, y - (y1 - radius))
        return dx * dx + dy * dy <= radius * radius
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                hit = not hit
        return hit
    return inside


def capsule(xa, ya, xb, yb, r):
    def inside(x, y):
        dx, dy = xb - xa, yb - ya
        t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / (dx * dx + dy * dy)))
        px, py = xa + t * dx - x, ya + t * dy - y
        return px * px + py * py <= r * r
    return inside


def arc(cx, cy, r, width, start_deg, end_deg):
    """A ring between two angles (degrees, 0 = right, clockwise on screen)."""
    band = ring(cx, cy, r, width)

    def inside(x, y):
        if not band(x, y):
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a - start_deg) % 360 <= (end_deg - start_deg) % 360
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def star(cx, cy, r_out, r_in, points=5, rotation=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rotation + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


# --- raster -----------------------------------------------------------------------------------

WHITE = (1.0, 1.0, 1.0, 1.0)


def hexcolor(text, alpha=1.0):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4)) + (alpha,)


def render(size, layers):
    """layers: (shape, colour) painted in order; a colour of None erases."""
    w, h = size
    pixels = []
    for py in range(h):
        row = []
        for px in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / w
                    y = (py + (sy + 0.5) / SS) / h
                    r = g = b = a = 0.0
                    for shape, color in layers:
                        if not shape(x, y):
                            continue
                        if color is None:
                            r = g = b = a = 0.0
                            continue
                        ca = color[3]
                        r = color[0] * ca + r * (1 - ca)
                        g = color[1] * ca + g * (1 - ca)
                        b = color[2] * ca + b * (1 - ca)
                        a = ca + a * (1 - ca)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            if a > 0:
                row.append((acc[0] / n / a, acc[1] / n / a, acc[2] / n / a, a))
            else:
                row.append((0.0, 0.0, 0.0, 0.0))
        pixels.append(row)
    return pixels


def write_png(name, pixels):
    h, w = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw.extend(int(max(0.0, min(1.0, c)) * 255 + 0.5) for c in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(name + ".png", "wb") as f:
        f.write(png)


def icon(name, *layers, size=(128, 128)):
    write_png(name, render(size, list(layers)))


# --- the sprites ------------------------------------------------------------------------------

def draw_icons():
    # Upgrades.
    icon("IconDamage",  # a bullet pointing up
         (rect(0.36, 0.30, 0.64, 0.80, 0.02), WHITE),
         (union(circle(0.5, 0.33, 0.14), polygon([(0.36, 0.33), (0.5, 0.08), (0.64, 0.33)])), WHITE),
         (rect(0.32, 0.80, 0.68, 0.92, 0.03), WHITE),
         (rect(0.36, 0.62, 0.64, 0.67), None))
    icon("IconFireRate",  # a lightning bolt
         (polygon([(0.58, 0.04), (0.22, 0.56), (0.46, 0.56), (0.38, 0.96), (0.78, 0.40), (0.53, 0.40)]), WHITE))
    icon("IconRange",  # a crosshair
         (ring(0.5, 0.5, 0.38, 0.08), WHITE),
         (circle(0.5, 0.5, 0.08), WHITE),
         (rect(0.46, 0.04, 0.54, 0.30, 0.03), WHITE), (rect(0.46, 0.70, 0.54, 0.96, 0.03), WHITE),
         (rect(0.04, 0.46, 0.30, 0.54, 0.03), WHITE), (rect(0.70, 0.46, 0.96, 0.54, 0.03), WHITE))
    icon("IconMuscle",  # a dumbbell
         (rect(0.26, 0.45, 0.74, 0.55, 0.03), WHITE),
         (rect(0.14, 0.24, 0.28, 0.76, 0.05), WHITE), (rect(0.72, 0.24, 0.86, 0.76, 0.05), WHITE),
         (rect(0.04, 0.34, 0.16, 0.66, 0.04), WHITE), (rect(0.84, 0.34, 0.96, 0.66, 0.04), WHITE))
    icon("IconIncome",  # a money bag with a dollar sign cut out
         (minus(union(circle(0.5, 0.62, 0.33), polygon([(0.36, 0.34), (0.5, 0.24), (0.64, 0.34), (0.62, 0.40), (0.38, 0.40)]),
                      polygon([(0.34, 0.10), (0.66, 0.10), (0.58, 0.26), (0.42, 0.26)])),
                union(rect(0.47, 0.44, 0.53, 0.84),
                      arc(0.5, 0.56, 0.11, 0.05, 120, 360), arc(0.5, 0.72, 0.11, 0.05, 300, 180))), WHITE))
    # Settings and navigation.
    teeth = [polygon([(0.5 + 0.46 * math.cos(math.radians(a - 11)), 0.5 + 0.46 * math.sin(math.radians(a - 11))),
                      (0.5 + 0.46 * math.cos(math.radians(a + 11)), 0.5 + 0.46 * math.sin(math.radians(a + 11))),
                      (0.5 + 0.30 * math.cos(math.radians(a + 18)), 0.5 + 0.30 * math.sin(math.radians(a + 18))),
                      (0.5 + 0.30 * math.cos(math.radians(a - 18)), 0.5 + 0.30 * math.sin(math.radians(a - 18)))])
             for a in range(0, 360, 45)]
    icon("IconSettings", (minus(union(circle(0.5, 0.5, 0.34), *teeth), circle(0.5, 0.5, 0.14)), WHITE))
    icon("IconSound",  # a speaker with two waves
         (union(rect(0.10, 0.38, 0.30, 0.62, 0.02), polygon([(0.26, 0.38), (0.50, 0.16), (0.50, 0.84), (0.26, 0.62)])), WHITE),
         (arc(0.50, 0.5, 0.20, 0.07, 300, 60), WHITE), (arc(0.50, 0.5, 0.36, 0.07, 305, 55), WHITE))
    icon("IconVibration",  # a phone between shake marks
         (minus(rect(0.32, 0.10, 0.68, 0.90, 0.07), rect(0.38, 0.20, 0.62, 0.76, 0.02)), WHITE),
         (circle(0.5, 0.83, 0.03), WHITE),
         (capsule(0.18, 0.30, 0.12, 0.40, 0.03), WHITE), (capsule(0.12, 0.40, 0.18, 0.50, 0.03), WHITE),
         (capsule(0.18, 0.50, 0.12, 0.60, 0.03), WHITE), (capsule(0.12, 0.60, 0.18, 0.70, 0.03), WHITE),
         (capsule(0.82, 0.30, 0.88, 0.40, 0.03), WHITE), (capsule(0.88, 0.40, 0.82, 0.50, 0.03), WHITE),
         (capsule(0.82, 0.50, 0.88, 0.60, 0.03), WHITE), (capsule(0.88, 0.60, 0.82, 0.70, 0.03), WHITE))
    icon("IconOff",  # the "switched off" slash laid over an icon
         (capsule(0.16, 0.16, 0.84, 0.84, 0.085), hexcolor("#1B2440")),
         (capsule(0.16, 0.16, 0.84, 0.84, 0.055), hexcolor("#FF4D4D")))
    icon("IconShop",  # a shopping bag
         (minus(rect(0.18, 0.32, 0.82, 0.92, 0.06), union(circle(0.36, 0.46, 0.04), circle(0.64, 0.46, 0.04))), WHITE),
         (arc(0.5, 0.34, 0.16, 0.06, 180, 360), WHITE))
    icon("IconClose", (capsule(0.22, 0.22, 0.78, 0.78, 0.08), WHITE), (capsule(0.78, 0.22, 0.22, 0.78, 0.08), WHITE))
    icon("IconArrowLeft", (polygon([(0.66, 0.14), (0.26, 0.5), (0.66, 0.86), (0.74, 0.76), (0.45, 0.5), (0.74, 0.24)]), WHITE))
    icon("IconArrowRight", (polygon([(0.34, 0.14), (0.74, 0.5), (0.34, 0.86), (0.26, 0.76), (0.55, 0.5), (0.26, 0.24)]), WHITE))
    icon("IconRestart",  # a circular arrow
         (arc(0.5, 0.52, 0.34, 0.11, 320, 250), WHITE),
         (polygon([(0.50, 0.04), (0.72, 0.18), (0.50, 0.32)]), WHITE))
    icon("IconPlay", (polygon([(0.30, 0.16), (0.84, 0.5), (0.30, 0.84)]), WHITE))
    icon("IconCheck", (capsule(0.18, 0.52, 0.42, 0.76, 0.08), WHITE), (capsule(0.42, 0.76, 0.84, 0.28, 0.08), WHITE))
    icon("IconStar", (star(0.5, 0.53, 0.46, 0.2), WHITE))
    icon("IconLock",
         (rect(0.22, 0.44, 0.78, 0.92, 0.08), WHITE), (arc(0.5, 0.44, 0.2, 0.08, 180, 360), WHITE),
         (rect(0.22, 0.40, 0.30, 0.46), WHITE), (rect(0.70, 0.40, 0.78, 0.46), WHITE),
         (union(circle(0.5, 0.63, 0.07), rect(0.47, 0.63, 0.53, 0.78)), None))
    icon("IconHand",  # a pointing finger with a tap ring
         (ring(0.40, 0.20, 0.17, 0.035), WHITE),
         (union(capsule(0.40, 0.20, 0.40, 0.56, 0.075), capsule(0.52, 0.48, 0.52, 0.60, 0.07),
                capsule(0.64, 0.52, 0.64, 0.63, 0.065), capsule(0.75, 0.56, 0.75, 0.66, 0.06),
                rect(0.33, 0.55, 0.81, 0.80, 0.10), rect(0.40, 0.78, 0.76, 0.96, 0.05)), WHITE))
    icon("Stickman",  # the army's figure, for shop items and the splash
         (circle(0.5, 0.17, 0.12), WHITE),
         (capsule(0.5, 0.32, 0.5, 0.62, 0.07), WHITE),
         (capsule(0.5, 0.38, 0.25, 0.52, 0.055), WHITE), (capsule(0.5, 0.38, 0.76, 0.28, 0.055), WHITE),
         (capsule(0.5, 0.62, 0.32, 0.92, 0.06), WHITE), (capsule(0.5, 0.62, 0.68, 0.92, 0.06), WHITE))
    icon("IconGun",  # a blaster, for weapon items
         (union(rect(0.08, 0.34, 0.78, 0.52, 0.04), rect(0.70, 0.38, 0.94, 0.48, 0.02),
                polygon([(0.20, 0.50), (0.40, 0.50), (0.34, 0.86), (0.14, 0.86)]), ring(0.44, 0.56, 0.09, 0.035)), WHITE))
    # The gun's weapons, from the first to the last (the weapon bar's icons).
    icon("IconPistol",
         (union(rect(0.20, 0.34, 0.80, 0.50, 0.04), polygon([(0.26, 0.48), (0.46, 0.48), (0.40, 0.84), (0.20, 0.84)]),
                ring(0.50, 0.56, 0.08, 0.035)), WHITE))
    icon("IconRifle",
         (union(rect(0.04, 0.42, 0.96, 0.52, 0.02), polygon([(0.04, 0.42), (0.22, 0.42), (0.22, 0.64), (0.04, 0.70)]),
                rect(0.40, 0.30, 0.62, 0.38, 0.02), rect(0.47, 0.36, 0.53, 0.43),
                polygon([(0.32, 0.50), (0.44, 0.50), (0.40, 0.76), (0.28, 0.76)]), polygon([(0.54, 0.50), (0.64, 0.50), (0.66, 0.72), (0.58, 0.72)])), WHITE))
    icon("IconShotgun",
         (union(rect(0.22, 0.36, 0.96, 0.44, 0.02), rect(0.22, 0.47, 0.96, 0.55, 0.02), rect(0.42, 0.56, 0.66, 0.64, 0.02),
                polygon([(0.04, 0.40), (0.26, 0.36), (0.30, 0.58), (0.06, 0.72)])), WHITE))
    icon("IconMinigun",
         (union(rect(0.30, 0.30, 0.96, 0.38, 0.02), rect(0.30, 0.42, 0.96, 0.50, 0.02), rect(0.30, 0.54, 0.96, 0.62, 0.02),
                rect(0.12, 0.24, 0.40, 0.68, 0.06), rect(0.86, 0.26, 0.92, 0.66, 0.02),
                polygon([(0.16, 0.66), (0.30, 0.66), (0.26, 0.90), (0.12, 0.90)])), WHITE))
    icon("IconPointer", (polygon([(0.12, 0.10), (0.88, 0.10), (0.5, 0.90)]), WHITE), size=(64, 64))


def draw_coin_stack():
    gold, rim, shine = hexcolor("#FFC83D"), hexcolor("#D99A12"), hexcolor("#FFE58A")
    layers = []
    for i, (x, y) in enumerate([(0.34, 0.72), (0.34, 0.58), (0.34, 0.44), (0.66, 0.72), (0.66, 0.58)]):
        layers += [(rect(x - 0.26, y - 0.09, x + 0.26, y + 0.09, 0.09), rim),
                   (rect(x - 0.26, y - 0.12, x + 0.26, y + 0.04, 0.08), gold),
                   (rect(x - 0.16, y - 0.09, x + 0.16, y - 0.05, 0.02), shine)]
    icon("CoinStack", *layers)


def draw_vignette():
    """Red at the edges, clear in the middle: the hit flash over the whole screen."""
    w, h = 128, 224
    pixels = []
    for py in range(h):
        row = []
        for px in range(w):
            x, y = (px + 0.5) / w * 2 - 1, (py + 0.5) / h * 2 - 1
            d = max(abs(x) ** 3 + abs(y) ** 3, 0) ** (1 / 3)  # a rounded square
            a = max(0.0, min(1.0, (d - 0.55) / 0.45)) ** 1.6
            row.append((0.95, 0.12, 0.12, a))
        pixels.append(row)
    write_png("Vignette", pixels)


def draw_glow():
    """A soft white disc, for the rays behind rewards."""
    w = h = 128
    pixels = []
    for py in range(h):
        row = []
        for px in range(w):
            x, y = (px + 0.5) / w * 2 - 1, (py + 0.5) / h * 2 - 1
            d = math.sqrt(x * x + y * y)
            row.append((1, 1, 1, max(0.0, 1 - d) ** 2))
        pixels.append(row)
    write_png("Glow", pixels)


if __name__ == "__main__":
    draw_icons()
    draw_coin_stack()
    draw_vignette()
    draw_glow()
