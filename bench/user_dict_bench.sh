#!/bin/bash
# Times the real programs with a user dictionary of 100,000 words beside an
# empty one, whole runs start-up included:
#
#   1. korrekt3's start: a one-word letter in a terminal (a pseudo-terminal
#      of 80 x 25, bench/pty_run.py), from start to exit.
#   2. korrekt3 over a letter of 100,000 words (10 a line), once all of them
#      user-dictionary words, once all main-dictionary words, with the big
#      list loaded both times: its words must cost what the main ones do.
#   3. kdict list over the same two letters, and over the user-dictionary
#      letter with the empty list (every word then printed), under hyperfine.
#   4. kdict user add of one word to the big list: the lock, the merge and
#      the safe replace of a 1.2 MB file.
#
#   bench/user_dict_bench.sh [BUILD_DIR]
#
# BUILD_DIR holds korrekt3, kdict and the default dictionary (default:
# build/ of this checkout). USER_BENCH_RUNS (default 10) runs each, the
# median taken.
set -uo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" 2> /dev/null && pwd) || { echo "no build folder" >&2; exit 1; }
runs=${USER_BENCH_RUNS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in korrekt3 kdict dict.D dict.I dict.A dict.s; do
  [ -e "$build/$f" ] || { echo "no $build/$f (build it first)" >&2; exit 1; }
done

# 100,000 different words no dictionary of the suite holds (q and x, then
# letters), and as many words of the main dictionary.
python3 - "$work" << 'PY'
import sys
work = sys.argv[1]
words = []
i = 0
while len(words) < 100000:
    w, v = "qx", i
    while len(w) < 6 or v > 0:
        w += chr(ord("a") + v % 26)
        v //= 26
    words.append(w)
    i += 1
with open(work + "/big.u", "w", newline="") as f:
    f.write("".join(w.upper() + ",\r\n" for w in words))
with open(work + "/user_words.txt", "w") as f:
    for k in range(0, len(words), 10):
        f.write(" ".join(words[k:k + 10]) + "\n")
PY
"$build/kdict" dump "$build/dict" | grep -E '^[a-z]{3,}$' | head -n 100000 |
  awk '{ printf "%s%s", $0, (NR % 10 ? " " : "\n") }' > "$work/main_words.txt"
: > "$work/empty.u"
printf 'the\n' > "$work/one.txt"

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# korrekt3 in a terminal over LETTER with LIST as its user dictionary: the
# median seconds of the runs.
k3() {  # LIST LETTER
  local i
  for ((i = 0; i < runs; i++)); do
    cp "$work/$2" "$work/letter.txt"
    (cd "$work" && KORREKT3_USER_DICT="$work/$1" KORREKT3_DICT_DIR="$build" \
      python3 "$here/bench/pty_run.py" "$build/korrekt3" letter.txt)
  done | median
}
ms() { awk '{ printf "%7.1f ms", $1 * 1000 }'; }

printf 'user dictionary: %s words, %s bytes\n' "$(grep -c , "$work/big.u")" "$(wc -c < "$work/big.u")"
printf '1. korrekt3 start, one-word letter:      empty list %s   100,000 words %s\n' \
  "$(k3 empty.u one.txt | ms)" "$(k3 big.u one.txt | ms)"
printf '2. korrekt3, 100,000 words, big list:   user words %s   main words   %s\n' \
  "$(k3 big.u user_words.txt | ms)" "$(k3 big.u main_words.txt | ms)"

if command -v hyperfine > /dev/null; then
  hf() {  # NAME COMMAND
    hyperfine -N -i --warmup 2 --runs "$runs" --export-json "$work/hf.json" "$2" > /dev/null 2>&1
    python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]; print("%7.1f ms" % (r["median"]*1000))' "$work/hf.json"
  }
  cd "$work" || exit 1
  printf '3. kdict list, 100,000 words:           user words %s   main words   %s   user words, empty list %s\n' \
    "$(hf a "$build/kdict list --dict $build/dict --user big.u user_words.txt")" \
    "$(hf b "$build/kdict list --dict $build/dict --user big.u main_words.txt")" \
    "$(hf c "$build/kdict list --dict $build/dict --user empty.u user_words.txt")"
  printf '   kdict list start, one-word file:     empty list %s   100,000 words %s\n' \
    "$(hf d "$build/kdict list --dict $build/dict --user empty.u one.txt")" \
    "$(hf e "$build/kdict list --dict $build/dict --user big.u one.txt")"
  cp big.u add.u
  printf '4. kdict user add, one word, big list: %s\n' \
    "$(hf f "env KORREKT3_USER_DICT=$work/add.u $build/kdict user add ostrowski")"
else
  echo "3., 4.: hyperfine is not installed" >&2
fi
