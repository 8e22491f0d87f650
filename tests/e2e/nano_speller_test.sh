#!/usr/bin/env bash
# The real nano with korrekt3 as its speller, set as the README says
# (~/.nanorc), driven as a user drives it: Ctrl+T Ctrl+S, a suggestion
# taken, and the corrected text back in nano's buffer; nano's temporary
# folder is left as empty as it was (no nano.XXXXXX.BAK).
#   nano_speller_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v nano >/dev/null || { echo "nano is not installed (tools/setup.sh test)" >&2; exit 1; }
e2e_setup "$1" "$2" korrekt3
[[ -f $build/dict.D ]] || { echo "no default dictionary in $build" >&2; exit 1; }

home="$scratch/home" tmp="$scratch/tmp" work="$scratch/work"
mkdir -p "$home" "$tmp" "$work" "$scratch/bin"
ln -s "$build/korrekt3" "$scratch/bin/korrekt3"
# The README's line, korrekt3 found on PATH.
readme_line=$(grep -m1 '^ *set speller ' "$source_dir/README.md" | sed 's/^ *//')
[ -n "$readme_line" ] || fail "no speller line for ~/.nanorc in the README"
echo "$readme_line" >"$home/.nanorc"
printf 'Dear Senator,\nOur members recieved the news.\n' >"$work/letter.txt"

tmux_start
tmux_run "cd '$work'; export HOME='$home' TMPDIR='$tmp' PATH='$scratch/bin':\$PATH KORREKT3_DICT_DIR='$build'"
# As root nano reads the password file's home, not HOME: the file is named.
tmux_run "nano --rcfile '$home/.nanorc' letter.txt"
tmux_wait_for "Our members recieved" || fail "nano did not start"
tmux_send C-t
sleep 0.3
tmux_send C-s
tmux_wait_for "Current Word: recieved" || fail "no correction dialog from nano's speller"
tmux_capture | grep -q "==> received" || fail "received is not the highlighted suggestion"
tmux_send Enter
tmux_wait_for "Our members received the news." || fail "the correction is not in nano's buffer"
tmux_wait_for "Finished checking spelling" || fail "nano did not finish the check"
tmux_capture | grep -q "recieved" && fail "the misspelling is still shown"
[ -z "$(ls -A "$tmp")" ] || fail "left in nano's temporary folder: $(ls -A "$tmp")"

# Saved from nano, the letter holds the correction; nothing beside it.
tmux_send C-o
tmux_wait_for "File Name to Write" || fail "no save prompt"
tmux_send Enter
tmux_wait_for "Wrote 2 lines" || fail "nano did not save"
tmux_send C-x
tmux_wait_prompt || fail "nano did not end"
[ "$(cat "$work/letter.txt")" = "$(printf 'Dear Senator,\nOur members received the news.')" ] ||
  fail "letter.txt: $(cat "$work/letter.txt")"
[ "$(ls -A "$work")" = "letter.txt" ] || fail "beside the letter: $(ls -A "$work")"
[ -z "$(ls -A "$tmp")" ] || fail "left in nano's temporary folder: $(ls -A "$tmp")"
echo "nano_speller_test: ok"
