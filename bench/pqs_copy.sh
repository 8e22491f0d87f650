#!/usr/bin/env bash
# Times the redirector copying a 100 MB print file to a file against
# `dd bs=2048` (its chunk size), best of three each, and prints the ratio.
# Usage: bench/pqs_copy.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=${1:-build}
bench="$build/bench/pqs_copy_bench"
[[ -x $bench ]] || { echo "no $bench; build the target pqs_copy_bench first" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
input="$scratch/print.prn"
head -c $((100 * 1024 * 1024)) /dev/urandom >"$input"

best_dd=
for _ in 1 2 3; do
  start=$(date +%s.%N)
  dd if="$input" of="$scratch/dd.out" bs=2048 status=none
  end=$(date +%s.%N)
  t=$(echo "$end - $start" | bc -l)
  if [[ -z $best_dd ]] || (( $(echo "$t < $best_dd" | bc -l) )); then best_dd=$t; fi
done
cmp -s "$input" "$scratch/dd.out" || { echo "dd copy differs" >&2; exit 1; }

# Google Benchmark reports each repetition's real time in ms; take the best.
best_pqs_ms=$(PQS_BENCH_INPUT="$input" "$bench" --benchmark_format=csv 2>/dev/null |
  awk -F, '/^"BM_PqsCopyToFile\/[^"]*"/ && $0 !~ /_(mean|median|stddev|cv)"/ {print $3}' |
  sort -g | head -1)
[[ -n $best_pqs_ms ]] || { echo "the benchmark gave no time" >&2; exit 1; }
best_pqs=$(echo "$best_pqs_ms / 1000" | bc -l)

printf 'dd bs=2048      %8.3f s\n' "$best_dd"
printf 'pqs_out         %8.3f s\n' "$best_pqs"
printf 'ratio pqs/dd    %8.2f\n' "$(echo "$best_pqs / $best_dd" | bc -l)"
