"""Embedded splash pictures, the loading spinner's frames and the intro movie's frames."""

import math

import cat
import icons
from palette import C
from registry import add
from svglib import f

# ---------------------------------------------------------------- splash (embedded)


def splash_bg(s):
    s.rect(0, 0, 640, 1138, fill=s.lin([(0, "#FFEDE6"), (0.45, C["cream"]), (1, C["creamDeep"])], 0, 0, 0, 1138))
    s.circle(320, 420, 380, fill=s.rad([(0, C["white"], 0.9), (1, C["white"], 0)], 320, 420, 380))
    s.circle(-20, 120, 180, fill=C["coralTint"], fill_opacity=0.7)
    s.circle(660, 300, 140, fill=C["goldLight"], fill_opacity=0.45)
    s.circle(620, 1040, 200, fill=C["coralTint"], fill_opacity=0.5)
    s.circle(40, 900, 120, fill=C["studied"], fill_opacity=0.15)
    for (x, y, k, a) in ((110, 300, 0.8, -20), (530, 560, 0.7, 15), (140, 760, 0.6, 10), (500, 860, 0.8, -10)):
        s.open("translate(%d %d) rotate(%d) scale(%s)" % (x, y, a, k), opacity=0.06)
        icons._paw(s, C["coral"], 9)
        s.close()


def app_mark(s, cx, cy, size):
    """The app's mark: the cat's face on a coral rounded square."""
    k = size / 220.0
    s.open("translate(%s %s) scale(%s)" % (f(cx), f(cy), f(k)))
    s.shadow_rrect(-110, -110, 220, 220, 56, dy=8, spread=10, opacity=0.2)
    s.rect(-110, -110, 220, 220, 56, fill=C["coralDark"])
    s.rect(-110, -110, 220, 214, 56, fill=C["coral"])
    s.rect(-90, -104, 180, 80, 40, fill=C["white"], fill_opacity=0.1)
    s.open("translate(0 18) scale(1.3)")
    cat.head(s, dict(eyes="open", mouth="w", blush=True))
    s.close()
    s.close()


def logo_center(s):
    app_mark(s, 200, 140, 230)
    s.text("벰브릭 영단어", 200, 330, 54, fill=C["charcoal"])
    s.text("VEMBRIK ENGLISH", 200, 372, 20, fill=C["coral"], spacing=0.18)


def logo_maker(s):
    s.circle(30, 32, 22, fill=C["coral"])
    icons.icon(s, "paw", 30, 33, 28, col=C["white"])
    s.text("plendix", 64, 46, 40, fill=C["charcoal"], anchor="start")


add("BACKGROUND", "embed", 640, 1138, "splash background (stretched to the screen height)", splash_bg)
add("LOGO_CENTER", "embed", 400, 400, "splash: the app's logo, upper part (drawn at 80%)", logo_center)
add("LOGO_PLENDIX", "embed", 260, 64, "splash: the maker's logo near the bottom (drawn at 80%)", logo_maker)


# ---------------------------------------------------------------- loading spinner

SPIN = 12


def spinner(s, k):
    s.shadow_ellipse(50, 54, 46, 44, opacity=0.22)
    s.circle(50, 50, 44, fill=C["white"])
    for i in range(SPIN):
        # the bright head moves one step a frame; dots behind it fade and shrink
        age = (k - i) % SPIN
        a = math.radians(i * 360.0 / SPIN - 90)
        r = 6.5 - age * 0.38
        op = max(0.12, 1 - age / 8.0)
        s.circle(50 + 30 * math.cos(a), 50 + 30 * math.sin(a), max(r, 2.2), fill=C["coral"], fill_opacity=op)
    icons.icon(s, "paw", 50, 51, 24, col=C["coralLight"])


for _k in range(SPIN):
    add("loading_%02d" % _k, "spinner", 100, 100, "loading spinner frame %d of %d (20 fps)" % (_k + 1, SPIN),
        (lambda k: lambda s: spinner(s, k))(_k))


# ---------------------------------------------------------------- intro movie (480 x 856, 24 fps, 4 s)

FPS = 24
MOVIE_FRAMES = 96
MW, MH = 480, 856


def clamp(v, a=0.0, b=1.0):
    return max(a, min(b, v))


def phase(t, t0, t1):
    return clamp((t - t0) / (t1 - t0))


def ease_out_back(u):
    c1 = 1.70158
    c3 = c1 + 1
    return 1 + c3 * (u - 1) ** 3 + c1 * (u - 1) ** 2


def ease_out(u):
    return 1 - (1 - u) ** 3


LETTERS = [("A", -128, -120, 0.9), ("B", 134, -86, 1.05), ("C", -118, 96, 1.2), ("Z", 132, 118, 1.35)]


def movie_frame(s, k):
    t = k / float(FPS)
    s.rect(0, 0, MW, MH, fill=s.lin([(0, "#FFEDE6"), (0.5, C["cream"]), (1, C["creamDeep"])], 0, 0, 0, MH))
    cx, cy = 240, 360
    # the coral sun grows in
    u = ease_out_back(phase(t, 0.0, 0.8))
    if u > 0:
        r = 170 * u
        s.circle(cx, cy, r + 26, fill=C["coral"], fill_opacity=0.12)
        s.circle(cx, cy, r, fill=C["coral"])
        s.circle(cx, cy - r * 0.25, r * 0.72, fill=s.rad([(0, C["white"], 0.25), (1, C["white"], 0)],
                                                         cx, cy - r * 0.25, max(r * 0.72, 1)))
    # slow rays once the sun is up
    ray = phase(t, 0.6, 1.4)
    if ray > 0:
        for i in range(12):
            a = math.radians(i * 30 + t * 12)
            r0, r1 = 200, 200 + 30 * ray
            s.path("M%s %s L%s %s" % (f(cx + r0 * math.cos(a)), f(cy + r0 * math.sin(a)),
                                      f(cx + r1 * math.cos(a)), f(cy + r1 * math.sin(a))),
                   fill="none", stroke=C["coral"], stroke_width=10, stroke_linecap="round", stroke_opacity=0.35 * ray)
    # letter bubbles pop in around the sun and bob
    for ch, dx, dy, t0 in LETTERS:
        v = phase(t, t0, t0 + 0.45)
        if v <= 0:
            continue
        sc = ease_out_back(v)
        bob = 6 * math.sin(2 * math.pi * (t * 0.8 + dx / 200.0))
        x, y = cx + dx, cy + dy + bob
        s.open("translate(%s %s) scale(%s)" % (f(x), f(y), f(sc)))
        s.shadow_ellipse(0, 6, 36, 34, opacity=0.2)
        s.circle(0, 0, 34, fill=C["white"])
        s.text_mid(ch, 0, -1, 38, fill=C["coral"] if ch != "Z" else C["booked"])
        s.close()
    # the cat pops up, blinks and waves
    v = phase(t, 0.5, 1.2)
    if v > 0:
        sc = 0.95 * ease_out_back(v)
        blink = 1.55 < t < 1.68 or 3.2 < t < 3.32
        wave = None
        if t > 1.6:
            wave = 30 * math.sin(2 * math.pi * (t - 1.6) * 1.5) * phase(t, 1.6, 1.9)
        p = dict(eyes="closed" if blink else ("happy" if 2.3 < t < 2.9 else "open"), mouth="open" if t > 1.6 else "w",
                 tail=14 * math.sin(2 * math.pi * t), tilt=4 * math.sin(2 * math.pi * t * 0.5), blush=True,
                 collar="bell", wave=wave)
        cat.draw(s, cx, 478, sc, p)
    # sparkles
    for i, (x, y) in enumerate(((90, 200), (400, 230), (70, 520), (410, 500), (240, 120))):
        w = phase(t, 1.2 + i * 0.1, 1.5 + i * 0.1)
        if w > 0:
            tw = 0.6 + 0.4 * math.sin(2 * math.pi * (t * 1.2 + i / 5.0))
            cat.sparkle(s, x, y, 14 * w * tw, col=C["gold"])
    # the app's name and its line
    a = ease_out(phase(t, 2.0, 2.7))
    if a > 0:
        s.open("translate(0 %s)" % f(30 * (1 - a)), opacity=a)
        s.text("벰브릭 영단어", cx, 646, 56, fill=C["charcoal"])
        s.close()
    b = ease_out(phase(t, 2.6, 3.3))
    if b > 0:
        s.open("translate(0 %s)" % f(20 * (1 - b)), opacity=b)
        s.text("하루 10단어, 잊기 전에 복습", cx, 700, 26, fill=C["grey"])
        s.rect(cx - 30, 724, 60, 6, 3, fill=C["coral"])
        s.close()


for _k in range(MOVIE_FRAMES):
    add("intro_%03d" % _k, "movie", MW, MH,
        "intro movie frame %d of %d (%d fps, %.0f s)" % (_k + 1, MOVIE_FRAMES, FPS, MOVIE_FRAMES / float(FPS)),
        (lambda k: lambda s: movie_frame(s, k))(_k))
