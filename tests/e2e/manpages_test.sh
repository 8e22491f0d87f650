#!/usr/bin/env bash
# The manual pages render without a single warning, have the sections a
# reader looks for, and document every setting the programs read.
# Usage: manpages_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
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
  # The options every program answers, and each exit status the program
  # has, no more.
  section() { sed -n "/^$1\$/,/^[A-Z]/p" "$scratch/$page.txt"; }
  for option in --help -h --version; do
    section OPTIONS | grep -qF -- "$option" || problem "$page.1 has no $option in OPTIONS"
  done
  case $page in
    korrekt3) codes="0|1|2|129, 143|" ;;
    menu) codes="0|2|" ;;
    *) codes="0|1|2|" ;;
  esac
  listed=$(section "EXIT STATUS" | sed -nE 's/^ {7}([0-9]+(, [0-9]+)*)( .*)?$/\1/p' | tr '\n' '|')
  [[ $listed == "$codes" ]] || problem "$page.1 lists the exit statuses '$listed', not '$codes'"
  # Every option the program's own help names is in its page.
  if [[ -x $build/$page ]]; then
    help=$("$build/$page" --help </dev/null) || problem "$page --help failed"
    for option in $(grep -oE -- '(^|[ [])--?[a-z][a-z-]*' <<<"$help" | sed 's/^[ [ ]//' | sort -u); do
      grep -qF -- "$option" "$scratch/$page.txt" || problem "$page --help names $option, its page does not"
    done
  else
    problem "no $build/$page to ask for its help"
  fi
  # Nothing runs past the 80 columns.
  while IFS= read -r line; do
    (( ${#line} <= 80 )) || problem "$page.1 renders a line wider than 80: $line"
  done <"$scratch/$page.txt"
done

# Every variable the programs read by name (from the settings record) is in
# a manual page and in the README's settings.
names=$(grep -rhoE '(getenv|EnvCount|Value)\("[A-Z][A-Z0-9_]*"' \
          "$source_dir"/{pc,korrekt3,menu,pqs_out,tools} --include='*.cpp' --include='*.h' |
        sed -E 's/.*\("//; s/"$//' | sort -u)
[[ -n $names ]] || problem "found no setting in the sources"
for name in $names; do
  grep -qw -- "$name" "$source_dir"/man/*.1 || problem "$name is in no manual page"
  grep -qw -- "$name" "$source_dir/README.md" || problem "$name is not in README.md"
done

# The README says what the exit statuses are, and not that they are always 0.
grep -qx '## Exit status' "$source_dir/README.md" || problem "README.md has no Exit status section"
if grep -qi 'exit code is always 0' "$source_dir/README.md"; then problem "README.md says the exit code is always 0"; fi

[ "$failed" = 0 ] || exit 1
echo "manual pages: ok"
