#!/usr/bin/env python3
"""Draws the program's icons and bitmaps and writes them as .ico and .bmp.

Standard library only. Run it from anywhere with python3; it writes into its
own folder. The build uses the committed output and does not run this.

Shapes are polygons filled with exact horizontal coverage and 4 sub-rows per
pixel, composited source-over. Icons are 32-bit BGRA with an AND mask, so
alpha-aware systems blend the edges and older ones still get a clean mask.
"""

import math
import os
import struct

OUT = os.path.dirname(os.path.abspath(__file__))
SUBROWS = 4


# ---------------------------------------------------------------- raster

class Canvas:
    def __init__(self, w, h=None, bg=None):
        self.w = w
        self.h = h if h is not None else w
        # premultiplied RGBA floats, 0..1
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.w * self.h)]
        if bg is not None:
            self.rect(0, 0, self.w, self.h, bg)

    # coverage of a set of closed paths, nonzero winding
    def coverage(self, paths):
        cov = {}
        edges = []
        for path in paths:
            n = len(path)
            for i in range(n):
                x0, y0 = path[i]
                x1, y1 = path[(i + 1) % n]
                if y0 == y1:
                    continue
                wdir = 1 if y1 > y0 else -1
                edges.append((x0, y0, x1, y1, wdir))
        if not edges:
            return cov
        ymin = max(0, int(math.floor(min(min(e[1], e[3]) for e in edges))))
        ymax = min(self.h, int(math.ceil(max(max(e[1], e[3]) for e in edges))))
        for py in range(ymin, ymax):
            for sub in range(SUBROWS):
                sy = py + (sub + 0.5) / SUBROWS
                xs = []
                for x0, y0, x1, y1, wdir in edges:
                    lo, hi = (y0, y1) if y0 < y1 else (y1, y0)
                    if lo <= sy < hi:
                        t = (sy - y0) / (y1 - y0)
                        xs.append((x0 + t * (x1 - x0), wdir))
                xs.sort()
                wind = 0
                start = None
                for x, wdir in xs:
                    before = wind
                    wind += wdir
                    if before == 0 and wind != 0:
                        start = x
                    elif before != 0 and wind == 0 and start is not None:
                        self._span(cov, py, start, x)
                        start = None
        return cov

    def _span(self, cov, py, xa, xb):
        xa = max(0.0, xa)
        xb = min(float(self.w), xb)
        if xb <= xa:
            return
        ia = int(math.floor(xa))
        ib = int(math.floor(xb))
        w = 1.0 / SUBROWS
        if ia == ib:
            k = py * self.w + ia
            cov[k] = cov.get(k, 0.0) + (xb - xa) * w
            return
        k = py * self.w + ia
        cov[k] = cov.get(k, 0.0) + (ia + 1 - xa) * w
        for ix in range(ia + 1, ib):
            k = py * self.w + ix
            cov[k] = cov.get(k, 0.0) + w
        if ib < self.w:
            k = py * self.w + ib
            cov[k] = cov.get(k, 0.0) + (xb - ib) * w

    def fill(self, paths, paint, alpha=1.0, clip=None):
        """paint: (r, g, b) / (r, g, b, a) in 0..255 or a function (x, y) -> colour.
        clip: paths that limit the fill to their inside."""
        cov = self.coverage(paths)
        limit = self.coverage(clip) if clip is not None else None
        for k, c in cov.items():
            c = min(1.0, c) * alpha
            if limit is not None:
                c = min(c, limit.get(k, 0.0))
            if c <= 0.0:
                continue
            x = k % self.w
            y = k // self.w
            col = paint(x + 0.5, y + 0.5) if callable(paint) else paint
            a = (col[3] / 255.0 if len(col) > 3 else 1.0) * c
            d = self.px[k]
            inv = 1.0 - a
            d[0] = col[0] / 255.0 * a + d[0] * inv
            d[1] = col[1] / 255.0 * a + d[1] * inv
            d[2] = col[2] / 255.0 * a + d[2] * inv
            d[3] = a + d[3] * inv

    def erase(self, paths):
        """Cuts a hole: the pixels become as transparent as they are covered."""
        for k, c in self.coverage(paths).items():
            f = 1.0 - min(1.0, c)
            self.px[k] = [v * f for v in self.px[k]]

    # conveniences
    def rect(self, x, y, w, h, paint, alpha=1.0):
        self.fill([rect_path(x, y, w, h)], paint, alpha)

    def poly(self, pts, paint, alpha=1.0):
        self.fill([pts], paint, alpha)

    def stroke(self, pts, width, paint, closed=False, alpha=1.0):
        self.fill(stroke_paths(pts, width, closed), paint, alpha)

    def rgba(self, x, y):
        d = self.px[y * self.w + x]
        a = d[3]
        if a <= 0.0:
            return (0, 0, 0, 0)
        return (clamp(d[0] / a * 255), clamp(d[1] / a * 255), clamp(d[2] / a * 255), clamp(a * 255))

    def rgb_on_white(self, x, y):
        d = self.px[y * self.w + x]
        a = d[3]
        return tuple(clamp((d[i] + (1.0 - a)) * 255) for i in range(3))


def clamp(v):
    return max(0, min(255, int(round(v))))


# ---------------------------------------------------------------- paths

def oriented(path):
    """Counter-clockwise in screen terms (positive area), so unions add up."""
    area = 0.0
    for i in range(len(path)):
        x0, y0 = path[i]
        x1, y1 = path[(i + 1) % len(path)]
        area += x0 * y1 - x1 * y0
    return path if area >= 0 else list(reversed(path))


def hole(path):
    return list(reversed(oriented(path)))


def rect_path(x, y, w, h):
    return oriented([(x, y), (x + w, y), (x + w, y + h), (x, y + h)])


def ellipse_path(cx, cy, rx, ry=None, steps=None):
    ry = rx if ry is None else ry
    steps = steps or max(24, int(max(rx, ry) * 6))
    return oriented([(cx + rx * math.cos(2 * math.pi * i / steps),
                      cy + ry * math.sin(2 * math.pi * i / steps)) for i in range(steps)])


def circle(cx, cy, r):
    return ellipse_path(cx, cy, r)


def ring(cx, cy, r_out, r_in):
    return [circle(cx, cy, r_out), hole(circle(cx, cy, r_in))]


def round_rect_path(x, y, w, h, r):
    if r <= 0:
        return rect_path(x, y, w, h)
    pts = []
    steps = max(3, int(r * 3))
    for cx, cy, a0 in ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0),
                       (x + r, y + h - r, 90), (x + r, y + r, 180)):
        for i in range(steps + 1):
            a = math.radians(a0 + 90.0 * i / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return oriented(pts)


def arc_points(cx, cy, r, a0, a1, steps=None):
    """Angles in degrees, screen orientation (y down, so positive is clockwise)."""
    steps = steps or max(8, int(abs(a1 - a0) / 6))
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def stroke_paths(pts, width, closed=False):
    """Segments as quads plus round joins, all oriented alike: a union."""
    hw = width / 2.0
    paths = []
    n = len(pts)
    segs = n if closed else n - 1
    for i in range(segs):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy)
        if ln == 0:
            continue
        nx, ny = -dy / ln * hw, dx / ln * hw
        paths.append(oriented([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny),
                               (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]))
    joins = pts if closed else pts[1:-1]
    for x, y in joins:
        paths.append(ellipse_path(x, y, hw, hw, 12))
    return paths


def transform(pts, s, dx=0.0, dy=0.0):
    return [(x * s + dx, y * s + dy) for x, y in pts]


def arrow_path(x0, y0, x1, y1, shaft, head_w, head_len):
    """Straight arrow from (x0, y0) to its tip at (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    ln = math.hypot(dx, dy)
    ux, uy = dx / ln, dy / ln
    nx, ny = -uy, ux
    bx, by = x1 - ux * head_len, y1 - uy * head_len
    hs, hh = shaft / 2.0, head_w / 2.0
    return oriented([(x0 + nx * hs, y0 + ny * hs), (bx + nx * hs, by + ny * hs),
                     (bx + nx * hh, by + ny * hh), (x1, y1),
                     (bx - nx * hh, by - ny * hh), (bx - nx * hs, by - ny * hs),
                     (x0 - nx * hs, y0 - ny * hs)])


def curved_arrow_path(cx, cy, r, a0, a1, thick, head_w, head_len):
    """A band along an arc from angle a0 to a1 with an arrow head at a1."""
    sign = 1 if a1 > a0 else -1
    head_deg = math.degrees(head_len / r)
    a_body = a1 - sign * head_deg
    outer = arc_points(cx, cy, r + thick / 2.0, a0, a_body)
    inner = arc_points(cx, cy, r - thick / 2.0, a_body, a0)
    ab = math.radians(a_body)
    ux, uy = math.cos(ab), math.sin(ab)
    tip_a = math.radians(a1)
    tip = (cx + r * math.cos(tip_a), cy + r * math.sin(tip_a))
    head = [(cx + (r + head_w / 2.0) * ux, cy + (r + head_w / 2.0) * uy), tip,
            (cx + (r - head_w / 2.0) * ux, cy + (r - head_w / 2.0) * uy)]
    return oriented(outer + head + inner)


# ---------------------------------------------------------------- paints

def lerp(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(len(c0)))


def linear(p0, p1, c0, c1):
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    ln2 = dx * dx + dy * dy or 1.0

    def paint(x, y):
        return lerp(c0, c1, ((x - p0[0]) * dx + (y - p0[1]) * dy) / ln2)
    return paint


def radial(cx, cy, r, c0, c1):
    def paint(x, y):
        return lerp(c0, c1, math.hypot(x - cx, y - cy) / r)
    return paint


# ---------------------------------------------------------------- colours

OUTLINE = (40, 48, 64)
WHITE = (255, 255, 255)
WIN_BLUE_A = (70, 130, 230)
WIN_BLUE_B = (20, 60, 170)
GREEN_A = (120, 210, 70)
GREEN_B = (30, 130, 20)
GREEN_DARK = (20, 80, 15)
BOX_A = (232, 196, 128)
BOX_B = (196, 146, 72)
BOX_DARK = (120, 80, 30)
RED_A = (245, 90, 70)
RED_B = (190, 20, 10)


# ---------------------------------------------------------------- motifs
# Each draws into a canvas of size s; unit u = s / 16 keeps the 16-pixel
# grid, so edges fall on whole pixels at every size.

def line_w(s):
    return 1.0 if s <= 32 else 1.5


def draw_window(c, s, x, y, w, h):
    """An application window: blue title bar, white client, dark frame."""
    lw = line_w(s)
    c.rect(x, y, w, h, OUTLINE)
    bar = max(3.0, round(h * 0.22))
    c.rect(x + lw, y + lw, w - 2 * lw, bar - lw, linear((x, y), (x + w, y), WIN_BLUE_A, WIN_BLUE_B))
    c.rect(x + lw, y + bar, w - 2 * lw, h - bar - lw, linear((x, y + bar), (x, y + h), WHITE, (222, 230, 240)))
    if s >= 32:
        # caption buttons and a couple of text lines in the client
        bs = bar - 2 * lw - 1
        bx = x + w - lw - 1 - bs
        c.rect(bx, y + lw + 1, bs, bs - 0.5, (230, 80, 60))
        u = s / 16.0
        for i in range(3 if s >= 48 else 2):
            ly = y + bar + u * (1.2 + i * 1.5)
            c.rect(x + lw + u, ly, (w - 2 * lw - 2 * u) * (0.8 - 0.2 * (i % 2)), max(1.0, u * 0.5), (160, 176, 200))


def draw_box(c, s, x, y, w, h, open_top=True):
    """A cardboard box seen slightly from above."""
    lw = line_w(s)
    top = h * 0.32
    # body
    front = [(x, y + top), (x + w * 0.62, y + top + h * 0.12), (x + w * 0.62, y + h), (x, y + h - h * 0.12)]
    side = [(x + w * 0.62, y + top + h * 0.12), (x + w, y + top - h * 0.02), (x + w, y + h - h * 0.18),
            (x + w * 0.62, y + h)]
    lid = [(x, y + top), (x + w * 0.40, y + top - h * 0.16), (x + w, y + top - h * 0.02),
           (x + w * 0.62, y + top + h * 0.12)]
    c.poly(front, linear((x, y + top), (x, y + h), BOX_A, BOX_B))
    c.poly(side, linear((x + w * 0.6, y), (x + w, y), BOX_B, BOX_DARK))
    c.poly(lid, (150, 100, 40) if open_top else (244, 214, 150))
    if open_top:
        flap_l = [(x, y + top), (x - w * 0.05, y + top - h * 0.20), (x + w * 0.30, y + top - h * 0.34),
                  (x + w * 0.40, y + top - h * 0.16)]
        flap_r = [(x + w * 0.62, y + top + h * 0.12), (x + w * 0.80, y + top - h * 0.06), (x + w * 1.02, y + top - h * 0.16),
                  (x + w, y + top - h * 0.02)]
        c.poly(flap_l, (244, 214, 150))
        c.poly(flap_r, (214, 170, 100))
        c.stroke(flap_l, lw, BOX_DARK, closed=True)
        c.stroke(flap_r, lw, BOX_DARK, closed=True)
    c.stroke(front, lw, BOX_DARK, closed=True)
    c.stroke(side, lw, BOX_DARK, closed=True)
    if not open_top:
        c.stroke(lid, lw, BOX_DARK, closed=True)
        # packing tape across the lid and down the front
        tw = max(1.0, w * 0.08)
        c.poly([(x + w * 0.22, y + top - h * 0.08), (x + w * 0.22 + tw, y + top - h * 0.10),
                (x + w * 0.81 + tw, y + top + h * 0.05), (x + w * 0.81, y + top + h * 0.07)], (250, 236, 200))
    else:
        c.stroke(lid, lw, BOX_DARK, closed=True)


def draw_cd(c, s, cx, cy, r):
    lw = line_w(s)
    c.fill([circle(cx, cy, r)], (110, 120, 140))
    c.fill([circle(cx, cy, r - lw)], radial(cx - r * 0.3, cy - r * 0.3, r * 1.6, (250, 252, 255), (170, 185, 210)))
    # rainbow sheen: two soft wedges
    for a0, col in ((200, (120, 200, 255, 150)), (20, (255, 200, 120, 150))):
        wedge = [(cx, cy)] + arc_points(cx, cy, r - lw, a0, a0 + 50)
        c.poly(wedge, col)
    c.fill(ring(cx, cy, r * 0.34, r * 0.16), (200, 205, 215))
    c.fill(ring(cx, cy, r * 0.34, r * 0.28), (120, 128, 145))
    c.erase([circle(cx, cy, r * 0.16)])


def draw_green_arrow(c, s, x0, y0, x1, y1, shaft, head_w, head_len):
    lw = line_w(s)
    p = arrow_path(x0, y0, x1, y1, shaft, head_w, head_len)
    c.poly(p, linear((x0, y0), (x1, y1), GREEN_A, GREEN_B))
    c.stroke(p, lw, GREEN_DARK, closed=True)


def draw_cross(c, s, cx, cy, r):
    """A red X on a round red badge."""
    lw = line_w(s)
    c.fill([circle(cx, cy, r)], (120, 0, 0))
    c.fill([circle(cx, cy, r - lw)], radial(cx - r * 0.3, cy - r * 0.3, r * 1.5, RED_A, RED_B))
    k = r * 0.45
    bar = max(1.5, r * 0.32)
    c.stroke([(cx - k, cy - k), (cx + k, cy + k)], bar, WHITE)
    c.stroke([(cx - k, cy + k), (cx + k, cy - k)], bar, WHITE)


def draw_shield_tick(c, s, x, y, w, h):
    lw = line_w(s)
    p = [(x + w / 2, y), (x + w, y + h * 0.16), (x + w, y + h * 0.50), (x + w * 0.80, y + h * 0.80),
         (x + w / 2, y + h), (x + w * 0.20, y + h * 0.80), (x, y + h * 0.50), (x, y + h * 0.16)]
    c.poly(p, linear((x, y), (x + w, y + h), (90, 150, 240), (20, 60, 160)))
    c.stroke(p, lw, (10, 30, 90), closed=True)
    # the tick in green with a white edge so it reads on the blue
    t = [(x + w * 0.22, y + h * 0.50), (x + w * 0.44, y + h * 0.72), (x + w * 0.80, y + h * 0.26)]
    c.stroke(t, max(2.5, w * 0.26), WHITE)
    c.stroke(t, max(1.5, w * 0.15), (40, 180, 40))


def draw_folder(c, s, x, y, w, h):
    lw = line_w(s)
    tab = [(x, y + h * 0.12), (x + w * 0.36, y + h * 0.12), (x + w * 0.46, y + h * 0.26), (x + w, y + h * 0.26),
           (x + w, y + h), (x, y + h)]
    c.poly(tab, (200, 150, 30))
    c.stroke(tab, lw, (120, 80, 0), closed=True)
    front = [(x, y + h * 0.40), (x + w, y + h * 0.40), (x + w, y + h), (x, y + h)]
    c.poly(front, linear((x, y + h * 0.4), (x, y + h), (255, 222, 110), (236, 178, 40)))
    c.stroke(front, lw, (120, 80, 0), closed=True)


def draw_gear(c, s, cx, cy, r, teeth, fill_a, fill_b, edge):
    lw = line_w(s)
    pts = []
    n = teeth * 4
    for i in range(n):
        a = 2 * math.pi * (i + 0.5) / n
        rr = r if (i % 4) in (0, 1) else r * 0.74
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    body = [oriented(pts), hole(circle(cx, cy, r * 0.30))]
    c.fill(body, radial(cx - r * 0.3, cy - r * 0.3, r * 1.6, fill_a, fill_b))
    c.stroke(pts, lw, edge, closed=True)
    c.stroke(circle(cx, cy, r * 0.30), lw, edge, closed=True)


# ---------------------------------------------------------------- icons

def icon_app(s):
    """Box, CD and green arrow: adding and removing programs."""
    c = Canvas(s)
    u = s / 16.0
    if s <= 16:
        # fewer, bolder parts at the smallest size
        draw_cd(c, s, 6.4, 4.6, 4.4)
        draw_box(c, s, 0.5, 6.8, 10.6, 8.6)
        draw_green_arrow(c, s, 12.5, 0.2, 12.5, 10.8, 3.0, 7.0, 4.0)
        return c
    draw_cd(c, s, 10.2 * u, 5.4 * u, 4.9 * u)
    draw_box(c, s, 0.8 * u, 6.2 * u, 10.0 * u, 9.2 * u)
    draw_green_arrow(c, s, 15.2 * u, 6.8 * u, 10.6 * u, 12.6 * u, 2.6 * u, 5.6 * u, 3.4 * u)
    return c


def icon_support(s):
    """Lifebuoy: a white ring with four red bands."""
    c = Canvas(s)
    cx = cy = s / 2.0
    r_out, r_in = s * 0.47, s * 0.22
    c.fill(ring(cx, cy, r_out, r_in), (150, 0, 0))
    inner = ring(cx, cy, r_out - 1, r_in + 1)
    c.fill(inner, WHITE)
    for a in (0, 90, 180, 270):
        wedge = [(cx, cy)] + arc_points(cx, cy, r_out + 1, a - 25, a + 25, 8)
        c.fill([oriented(wedge)], (220, 30, 20), clip=inner)
    return c


def icon_phone(s):
    """Desk telephone: handset on a base."""
    c = Canvas(s)
    base = [(2.5, 15.0), (3.5, 8.5), (5.5, 7.5), (10.5, 7.5), (12.5, 8.5), (13.5, 15.0)]
    c.poly(base, linear((0, 7), (0, 15), (235, 60, 45), (150, 20, 10)))
    c.stroke(base, 1.0, (90, 10, 0), closed=True)
    # dial
    c.fill(ring(8.0, 11.3, 2.4, 1.0), (250, 235, 220))
    # handset over the top
    hs = [(1.0, 5.5), (2.0, 3.0), (5.0, 2.2), (11.0, 2.2), (14.0, 3.0), (15.0, 5.5), (12.5, 6.5), (11.8, 4.6),
          (4.2, 4.6), (3.5, 6.5)]
    c.poly(hs, linear((0, 2), (0, 7), (90, 90, 100), (30, 30, 36)))
    c.stroke(hs, 1.0, (10, 10, 14), closed=True)
    return c


def icon_updates(s):
    """Globe with a green arrow going round it."""
    c = Canvas(s)
    cx, cy, r = 7.5, 8.0, 6.2
    c.fill([circle(cx, cy, r + 0.7)], (20, 50, 120))
    c.fill([circle(cx, cy, r - 0.3)], radial(cx - 2, cy - 2, r * 1.6, (130, 200, 255), (20, 90, 200)))
    # land masses
    c.poly([(3.2, 5.0), (6.0, 3.6), (7.6, 5.2), (6.0, 7.6), (6.6, 10.5), (5.0, 12.2), (3.6, 9.6), (2.4, 7.0)],
           (70, 170, 60))
    c.poly([(9.0, 4.2), (11.6, 4.6), (12.6, 7.2), (10.6, 8.4), (9.2, 6.8)], (70, 170, 60))
    c.poly([(9.4, 10.0), (11.8, 9.6), (11.0, 12.4)], (70, 170, 60))
    # arrow bottom right, pointing down
    p = arrow_path(14.2, 6.6, 14.2, 15.4, 2.4, 5.2, 3.4)
    c.poly(p, linear((14, 7), (14, 15), GREEN_A, GREEN_B))
    c.stroke(p, 1.0, GREEN_DARK, closed=True)
    return c


def icon_info(s):
    c = Canvas(s)
    cx = cy = s / 2.0
    r = s * 0.47
    c.fill([circle(cx, cy, r)], (10, 40, 130))
    c.fill([circle(cx, cy, r - 1)], radial(cx - 2, cy - 2, r * 1.7, (120, 170, 255), (20, 70, 200)))
    c.rect(6.8, 6.5, 2.4, 5.8, WHITE)
    c.rect(5.8, 6.5, 1.5, 1.3, WHITE)
    c.rect(5.8, 11.2, 4.4, 1.3, WHITE)
    c.fill([circle(8.0, 4.3, 1.3)], WHITE)
    return c


def icon_folder(s):
    c = Canvas(s)
    draw_folder(c, s, 0.5, 1.5, 15.0, 12.5)
    return c


def icon_generic(s):
    c = Canvas(s)
    u = s / 16.0
    draw_window(c, s, round(0.5 * u), round(1.5 * u), round(15 * u), round(13 * u))
    return c


def icon_missing(s):
    c = Canvas(s)
    u = s / 16.0
    draw_window(c, s, round(0.5 * u), round(0.5 * u), round(14 * u), round(11.5 * u))
    draw_cross(c, s, 11.0 * u, 11.0 * u, 4.8 * u)
    return c


def icon_package(s):
    c = Canvas(s)
    u = s / 16.0
    draw_box(c, s, 1.0 * u, 1.6 * u, 14.0 * u, 13.6 * u, open_top=False)
    return c


def icon_osupdate(s):
    c = Canvas(s)
    u = s / 16.0
    draw_window(c, s, round(0.5 * u), round(0.5 * u), round(14 * u), round(11.5 * u))
    draw_shield_tick(c, s, 8.6 * u, 6.8 * u, 7.0 * u, 8.8 * u)
    return c


def icon_top_install(s):
    """CD with a green arrow into it, for the dark band."""
    c = Canvas(s)
    u = s / 24.0
    draw_cd(c, s, 10.0 * u, 13.5 * u, 9.6 * u)
    draw_green_arrow(c, s, 19.0 * u, 0.8 * u, 19.0 * u, 14.5 * u, 4.2 * u, 8.6 * u, 5.6 * u)
    return c


def icon_top_components(s):
    """Two gears."""
    c = Canvas(s)
    u = s / 24.0
    draw_gear(c, s, 9.0 * u, 9.5 * u, 8.6 * u, 8, (255, 236, 150), (220, 150, 20), (90, 55, 0))
    draw_gear(c, s, 17.4 * u, 17.2 * u, 6.2 * u, 7, (240, 244, 250), (140, 150, 170), (40, 44, 60))
    return c


def icon_top_rollback(s):
    """Curved arrow going back round to the left."""
    c = Canvas(s)
    u = s / 24.0
    p = curved_arrow_path(12.6 * u, 13.0 * u, 7.0 * u, 80, -200, 5.0 * u, 10.8 * u, 6.4 * u)
    c.poly(p, linear((0, 0), (s, s), (255, 214, 90), (230, 120, 0)))
    c.stroke(p, line_w(s), (110, 50, 0), closed=True)
    return c


# ---------------------------------------------------------------- bitmaps

def bmp_top():
    w = 208
    left, right = (82, 134, 161), (82, 159, 87)
    row = [tuple(int(round(left[i] + (right[i] - left[i]) * x / (w - 1))) for i in range(3)) for x in range(w)]
    return w, 1, [row]


def bmp_pane_header():
    """Top edge in a grey blue that fades into the pane's colour."""
    w, h = 50, 67
    edge, pane = (164, 182, 188), (237, 252, 255)
    rows = []
    for y in range(h):
        t = min(1.0, y / 10.0)
        t = 1.0 - (1.0 - t) ** 2  # eases out: most of the change near the edge
        rows.append([tuple(int(round(edge[i] + (pane[i] - edge[i]) * t)) for i in range(3))] * w)
    return w, h, rows


def bmp_search():
    w, h = 16, 19
    c = Canvas(w, h, bg=WHITE)
    cx, cy, r = 6.5, 8.0, 4.3
    c.stroke([(9.4, 11.0), (13.8, 15.4)], 2.6, (90, 70, 40))
    c.fill([circle(cx, cy, r - 0.6)], radial(cx - 1.5, cy - 1.5, r * 1.6, (236, 246, 255), (150, 190, 230)))
    c.fill(ring(cx, cy, r + 0.5, r - 0.7), (60, 70, 90))
    c.fill([ellipse_path(cx - 1.4, cy - 1.5, 1.1, 0.7)], (255, 255, 255, 220))
    return w, h, [[c.rgb_on_white(x, y) for x in range(w)] for y in range(h)]


def bmp_setup():
    """Box with a disc rising from it, guarded by a shield."""
    s = 84
    c = Canvas(s, bg=WHITE)
    u = s / 16.0
    # soft floor shadow
    c.fill([ellipse_path(7.4 * u, 14.9 * u, 6.6 * u, 0.8 * u)], (0, 0, 0, 40))
    draw_cd(c, s, 8.2 * u, 4.4 * u, 3.9 * u)
    draw_box(c, s, 1.2 * u, 5.4 * u, 11.0 * u, 9.6 * u)
    draw_green_arrow(c, s, 12.9 * u, 0.6 * u, 12.9 * u, 6.4 * u, 1.6 * u, 3.4 * u, 2.2 * u)
    draw_shield_tick(c, s, 10.0 * u, 8.6 * u, 5.4 * u, 6.8 * u)
    return s, s, [[c.rgb_on_white(x, y) for x in range(s)] for y in range(s)]


# ---------------------------------------------------------------- writers

def ico_image(canvas):
    w, h = canvas.w, canvas.h
    xor = bytearray()
    mask_rows = []
    for y in range(h - 1, -1, -1):
        row_mask = bytearray(((w + 31) // 32) * 4)
        for x in range(w):
            r, g, b, a = canvas.rgba(x, y)
            if a < 128:
                # Without alpha the mask decides; a black pixel under a set
                # mask bit leaves the screen as it is.
                row_mask[x // 8] |= 0x80 >> (x % 8)
                r = g = b = 0
            xor += bytes((b, g, r, a))
        mask_rows.append(row_mask)
    andmask = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    return header + bytes(xor) + andmask


def write_ico(name, canvases):
    images = [ico_image(cv) for cv in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for cv, img in zip(canvases, images):
        out += struct.pack("<BBBBHHII", cv.w % 256, cv.h % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    out += b"".join(images)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(out)


def write_bmp24(name, w, h, rows):
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for r, g, b in rows[y]:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(head + info + data)


def write_bmp8(name, w, h, rows):
    palette = []
    index = {}
    for row in rows:
        for col in row:
            if col not in index:
                index[col] = len(palette)
                palette.append(col)
    assert len(palette) <= 256
    palette += [(0, 0, 0)] * (256 - len(palette))
    stride = (w + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray(index[col] for col in rows[y])
        line += b"\0" * (stride - len(line))
        data += line
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(data), 3780, 3780, 256, 0)
    off = 14 + len(info) + len(pal)
    head = struct.pack("<2sIHHI", b"BM", off + len(data), 0, 0, off)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(head + info + pal + data)


ICONS = [
    ("app.ico", icon_app, (16, 32, 48)),
    ("window.ico", icon_app, (16, 32, 48)),
    ("support.ico", icon_support, (16,)),
    ("phone.ico", icon_phone, (16,)),
    ("updates.ico", icon_updates, (16,)),
    ("info.ico", icon_info, (16,)),
    ("folder.ico", icon_folder, (16,)),
    ("generic.ico", icon_generic, (48, 32, 16)),
    ("missing.ico", icon_missing, (48, 32, 16)),
    ("package.ico", icon_package, (48, 32, 16)),
    ("osupdate.ico", icon_osupdate, (48, 32, 16)),
    ("install.ico", icon_top_install, (24, 16, 32)),
    ("components.ico", icon_top_components, (24, 16, 32)),
    ("rollback.ico", icon_top_rollback, (24, 16, 32)),
]


def main():
    for name, draw, sizes in ICONS:
        write_ico(name, [draw(s) for s in sizes])
    write_bmp24("top.bmp", *bmp_top())
    write_bmp24("search.bmp", *bmp_search())
    write_bmp24("setup.bmp", *bmp_setup())
    write_bmp8("paneheader.bmp", *bmp_pane_header())


if __name__ == "__main__":
    main()
