"""Small SVG writer for the app's art.

Output stays inside what Qt Svg renders (SVG Tiny 1.2): paths, basic shapes,
linear and radial gradients, opacity, transforms and groups. No filters, masks,
CSS or <text>: words are turned into outlines from a font at generation time,
so the renderer never needs a font.
"""

import math
import os

from palette import C

FONT_DIR = "/usr/share/fonts/truetype/nanum"
FONTS = {
    # Rounded bold face: matches the flat, rounded look of the pictures.
    "round": os.path.join(FONT_DIR, "NanumSquareRoundB.ttf"),
    "roundx": os.path.join(FONT_DIR, "NanumSquareRoundEB.ttf"),
    "gothic": os.path.join(FONT_DIR, "NanumGothicBold.ttf"),
}


def f(v):
    """Compact number text."""
    if isinstance(v, str):
        return v
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append('%s="%s"' % (k.rstrip("_").replace("_", "-"), f(v)))
    return (" " + " ".join(out)) if out else ""


class _Font:
    _cache = {}

    def __init__(self, path):
        from fontTools.ttLib import TTFont

        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.upem = self.font["head"].unitsPerEm
        self.hmtx = self.font["hmtx"]

    @classmethod
    def get(cls, key):
        path = FONTS.get(key, key)
        if not os.path.exists(path):
            path = FONTS["round"]
        if path not in cls._cache:
            cls._cache[path] = _Font(path)
        return cls._cache[path]


def text_path(s, x, y, size, font="round", anchor="middle", spacing=0.0):
    """Outline of a one-line text with its baseline at y. Returns (d, width)."""
    from fontTools.pens.svgPathPen import SVGPathPen
    from fontTools.pens.transformPen import TransformPen

    fo = _Font.get(font)
    k = size / fo.upem
    names = []
    width = 0.0
    for ch in s:
        g = fo.cmap.get(ord(ch))
        if g is None:
            g = fo.cmap.get(ord("?"))
        adv = fo.hmtx[g][0] * k
        names.append((g, adv))
        width += adv + spacing * size
    width -= spacing * size if names else 0
    if anchor == "middle":
        x0 = x - width / 2
    elif anchor == "end":
        x0 = x - width
    else:
        x0 = x
    pen = SVGPathPen(fo.glyphs, ntos=lambda v: "%.2f" % v)
    cx = x0
    for g, adv in names:
        tp = TransformPen(pen, (k, 0, 0, -k, cx, y))
        fo.glyphs[g].draw(tp)
        cx += adv + spacing * size
    return pen.getCommands(), width


def rrect_path(x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    if r == 0:
        return "M%s %sh%sv%sh%sz" % (f(x), f(y), f(w), f(h), f(-w))
    return (
        "M%s %sh%sa%s %s 0 0 1 %s %sv%sa%s %s 0 0 1 %s %sh%sa%s %s 0 0 1 %s %sv%sa%s %s 0 0 1 %s %sz"
        % (
            f(x + r), f(y), f(w - 2 * r), f(r), f(r), f(r), f(r), f(h - 2 * r),
            f(r), f(r), f(-r), f(r), f(-(w - 2 * r)), f(r), f(r), f(-r), f(-r),
            f(-(h - 2 * r)), f(r), f(r), f(r), f(-r),
        )
    )


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def poly_d(pts, close=True):
    d = "M" + " L".join("%s %s" % (f(px), f(py)) for px, py in pts)
    return d + ("z" if close else "")


def rounded_poly_d(pts, r):
    """Closed polygon whose corners are rounded by r (quadratic joins)."""
    n = len(pts)
    out = []
    for i in range(n):
        p0 = pts[i - 1]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1 = math.hypot(*v1) or 1
        l2 = math.hypot(*v2) or 1
        rr = min(r, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * rr, p1[1] + v1[1] / l1 * rr)
        b = (p1[0] + v2[0] / l2 * rr, p1[1] + v2[1] / l2 * rr)
        out.append(("L" if out else "M") + "%s %s Q%s %s %s %s" % (f(a[0]), f(a[1]), f(p1[0]), f(p1[1]), f(b[0]), f(b[1])))
    return " ".join(out) + "z"


class Svg:
    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.defs = []
        self.body = []
        self._n = 0

    # ----- definitions
    def _id(self, p):
        self._n += 1
        return "%s%d" % (p, self._n)

    def lin(self, stops, x1, y1, x2, y2):
        gid = self._id("g")
        st = "".join(self._stop(s) for s in stops)
        self.defs.append(
            '<linearGradient id="%s" gradientUnits="userSpaceOnUse"%s>%s</linearGradient>'
            % (gid, attrs(x1=x1, y1=y1, x2=x2, y2=y2), st)
        )
        return "url(#%s)" % gid

    def rad(self, stops, cx, cy, r, fx=None, fy=None):
        gid = self._id("r")
        st = "".join(self._stop(s) for s in stops)
        self.defs.append(
            '<radialGradient id="%s" gradientUnits="userSpaceOnUse"%s>%s</radialGradient>'
            % (gid, attrs(cx=cx, cy=cy, r=r, fx=fx, fy=fy), st)
        )
        return "url(#%s)" % gid

    @staticmethod
    def _stop(s):
        off, col = s[0], s[1]
        op = s[2] if len(s) > 2 else None
        return "<stop%s/>" % attrs(offset=off, stop_color=col, stop_opacity=op)

    # ----- shapes
    def add(self, text):
        self.body.append(text)

    def rect(self, x, y, w, h, rx=0, **kw):
        if rx:
            self.add("<path%s/>" % attrs(d=rrect_path(x, y, w, h, rx), **kw))
        else:
            self.add("<rect%s/>" % attrs(x=x, y=y, width=w, height=h, **kw))

    def circle(self, cx, cy, r, **kw):
        self.add("<circle%s/>" % attrs(cx=cx, cy=cy, r=r, **kw))

    def ellipse(self, cx, cy, rx, ry, **kw):
        self.add("<ellipse%s/>" % attrs(cx=cx, cy=cy, rx=rx, ry=ry, **kw))

    def path(self, d, **kw):
        self.add("<path%s/>" % attrs(d=d, **kw))

    def line(self, x1, y1, x2, y2, **kw):
        self.add("<line%s/>" % attrs(x1=x1, y1=y1, x2=x2, y2=y2, **kw))

    def poly(self, pts, **kw):
        self.path(poly_d(pts), **kw)

    def open(self, transform=None, opacity=None):
        self.add("<g%s>" % attrs(transform=transform, opacity=opacity))

    def close(self):
        self.add("</g>")

    def text(self, s, x, y, size, fill=C["charcoal"], font="round", anchor="middle", spacing=0.0, **kw):
        d, w = text_path(s, x, y, size, font, anchor, spacing)
        if d:
            self.path(d, fill=fill, **kw)
        return w

    def text_mid(self, s, x, cy, size, **kw):
        """Text centred on (x, cy): baseline placed from the face's cap height."""
        return self.text(s, x, cy + size * 0.36, size, **kw)

    # ----- soft shadow: stacked translucent copies, no blur filter
    def shadow_rrect(self, x, y, w, h, r, dy=4, spread=6, opacity=0.16, layers=5, color=None):
        col = color or C["shadow"]
        for i in range(layers):
            t = (i + 1) / layers
            g = spread * (1 - t)
            self.rect(x - g, y + dy - g, w + 2 * g, h + 2 * g, r + g, fill=col, fill_opacity=opacity / layers * 1.6 * t)

    def shadow_ellipse(self, cx, cy, rx, ry, opacity=0.18, color=None):
        col = color or C["shadow"]
        fill = self.rad([(0, col, opacity), (0.6, col, opacity * 0.6), (1, col, 0)], 0, 0, 1)
        self.add('<ellipse cx="0" cy="0" rx="1" ry="1" fill="%s" transform="translate(%s %s) scale(%s %s)"/>'
                 % (fill, f(cx), f(cy), f(rx), f(ry)))

    def svg(self):
        head = '<?xml version="1.0" encoding="UTF-8"?>\n'
        head += ('<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
                 'width="%s" height="%s" viewBox="0 0 %s %s">\n' % (f(self.w), f(self.h), f(self.w), f(self.h)))
        if self.defs:
            head += "<defs>\n" + "\n".join(self.defs) + "\n</defs>\n"
        return head + "\n".join(self.body) + "\n</svg>\n"

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(self.svg())
