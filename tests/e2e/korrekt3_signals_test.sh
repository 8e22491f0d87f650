#!/usr/bin/env bash
# build/korrekt3 in a real terminal that goes away or is told to end while
# the correction dialog is open: SIGTERM and SIGHUP (by kill, and by the
# terminal itself closing) finish the check as Exit does, keeping the
# corrections and added words made so far; the break key still ends at
# once without saving, and leaves no temporary file behind. After each: the document's, the backup's and
# dict.u's bytes, the exit status and the terminal's mode.
# Usage: korrekt3_signals_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:?build dir}" "${2:?source dir}" korrekt3 kdict
program="$build/korrekt3"
e2e_dictionary the and dog is red

original='zorblat the\nqwam and\nzorblat fnord dog\n'

# A fresh folder with the dictionary and the document; prints its path.
case_folder() {
  local d="$scratch/$1"
  rm -rf "$d"; mkdir "$d"
  cp "$scratch"/dict.[DIAs] "$d/"
  # shellcheck disable=SC2059
  printf "$original" >"$d/doc.txt"
  echo "$d"
}

# The script a case runs: the program's pid in "pid", its exit status in
# "rc", the terminal's mode before and after. Its traps keep it going when
# the program ends by the break key or the terminal hangs up.
write_run() {  # FOLDER
  cat >"$1/run" <<RUN
trap : INT HUP
cd '$1'
stty -g >mode-before 2>/dev/null
# The user dictionary of the case's folder.
export KORREKT3_USER_DICT=dict.u
bash -c 'echo \$\$ >pid; exec "$program" doc.txt'
echo \$? >rc
stty -g >mode-after 2>/dev/null
RUN
}

expect_file() {  # FILE EXPECTED-BYTES (printf format)
  # shellcheck disable=SC2059
  printf "$2" >"$scratch/expected"
  cmp -s "$1" "$scratch/expected" || fail "$1 holds $(od -c "$1" 2>&1), expected $(od -c "$scratch/expected")"
}

# Runs the case's script at the shell, once the last case's screen is gone.
start_case() {  # FOLDER
  tmux_run "clear"
  tmux_wait_gone "Current Word" || fail "the screen was not cleared"
  tmux_run "bash '$1/run'"
  wait_file "$1/pid" || fail "korrekt3 did not start"
}

wait_file() { wait_until "$TMUX_WAIT" test -s "$1"; }  # FILE: true once it is written

# Up to the third dialog: zorblat gets a typed "Smith, Jones" (and the
# second zorblat later gets it too), qwam is added.
decide_two() {
  tmux_wait_for "Current Word: zorblat" || fail "no dialog for zorblat"
  tmux_send T C-Home
  tmux_type "Smith, Jones"
  tmux_wait_for "==> Smith, Jones" || fail "typed text not in the field"
  tmux_send Enter
  tmux_wait_for "Current Word: qwam" || fail "no dialog for qwam"
  tmux_send a
  tmux_wait_for "Current Word: fnord" || fail "no dialog for fnord"
}

tmux_start

# --- SIGTERM and SIGHUP sent at the third dialog ---
for sig in TERM HUP; do
  d=$(case_folder "kill$sig")
  write_run "$d"
  start_case "$d"
  decide_two
  kill -"$sig" "$(cat "$d/pid")"
  wait_file "$d/rc" || fail "korrekt3 did not end on SIG$sig"
  tmux_wait_prompt || fail "no prompt after SIG$sig"
  expect_file "$d/rc" "$([ "$sig" = TERM ] && echo 143 || echo 129)\n"
  expect_file "$d/doc.txt" 'Smith, Jones the\nqwam and\nSmith, Jones fnord dog\n'
  expect_file "$d/doc.BAK" "$original"
  expect_file "$d/dict.u" 'QWAM,\r\n'
  [ ! -e "$d/doc.T\$P" ] || fail "temporary file left after SIG$sig"
  cmp -s "$d/mode-before" "$d/mode-after" || fail "terminal mode not restored after SIG$sig"
  # Nothing was drawn after the signal: the dialog was not taken away.
  tmux_capture | grep -qF "Current Word: fnord" || fail "the screen changed after SIG$sig"
done

# --- SIGTERM while a replacement is typed: that one is not taken ---
d=$(case_folder typing)
write_run "$d"
start_case "$d"
tmux_wait_for "Current Word: zorblat" || fail "no dialog for zorblat"
tmux_send T C-Home
tmux_type "Smi"
tmux_wait_for "==> Smi" || fail "typed text not in the field"
kill -TERM "$(cat "$d/pid")"
wait_file "$d/rc" || fail "korrekt3 did not end on SIGTERM in the entry"
tmux_wait_prompt || fail "no prompt after SIGTERM in the entry"
expect_file "$d/rc" '143\n'
expect_file "$d/doc.txt" 'zorblat the\nqwam and\nzorblat fnord dog\n'
[ ! -e "$d/dict.u" ] || fail "dict.u written with nothing added"

# --- SIGTERM during the pass over a long file of known words: whenever it
# lands, the document comes out whole (the rest copied as it was) ---
d=$(case_folder pass)
awk 'BEGIN { for (i = 0; i < 1000000; i++) print "the dog and the red dog is the dog" }' >"$d/doc.txt"
cp "$d/doc.txt" "$d/orig"
write_run "$d"
start_case "$d"
sleep 0.2   # not a timing assertion: any moment the signal lands is a valid case
kill -TERM "$(cat "$d/pid")" 2>/dev/null || true
wait_file "$d/rc" || fail "korrekt3 did not end on SIGTERM during the pass"
tmux_wait_prompt || fail "no prompt after SIGTERM during the pass"
rc=$(cat "$d/rc")
[ "$rc" = 143 ] || [ "$rc" = 0 ] || fail "exit $rc after SIGTERM during the pass"
echo "SIGTERM during the pass: exit $rc"
cmp -s "$d/orig" "$d/doc.txt" || fail "document not whole after SIGTERM during the pass"
cmp -s "$d/orig" "$d/doc.BAK" || fail "no backup after SIGTERM during the pass"
cmp -s "$d/mode-before" "$d/mode-after" || fail "terminal mode not restored after SIGTERM in the pass"

# --- the break key keeps ending at once, saving nothing ---
d=$(case_folder break)
write_run "$d"
start_case "$d"
decide_two
tmux_send C-c
wait_file "$d/rc" || fail "korrekt3 did not end on the break key"
tmux_wait_prompt || fail "no prompt after the break key"
expect_file "$d/doc.txt" "$original"
[ ! -e "$d/doc.BAK" ] || fail "a backup after the break key"
[ ! -e "$d/dict.u" ] || fail "dict.u saved after the break key"
[ ! -e "$d/doc.T\$P" ] || fail "the break key left doc.T\$P"
cmp -s "$d/mode-before" "$d/mode-after" || fail "terminal mode not restored after the break key"
# The next run starts at once, with no text of the cancelled one to stop at.
rm -f "$d/pid" "$d/rc"
start_case "$d"
tmux_wait_for "Current Word: zorblat" || fail "the run after the break key did not start"
tmux_send C-c
wait_file "$d/rc" || fail "korrekt3 did not end on the second break key"

# --- the break key during the pass over a long file: whenever it lands,
# the document is untouched or replaced whole, and no doc.T$P stays ---
d=$(case_folder break-pass)
awk 'BEGIN { for (i = 0; i < 3000000; i++) print "the dog and the red dog is the dog" }' >"$d/doc.txt"
cp "$d/doc.txt" "$d/orig"
write_run "$d"
start_case "$d"
sleep 0.3   # not a timing assertion: any moment the key lands is a valid case
tmux_send C-c
wait_file "$d/rc" || fail "korrekt3 did not end on the break key during the pass"
tmux_wait_prompt || fail "no prompt after the break key during the pass"
echo "break key during the pass: exit $(cat "$d/rc")"
cmp -s "$d/orig" "$d/doc.txt" || fail "document not whole after the break key during the pass"
[ ! -e "$d/doc.T\$P" ] || fail "the break key during the pass left doc.T\$P"

# --- the terminal itself goes away (its window closed) ---
d=$(case_folder hangup)
write_run "$d"
tmux_kill
# A server of its own: the last one may still be on its way out.
TMUX_SOCKET="$TMUX_SOCKET-hangup"
tmux_start "bash '$d/run'"
decide_two
tmux_kill
wait_file "$d/rc" || fail "korrekt3 did not end when its terminal closed"
expect_file "$d/rc" '129\n'
expect_file "$d/doc.txt" 'Smith, Jones the\nqwam and\nSmith, Jones fnord dog\n'
expect_file "$d/doc.BAK" "$original"
expect_file "$d/dict.u" 'QWAM,\r\n'
[ ! -e "$d/doc.T\$P" ] || fail "temporary file left after the hang-up"

echo "PASS"
