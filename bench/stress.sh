#!/usr/bin/env bash
# The stress run of korrekt3:
#  1. documents of 1 MB and 100 MB whose words are all in the default
#     dictionary (lines ending in CR LF, in LF, and 100 MB that are one
#     single line), checked by the real program in a pseudo terminal; the
#     peak memory and the throughput of each are printed side by side (the
#     memory must not grow with the document or its lines) and each must
#     come out byte for byte as it went in; the same in UTF-8, every third
#     word with an accent (héllo, looked up as hello) and “quotes” — dashes
#     between them, beside the ASCII figures, and once more with a stray
#     Windows-1252 byte in every line (known\x92s: the word and its "'s");
#     with STRESS_BASELINE naming an
#     earlier korrekt3, that one is timed on the 100 MB CR LF document too;
#  2. a document of one million unrecognised words (200,000 different ones,
#     each five times), every dialog answered with Ignore by a headless
#     driver, showing the auxiliary list's growth and where it stops.
#
#   bash bench/stress.sh [BUILD_DIR]      (default: build)
#
# Needs /usr/bin/time (package "time") and script (util-linux). Prints one
# table; with STRESS_REPORT set, the rows are also appended to that file.
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$SRC/build}" && pwd)"
[ -x /usr/bin/time ] || { echo "stress.sh: /usr/bin/time is missing (apt-get install time)" >&2; exit 2; }
command -v script >/dev/null || { echo "stress.sh: script is missing (util-linux)" >&2; exit 2; }
ninja -C "$BUILD" korrekt3 korrekt3_run pc_headless dictionary >/dev/null

WORK="$(mktemp -d "${TMPDIR:-/tmp}/suite-stress-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
cp "$BUILD"/dict.[DIAs] "$WORK/"
"${CXX:-c++}" -std=c++20 -O2 -I"$SRC" "$SRC/fuzz/stress_driver.cpp" \
  "$BUILD"/libkorrekt3_{run,dialog,dictionary,window}.a "$BUILD/libpc_headless.a" "$BUILD/libpc.a" \
  -o "$WORK/stress_driver"

rows=()
row() {
  rows+=("$(printf '%-44s %10s %10s %8s  %s' "$@")")
  if [ -n "${STRESS_REPORT:-}" ]; then printf '%-44s %10s %10s %8s  %s\n' "$@" >>"$STRESS_REPORT"; fi
}
peak_kb() { sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$1"; }
wall() { sed -n 's/^[[:space:]]*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$1"; }

seconds() { sed -n 's/^[[:space:]]*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$1" |
  awk -F: '{ t = 0; for (i = 1; i <= NF; i++) t = t * 60 + $i; print t }'; }
mb_per_s() { awk -v b="$1" -v t="$2" 'BEGIN { printf "%.1f MB/s", (t > 0 ? b / t / 1e6 : 0) }'; }

# Known words: lower-case words of the default list, in lines of ten,
# chosen by a fixed sequence so every run checks the same text. END is the
# line end; "" makes the whole document one line. With utf8, every third
# word gets its first e as e-acute and every line typographic quotes and a
# dash (LC_ALL=C: awk counts bytes).
known_document() {  # BYTES FILE END [utf8]
  LC_ALL=C awk -v limit="$1" -v end="$3" -v utf8="${4:-}" \
    '/^[a-z][a-z][a-z]+$/ && length($0) <= 14 && n < 20000 { w[n++] = $0 }
      END {
        s = 12345; size = 0; sep = end == "" ? " " : end
        while (size < limit) {
          line = ""
          for (i = 0; i < 10; i++) {
            s = (s * 69069 + 1) % 4294967296; word = w[s % n]
            if (utf8 != "" && i % 3 == 0) sub(/e/, "\303\251", word)
            if (utf8 != "" && i == 4) word = "\342\200\234" word "\342\200\235 \342\200\224"
            if (utf8 == "stray" && i == 7) word = word "\222s"
            line = line (i ? " " : "") word
          }
          printf "%s%s", line, sep; size += length(line) + length(sep)
        }
      }' "$SRC/data/words.txt" >"$2"
}

# One document through a korrekt3; its row. The document must come back
# unchanged unless the program is a baseline (which may add CR LF).
check_known() {  # PROGRAM MB END LABEL [baseline] [utf8]
  local doc="$WORK/known.txt"
  known_document $(($2 * 1000000)) "$doc" "$3" "${6:-}"
  cp "$doc" "$WORK/orig"
  (cd "$WORK" && script -qec "/usr/bin/time -v -o '$WORK/time' '$1' known.txt" /dev/null </dev/null >/dev/null)
  local out="same"
  if ! cmp -s "$doc" "$WORK/orig"; then
    [ -n "${5:-}" ] || { echo "stress.sh: the document changed: $4" >&2; exit 1; }
    out="changed"
  fi
  cmp -s "$WORK/known.BAK" "$WORK/orig" || { echo "stress.sh: no whole backup: $4" >&2; exit 1; }
  local bytes
  bytes=$(stat -c %s "$WORK/orig")
  row "$bytes bytes, $4" "$(peak_kb "$WORK/time") KB" "$(wall "$WORK/time")" "$out" \
    "$(mb_per_s "$bytes" "$(seconds "$WORK/time")")"
  rm -f "$doc" "$WORK/orig" "$WORK/known.BAK"
}

check_known "$BUILD/korrekt3" 1 $'\r\n' "CR LF lines"
check_known "$BUILD/korrekt3" 100 $'\r\n' "CR LF lines"
check_known "$BUILD/korrekt3" 100 $'\n' "LF lines"
check_known "$BUILD/korrekt3" 100 "" "one single line"
check_known "$BUILD/korrekt3" 100 $'\r\n' "UTF-8 with accents" "" utf8
check_known "$BUILD/korrekt3" 100 $'\r\n' "UTF-8, a stray 0x92 a line" "" stray
if [ -n "${STRESS_BASELINE:-}" ]; then
  check_known "$STRESS_BASELINE" 100 $'\r\n' "CR LF lines, the baseline" baseline
fi

# One million unrecognised words: "zq" and four letters, 200,000 of them,
# each met five times, ten a line.
doc="$WORK/unknown.txt"
awk 'BEGIN {
  a = "abcdefghijklmnopqrstuvwxyz"
  for (r = 0; r < 5; r++) for (i = 0; i < 200000; i += 10) {
    line = ""
    for (j = i; j < i + 10; j++) {
      k = j; w = ""
      for (d = 0; d < 4; d++) { w = substr(a, k % 26 + 1, 1) w; k = int(k / 26) }
      line = line (j > i ? " " : "") "zq" w
    }
    printf "%s\r\n", line
  }
}' >"$doc"
cp "$doc" "$WORK/orig-unknown"
(cd "$WORK" && /usr/bin/time -v -o "$WORK/time-unknown" ./stress_driver unknown.txt >"$WORK/driver.out")
cmp -s "$doc" "$WORK/orig-unknown" || { echo "stress.sh: ignoring changed the document" >&2; exit 1; }
dialogs=$(sed -n 's/^dialogs //p' "$WORK/driver.out")
caps=$(sed -n 's/^auxiliary capacities //p' "$WORK/driver.out")
largest=$(sed -n 's/^auxiliary largest length //p' "$WORK/driver.out")
row "1,000,000 unknown words, each dialog Ignore" "$(peak_kb "$WORK/time-unknown") KB" \
  "$(wall "$WORK/time-unknown")" "same" "$dialogs dialogs; list at most $largest bytes"
echo "auxiliary list capacity@dialog: $caps"

printf '%-44s %10s %10s %8s  %s\n' run "peak RSS" "wall" output notes
for r in "${rows[@]}"; do echo "$r"; done
