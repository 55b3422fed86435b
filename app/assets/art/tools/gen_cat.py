"""The folder "atlascat": the study room's cat for the five attendance grades.

"cat<g>Bg" is the button picture behind the cat; "ani<g>cat00<k>" (k = 0..9)
are the ten frames of its loop, played at 16 frames a second over it. Both have
the same size, so the frames lie exactly on the backdrop. The grades read as a
progression: a small cat asleep at night, a drowsy one at dawn, an awake one by
day, a cheerful waving one, and a proud crowned one in golden rays.
"""

import math

import cat
import icons
from palette import C
from registry import add
from svglib import f

W, H = 420, 380
CX, CY, R = 210, 186, 168
FRAMES = 10

GRADES = {
    1: dict(scale=0.66, ground=318),
    2: dict(scale=0.74, ground=322),
    3: dict(scale=0.84, ground=326),
    4: dict(scale=0.92, ground=328),
    5: dict(scale=1.00, ground=306),
}


def medallion(s, stops, rim, r=R):
    s.shadow_ellipse(CX, CY + 12, r + 10, r + 4, opacity=0.18)
    s.circle(CX, CY, r + 6, fill=rim)
    s.circle(CX, CY, r, fill=s.lin(stops, 0, CY - r, 0, CY + r))


def ground(s, y, col, opacity=1.0):
    # a floor band clipped to the medallion's circle
    dy = y - CY
    half = math.sqrt(max(R * R - dy * dy, 0))
    s.path("M%s %s A%s %s 0 0 0 %s %s Z" % (f(CX - half), f(y), f(R), f(R), f(CX + half), f(y)),
           fill=col, fill_opacity=opacity)


def bg1(s):
    medallion(s, [(0, "#34375E"), (1, C["night"])], "#2C2F50")
    for (x, y, r) in ((120, 90, 5), (300, 70, 4), (340, 150, 3), (90, 170, 3), (250, 110, 2.5), (160, 50, 2.5)):
        cat.sparkle(s, x, y, r * 1.8, col=C["goldLight"], opacity=0.8)
    s.circle(290, 110, 36, fill=C["goldLight"])
    s.circle(306, 98, 32, fill="#3E4270")
    ground(s, 300, "#3B3F69")
    s.ellipse(214, 312, 120, 22, fill="#6A6FA3")
    s.ellipse(214, 306, 116, 18, fill="#8A8FC4")


def bg2(s):
    medallion(s, [(0, "#B8A8D8"), (0.65, "#F5C7B8"), (1, "#FBE0C8")], "#E9B9A8")
    s.circle(320, 250, 50, fill=C["goldLight"], fill_opacity=0.9)
    s.circle(320, 250, 70, fill=C["goldLight"], fill_opacity=0.25)
    s.ellipse(120, 120, 46, 14, fill=C["white"], fill_opacity=0.5)
    s.ellipse(150, 110, 30, 14, fill=C["white"], fill_opacity=0.5)
    ground(s, 296, "#F1C9B0")
    s.ellipse(210, 320, 104, 20, fill=C["coralLight"])
    s.ellipse(210, 314, 100, 16, fill=C["coralTint"])


def bg3(s):
    medallion(s, [(0, "#BFE3F0"), (1, "#EAF6F4")], "#A9D5E2")
    s.circle(316, 96, 36, fill=C["gold"])
    s.circle(316, 96, 52, fill=C["gold"], fill_opacity=0.2)
    for (x, y, k) in ((110, 110, 1.0), (270, 170, 0.7)):
        s.open("translate(%d %d) scale(%s)" % (x, y, k))
        s.ellipse(0, 0, 40, 16, fill=C["white"])
        s.ellipse(-14, -10, 22, 16, fill=C["white"])
        s.ellipse(12, -14, 24, 18, fill=C["white"])
        s.close()
    ground(s, 290, C["studied"], 0.55)
    s.ellipse(210, 324, 110, 16, fill=C["studiedDark"], fill_opacity=0.25)


def bg4(s):
    medallion(s, [(0, "#FFE6A6"), (1, "#FFF4DA")], "#F5CC75")
    s.circle(CX, CY - 10, 120, fill=C["white"], fill_opacity=0.35)
    for (x, y, r) in ((100, 100, 12), (330, 120, 10), (80, 230, 8), (350, 240, 12), (160, 60, 7)):
        cat.sparkle(s, x, y, r, col=C["gold"])
    for (x, y, col) in ((130, 160, C["coral"]), (300, 190, C["booked"]), (260, 70, C["studiedDark"]),
                        (110, 280, C["gold"]), (330, 290, C["coral"])):
        s.rect(x - 4, y - 4, 8, 8, 2, fill=col, fill_opacity=0.7)
    ground(s, 292, "#F8D98C")
    s.ellipse(210, 326, 116, 18, fill="#E9B95A", fill_opacity=0.5)


def bg5(s):
    # golden rays around the medallion
    rays = 16
    # rays fade out before the picture's edge so that no cut shows
    rayfill = s.rad([(0, C["gold"], 0.7), (0.8, C["gold"], 0.6), (1, C["gold"], 0)], CX, CY, 188)
    for i in range(rays):
        a0 = math.radians(i * 360.0 / rays - 5)
        a1 = math.radians(i * 360.0 / rays + 5)
        r2 = 200
        s.path("M%s %s L%s %s L%s %s Z" % (f(CX), f(CY), f(CX + r2 * math.cos(a0)), f(CY + r2 * math.sin(a0)),
                                           f(CX + r2 * math.cos(a1)), f(CY + r2 * math.sin(a1))),
               fill=rayfill)
    medallion(s, [(0, "#FFD77A"), (1, "#FFF0C2")], C["gold"], 150)
    s.circle(CX, CY - 10, 130, fill=s.rad([(0, C["white"], 0.85), (1, C["white"], 0)], CX, CY - 10, 130))
    for (x, y, r) in ((90, 110, 14), (335, 100, 12), (70, 230, 9), (352, 226, 14), (140, 50, 8), (285, 45, 9)):
        cat.sparkle(s, x, y, r, col=C["white"])
    # podium
    s.rect(110, 306, 200, 40, 12, fill=C["coralDark"])
    s.rect(110, 300, 200, 38, 12, fill=C["coral"])
    s.rect(122, 304, 176, 8, 4, fill=C["white"], fill_opacity=0.25)
    s.path(cat.star_path(210, 324, 12), fill=C["gold"])


BGS = {1: bg1, 2: bg2, 3: bg3, 4: bg4, 5: bg5}


def pose(g, k):
    t = k / FRAMES
    sw = cat.wave_sin(t)
    if g == 1:
        return dict(pose="loaf", eyes="closed", mouth="w", hat="nightcap", breathe=(sw + 1) / 2, tilt=-10,
                    ear_droop=0.6)
    if g == 2:
        yawn = k in (4, 5, 6)
        return dict(eyes="closed" if yawn else "half", mouth="yawn" if yawn else "w", tail=6 * sw,
                    tilt=(-6 if yawn else 4), head_dy=(-4 if yawn else 3), breathe=(sw + 1) / 2, ear_droop=0.3)
    if g == 3:
        return dict(eyes="closed" if k == 6 else "open", mouth="w", tail=14 * sw, tilt=3 * sw,
                    breathe=(sw + 1) / 2, collar="plain")
    if g == 4:
        hop = 10 * abs(math.sin(math.pi * t * 2))
        return dict(eyes="happy" if k in (2, 3, 7, 8) else "open", mouth="open", tail=18 * sw, tilt=6 * sw,
                    wave=30 * sw, blush=True, collar="bell", hop=hop, shadow=1 - hop / 40)
    return dict(eyes="happy", mouth="open", tail=8 * sw, tilt=4 + 3 * sw, breathe=(sw + 1) / 2, blush=True,
                collar="bell", hat="crown", tail_high=True, head_dy=-4)


def frame(s, g, k):
    t = k / FRAMES
    gd = GRADES[g]
    x = CX + (16 if g == 1 else 0)
    cat.draw(s, x, gd["ground"], gd["scale"], pose(g, k))
    if g == 1:
        # three Zs drifting up from the sleeping cat
        for i in range(3):
            u = (t + i / 3.0) % 1.0
            op = math.sin(math.pi * u)
            zx = 252 + 26 * u + 6 * math.sin(2 * math.pi * u)
            zy = 200 - 90 * u
            cat.zee(s, zx, zy, 12 + 10 * u, op)
    elif g == 4:
        for i, (sx, sy) in enumerate(((108, 120), (318, 96), (330, 210))):
            u = (t + i / 3.0) % 1.0
            cat.sparkle(s, sx, sy, 14 * math.sin(math.pi * u), col=C["white"])
    elif g == 5:
        for i, (sx, sy) in enumerate(((96, 150), (326, 140), (140, 72), (292, 62), (80, 262), (344, 262))):
            u = (t + i / 6.0) % 1.0
            r = 16 * max(0.0, math.sin(math.pi * u))
            cat.sparkle(s, sx, sy, r, col=C["white"])
            cat.sparkle(s, sx, sy, r * 0.5, col=C["gold"])


for _g in range(1, 6):
    add("cat%dBg" % _g, "atlascat", W, H, "study room cat button backdrop, grade %d" % _g,
        (lambda g: lambda s: BGS[g](s))(_g))
    for _k in range(FRAMES):
        add("ani%dcat00%d" % (_g, _k), "atlascat", W, H,
            "cat grade %d, loop frame %d of %d (16 fps, over cat%dBg)" % (_g, _k + 1, FRAMES, _g),
            (lambda g, k: lambda s: frame(s, g, k))(_g, _k))


def pu_cat_alarm(s):
    s.ellipse(150, 150, 140, 26, fill=C["creamDeep"])
    cat.draw(s, 112, 166, 0.64, dict(eyes="open", mouth="w", tail=10, tilt=8, collar="plain", blush=True,
                                     wave=25))
    # an alarm clock the cat is pointing at
    s.open("translate(220 104)")
    s.shadow_ellipse(0, 52, 40, 8, opacity=0.2)
    s.circle(-26, -38, 12, fill=C["coralDark"])
    s.circle(26, -38, 12, fill=C["coralDark"])
    s.path("M-22 38 L-30 50 M22 38 L30 50", fill="none", stroke=C["coralDark"], stroke_width=7,
           stroke_linecap="round")
    s.circle(0, 0, 44, fill=C["coral"])
    s.circle(0, 0, 35, fill=C["white"])
    for i in range(12):
        a = math.radians(i * 30)
        s.circle(28 * math.cos(a), 28 * math.sin(a), 2.2 if i % 3 else 3.2, fill=C["sand"] if i % 3 else C["grey"])
    s.path("M0 -20 L0 0 L14 10", fill="none", stroke=C["charcoal"], stroke_width=5, stroke_linecap="round",
           stroke_linejoin="round")
    s.circle(0, 0, 4, fill=C["coral"])
    s.close()
    cat.sparkle(s, 282, 40, 10)
    cat.sparkle(s, 166, 30, 7)


def pu_cat_test(s):
    s.ellipse(150, 150, 140, 26, fill=C["creamDeep"])
    # a test paper with a pencil
    s.open("translate(222 100) rotate(8)")
    s.shadow_rrect(-40, -52, 80, 104, 10, dy=4, spread=4, opacity=0.16)
    s.rect(-40, -52, 80, 104, 10, fill=C["white"])
    s.rect(-40, -52, 80, 104, 10, fill="none", stroke=C["sand"], stroke_width=2)
    for i, y in enumerate((-28, -6, 16)):
        icons.icon(s, "check", -20, y, 18, col=C["coral"], w=13)
        s.path("M-6 %d L26 %d" % (y, y), fill="none", stroke=C["sand"], stroke_width=5, stroke_linecap="round")
    s.close()
    icons.icon(s, "pencil", 262, 150, 40, col=C["gold"])
    cat.draw(s, 108, 166, 0.64, dict(eyes="happy", mouth="open", tail=-6, tilt=-6, hat="cap", blush=True,
                                     collar="plain"))
    cat.sparkle(s, 40, 50, 9)
    cat.sparkle(s, 176, 24, 7)


add("PuCatAlarm", "atlascat", 300, 180, "review-time chooser (full form): cat with an alarm clock", pu_cat_alarm)
add("PuCatTest", "atlascat", 300, 180, "quiz result: cat in a graduation cap with its test", pu_cat_test)
