#!/usr/bin/env bash
# File names in a real terminal: pqs_out names a print file it cannot find
# on row 18. A UTF-8 name, the same name decomposed (a + U+0308) and the
# same name in CP437 (84h) all show as "Rechnung-März.prn".
# Usage: text_names_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
program="$build/pqs_out"
[[ -x $program ]] || { echo "no $program" >&2; exit 1; }
source "$(dirname "$0")/lib.sh"

scratch=$(mktemp -d)
trap 'tmux_kill; rm -rf "$scratch"' EXIT
tmux_start
tmux_run "cd '$scratch'"

for name in 'Rechnung-M\xc3\xa4rz.prn' 'Rechnung-Ma\xcc\x88rz.prn' 'Rechnung-M\x84rz.prn'; do
  # The last round's screen holds the same texts: it goes first.
  tmux_clear
  tmux_run "'$program' \$'$name\\xffOUT.TXT'; echo EXIT=\$?"
  tmux_wait_for "file not found:" || fail "no failure shown for $name"
  row=$(tmux_capture | sed -n 18p)
  [[ $row == *"file not found: Rechnung-März.prn "*"║" ]] || fail "row 18 for $name: $row"
  tmux_type q  # ends the pause
  tmux_wait_for "EXIT=1" || fail "exit code 1 expected for $name"
done
echo "text names e2e: ok"
