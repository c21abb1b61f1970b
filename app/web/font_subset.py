#!/usr/bin/env python3
"""Cuts the UI font down to the characters the game can show: printable
ASCII plus every other character in the game's texts (its sources and
content). The browser downloads this file instead of the whole CJK font.

    font_subset.py FONT OUT SOURCE_FOLDER...
"""
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont


def characters(folders):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder in folders:
        for path in pathlib.Path(folder).rglob("*"):
            if path.suffix not in {".cpp", ".h", ".json"} or not path.is_file():
                continue
            chars.update(c for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F)
    return chars


def main():
    font_file, out, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    font = TTCollection(font_file).fonts[0] if font_file.endswith(".ttc") else TTFont(font_file)
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = ["*"]
    options.notdef_outline = True
    cutter = subset.Subsetter(options)
    cutter.populate(text="".join(sorted(characters(folders))))
    cutter.subset(font)
    font.save(out)


if __name__ == "__main__":
    main()
