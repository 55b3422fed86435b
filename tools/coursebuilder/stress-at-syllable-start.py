#!/usr/bin/env python3
"""Moves IPA stress marks from before the vowel (espeak-ng's way, "həlˈoʊ")
to the start of the stressed syllable (the dictionaries' way, "həˈloʊ").

    stress-at-syllable-start.py content/course/*.jsonl   # rewrites "pron" fields
    stress-at-syllable-start.py --ipa 'həlˈoʊ'           # prints one

The builder applies the same rule (StressMarks.cpp) to the pronunciations it
asks espeak-ng for; keep the two alike.
"""
import json
import sys

MARKS = "ˈˌ"
VOWELS = "aeiouyæɑɒɔəɚɛɜɝɪʊʌɐᵻɵɨøœɯɤɘɞɶ"
VOWEL_MARKS = "ːˑ\u0329\u02de"
BOUNDARIES = " -.‿"
ONSETS = {
    "pl", "pɹ", "bl", "bɹ", "tɹ", "dɹ", "kl", "kɹ", "ɡl", "ɡɹ", "fl", "fɹ",
    "θɹ", "ʃɹ", "sp", "st", "sk", "sm", "sn", "sl", "sw", "sf", "tw", "dw",
    "kw", "ɡw", "θw", "pj", "bj", "kj", "ɡj", "fj", "vj", "mj", "nj", "hj",
    "lj", "spl", "spɹ", "stɹ", "skɹ", "skw", "spj", "skj",
}


def is_nucleus(c):
    return c in VOWELS or c in VOWEL_MARKS


def sounds(text):
    out, i = [], 0
    while i < len(text):
        if text[i:i + 2] in ("tʃ", "dʒ"):
            out.append(text[i:i + 2])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return out


def is_onset(cluster):
    if len(cluster) == 1:
        return cluster[0] != "ŋ"
    return "".join(cluster).replace("g", "ɡ") in ONSETS


def to_syllable_start(ipa):
    out = list(ipa)
    at = 0
    while at < len(out):
        if out[at] not in MARKS or at + 1 >= len(out) or out[at + 1] not in VOWELS:
            at += 1
            continue
        start = at
        while (start > 0 and not is_nucleus(out[start - 1])
               and out[start - 1] not in BOUNDARIES and out[start - 1] not in MARKS):
            start -= 1
        word_start = start == 0 or not is_nucleus(out[start - 1])
        cluster = sounds("".join(out[start:at]))
        to = start
        if not word_start:
            while cluster and not is_onset(cluster):
                to += len(cluster.pop(0))
        if to != at:
            mark = out.pop(at)
            out.insert(to, mark)
        at += 1
    return "".join(out)


def main(args):
    if len(args) == 2 and args[0] == "--ipa":
        print(to_syllable_start(args[1]))
        return 0
    if not args or args[0].startswith("-"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for path in args:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        changed = 0
        for n, line in enumerate(lines):
            row = json.loads(line)
            if "pron" in row:
                fixed = to_syllable_start(row["pron"])
                if fixed != row["pron"]:
                    row["pron"] = fixed
                    lines[n] = json.dumps(row, ensure_ascii=False, separators=(",", ":"))
                    changed += 1
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        print(f"{path}: {changed} pronunciation(s) changed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
