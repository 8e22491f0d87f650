#!/usr/bin/env bash
# A command-line mistake at a real terminal: korrekt3's message is ordinary
# console text below the user's command, followed by its reason on standard
# error, and what the terminal showed before stays on it.
# Usage: qa_console_text_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:?build dir}" "${2:?source dir}" korrekt3
program="$build/korrekt3"

tmux_start
tmux_run "cd '$scratch'; clear; echo earlier-output"
tmux_wait_for "earlier-output" || fail "no shell output"
tmux_wait_prompt || fail "no prompt"

for args in "missing.txt|Input file does not exist" "|Format: C:\\>KORREKT3 filename.ext"; do
  arg=${args%%|*} message=${args#*|}
  tmux_run "'$program' $arg"
  tmux_wait_for "$message" || fail "no message: $message"
  tmux_wait_prompt || fail "no prompt after: $message"
done

screen=$(tmux_capture | sed '/^[[:space:]]*$/d')
expected="earlier-output
${TMUX_PROMPT}'$program' missing.txt
Input file does not exist
korrekt3: missing.txt: no such file
${TMUX_PROMPT}'$program'
Format: C:\\>KORREKT3 filename.ext
korrekt3: usage: korrekt3 FILE [CONFIG] (try 'korrekt3 --help')
${TMUX_PROMPT% }"
[[ $screen == "$expected" ]] || fail "the screen before the messages was not kept:
$screen"

tmux_terminal_sane || fail "terminal not given back in its usual mode"
echo "qa console text e2e: ok"
