#!/usr/bin/python3
"""Writes every picture's SVG under the art folder and the manifest beside it.

Run from anywhere: /usr/bin/python3 app/assets/art/tools/generate.py
(needs python3-fonttools and fonts-nanum: words in pictures become outlines).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import registry  # noqa: E402

ART = os.path.dirname(HERE)
MANIFEST = os.path.join(os.path.dirname(ART), "manifest.tsv")
GROUP_ORDER = ["atlas", "image", "atlascat", "embed", "spinner", "movie"]


def load(which):
    for mod in which:
        __import__(mod)


def main(argv):
    only = set(argv[1:])
    load(["gen_ui", "gen_cat", "gen_misc"])
    rows = []
    for e in registry.PICTURES:
        rel = "%s/%s.svg" % (e["folder"], e["name"])
        if not only or e["name"] in only or e["group"] in only:
            registry.render(e).save(os.path.join(ART, rel))
        rows.append((e["name"], e["group"], rel, e["w"], e["h"], e["slice"] or "", e["note"]))
    names = [r[0] for r in rows]
    dup = {n for n in names if names.count(n) > 1}
    if dup:
        sys.exit("duplicate names: %s" % ", ".join(sorted(dup)))
    rows.sort(key=lambda r: (GROUP_ORDER.index(r[1]), r[0]))
    with open(MANIFEST, "w", encoding="utf-8") as fh:
        fh.write("name\tgroup\tsvg\twidth\theight\tslice\tnote\n")
        for r in rows:
            fh.write("\t".join(str(c) for c in r) + "\n")
    counts = {}
    for r in rows:
        counts[r[1]] = counts.get(r[1], 0) + 1
    print("%d pictures: %s" % (len(rows), ", ".join("%s %d" % (g, counts.get(g, 0)) for g in GROUP_ORDER)))


if __name__ == "__main__":
    main(sys.argv)
