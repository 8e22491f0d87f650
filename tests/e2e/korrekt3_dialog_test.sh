#!/usr/bin/env bash
# build/korrekt3 in a real terminal, deciding in the correction dialog:
# one word replaced by a suggestion chosen with the arrows, one replaced by
# a typed word, and one typed with Ctrl+Left, Ctrl+Right and Ctrl+End
# inside the entry; the document is checked afterwards.
# Usage: korrekt3_dialog_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:?build dir}" "${2:?source dir}" korrekt3 kdict
program="$build/korrekt3"

# A small dictionary, so that the suggestions are known: "hosue" gets
# house, hose and horse; "wrod" and "teh" get none, as the classic search
# gives them (the ranked one's lists are tested with the engine).
suggest=KORREKT3_SUGGEST=classic
e2e_dictionary the is red and blue dear sir house horse hose word saw cat big very dog

tmux_start
tmux_run "cd '$scratch'"
tmux_wait_prompt || fail "no prompt in the scratch folder"

expect_file() {  # FILE EXPECTED-BYTES (printf format)
  # shellcheck disable=SC2059
  printf "$2" >"$scratch/expected"
  cmp -s "$1" "$scratch/expected" || fail "$1 holds $(od -c "$1"), expected $(od -c "$scratch/expected")"
}

# --- a suggestion taken with the arrows, then a typed word ---
printf 'Dear Sir,\nThe hosue is red and the wrod is blue.\n' >"$scratch/letter.txt"
tmux_run "clear; $suggest '$program' letter.txt; echo \"EXIT=\$?\""
tmux_wait_for "Current Word: hosue" || fail "no dialog for hosue"
tmux_wait_for "==> house" || fail "best suggestion not beside the arrow"
tmux_send Right
tmux_wait_for "==> hose" || fail "Right did not move the highlight"
tmux_send Right Left Enter
tmux_wait_for "Current Word: wrod" || fail "no dialog for wrod"
tmux_wait_for "No Suggested Words" || fail "empty list not shown"
tmux_send T C-End
tmux_type "word"
tmux_wait_for "==> word" || fail "typed text not in the field"
tmux_send Enter
tmux_wait_for "EXIT=0" || fail "korrekt3 did not end with 0"
tmux_wait_prompt || fail "no prompt after the run"
# Only the replaced words change; the backup is the input as it was.
expect_file "$scratch/letter.txt" 'Dear Sir,\nThe hose is red and the word is blue.\n'
expect_file "$scratch/letter.BAK" 'Dear Sir,\nThe hosue is red and the wrod is blue.\n'

# --- word moves and cutting inside the entry ---
printf 'I saw teh cat.\n' >"$scratch/cat.txt"
tmux_run "clear; $suggest '$program' cat.txt; echo \"EXIT=\$?\""
tmux_wait_for "Current Word: teh" || fail "no dialog for teh"
# The entry starts with "teh", cursor at 0: Ctrl+End empties it.
tmux_send T C-End
tmux_type "the dog"
tmux_wait_for "==> the dog" || fail "typed text not in the field"
# Ctrl+Left lands on "dog", Ctrl+End cuts it off.
tmux_send C-Left C-End
tmux_type "big"
tmux_wait_for "==> the big" || fail "Ctrl+Left / Ctrl+End"
# Ctrl+Right from the start lands on "big".
tmux_send Home C-Right
tmux_type "very "
tmux_wait_for "==> the very big" || fail "Ctrl+Right"
tmux_send Enter
tmux_wait_for "EXIT=0" || fail "korrekt3 did not end with 0"
tmux_wait_prompt || fail "no prompt after the run"
expect_file "$scratch/cat.txt" 'I saw the very big cat.\n'

tmux_terminal_sane || fail "terminal not given back in its usual mode"
echo "korrekt3 dialog e2e: ok"
