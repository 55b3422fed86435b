"""The mascot: one parametric cat drawn in flat shapes.

Local coordinates: origin on the ground under the cat, y up is negative; a
sitting cat at scale 1 is about 210 units tall without its ears.
"""

import math

from palette import C
from svglib import f, rounded_poly_d, star_points

INK = C["charcoal"]


def _stroke(col, w):
    return dict(fill="none", stroke=col, stroke_width=w, stroke_linecap="round", stroke_linejoin="round")


def sparkle(s, x, y, r, col=C["gold"], opacity=1.0):
    if r <= 0.3 or opacity <= 0.02:
        return
    k = r * 0.28
    d = ("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %sZ"
         % (f(x), f(y - r), f(x + k), f(y - k), f(x + r), f(y), f(x + k), f(y + k), f(x), f(y + r),
            f(x - k), f(y + k), f(x - r), f(y), f(x - k), f(y - k), f(x), f(y - r)))
    s.path(d, fill=col, fill_opacity=opacity)


def zee(s, x, y, size, opacity):
    if opacity <= 0.02:
        return
    w = size
    d = "M%s %s L%s %s L%s %s L%s %s" % (f(x - w / 2), f(y - w / 2), f(x + w / 2), f(y - w / 2),
                                         f(x - w / 2), f(y + w / 2), f(x + w / 2), f(y + w / 2))
    s.path(d, stroke_opacity=opacity, **_stroke(C["white"], size * 0.42))
    s.path(d, stroke_opacity=opacity, **_stroke(C["booked"], size * 0.22))


def eyes(s, kind, y=-4, dx=24):
    for side in (-1, 1):
        x = side * dx
        if kind == "open":
            s.ellipse(x, y, 8.5, 10.5, fill=INK)
            s.circle(x - 2.5, y - 4, 3.2, fill=C["white"])
            s.circle(x + 2.5, y + 3, 1.4, fill=C["white"], fill_opacity=0.8)
        elif kind == "half":
            # heavy lids drooping towards the outer corners: drowsy, not cross
            s.path("M%s %s A8 7 0 0 0 %s %s Z" % (f(x - 8), f(y + 1), f(x + 8), f(y + 1)), fill=INK)
            s.path("M%s %s Q%s %s %s %s" % (f(x - side * 10), f(y + 3), f(x), f(y - 2), f(x + side * 10), f(y)),
                   **_stroke(INK, 3.5))
            s.circle(x - 2, y + 4, 1.8, fill=C["white"])
        elif kind == "closed":
            s.path("M%s %s Q%s %s %s %s" % (f(x - 9), f(y), f(x), f(y + 7), f(x + 9), f(y)), **_stroke(INK, 4))
        elif kind == "happy":
            s.path("M%s %s Q%s %s %s %s" % (f(x - 9), f(y + 3), f(x), f(y - 8), f(x + 9), f(y + 3)),
                   **_stroke(INK, 4.5))


def mouth(s, kind):
    if kind == "w":
        s.path("M-10 17 Q-5 23 0 16 Q5 23 10 17", **_stroke(INK, 3))
    elif kind == "smile":
        s.path("M-13 15 Q-6 26 0 16 Q6 26 13 15", **_stroke(INK, 3.2))
    elif kind == "yawn":
        s.ellipse(0, 24, 9, 12, fill=C["coralDark"])
        s.ellipse(0, 30, 6, 5, fill=C["coralLight"])
    elif kind == "open":
        s.path("M-12 16 Q0 36 12 16 Q0 20 -12 16 Z", fill=C["coralDark"])
        s.path("M-6 24 Q0 31 6 24 Q0 22 -6 24 Z", fill=C["coralLight"])
        s.path("M-12 16 Q-6 20 0 15 Q6 20 12 16", **_stroke(INK, 3))


def ear(s, side, droop=0.0):
    pts = [(side * 54, -16), (side * (50 + droop * 18), -74 + droop * 26), (side * 12, -46)]
    s.path(rounded_poly_d(pts, 7), fill=C["fur"])
    inner = [(side * 46, -24), (side * (45 + droop * 14), -62 + droop * 22), (side * 22, -44)]
    s.path(rounded_poly_d(inner, 5), fill=C["coralLight"])


def head(s, p):
    droop = p.get("ear_droop", 0.0)
    ear(s, -1, droop)
    ear(s, 1, droop)
    s.ellipse(0, 0, 62, 52, fill=C["fur"])
    s.ellipse(-44, 16, 24, 19, fill=C["fur"])
    s.ellipse(44, 16, 24, 19, fill=C["fur"])
    for x0, x1 in ((-13, -10), (0, 0), (13, 10)):
        s.path("M%s -50 L%s -36" % (f(x0), f(x1)), **_stroke(C["furDark"], 5.5))
    s.path("M-60 -8 L-48 -6 M-62 4 L-50 3", **_stroke(C["furDark"], 4.5))
    s.path("M60 -8 L48 -6 M62 4 L50 3", **_stroke(C["furDark"], 4.5))
    s.ellipse(0, 17, 29, 19, fill=C["furLight"])
    if p.get("blush"):
        s.ellipse(-38, 14, 10, 6.5, fill=C["coral"], fill_opacity=0.38)
        s.ellipse(38, 14, 10, 6.5, fill=C["coral"], fill_opacity=0.38)
    eyes(s, p.get("eyes", "open"))
    s.path(rounded_poly_d([(-7, 5), (7, 5), (0, 12)], 2.5), fill=C["coral"])
    mouth(s, p.get("mouth", "w"))
    for side in (-1, 1):
        for (y0, x1, y1) in ((10, 74, 4), (17, 76, 18), (24, 72, 31)):
            s.path("M%s %s L%s %s" % (f(side * 32), f(y0), f(side * x1), f(y1)),
                   stroke_opacity=0.35, **_stroke(INK, 2))
    acc = p.get("hat")
    if acc == "nightcap":
        s.path("M-46 -30 C-40 -62 20 -74 46 -38 C64 -44 82 -24 88 2 L76 4 C70 -14 58 -24 46 -26 Z",
               fill=C["booked"])
        s.path("M-46 -30 C-20 -44 20 -46 50 -30", **_stroke(C["white"], 9))
        s.circle(82, 8, 11, fill=C["white"])
    elif acc == "crown":
        pts = [(-30, -40), (-34, -78), (-16, -60), (0, -86), (16, -60), (34, -78), (30, -40)]
        s.path(rounded_poly_d(pts, 4), fill=C["gold"])
        s.path("M-30 -44 L30 -44", **_stroke("#D99A30", 5))
        s.circle(0, -58, 5.5, fill=C["coral"])
        s.circle(-18, -52, 3.5, fill=C["white"])
        s.circle(18, -52, 3.5, fill=C["white"])
    elif acc == "cap":
        s.path("M-44 -38 Q0 -60 44 -38 L40 -30 Q0 -46 -40 -30 Z", fill=INK)
        s.path(rounded_poly_d([(-70, -52), (0, -80), (70, -52), (0, -26)], 4), fill=INK)
        s.path("M40 -50 L52 -20", **_stroke(C["gold"], 3.5))
        s.circle(52, -17, 5, fill=C["gold"])


def tail(s, angle, high=False):
    s.open("rotate(%s 36 -16)" % f(angle))
    if high:
        d = "M36 -16 C86 -14 96 -70 74 -112 C66 -128 50 -126 54 -110"
    else:
        d = "M36 -16 C82 -18 100 -56 86 -100"
    s.path(d, **_stroke(C["fur"], 20))
    s.path(d, stroke_dasharray="0 54 7 13 7 400", **_stroke(C["furDark"], 20))
    s.close()


def sitting(s, p):
    b = p.get("breathe", 0.0)
    tail(s, p.get("tail", 0.0), p.get("tail_high", False))
    # haunches and back paws
    for side in (-1, 1):
        s.ellipse(side * 44, -20, 22, 22, fill=C["fur"])
        s.ellipse(side * 52, -5, 16, 8, fill=C["furLight"])
    chest = 1 + 0.035 * b
    s.open("scale(%s %s)" % (f(1 + 0.02 * b), f(chest)))
    s.path("M-50 -2 C-64 -44 -50 -104 0 -108 C50 -104 64 -44 50 -2 Q0 4 -50 -2 Z", fill=C["fur"])
    s.ellipse(0, -52, 25, 40, fill=C["furLight"])
    s.path("M-44 -70 L-34 -68 M-46 -56 L-36 -55", **_stroke(C["furDark"], 5))
    s.path("M44 -70 L34 -68 M46 -56 L36 -55", **_stroke(C["furDark"], 5))
    s.close()
    wave = p.get("wave")
    # front legs and paws
    s.rect(-31, -60, 22, 58, 11, fill=C["fur"])
    s.ellipse(-20, -6, 14, 9, fill=C["furLight"])
    s.path("M-24 -9 L-24 -3 M-16 -9 L-16 -3", stroke_opacity=0.3, **_stroke(INK, 2))
    if wave is None:
        s.rect(9, -60, 22, 58, 11, fill=C["fur"])
        s.ellipse(20, -6, 14, 9, fill=C["furLight"])
        s.path("M24 -9 L24 -3 M16 -9 L16 -3", stroke_opacity=0.3, **_stroke(INK, 2))
    acc = p.get("collar")
    if acc:
        s.path("M-38 -100 Q0 -84 38 -100", **_stroke(C["coral"], 11))
        if acc == "bell":
            s.circle(0, -86, 9, fill=C["gold"])
            s.path("M-5 -84 L5 -84", **_stroke("#C8892C", 2.5))
            s.circle(0, -80, 2, fill="#C8892C")
    s.open("translate(0 %s) rotate(%s)" % (f(-140 + p.get("head_dy", 0.0) - 4 * b), f(p.get("tilt", 0.0))))
    head(s, p)
    s.close()
    if wave is not None:
        # the raised paw is drawn over the head's cheek
        s.open("rotate(%s 26 -74)" % f(-120 + wave))
        s.rect(15, -80, 22, 62, 11, fill=C["fur"])
        s.ellipse(26, -22, 14, 12, fill=C["furLight"])
        s.circle(26, -20, 4, fill=C["coralLight"])
        s.close()


def loaf(s, p):
    b = p.get("breathe", 0.0)
    s.open("scale(%s %s)" % (f(1 + 0.015 * b), f(1 + 0.06 * b)))
    s.ellipse(14, -44, 90, 46, fill=C["fur"])
    s.path("M40 -84 L52 -80 M64 -80 L72 -74 M84 -70 L90 -62", **_stroke(C["furDark"], 6))
    s.ellipse(10, -18, 70, 18, fill=C["furLight"], fill_opacity=0.9)
    s.close()
    s.path("M100 -26 C104 0 40 6 -20 2 C-50 0 -70 -4 -74 -12", **_stroke(C["fur"], 19))
    s.path("M100 -26 C104 0 40 6 -20 2 C-50 0 -70 -4 -74 -12", stroke_dasharray="0 90 7 13 7 400",
           **_stroke(C["furDark"], 19))
    s.ellipse(-36, -8, 16, 9, fill=C["furLight"])
    s.ellipse(-6, -6, 16, 9, fill=C["furLight"])
    s.open("translate(-44 %s) rotate(%s) scale(0.96)" % (f(-62 + 3 * b), f(p.get("tilt", -10))))
    head(s, p)
    s.close()


def draw(s, x, y, scale, p, shadow=True):
    if shadow:
        s.shadow_ellipse(x, y + 2 * scale, 80 * scale * p.get("shadow", 1.0), 12 * scale, opacity=0.22)
    s.open("translate(%s %s) scale(%s)" % (f(x), f(y - p.get("hop", 0.0) * scale), f(scale)))
    if p.get("pose") == "loaf":
        loaf(s, p)
    else:
        sitting(s, p)
    s.close()


def star_path(cx, cy, r):
    return rounded_poly_d(star_points(cx, cy, r, r * 0.45), r * 0.12)


def wave_sin(t, k=1.0, phase=0.0):
    return math.sin(2 * math.pi * (t * k + phase))
