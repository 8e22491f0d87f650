#!/usr/bin/env python3
# Makes pc/text_fold_table.cpp from the Unicode Character Database:
#
#   python3 tools/make_fold_table.py /usr/share/unicode/UnicodeData.txt > pc/text_fold_table.cpp
#
# (Debian's unicode-data package ships the file.) The table is committed; run
# this again only to move to a newer Unicode version.
#
# Two tables come out:
#  - the ranges of letters (general category L*), for IsLetter;
#  - the plain ASCII form of each letter that has one, for FoldLetter;
#  - the Latin letters made of a base letter and one combining mark.
#
# A letter's plain form is found in this order:
#  1. the hand list below (sharp s, ligatures, dotless i, thorn ...);
#  2. its canonical decomposition, followed all the way down, when that is
#     one base with plain form plus combining marks (é, ǘ, ǿ, ṩ ...);
#  3. a compatibility decomposition that comes out as plain letters and
#     combining marks only (ĳ, ǆ, ǅ, ﬁ);
#  4. a name of the form "LATIN SMALL/CAPITAL LETTER X WITH ...", for the
#     letters Unicode draws with a stroke, hook or bar but does not
#     decompose (ø, ł, đ, ħ, ƀ, ŀ ...).
# Letters of other scripts (Greek, Cyrillic, CJK ...) have no plain form.
#
# A third table pairs a Latin base letter and one combining mark with the
# letter they compose (a + U+0308 -> ä), so that a name written decomposed
# still shows its CP437 glyph.

import re
import sys

HAND = {
    0x00DF: "ss",  # ß
    0x1E9E: "SS",  # ẞ
    0x00C6: "AE", 0x00E6: "ae",
    0x0152: "OE", 0x0153: "oe",
    0x00D0: "D", 0x00F0: "d",    # eth
    0x00DE: "TH", 0x00FE: "th",  # thorn
    0x0131: "i",                 # dotless i
    0x0130: "I",                 # I with dot above decomposes too; kept here for clarity
    0x0138: "k",                 # kra
    0x0149: "n",                 # n preceded by apostrophe
    0x014A: "NG", 0x014B: "ng",  # eng
    0x017F: "s",                 # long s
    0x0237: "j",                 # dotless j
    0xA730: "F",                 # small capital F
    0xA731: "S",                 # small capital S
}

NAME_RULE = re.compile(r"^LATIN (SMALL|CAPITAL) LETTER ([A-Z]) WITH ")


def main(path):
    letters = []
    category = {}
    decomposition = {}
    names = {}
    range_start = None
    with open(path, encoding="ascii") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            code = int(fields[0], 16)
            name, cat, decomp = fields[1], fields[2], fields[5]
            if name.endswith(", First>"):
                range_start = code
                continue
            if name.endswith(", Last>"):
                first = range_start
                range_start = None
            else:
                first = code
            if cat.startswith("L"):
                letters.append((first, code))
            # A range's inner code points have no decomposition and no
            # name of their own: its ends stand for it.
            category[first] = category[code] = cat
            names[code] = name
            if decomp:
                decomposition[code] = decomp.split()

    def is_mark(c):
        return category.get(c, "").startswith("M")

    memo = {}

    def plain(c, depth=0):
        if c in memo:
            return memo[c]
        result = None
        if 0x41 <= c <= 0x5A or 0x61 <= c <= 0x7A:
            result = chr(c)
        elif c in HAND:
            result = HAND[c]
        elif depth < 8 and c in decomposition:
            parts = decomposition[c]
            compat = parts[0].startswith("<")
            tag = parts[0] if compat else None
            codes = [int(p, 16) for p in (parts[1:] if compat else parts)]
            if not compat:
                base = plain(codes[0], depth + 1)
                if base and all(is_mark(m) for m in codes[1:]):
                    result = base
            elif tag == "<compat>":
                pieces = []
                for p in codes:
                    if is_mark(p):
                        continue
                    folded = plain(p, depth + 1)
                    if not folded:
                        pieces = None
                        break
                    pieces.append(folded)
                if pieces:
                    result = "".join(pieces)
        if result is None and category.get(c, "").startswith("L"):
            m = NAME_RULE.match(names.get(c, ""))
            if m:
                letter = m.group(2)
                result = letter.lower() if m.group(1) == "SMALL" else letter
        memo[c] = result
        return result

    # Adjacent letter ranges are merged.
    merged = []
    for first, last in sorted(letters):
        if merged and first == merged[-1][1] + 1:
            merged[-1][1] = last
        else:
            merged.append([first, last])

    folds = []
    for c in sorted(category):
        if c < 0x80 or not category[c].startswith("L"):
            continue
        p = plain(c)
        if p:
            assert len(p) <= 3 and p.isascii() and p.isalpha(), (hex(c), p)
            folds.append((c, p))

    compositions = []
    for c, parts in decomposition.items():
        if parts[0].startswith("<") or len(parts) != 2:
            continue
        base, mark = int(parts[0], 16), int(parts[1], 16)
        latin = c < 0x250 or 0x1E00 <= c < 0x1F00
        if latin and is_mark(mark) and category.get(c, "").startswith("L"):
            compositions.append((base, mark, c))
    compositions.sort()

    out = sys.stdout
    out.write("// Generated by tools/make_fold_table.py from UnicodeData.txt; do not edit.\n")
    out.write("//   python3 tools/make_fold_table.py /usr/share/unicode/UnicodeData.txt"
              " > pc/text_fold_table.cpp\n")
    out.write("// clang-format off\n")
    out.write('#include "pc/text_fold_table.h"\n\nnamespace pc::text_tables {\n\n')
    out.write("const LetterRange kLetterRanges[] = {\n")
    for first, last in merged:
        out.write("    {0x%04X, 0x%04X},\n" % (first, last))
    out.write("};\nconst size_t kLetterRangeCount = sizeof(kLetterRanges) / sizeof(kLetterRanges[0]);\n\n")
    out.write("const Fold kFolds[] = {\n")
    for c, p in folds:
        out.write('    {0x%04X, %d, "%s"},  // %s\n' % (c, len(p), p, names.get(c, "").lower()))
    out.write("};\nconst size_t kFoldCount = sizeof(kFolds) / sizeof(kFolds[0]);\n\n")
    out.write("const Composition kCompositions[] = {\n")
    for base, mark, c in compositions:
        out.write("    {0x%04X, 0x%04X, 0x%04X},  // %s\n" % (base, mark, c, names.get(c, "").lower()))
    out.write("};\nconst size_t kCompositionCount = sizeof(kCompositions) / sizeof(kCompositions[0]);\n\n")
    out.write("}  // namespace pc::text_tables\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_fold_table.py UnicodeData.txt > pc/text_fold_table.cpp")
    main(sys.argv[1])
