#!/usr/bin/env bash
# clang-tidy over the tree's C++ as .clang-tidy says, in parallel; any
# finding fails (the config makes every warning an error). Needs a build
# folder configured by CMake (it writes compile_commands.json); the fuzz
# targets are left to their own build.
# Usage: tools/tidy.sh [BUILD_DIR] [FILE-REGEX]   (default: build, the whole tree)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=${2:-'/(pc|korrekt3|menu|pqs_out|tools|tests|bench)/'}
[[ -f $build/compile_commands.json ]] || { echo "tidy.sh: no $build/compile_commands.json" >&2; exit 2; }
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14) ||
  { echo "tidy.sh: run-clang-tidy is not installed (package clang-tidy)" >&2; exit 2; }
# The checks read the sources as built: the generated headers and objects
# must be there.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if "$tidy" -p "$build" -j "${JOBS:-$(nproc)}" -quiet "$files" >"$log" 2>&1; then
  echo "clang-tidy: clean"
else
  grep -E '(warning|error):' "$log" | sort -u >&2 || tail -40 "$log" >&2
  echo "clang-tidy: findings above" >&2
  exit 1
fi
