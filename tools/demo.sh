#!/usr/bin/env bash
# make demo: checks the sample letter with korrekt3 and the bundled default
# dictionary, on a fresh copy in a scratch folder, so it can be run again and
# the repository stays as it is.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
scratch="$build/demo"

if [ ! -t 0 ] || [ ! -t 1 ]; then
  echo "make demo: run it in a terminal (korrekt3 is interactive)" >&2
  exit 2
fi

rm -rf "$scratch"
mkdir -p "$scratch"
cp "$source_dir/tools/demo/letter.txt" "$scratch/letter.txt"
cd "$scratch"
# The words added go to the demo's own list, not the user's.
KORREKT3_USER_DICT=dict.u KORREKT3_DICT_DIR="$build" "$build/korrekt3" letter.txt
echo
echo "Checked: $scratch/letter.txt (the letter as it was: letter.BAK; words you added: dict.u)"
