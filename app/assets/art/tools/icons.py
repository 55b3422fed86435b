"""Line icons drawn on a 100-unit grid centred on (cx, cy), scaled to size s."""

import math

from palette import C
from svglib import f, poly_d, star_points, rrect_path


def _t(cx, cy, s):
    return "translate(%s %s) scale(%s)" % (f(cx), f(cy), f(s / 100.0))


def _stroke(col, w=9):
    return dict(fill="none", stroke=col, stroke_width=w, stroke_linecap="round", stroke_linejoin="round")


def icon(svg, kind, cx, cy, s, col=C["white"], w=9):
    svg.open(_t(cx, cy, s))
    globals()["_" + kind](svg, col, w)
    svg.close()


def _chevron_left(svg, col, w):
    svg.path("M12 -28 L-14 0 L12 28", **_stroke(col, w * 1.3))


def _chevron_right(svg, col, w):
    svg.path("M-12 -28 L14 0 L-12 28", **_stroke(col, w * 1.3))


def _close(svg, col, w):
    svg.path("M-24 -24 L24 24 M24 -24 L-24 24", **_stroke(col, w * 1.2))


def _check(svg, col, w):
    svg.path("M-28 2 L-8 22 L28 -20", **_stroke(col, w * 1.3))


def _list(svg, col, w):
    for y in (-26, 0, 26):
        svg.circle(-30, y, w * 0.75, fill=col)
        svg.path("M-12 %d L34 %d" % (y, y), **_stroke(col, w))


def _gear(svg, col, w):
    pts = []
    n = 8
    for i in range(n * 4):
        a = math.radians(i * 360.0 / (n * 4) + 360.0 / (n * 8))
        r = 40 if (i % 4) in (0, 1) else 31
        pts.append((r * math.cos(a), r * math.sin(a)))
    svg.path(poly_d(pts), fill=col, stroke=col, stroke_width=4, stroke_linejoin="round")
    svg.circle(0, 0, 14, fill=C["coral"])


def gear_hole(svg, cx, cy, s, col, hole):
    svg.open(_t(cx, cy, s))
    _gear(svg, col, 9)
    svg.circle(0, 0, 14, fill=hole)
    svg.close()


def _star(svg, col, w):
    from svglib import rounded_poly_d

    svg.path(rounded_poly_d(star_points(0, 4, 46, 20), 5), fill=col)


def _star_outline(svg, col, w):
    svg.path(poly_d(star_points(0, 4, 42, 18)), **_stroke(col, w * 0.9))


def _play(svg, col, w):
    from svglib import rounded_poly_d

    svg.path(rounded_poly_d([(-20, -30), (32, 0), (-20, 30)], 7), fill=col)


def _pause(svg, col, w):
    svg.path(rrect_path(-24, -30, 16, 60, 6), fill=col)
    svg.path(rrect_path(8, -30, 16, 60, 6), fill=col)


def _bell(svg, col, w):
    svg.path("M-30 18 C-26 10 -26 0 -26 -8 C-26 -26 -14 -36 0 -36 C14 -36 26 -26 26 -8 C26 0 26 10 30 18 Z",
             fill=col, stroke=col, stroke_width=6, stroke_linejoin="round")
    svg.circle(0, 28, 8, fill=col)
    svg.circle(0, -40, 5, fill=col)


def _envelope(svg, col, w):
    svg.path(rrect_path(-36, -24, 72, 50, 8), **_stroke(col, w))
    svg.path("M-30 -16 L0 8 L30 -16", **_stroke(col, w))


def _trash(svg, col, w):
    svg.path("M-32 -24 L32 -24 M-10 -24 L-8 -34 L8 -34 L10 -24", **_stroke(col, w))
    svg.path("M-24 -14 L-20 34 L20 34 L24 -14", **_stroke(col, w))
    svg.path("M-8 -4 L-7 22 M8 -4 L7 22", **_stroke(col, w * 0.7))


def _headphones(svg, col, w):
    svg.path("M-30 14 L-30 0 C-30 -20 -16 -32 0 -32 C16 -32 30 -20 30 0 L30 14", **_stroke(col, w))
    svg.path(rrect_path(-38, 4, 18, 30, 7), fill=col)
    svg.path(rrect_path(20, 4, 18, 30, 7), fill=col)


def _person(svg, col, w):
    svg.circle(0, -16, 16, fill=col)
    svg.path("M-30 34 C-30 12 -16 4 0 4 C16 4 30 12 30 34 Z", fill=col)


def _phone_sun(svg, col, w):
    svg.path(rrect_path(-22, -36, 44, 72, 9), **_stroke(col, w * 0.8))
    svg.circle(0, -2, 9, fill=col)
    for i in range(8):
        a = math.radians(i * 45)
        svg.path("M%s %s L%s %s" % (f(15 * math.cos(a)), f(-2 + 15 * math.sin(a)),
                                    f(19 * math.cos(a)), f(-2 + 19 * math.sin(a))), **_stroke(col, 4))


def _clock(svg, col, w):
    svg.circle(0, 0, 34, **_stroke(col, w))
    svg.path("M0 -18 L0 0 L14 10", **_stroke(col, w))


def _alarm(svg, col, w):
    svg.circle(0, 4, 30, **_stroke(col, w))
    svg.path("M0 -10 L0 4 L12 12", **_stroke(col, w * 0.9))
    svg.path("M-34 -22 L-22 -34 M34 -22 L22 -34 M-20 34 L-26 40 M20 34 L26 40", **_stroke(col, w))


def _repeat(svg, col, w):
    svg.path("M-30 6 C-30 -16 -16 -26 0 -26 L20 -26", **_stroke(col, w))
    svg.path("M12 -36 L24 -26 L12 -16", **_stroke(col, w))
    svg.path("M30 -6 C30 16 16 26 0 26 L-20 26", **_stroke(col, w))
    svg.path("M-12 36 L-24 26 L-12 16", **_stroke(col, w))


def _book(svg, col, w):
    svg.path("M0 -22 C-12 -30 -26 -30 -36 -26 L-36 26 C-26 22 -12 22 0 30 C12 22 26 22 36 26 L36 -26 "
             "C26 -30 12 -30 0 -22 Z M0 -22 L0 30", **_stroke(col, w * 0.85))


def _lock(svg, col, w):
    svg.path("M-18 -6 L-18 -18 C-18 -30 -10 -36 0 -36 C10 -36 18 -30 18 -18 L18 -6", **_stroke(col, w))
    svg.path(rrect_path(-28, -8, 56, 44, 9), fill=col)
    svg.circle(0, 10, 6, fill=C["white"], fill_opacity=0.9)


def _trophy(svg, col, w):
    svg.path("M-24 -32 L24 -32 L22 -4 C20 10 10 16 0 16 C-10 16 -20 10 -22 -4 Z", fill=col)
    svg.path("M-24 -24 C-40 -24 -40 0 -20 2 M24 -24 C40 -24 40 0 20 2", **_stroke(col, w * 0.7))
    svg.path("M-6 16 L-6 26 L6 26 L6 16 Z", fill=col)
    svg.path(rrect_path(-18, 26, 36, 10, 3), fill=col)


def _pencil(svg, col, w):
    svg.open("rotate(45)")
    svg.path(rrect_path(-9, -38, 18, 56, 3), fill=col)
    svg.path("M-9 20 L0 38 L9 20 Z", fill=col)
    svg.close()


def _checklist(svg, col, w):
    for y in (-24, 0, 24):
        svg.path("M-34 %d L-28 %d L-18 %d" % (y, y + 6, y - 6), **_stroke(col, w * 0.7))
        svg.path("M-6 %d L34 %d" % (y, y), **_stroke(col, w * 0.8))


def _calendar(svg, col, w):
    svg.path(rrect_path(-34, -26, 68, 60, 10), **_stroke(col, w * 0.8))
    svg.path("M-34 -8 L34 -8 M-16 -36 L-16 -20 M16 -36 L16 -20", **_stroke(col, w * 0.8))


def _paw(svg, col, w):
    svg.ellipse(0, 14, 22, 18, fill=col)
    for (x, y, r) in ((-26, -8, 9), (-10, -26, 10), (10, -26, 10), (26, -8, 9)):
        svg.ellipse(x, y, r, r * 1.2, fill=col)


def _chat(svg, col, w):
    svg.path("M-34 -22 C-34 -30 -28 -34 -20 -34 L20 -34 C28 -34 34 -30 34 -22 L34 6 C34 14 28 18 20 18 "
             "L-6 18 L-22 32 L-20 18 C-28 18 -34 14 -34 6 Z", **_stroke(col, w * 0.8))
