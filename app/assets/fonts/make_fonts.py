#!/usr/bin/env python3
"""Builds the app's embedded fonts: subsets each source face to the codepoints in
unicodes.txt, fills codepoints the face lacks (IPA) from a second font, and renames
the family so that the app registers it under its own name.

usage: make_fonts.py --list fonts.tsv --unicodes unicodes.txt --out DIR [OUTPUT...]
"""
import argparse
import os
import sys
import tempfile

from fontTools import subset
from fontTools.misc.transform import Transform
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont


def fail(message):
    sys.exit("make_fonts: error: " + message)


def read_unicodes(path):
    codes = set()
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            word = line.split("#")[0].split()
            if not word:
                continue
            spec = word[0].upper()
            try:
                if not spec.startswith("U+"):
                    raise ValueError
                lo, _, hi = spec[2:].partition("-")
                lo = int(lo, 16)
                hi = int(hi, 16) if hi else lo
                if hi < lo:
                    raise ValueError
            except ValueError:
                fail(f"{path}:{n}: expected U+XXXX or U+XXXX-YYYY, got {word[0]!r}")
            codes.update(range(lo, hi + 1))
    return codes


def read_list(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        header = None
        for n, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if header is None:
                header = cells
                continue
            if len(cells) < len(header) - 1:
                fail(f"{path}:{n}: expected {len(header)} tab-separated columns, got {len(cells)}")
            row = dict(zip(header, cells + [""] * (len(header) - len(cells))))
            row["line"] = n
            rows.append(row)
    return rows


def subset_face(source, face, codes):
    if not os.path.isfile(source):
        fail(f"source font not found: {source}")
    font = TTFont(source, fontNumber=face, lazy=False)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True  # missing glyphs show as a box, not as nothing
    options.glyph_names = False
    options.drop_tables += ["TSI0", "TSI1", "TSI2", "TSI3", "TSI5", "BASE"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codes)
    subsetter.subset(font)
    return font


def cmap_tables(font):
    return [t for t in font["cmap"].tables if t.isUnicode()]


def fill_from(font, fill_path, codes):
    """Copies the glyphs of `codes` that `font` lacks from the font at fill_path."""
    donor = TTFont(fill_path)
    have = font.getBestCmap()
    donor_cmap = donor.getBestCmap()
    wanted = sorted(c for c in codes if c not in have and c in donor_cmap)
    if not wanted:
        return 0
    k = font["head"].unitsPerEm / donor["head"].unitsPerEm
    transform = Transform(k, 0, 0, k, 0, 0)
    donor_glyphs = donor.getGlyphSet()
    order = list(font.getGlyphOrder())
    hmtx = font["hmtx"].metrics
    vmtx = font["vmtx"].metrics if "vmtx" in font else None
    upem = font["head"].unitsPerEm
    ascent = font["hhea"].ascent
    added = {}

    cff = font["CFF "].cff if "CFF " in font else None
    if cff is not None:
        top = cff.topDictIndex[0]
        charstrings = top.CharStrings
        latin = have.get(ord("a"))
        cid_keyed = hasattr(top, "FDArray")
        fd_index = top.FDSelect[order.index(latin)] if cid_keyed and latin else 0
        private = top.FDArray[fd_index].Private if cid_keyed else top.Private
        # The subset keeps the collection's CIDs; new glyphs take CIDs it left unused.
        used = {int(g[3:]) for g in order if g.startswith("cid")}
        free_cids = (c for c in range(1, 65535) if c not in used)
    else:
        glyf = font["glyf"]

    def outline(src):
        # Components are drawn out: their base glyphs are not copied.
        rec = DecomposingRecordingPen(donor_glyphs)
        donor_glyphs[src].draw(rec)
        return rec

    for code in wanted:
        src = donor_cmap[code]
        if src in added:
            name = added[src]
        else:
            width = otround(donor["hmtx"].metrics[src][0] * k)
            if cff is not None:
                name = f"cid{next(free_cids):05d}" if cid_keyed else f"uni{code:04X}"
                pen = T2CharStringPen(width - getattr(private, "nominalWidthX", 0), None)
                outline(src).replay(TransformPen(pen, transform))
                cs = pen.getCharString(private=private, globalSubrs=cff.GlobalSubrs)
                cs.compile()
                index = len(charstrings.charStringsIndex)
                charstrings.charStringsIndex.append(cs)
                charstrings.charStrings[name] = index
                if cid_keyed:
                    top.FDSelect.append(fd_index)
            else:
                name = f"uni{code:04X}"
                pen = TTGlyphPen(None)
                outline(src).replay(TransformPen(pen, transform))
                glyf[name] = pen.glyph()
            order.append(name)
            bounds = _bounds(outline(src), transform)
            hmtx[name] = (width, bounds[0])
            if vmtx is not None:
                vmtx[name] = (upem, max(0, ascent - bounds[3]))
            added[src] = name
        for table in cmap_tables(font):
            if table.format in (4, 12) and (code <= 0xFFFF or table.format == 12):
                table.cmap[code] = name
    font.setGlyphOrder(order)
    if cff is not None:
        top.charset = order
    else:
        font["glyf"].glyphOrder = order
    return len(wanted)


def otround(v):
    return int(v + 0.5) if v >= 0 else -int(-v + 0.5)


def _bounds(recording, transform):
    from fontTools.pens.boundsPen import BoundsPen
    pen = BoundsPen(None)
    recording.replay(TransformPen(pen, transform))
    return [otround(v) for v in pen.bounds] if pen.bounds else [0, 0, 0, 0]


def rename(font, family, style, weight):
    ps_name = f"{family}-{style}"
    full = family if style == "Regular" else f"{family} {style}"
    name = font["name"]
    # Drop every localised and typographic family name: the app asks for `family` only.
    name.names = [r for r in name.names if r.nameID not in (1, 2, 3, 4, 6, 16, 17, 18, 21, 22)]
    version = font["head"].fontRevision
    for platform, encoding, lang in ((3, 1, 0x409), (1, 0, 0)):
        name.setName(family, 1, platform, encoding, lang)
        name.setName(style, 2, platform, encoding, lang)
        name.setName(f"{version:.3f};{ps_name}", 3, platform, encoding, lang)
        name.setName(full, 4, platform, encoding, lang)
        name.setName(ps_name, 6, platform, encoding, lang)
    bold = weight >= 600
    os2 = font["OS/2"]
    os2.usWeightClass = weight
    os2.fsSelection = (os2.fsSelection & ~0b1100001) | (0b100000 if bold else 0b1000000)
    font["head"].macStyle = (font["head"].macStyle & ~1) | (1 if bold else 0)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [ps_name]
        top = cff.topDictIndex[0]
        top.FullName = full
        top.FamilyName = family
        top.Weight = style


def build(row, codes, out_dir):
    face = int(row["face"] or 0)
    font = subset_face(row["source"], face, codes)
    filled = fill_from(font, row["fill"], codes) if row.get("fill") else 0
    rename(font, row["family"], row["style"], int(row["weight"]))
    target = os.path.join(out_dir, row["output"])
    fd, tmp = tempfile.mkstemp(dir=out_dir, suffix=".tmp")
    os.close(fd)
    try:
        font.save(tmp)
        os.chmod(tmp, 0o644)
        os.replace(tmp, target)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)
    cmap = font.getBestCmap()
    print(f"make_fonts: {row['output']}: {row['family']} {row['style']}, "
          f"{len(cmap)} codepoints ({filled} filled), {os.path.getsize(target)} bytes")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--list", required=True, help="fonts.tsv")
    parser.add_argument("--unicodes", required=True, help="unicodes.txt")
    parser.add_argument("--out", required=True, help="output folder")
    parser.add_argument("outputs", nargs="*", help="build only these outputs")
    args = parser.parse_args()
    codes = read_unicodes(args.unicodes)
    rows = read_list(args.list)
    os.makedirs(args.out, exist_ok=True)
    known = {r["output"] for r in rows}
    for o in args.outputs:
        if o not in known:
            fail(f"{o} is not listed in {args.list}")
    for row in rows:
        if not args.outputs or row["output"] in args.outputs:
            build(row, codes, args.out)


if __name__ == "__main__":
    main()
