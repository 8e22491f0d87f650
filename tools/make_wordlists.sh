#!/bin/bash
# Makes data/words.txt, data/names.txt and data/small.txt from the SCOWL
# lists the Debian package "scowl" installs, plus data/hand-picked.txt.
#
#   tools/make_wordlists.sh [LEVEL] [SCOWL_FOLDER] [OUT_FOLDER]
#
# LEVEL is the SCOWL size level of the main list (default 60). Each list
# runs from common to rare: SCOWL's levels in order, alphabetical inside a
# level. Only bytes a-z, A-Z and the apostrophe are kept; a word with any
# other byte (accents in either encoding) is skipped.
set -euo pipefail
export LC_ALL=C

level=${1:-60}
scowl=${2:-/usr/share/dict/scowl}
here=$(cd "$(dirname "$0")/.." && pwd)
out=${3:-$here/data}
hand=$here/data/hand-picked.txt
levels="10 20 35 40 50 55 60 70 80 95"
names_limit=31500  # bytes of "Name," entries; the .A text may hold 32000

[ -d "$scowl" ] || { echo "no SCOWL lists in $scowl (apt-get install scowl)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The files of one kind at the levels up to a limit, commonest first.
files_upto() {  # KIND... LIMIT
  local limit=${!#} l kind
  for l in $levels; do
    [ "$l" -le "$limit" ] || continue
    for kind in "${@:1:$#-1}"; do
      [ -f "$scowl/$kind.$l" ] && printf '%s\n' "$scowl/$kind.$l"
    done
  done
  return 0
}

# grep that finds nothing is no failure here.
pick() { grep "$@" || true; }

# Keeps the first of each word, in the order given.
first_seen() { awk '!seen[$0]++'; }

# The lookup drops a final "'s" or "'" before it searches, so such forms
# can never be found: leave them out.
no_possessives() { pick -v -e "'s\$" -e "'\$"; }

# The lookup turns a word into lower case with only its first letter a
# capital before it searches the capitalised words, so McDonald and O'Brien
# are kept as Mcdonald and O'brien to be found.
fold_capitals() { awk '{ print substr($0, 1, 1) tolower(substr($0, 2)) }'; }

# The main list: lower case, 3 to 27 characters, a letter first.
for f in $(files_upto english-words american-words english-contractions "$level"); do
  tr -d '\r' < "$f" | pick -E "^[a-z][a-z'][a-z']{1,25}\$" | no_possessives | sort
done | first_seen > "$tmp/words"

# The two-letter words, less the plurals of letters (cs, gs, ...): a page
# with "the ts" is rarer than a typing slip.
for f in $(files_upto english-words american-words 60); do
  tr -d '\r' < "$f" | pick -E '^[a-z]{2}$' | sort
done | first_seen | pick -v -x -E 'cs|es|gs|ks|ls|ms|rs|ts' > "$tmp/small.scowl"
# Then the hand-picked abbreviations (state codes, among them KS and MS).
{ cat "$tmp/small.scowl"; pick -v '^#' "$here/data/hand-picked-small.txt" | tr -s ' \t' '\n\n' |
    pick -x -E '[a-z]{2}'; } | first_seen > "$tmp/small"

# The capitalised words: the hand-picked ones first, then SCOWL's common
# capitalised words, its proper names, then the rest of its capitalised
# words, each up to level 60. A name that is also a lower-case word of the
# main or small list is found there already. The first source that does not
# fit whole gives its shortest names (names get longer as they get rarer)
# until the list is full, so no source is cut alphabetically.
cat "$tmp/words" "$tmp/small" > "$tmp/lower"
pick -v '^#' "$hand" | tr -s ' \t' '\n\n' | pick -v '^$' > "$tmp/src.0"
i=1
for group in "english-upper 40" "english-proper-names american-proper-names 60" \
             "english-upper american-upper 60"; do
  # shellcheck disable=SC2086
  for f in $(files_upto $group); do tr -d '\r' < "$f"; done > "$tmp/src.$i"
  i=$((i + 1))
done
: > "$tmp/names"
for src in "$tmp"/src.*; do
  pick -E "^[A-Z][A-Za-z']+\$" "$src" | no_possessives | fold_capitals |
    awk 'NR == FNR { lower[$0] = 1; next } !(tolower($0) in lower)' "$tmp/lower" - |
    cat "$tmp/names" - | first_seen | tail -n +$(($(wc -l < "$tmp/names") + 1)) > "$tmp/new"
  used=$(awk '{ n += length($0) + 1 } END { print n + 0 }' "$tmp/names")
  size=$(awk '{ n += length($0) + 1 } END { print n + 0 }' "$tmp/new")
  if [ $((used + size)) -le "$names_limit" ]; then
    cat "$tmp/new" >> "$tmp/names"
    continue
  fi
  awk '{ print length($0), NR, $0 }' "$tmp/new" | sort -n -k1,1 -k2,2 |
    awk -v room=$((names_limit - used)) '{ n += $1 + 1; if (n > room) exit; print $3 }' \
    >> "$tmp/names"
  echo "names: $(basename "$src") fits in part; it and what follows are cut" >&2
  break
done
used=$(awk '{ n += length($0) + 1 } END { print n + 0 }' "$tmp/names")

mkdir -p "$out"
cp "$tmp/words" "$out/words.txt"
cp "$tmp/names" "$out/names.txt"
cp "$tmp/small" "$out/small.txt"
echo "words.txt: $(wc -l < "$out/words.txt") words (SCOWL level $level)" >&2
echo "names.txt: $(wc -l < "$out/names.txt") words, $used bytes as entries" >&2
echo "small.txt: $(wc -l < "$out/small.txt") words" >&2
