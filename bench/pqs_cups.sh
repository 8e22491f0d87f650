#!/usr/bin/env bash
# Times the real pqs_out binary, in a terminal of its own (script(1)),
# copying a print file of PQS_BENCH_MB megabytes (default 100) through a
# CUPS queue (a port set to cups:QUEUE, on a scheduler this script starts
# itself, tests/e2e/cups_lib.sh) beside the same copy to a plain file and
# to a port's device (/dev/null); best of PQS_BENCH_RUNS (default 3) each.
# The run with an empty print file (start-up and the closing pause of one
# second) is taken off each. For CUPS it also gives the time until the
# queue's backend has the whole job. Needs root (cupsd).
# Usage: bench/pqs_cups.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build=$(cd "${1:-build}" && pwd)
program="$build/pqs_out"
[[ -x $program ]] || { echo "no $program; build it first" >&2; exit 1; }
command -v script >/dev/null || { echo "script(1) is missing" >&2; exit 1; }
source "$here/../tests/e2e/cups_lib.sh"
cups_can_run || exit 1

# In memory where there is a tmpfs: the scheduler's spool as well.
scratch=$(mktemp -d -p "$( [[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'cups_stop; rm -rf "$scratch"' EXIT
cups_start "$scratch/cups"
cups_queue bench
jobs=$(cups_jobs bench)

input="$scratch/print.prn"
head -c $((${PQS_BENCH_MB:-100} * 1024 * 1024)) /dev/urandom >"$input"
: >"$scratch/empty.prn"
mkfifo "$scratch/keys"  # the terminal's input: open, silent, never at its end

now() { date +%s.%N; }
min() { if [[ -z $1 ]] || (( $(echo "$2 < $1" | bc -l) )); then echo "$2"; else echo "$1"; fi; }

run_pqs() {  # PRINT-FILE TARGET [SETTING]
  local line
  line="$(printf '%q' "$program") $(printf '%q' "$1")\$'\\xff'$(printf '%q' "$2")"
  env ${3:+"$3"} script -qec "$line" /dev/null <>"$scratch/keys" >/dev/null
}
timed() {  # COMMAND...: its wall time in seconds
  local start end
  start=$(now)
  "$@"
  end=$(now)
  echo "$end - $start" | bc -l
}
# The copy through the queue; its time to the end of pqs_out, and to the
# backend's last byte, on two lines. (An empty print file makes no job.)
timed_cups() {
  local start end landed n
  rm -f "$jobs"/job-*
  start=$(now)
  run_pqs "$1" LPT1 PQS_LPT1=cups:bench
  end=$(now)
  until n=$(compgen -G "$jobs/job-*[0-9]") && [[ -n $n ]]; do sleep 0.01; done
  landed=$(now)
  cmp -s "$1" "$n" || { echo "the job differs from the print file" >&2; exit 1; }
  echo "$end - $start" | bc -l
  echo "$landed - $start" | bc -l
}

t_file= t_dev= t_cups= t_land= p_file= p_dev= p_cups=
for _ in $(seq 1 "${PQS_BENCH_RUNS:-3}"); do
  rm -f "$scratch/out"
  p_file=$(min "$p_file" "$(timed run_pqs "$scratch/empty.prn" "$scratch/out")")
  rm -f "$scratch/out"
  t_file=$(min "$t_file" "$(timed run_pqs "$input" "$scratch/out")")
  cmp -s "$input" "$scratch/out" || { echo "the file copy differs" >&2; exit 1; }
  p_dev=$(min "$p_dev" "$(timed run_pqs "$scratch/empty.prn" LPT1 PQS_LPT1=/dev/null)")
  t_dev=$(min "$t_dev" "$(timed run_pqs "$input" LPT1 PQS_LPT1=/dev/null)")
  p_cups=$(min "$p_cups" "$(timed run_pqs "$scratch/empty.prn" LPT1 PQS_LPT1=cups:bench)")
  { read -r e; read -r l; } < <(timed_cups "$input")
  t_cups=$(min "$t_cups" "$e")
  t_land=$(min "$t_land" "$l")
done

mb=${PQS_BENCH_MB:-100}
row() { printf '%-38s %8.3f s  %7.1f MiB/s\n' "$1" "$2" "$(echo "$mb / $2" | bc -l)"; }
row "pqs_out to a file (2048-byte chunks)" "$(echo "$t_file - $p_file" | bc -l)"
row "pqs_out to LPT1=/dev/null (1 byte)" "$(echo "$t_dev - $p_dev" | bc -l)"
row "pqs_out to LPT1=cups:QUEUE (1 byte)" "$(echo "$t_cups - $p_cups" | bc -l)"
row "  ... until the backend has it all" "$(echo "$t_land - $p_cups" | bc -l)"
printf 'start-up and closing pause: file %.3f s, device %.3f s, cups %.3f s\n' "$p_file" "$p_dev" "$p_cups"
