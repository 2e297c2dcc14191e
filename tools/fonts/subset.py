"""subset.py FONT FIRST-LAST OUTPUT CACHE TEXT...: cuts a font down to one range of the font pack.

The result holds the common repertoire and every character of the texts, as far as they lie in the range. A character of
the texts that the font lacks is an error. Cutting is slow, so results are kept in CACHE by their set of characters.
"""

import fcntl
import hashlib
import logging
import re
import sys
from pathlib import Path

# Control codes and the two width markers can turn up in any driver's strings, and must not show as boxes.
INVISIBLE = {*range(0x00, 0x20), 0x7F, 0xFFF0, 0xFFF1} - {ord("\t")}

BLOCKS = [
    (0x0020, 0x024F),  # Latin
    (0x02C6, 0x02DD),  # spacing accents
    (0x0384, 0x03CE),  # Greek
    (0x0400, 0x04FF),  # Cyrillic
    (0x1E00, 0x1EFF),  # more accented Latin
    (0x2000, 0x200A),  # spaces of every width
    (0x2010, 0x22FF),  # punctuation, currencies, letter-like signs, arrows, mathematics
    (0x2460, 0x2473),  # circled numbers
    (0x2500, 0x2606),  # boxes, blocks, shapes, stars
    (0x3000, 0x30FF),  # CJK punctuation and kana
    (0x3131, 0x318E),  # Hangul letters
    (0xFF01, 0xFFE6),  # full-width and half-width forms
]

# The everyday characters of the national standards, by their two-byte codes.
STANDARDS = [
    ("gb2312", 0xB0A1, 0xF7FE),  # simplified Chinese, both levels
    ("big5", 0xA440, 0xC67E),  # traditional Chinese, the frequent level
    ("euc_jp", 0xB0A1, 0xCFD3),  # kanji, the first level
    ("euc_kr", 0xB0A1, 0xC8FE),  # Hangul syllables
]


def common_repertoire():
    codes = {code for first, last in BLOCKS for code in range(first, last + 1)}
    for encoding, first, last in STANDARDS:
        for pair in range(first, last + 1):
            codes.update(map(ord, pair.to_bytes(2, "big").decode(encoding, "ignore")))
    return codes


def characters_of(texts):
    """Each character of the files, \\xHHHH escapes included, with a file that uses it."""
    used = {}
    for path in texts:
        text = re.sub(r"(?m)^#.*", "", Path(path).read_text("utf-8"))
        escaped = [int(digits, 16) for digits in re.findall(r"\\x([0-9A-Fa-f]{4})", text)]
        used.update(dict.fromkeys([*map(ord, set(text)), *escaped], path))
    return used


def add_invisible_characters(font):
    from fontTools.ttLib.tables._g_l_y_f import Glyph

    font.setGlyphOrder([*font.getGlyphOrder(), "invisible"])
    font["glyf"].glyphs["invisible"] = Glyph()
    font["hmtx"]["invisible"] = (0, 0)
    for table in font["cmap"].tables:
        table.cmap.update(dict.fromkeys(INVISIBLE, "invisible"))
        table.cmap[ord("\t")] = table.cmap[ord(" ")]


def cut(source, codes, output):
    """Writes the font, and answers the characters that it has."""
    from fontTools import subset, ttLib

    logging.getLogger("fontTools").setLevel(logging.ERROR)
    options = subset.Options(notdef_outline=True, layout_features=[])
    options.drop_tables += ["GDEF", "GPOS", "GSUB", "vhea", "vmtx"]
    font = ttLib.TTFont(source, fontNumber=0, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codes | {ord(" ")})
    subsetter.subset(font)
    add_invisible_characters(font)
    font.save(output)
    return font.getBestCmap().keys()


def cached_cut(source, codes, cache):
    """The bytes of the cut font, and its characters."""
    recipe = Path(__file__).read_bytes() + source.read_bytes() + repr(sorted(codes)).encode()
    name = cache / hashlib.sha256(recipe).hexdigest()[:24]
    font, characters = name.with_suffix(".ttf"), name.with_suffix(".txt")
    cache.mkdir(parents=True, exist_ok=True)
    with open(name.with_suffix(".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not characters.exists():
            characters.write_text(" ".join(map(str, cut(source, codes, font))))
    return font.read_bytes(), set(map(int, characters.read_text().split()))


def main(source, limits, output, cache, *texts):
    first, last = (int(limit, 16) for limit in limits.split("-"))
    used = {code: path for code, path in characters_of(texts).items() if first <= code <= last and code not in INVISIBLE}
    codes = {code for code in common_repertoire() if first <= code <= last} | used.keys()
    font, covered = cached_cut(Path(source), codes, Path(cache))
    if missing := sorted(used.keys() - covered):
        sys.exit("\n".join(f"{used[code]}: {Path(source).name} has no '{chr(code)}' (U+{code:04X})" for code in missing))

    # An unchanged file keeps its time, so that no volume is packed again.
    output = Path(output)
    if not output.exists() or output.read_bytes() != font:
        output.write_bytes(font)


if __name__ == "__main__":
    main(*sys.argv[1:])
