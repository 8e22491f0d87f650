#!/usr/bin/env bash
# The whole hardening set in one go: every fuzz target for SECONDS, the
# fault tests of the three programs in tmux, and the stress run; then one
# table of what was injected and what survived.
#
#   bash fuzz/hardening.sh [SECONDS] [BUILD_DIR]   (defaults: 60, build)
#
# BUILD_DIR is an ordinary build (make) for the fault tests and the stress
# run; the fuzz targets get their own clang build (see run.sh).
set -u
SRC="$(cd "$(dirname "$0")/.." && pwd)"
SECS="${1:-60}"
BUILD="${2:-$SRC/build}"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/suite-hardening-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
status=0

if [ ! -x "$BUILD/korrekt3" ]; then
  cmake -S "$SRC" -B "$BUILD" -G Ninja >/dev/null && ninja -C "$BUILD" >/dev/null || exit 2
fi
BUILD="$(cd "$BUILD" && pwd)"

echo "== fuzzing, $SECS s a target" >&2
bash "$SRC/fuzz/run.sh" "$SECS" >"$WORK/fuzz" || status=1

echo "== fault tests" >&2
: >"$WORK/faults"
for t in fault_korrekt3 fault_menu fault_pqs_out; do
  if ! FAULT_REPORT="$WORK/faults" bash "$SRC/tests/e2e/${t}_test.sh" "$BUILD" "$SRC" \
      >"$WORK/$t.log" 2>&1; then
    status=1
    printf '%-8s | %-52s | %s\n' "${t#fault_}" "FAILED, see below" "" >>"$WORK/faults"
    sed -n '/^FAIL/,$p' "$WORK/$t.log" | head -40 >>"$WORK/failures"
  fi
done

echo "== stress run" >&2
: >"$WORK/stress"
STRESS_REPORT="$WORK/stress" bash "$SRC/bench/stress.sh" "$BUILD" >"$WORK/stress.log" 2>&1 || status=1

echo
echo "Fuzz targets (ASan + UBSan, libFuzzer)"
cat "$WORK/fuzz"
echo
echo "Fault tests (program | injected | what survived)"
cat "$WORK/faults"
echo
echo "Stress run (run, peak RSS, wall, output, notes)"
cat "$WORK/stress"
grep '^auxiliary list' "$WORK/stress.log" || tail -5 "$WORK/stress.log"
if [ -s "$WORK/failures" ]; then
  echo
  cat "$WORK/failures"
fi
exit "$status"
