"""Collects the pictures: each one a drawing function and its manifest row."""

from svglib import Svg

PICTURES = []


def pic(name, group, w, h, note, slice_=None, folder=None):
    def deco(fn):
        PICTURES.append(dict(name=name, group=group, w=w, h=h, note=note, slice=slice_,
                             folder=folder or group, fn=fn))
        return fn

    return deco


def add(name, group, w, h, note, fn, slice_=None, folder=None):
    pic(name, group, w, h, note, slice_, folder)(fn)


def render(entry):
    s = Svg(entry["w"], entry["h"])
    entry["fn"](s)
    return s
