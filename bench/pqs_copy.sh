#!/usr/bin/env bash
# Times the real pqs_out binary, in a terminal of its own (script(1) gives
# it one), copying a print file of PQS_BENCH_MB megabytes (default 300) to a
# file, against `dd bs=2048` (its chunk size); best of five each. Every run of pqs_out ends with its
# closing pause of one second; a run with an empty print file measures that
# pause and the start-up, and is taken off, so that the copy's own cost is
# compared. Also prints the in-process figure of pqs_copy_bench when built.
# Usage: bench/pqs_copy.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
program="$build/pqs_out"
[[ -x $program ]] || { echo "no $program; build it first" >&2; exit 1; }
command -v script >/dev/null || { echo "script(1) is missing" >&2; exit 1; }

# In memory where there is a tmpfs, so the disk's write-back (which comes
# and goes with what else the machine writes) is not timed.
scratch=$(mktemp -d -p "$( [[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$scratch"' EXIT
input="$scratch/print.prn"
head -c $((${PQS_BENCH_MB:-300} * 1024 * 1024)) /dev/urandom >"$input"
: >"$scratch/empty.prn"
# The terminal's input: open, silent, never at its end (an end would reach
# pqs_out as a key and cut its pause short).
mkfifo "$scratch/keys"

now() { date +%s.%N; }
timed() {  # COMMAND...: its wall time in seconds
  local start end
  start=$(now)
  "$@"
  end=$(now)
  echo "$end - $start" | bc -l
}
min() { if [[ -z $1 ]] || (( $(echo "$2 < $1" | bc -l) )); then echo "$2"; else echo "$1"; fi; }

run_pqs() {  # PRINT-FILE
  local line
  line="$(printf '%q' "$program") $(printf '%q' "$1")\$'\\xff'$(printf '%q' "$scratch/pqs.out")"
  script -qec "$line" /dev/null <>"$scratch/keys" >/dev/null
}
run_dd() { dd if="$input" of="$scratch/dd.out" bs=2048 status=none; }

# Taken in turns, so that the disk's write-back of earlier runs weighs on
# each kind of run alike; the best of five of each. Every run writes a new
# file: emptying the last run's copy would cost as much as a good part of
# the copy itself.
t_dd= t_pause= t_pqs=
for _ in 1 2 3 4 5; do
  rm -f "$scratch/dd.out"
  t_dd=$(min "$t_dd" "$(timed run_dd)")
  rm -f "$scratch/pqs.out"
  t_pause=$(min "$t_pause" "$(timed run_pqs "$scratch/empty.prn")")
  rm -f "$scratch/pqs.out"
  t_pqs=$(min "$t_pqs" "$(timed run_pqs "$input")")
done
cmp -s "$input" "$scratch/dd.out" || { echo "dd copy differs" >&2; exit 1; }
cmp -s "$input" "$scratch/pqs.out" || { echo "pqs_out copy differs" >&2; exit 1; }
t_copy=$(echo "$t_pqs - $t_pause" | bc -l)

printf 'dd bs=2048                 %8.3f s\n' "$t_dd"
printf 'pqs_out, whole run         %8.3f s\n' "$t_pqs"
printf 'pqs_out, empty print file  %8.3f s  (start-up and the closing pause)\n' "$t_pause"
printf 'pqs_out, the copy          %8.3f s\n' "$t_copy"
printf 'ratio copy/dd              %8.2f\n' "$(echo "$t_copy / $t_dd" | bc -l)"

bench="$build/bench/pqs_copy_bench"
if [[ -x $bench ]]; then
  # Google Benchmark reports each repetition's real time in ms; take the best.
  best_ms=$(PQS_BENCH_INPUT="$input" "$bench" --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"BM_PqsCopyToFile\/[^"]*"/ && $0 !~ /_(mean|median|stddev|cv)"/ {print $3}' |
    sort -g | head -1)
  [[ -n $best_ms ]] && printf 'in process, headless       %8.3f s\n' "$(echo "$best_ms / 1000" | bc -l)"
fi
