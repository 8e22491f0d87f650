#!/usr/bin/env bash
# build/korrekt3 in a real terminal: the usage line without arguments and
# the message for a missing input file, with exit codes 2 (wrong command
# line) and 1 (stopped on a failure), and the terminal usable afterwards.
# Usage: korrekt3_start_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:?build dir}" "${2:?source dir}" korrekt3
program="$build/korrekt3"

tmux_start
tmux_run "cd '$scratch'"
tmux_wait_prompt || fail "no prompt in the scratch folder"

# Each step ends with a marker of its own, so one step never reads the
# previous step's screen.
tmux_run "clear; '$program'; echo \"USAGE-EXIT=\$?\""
tmux_wait_for "USAGE-EXIT=2" || fail "exit code 2 expected without arguments"
screen=$(tmux_capture)
grep -qxF 'Format: C:\>KORREKT3 filename.ext' <<<"$(sed 's/USAGE-EXIT=2$//' <<<"$screen")" ||
  fail "usage line"
tmux_wait_prompt || fail "no prompt after the usage line"

tmux_run "clear; '$program' missing.txt; echo \"MISSING-EXIT=\$?\""
tmux_wait_for "MISSING-EXIT=1" || fail "exit code 1 expected for a missing file"
grep -qxF 'Input file does not exist' <<<"$(tmux_capture)" || fail "missing file message"
tmux_wait_prompt || fail "no prompt after the message"

tmux_terminal_sane || fail "terminal not given back in its usual mode"
echo "korrekt3 start e2e: ok"
