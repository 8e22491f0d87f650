#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer, libFuzzer) and runs each for SECONDS with its seed corpus, all
# at once, each on one core, then prints one table: target, executions,
# seconds, executions a second, crashes.
#
#   bash fuzz/run.sh SECONDS [TARGET...]
#   bash fuzz/run.sh 600          # the longer run: ten minutes a target
#
# Settings: FUZZ_BUILD_DIR (default /tmp/suite-fuzz-build), FUZZ_JOBS (the
# build's), FUZZ_PARALLEL (targets run at once; default all of them),
# FUZZ_KEEP_CORPUS=1 (after a run without a crash, the seeds and what the
# run found are merged, each input kept only for coverage no other adds,
# into fuzz/corpus/TARGET, to be committed). Otherwise the seeds in
# fuzz/corpus/ are only read; what a run finds is kept in a scratch folder,
# and a crash's input is printed with its path.
# Exit code 0 when no target crashed.
set -u
SECONDS_EACH="${1:-10}"
shift || true
SRC="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FUZZ_BUILD_DIR:-/tmp/suite-fuzz-build}"
ALL=(dictionary_fuzz config_fuzz document_fuzz key_decoder_fuzz edit_field_fuzz
     pqs_command_line_fuzz menu_command_fuzz)
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=("${ALL[@]}")

command -v clang++ >/dev/null || { echo "run.sh: clang++ is not installed" >&2; exit 2; }
# The logs go inside the build folder, not beside it.
mkdir -p "$BUILD"
if ! CXX=clang++ cmake -S "$SRC" -B "$BUILD" -G Ninja -DSUITE_FUZZ=ON -DSUITE_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$BUILD/cmake.log" 2>&1; then
  cat "$BUILD/cmake.log" >&2; exit 2
fi
if ! ninja -C "$BUILD" ${FUZZ_JOBS:+-j "$FUZZ_JOBS"} "${TARGETS[@]}" >"$BUILD/ninja.log" 2>&1; then
  tail -40 "$BUILD/ninja.log" >&2; exit 2
fi

WORK="$(mktemp -d "${TMPDIR:-/tmp}/suite-fuzz-run-XXXXXX")"
PARALLEL="${FUZZ_PARALLEL:-${#TARGETS[@]}}"

run_one() {  # TARGET: runs it, then leaves "executions seconds rc" in $WORK/TARGET/result
  local t="$1"
  mkdir -p "$WORK/$t/corpus" "$WORK/$t/crash"
  local seeds="$SRC/fuzz/corpus/$t" log="$WORK/$t/log" start end rc execs
  start=$(date +%s.%N)
  ( cd "$WORK/$t" && "$BUILD/fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=20 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$WORK/$t/crash/" \
      "$WORK/$t/corpus" "$seeds" ) >"$log" 2>&1
  rc=$?
  end=$(date +%s.%N)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "${execs:-0} $(awk -v a="$start" -v b="$end" 'BEGIN{print b-a}') $rc" >"$WORK/$t/result"
}

running=0
for t in "${TARGETS[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$PARALLEL" ]; then wait -n; running=$((running - 1)); fi
done
wait

failed=0
rows=()
for t in "${TARGETS[@]}"; do
  read -r execs secs rc <"$WORK/$t/result"
  crashes=$(find "$WORK/$t/crash" -type f | wc -l)
  if [ "$rc" -ne 0 ] && [ "$crashes" -eq 0 ]; then crashes=1; fi
  if [ "$crashes" -ne 0 ]; then
    failed=1
    echo "--- $t crashed (exit $rc); inputs in $WORK/$t/crash, log $WORK/$t/log" >&2
    grep -E "ERROR|property broken|SUMMARY|headless console" "$WORK/$t/log" | head -5 >&2
  elif [ "${FUZZ_KEEP_CORPUS:-0}" = 1 ]; then
    mkdir -p "$WORK/$t/merged"
    ( cd "$WORK/$t" && "$BUILD/fuzz/$t" -merge=1 -timeout=20 -rss_limit_mb=2048 \
        "$WORK/$t/merged" "$SRC/fuzz/corpus/$t" "$WORK/$t/corpus" ) >"$WORK/$t/merge.log" 2>&1 &&
      rm -rf "$SRC/fuzz/corpus/$t" && cp -r "$WORK/$t/merged" "$SRC/fuzz/corpus/$t"
  fi
  rows+=("$(printf '%-24s %12s %8.1f %10.0f %8s' "$t" "$execs" "$secs" \
    "$(awk -v n="$execs" -v s="$secs" 'BEGIN{print (s > 0 ? n / s : 0)}')" "$crashes")")
done

printf '%-24s %12s %8s %10s %8s\n' target executions seconds "per second" crashes
for r in "${rows[@]}"; do echo "$r"; done
[ "$failed" -eq 0 ] && rm -rf "$WORK"
exit "$failed"
