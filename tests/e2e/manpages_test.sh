#!/usr/bin/env bash
# The manual pages render without a single warning, have the sections a
# reader looks for, and document every setting the programs read.
# Usage: manpages_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${2:?source dir}" && pwd)
command -v man >/dev/null || { echo "man is not installed (man-db)" >&2; exit 1; }
command -v groff >/dev/null || { echo "groff is not installed" >&2; exit 1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8 MANWIDTH=80
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
problem() { echo "FAIL: $*" >&2; failed=1; }

for page in korrekt3 menu pqs_out kdict; do
  file="$source_dir/man/$page.1"
  [[ -f $file ]] || { problem "no man/$page.1"; continue; }
  # groff with every warning, and man as a reader runs it.
  warnings=$(groff -man -Tutf8 -ww -z "$file" 2>&1) || problem "groff failed on $page.1"
  [[ -z $warnings ]] || problem "groff warns on $page.1: $warnings"
  errors=$(man --warnings -l "$file" 2>&1 >"$scratch/$page.txt") || problem "man -l failed on $page.1"
  [[ -z $errors ]] || problem "man -l warns on $page.1: $errors"
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES; do
    grep -qx "$section" "$scratch/$page.txt" || problem "$page.1 has no $section section"
  done
  # Nothing runs past the 80 columns.
  while IFS= read -r line; do
    (( ${#line} <= 80 )) || problem "$page.1 renders a line wider than 80: $line"
  done <"$scratch/$page.txt"
done

# Every variable the programs read by name is in a manual page and in the
# README's settings.
names=$(grep -rhoE '(getenv|EnvCount)\("[A-Z][A-Z0-9_]*"' \
          "$source_dir"/{pc,korrekt3,menu,pqs_out,tools} --include='*.cpp' --include='*.h' |
        sed -E 's/.*\("//; s/"$//' | sort -u)
[[ -n $names ]] || problem "found no setting in the sources"
for name in $names; do
  grep -qw -- "$name" "$source_dir"/man/*.1 || problem "$name is in no manual page"
  grep -qw -- "$name" "$source_dir/README.md" || problem "$name is not in README.md"
done

[ "$failed" = 0 ] || exit 1
echo "manual pages: ok"
