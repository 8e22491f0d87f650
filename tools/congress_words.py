#!/usr/bin/env python3
"""Writes the capitalised words of the members of Congress, their committees,
their district office cities, the states and territories and the executive,
one word a line, from the data files in data/congress/.

    tools/congress_words.py [DATA_FOLDER] > data/congress-names.txt

The files are YAML, but of a plain and regular shape: every value this
script wants stands on a line of its own as "key: value" at a known depth,
so it reads them line by line and needs no YAML library. Words are cut at
anything that is not a letter or an apostrophe (Ocasio-Cortez gives Ocasio
and Cortez, J.D. gives nothing: single letters are no words); only words
that begin with a capital are kept, with their capitals (DeLauro,
McConnell, USAID) and their accents (kdict build folds them). The order is
the one the dictionary ranks them by: the members' names first, then the
committees, the cities, the states and the executive; each word once.
"""
import os
import re
import sys

NAME_KEYS = ("first", "middle", "last", "nickname", "official_full", "suffix")
# Letters of any script and the apostrophes; the rest separates words.
WORD = re.compile(r"[^\W\d_](?:[^\W\d_]|['\u2019])*")

STATES = """Alabama Alaska Arizona Arkansas California Colorado Connecticut Delaware
Florida Georgia Hawaii Idaho Illinois Indiana Iowa Kansas Kentucky Louisiana Maine
Maryland Massachusetts Michigan Minnesota Mississippi Missouri Montana Nebraska Nevada
New Hampshire New Jersey New Mexico New York North Carolina North Dakota Ohio Oklahoma
Oregon Pennsylvania Rhode Island South Carolina South Dakota Tennessee Texas Utah
Vermont Virginia Washington West Virginia Wisconsin Wyoming District of Columbia
Puerto Rico Guam American Samoa Northern Mariana Islands United States Virgin Islands"""


def value(line):
    """The value of a "key: value" line, its quotes removed."""
    text = line.split(":", 1)[1].strip()
    if len(text) >= 2 and text[0] == text[-1] and text[0] in "'\"":
        text = text[1:-1].replace("''", "'")
    return text


def name_values(path):
    """The name fields of every person: the lines below a "  name:" line."""
    found = []
    inside = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line == "  name:":
                inside = True
                continue
            if inside and line.startswith("    ") and not line.startswith("     "):
                key = line.strip().split(":", 1)[0]
                if key in NAME_KEYS:
                    found.append(value(line))
                continue
            inside = False
    return found


def keyed_values(path, pattern):
    found = []
    key = re.compile(pattern)
    with open(path, encoding="utf-8") as f:
        for line in f:
            if key.match(line):
                found.append(value(line))
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "congress")
    sources = [
        name_values(os.path.join(folder, "legislators-current.yaml")),
        keyed_values(os.path.join(folder, "committees-current.yaml"), r"^\s*(- )?name: "),
        keyed_values(os.path.join(folder, "legislators-district-offices.yaml"), r"^\s+city: "),
        [STATES],
        name_values(os.path.join(folder, "executive.yaml")),
    ]
    seen = set()
    out = sys.stdout
    for texts in sources:
        for text in texts:
            for word in WORD.findall(text):
                word = word.replace("\u2019", "'")
                if len(word) < 2 or not word[0].isupper() or word in seen:
                    continue
                seen.add(word)
                out.write(word + "\n")


if __name__ == "__main__":
    main()
