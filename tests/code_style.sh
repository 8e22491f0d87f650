#!/usr/bin/env bash
# The C++ keeps the layout of .clang-format: lists each file that is off.
# Usage: code_style.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${1:?source dir}" && pwd)
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }
# Other major versions lay some lines out otherwise; the tree keeps this one's.
major=$(clang-format --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
if [[ $major != 14 ]]; then
  echo "clang-format $major, the tree is laid out by 14; skipped" >&2
  exit 77
fi
cd "$source_dir"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find pc korrekt3 menu pqs_out tools tests fuzz bench -name '*.cpp' -o -name '*.h')
fi
mapfile -t off < <(clang-format --dry-run -Werror "${files[@]}" 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
if ((${#off[@]})); then
  printf 'not in the .clang-format layout (clang-format -i FILE): %s\n' "${off[@]}" >&2
  exit 1
fi
echo "${#files[@]} files in layout"
