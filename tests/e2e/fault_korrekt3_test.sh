#!/usr/bin/env bash
# korrekt3 under injected faults, in a real terminal: a full disk while the
# temporary file, the backup rename and the user dictionary are written, a
# read-only folder, a data file that fails during a lookup, the break key
# at the dialog and during the save, SIGTERM and SIGHUP, a resize while the
# dialog is open and a terminal of 80x24. After each: the input's bytes,
# the terminal's mode and the exit code.
# Usage: fault_korrekt3_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
source_dir=$(cd "${2:?source dir}" && pwd)
source "$source_dir/tests/e2e/lib.sh"
source "$source_dir/tests/fault/lib.sh"

scratch=$(mktemp -d)
trap 'tmux_kill; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir "$scratch/bin"
cp "$build/korrekt3" "$build/kdict" "$scratch/bin/"
k3="$scratch/bin/korrekt3"

printf '%s\n' the cat sat on mat dog and a is red blue house word letter dear sir \
  >"$scratch/words.txt"
(cd "$scratch" && bin/kdict build words.txt dict >/dev/null) || fail "kdict build"

# A fresh folder with the dictionary; prints its path.
case_folder() {
  local d="$scratch/$1"
  rm -rf "$d"; mkdir "$d"; chmod 755 "$d"
  cp "$scratch"/dict.[DIAs] "$d/"
  echo "$d"
}

known_lines() {  # COUNT: CR LF lines of known words only
  # yes ends on the broken pipe once head has its lines; a loop of printf
  # took over a second for the 17 MB cases.
  { yes $'the cat sat on the mat and the dog is red\r' || :; } | head -n "$1"
}

tmux_start

# --- a full disk while the temporary file is written ---
d=$(case_folder tempfull)
known_lines 200 >"$d/doc.txt"; cp "$d/doc.txt" "$d/orig"
tmux_run "cd '$d'"
fault_run "bash -c 'trap \"\" XFSZ; ulimit -f 2; exec $k3 doc.txt'"
fault_wait_end
same_bytes "$d/doc.txt" "$d/orig" || fail "input changed after a full disk"
[ ! -e "$d/doc.BAK" ] || fail "a backup after a failed pass"
fault_check_terminal
tmux_capture | grep -q "Error writing the file" || fail "no message for the full disk"
fault_report korrekt3 "file size limit 2 KB while writing doc.T\$P" \
  "input identical, no backup, terminal restored, exit $(fault_exit_code)"

# --- the backup rename fails: a folder stands where the backup goes ---
d=$(case_folder renamefail)
printf 'the cat sat\n' >"$d/doc.txt"; cp "$d/doc.txt" "$d/orig"
mkdir "$d/doc.BAK"; touch "$d/doc.BAK/keep"
tmux_run "cd '$d'"
fault_run "$k3 doc.txt"
fault_wait_end
same_bytes "$d/doc.txt" "$d/orig" || fail "input changed after a failed rename"
[ -e "$d/doc.BAK/keep" ] || fail "the folder in the backup's place was touched"
tmux_capture | grep -q "Error Renaming Files." || fail "no message for the failed rename"
fault_check_terminal
fault_report korrekt3 "backup rename refused (a folder named doc.BAK)" \
  "input identical, terminal restored, exit $(fault_exit_code)"

# --- a full disk while the user dictionary is written ---
d=$(case_folder userfull)
printf 'the zork cat\n' >"$d/doc.txt"
for ((i = 0; i < 150; i++)); do printf 'WORDNUMBER%d,' "$i"; done >"$d/dict.u"
printf '\r\n' >>"$d/dict.u"
cp "$d/dict.u" "$d/orig.u"
tmux_run "cd '$d'"
fault_run "bash -c 'trap \"\" XFSZ; ulimit -f 1; exec $k3 doc.txt'"
tmux_wait_for "Current Word: zork" || fail "no dialog for zork"
tmux_send A
tmux_wait_for "Error writing the user dictionary file" || fail "no message for the user dictionary"
tmux_send Enter
fault_wait_end
same_bytes "$d/dict.u" "$d/orig.u" || fail "old user dictionary not whole after a full disk"
printf 'the zork cat\n' | cmp -s - "$d/doc.txt" || fail "document not written"
fault_check_terminal
fault_report korrekt3 "file size limit 1 KB while writing dict.u (after Add)" \
  "old dict.u identical, document done, terminal restored, exit $(fault_exit_code)"

# --- a read-only folder, run as an unprivileged user ---
if command -v setpriv >/dev/null && [ "$(id -u)" = 0 ]; then
  d=$(case_folder readonly)
  printf 'the cat sat\n' >"$d/doc.txt"; cp "$d/doc.txt" "$d/orig"
  chmod 555 "$d"
  tmux_run "cd '$d'"
  fault_run "setpriv --reuid=65534 --regid=65534 --clear-groups $k3 doc.txt"
  fault_wait_end
  same_bytes "$d/doc.txt" "$d/orig" || fail "input changed in a read-only folder"
  [ ! -e "$d/doc.T\$P" ] && [ ! -e "$d/doc.BAK" ] || fail "files created in a read-only folder"
  fault_check_terminal
  fault_report korrekt3 "read-only folder, unprivileged user" \
    "input identical, nothing created, terminal restored, exit $(fault_exit_code)"
  chmod 755 "$d"
fi

# --- the data file fails to read during a lookup ---
d=$(case_folder readfail)
printf 'teh cat\nthe dog\n' >"$d/doc.txt"
tmux_run "cd '$d'"
# No memory for blocks: every block is read from the file when needed.
fault_run "PC_FREE_MEMORY=1 $k3 doc.txt"
tmux_wait_for "Current Word: teh" || fail "no dialog for teh"
: >"$d/dict.D"   # the open data file now ends at once
tmux_send B
tmux_wait_for "Error reading the main dictionary" || fail "no message for the failed read"
tmux_send Enter
for _ in 1 2 3 4; do  # later words fail the same way; each message takes a key
  tmux_wait_for "faultended" 1 && break
  tmux_send Enter
done
fault_wait_end
# The failed words are passed over; the document is still written whole.
printf 'teh cat\nthe dog\n' | cmp -s - "$d/doc.txt" || fail "document damaged by a failed read"
fault_check_terminal
fault_report korrekt3 "dict.D emptied while running (blocks read on demand)" \
  "message shown, document whole, terminal restored, exit $(fault_exit_code)"

# --- an input that is no regular file: a FIFO would block the open, and
# the renames would put a plain file in its place ---
d=$(case_folder fifo)
mkfifo "$d/doc.txt"
tmux_run "cd '$d'"
fault_run "$k3 doc.txt"
fault_wait_end
tmux_capture | grep -q "Input file is not a regular file: doc.txt" || fail "no message for a FIFO input"
[ -p "$d/doc.txt" ] || fail "the FIFO was replaced"
[ ! -e "$d/doc.BAK" ] && [ ! -e "$d/doc.T\$P" ] || fail "files made for a FIFO input"
fault_check_terminal
fault_report korrekt3 "input is a FIFO (no regular file)" \
  "refused with a message, FIFO kept, nothing created, exit $(fault_exit_code)"

# --- two checks of one document: the second refuses at once ---
d=$(case_folder twice)
printf 'the zork cat\n' >"$d/doc.txt"; cp "$d/doc.txt" "$d/orig"
tmux_run "cd '$d'"
fault_run "$k3 doc.txt"
tmux_wait_for "Current Word: zork" || fail "no dialog for zork"
# The second one in a terminal of its own.
(cd "$d" && TERM=xterm timeout 20 script -qfc "$k3 doc.txt" second.log </dev/null >/dev/null 2>&1) ||
  fail "the second check did not end by itself"
grep -q "The input file is being checked in another run" "$d/second.log" ||
  fail "no message for the second check"
same_bytes "$d/doc.txt" "$d/orig" || fail "the second check touched the document"
[ -e "$d/doc.T\$P" ] || fail "the second check removed the first one's temporary file"
tmux_send I
fault_wait_end
printf 'the zork cat\n' | cmp -s - "$d/doc.txt" || fail "the first check's result was lost"
same_bytes "$d/doc.BAK" "$d/orig" || fail "no backup after the first check"
fault_check_terminal
fault_report korrekt3 "a second check of the same document meanwhile" \
  "refused at once with a message, first check finished, exit $(fault_exit_code)"

# --- the break key at the correction dialog ---
d=$(case_folder breakdialog)
printf 'the zork cat\n' >"$d/doc.txt"; cp "$d/doc.txt" "$d/orig"
tmux_run "cd '$d'"
fault_run "$k3 doc.txt"
tmux_wait_for "Current Word: zork" || fail "no dialog for zork"
tmux_send C-c
fault_wait_end
same_bytes "$d/doc.txt" "$d/orig" || fail "input changed after the break key"
[ ! -e "$d/doc.BAK" ] || fail "a backup after the break key"
fault_check_terminal
fault_report korrekt3 "Ctrl-C at the correction dialog" \
  "input identical, no backup, terminal restored, exit $(fault_exit_code)"

# --- the break key during the pass and the save ---
# The input is already in its CR LF form, so whether the key lands during
# the pass, the save or after it, the input's bytes must stay the same.
d=$(case_folder breaksave)
known_lines 400000 >"$d/doc.txt"; cp "$d/doc.txt" "$d/orig"
tmux_run "cd '$d'"
fault_run "$k3 doc.txt"
sleep 0.5   # not a timing assertion: any moment the key lands is a valid case
tmux_send C-c
fault_wait_end 60
same_bytes "$d/doc.txt" "$d/orig" || fail "input changed by the break key during the pass"
fault_check_terminal
fault_report korrekt3 "Ctrl-C during the pass over 17 MB / the save" \
  "input identical, terminal restored, exit $(fault_exit_code)"

# --- killed at random moments: the document's name always holds a text ---
# A watcher looks at the name all the time while the run goes on; each run
# is killed at a random moment (or ends by itself first, through the
# renames). The input is in its CR LF form, so old and new text are the
# same bytes.
d=$(case_folder killed)
known_lines 400000 >"$d/orig"
mid_pass=0
for round in 1 2 3 4 5 6; do
  cp "$d/orig" "$d/doc.txt"; rm -f "$d/doc.BAK" "$d/doc.T\$P" "$d/gone" "$d/stop" "$d/pid"
  ( while [ ! -e "$d/stop" ]; do [ -e "$d/doc.txt" ] || echo gone >>"$d/gone"; done ) &
  watcher=$!
  tmux_run "cd '$d'"
  fault_run "bash -c 'echo \$\$ >pid; exec $k3 doc.txt'; stty sane"
  pid=$(fault_pid "$d/pid")
  # Round 6 is never killed: its renames happen under the watcher's eyes.
  if [ "$round" -lt 6 ]; then
    sleep "0.$((RANDOM % 4 + 1))$((RANDOM % 10))"
    kill -KILL "$pid" 2>/dev/null || true
  fi
  fault_wait_end 60
  touch "$d/stop"; wait "$watcher" 2>/dev/null || true
  [ ! -e "$d/gone" ] || fail "the document's name was empty for a moment (round $round)"
  same_bytes "$d/doc.txt" "$d/orig" || fail "document damaged by a kill (round $round)"
  if [ -e "$d/doc.T\$P" ]; then mid_pass=$((mid_pass + 1)); fi
done
[ -e "$d/doc.BAK" ] || fail "the last run did not finish its renames"
fault_report korrekt3 "SIGKILL at random moments over 17 MB, name watched" \
  "name always held its text ($mid_pass of 5 kills mid-pass)"

# --- SIGTERM and SIGHUP at the dialog ---
for sig in TERM HUP; do
  d=$(case_folder "sig$sig")
  printf 'the zork cat\n' >"$d/doc.txt"; cp "$d/doc.txt" "$d/orig"
  tmux_run "cd '$d'"
  rm -f "$d/pid"
  fault_run "bash -c 'echo \$\$ >pid; exec $k3 doc.txt'"
  # The last case's dialog stays on the screen: the pid comes after the clear.
  pid=$(fault_pid "$d/pid")
  tmux_wait_for "Current Word: zork" || fail "no dialog for zork"
  kill -"$sig" "$pid"
  fault_wait_end
  # Finished as after Exit: the rest kept as it was, the input the backup.
  printf 'the zork cat\n' | cmp -s - "$d/doc.txt" || fail "document wrong after SIG$sig"
  same_bytes "$d/doc.BAK" "$d/orig" || fail "no backup of the input after SIG$sig"
  [ "$(fault_exit_code)" = "$([ "$sig" = TERM ] && echo 143 || echo 129)" ] ||
    fail "exit $(fault_exit_code) after SIG$sig"
  fault_check_terminal
  fault_report korrekt3 "SIG$sig at the correction dialog" \
    "finished as Exit, input kept as backup, terminal restored, exit $(fault_exit_code)"
done

# --- the terminal resized while the dialog is open ---
d=$(case_folder resize)
printf 'the zork cat\nthe blorp dog\n' >"$d/doc.txt"
tmux_run "cd '$d'"
fault_run "$k3 doc.txt"
tmux_wait_for "Current Word: zork" || fail "no dialog for zork"
_tmux resize-window -t "$TMUX_TARGET" -x 60 -y 15
sleep 0.3
_tmux resize-window -t "$TMUX_TARGET" -x 100 -y 30
tmux_wait_for "Current Word: zork" || fail "dialog not drawn again after the resize"
tmux_send I
tmux_wait_for "Current Word: blorp" || fail "no dialog after the resize"
tmux_send T C-End
tmux_type "cat"
tmux_send Enter
fault_wait_end
printf 'the zork cat\nthe cat dog\n' | cmp -s - "$d/doc.txt" || fail "document wrong after a resize"
fault_check_terminal
fault_report korrekt3 "terminal resized to 60x15, then 100x30, at the dialog" \
  "dialog redrawn, decisions applied, terminal restored, exit $(fault_exit_code)"
_tmux resize-window -t "$TMUX_TARGET" -x 80 -y 25

# --- a terminal of 80x24 ---
d=$(case_folder small)
printf 'the zork cat\n' >"$d/doc.txt"
_tmux resize-window -t "$TMUX_TARGET" -x 80 -y 24
tmux_run "cd '$d'"
fault_run "$k3 doc.txt"
tmux_wait_for "Current Word: zork" || fail "no dialog in 80x24"
tmux_send T C-End
tmux_type "dog"
tmux_send Enter
fault_wait_end
printf 'the dog cat\n' | cmp -s - "$d/doc.txt" || fail "document wrong in 80x24"
fault_check_terminal
fault_report korrekt3 "terminal of 80x24" \
  "dialog usable, replacement made, terminal restored, exit $(fault_exit_code)"

tmux_terminal_sane || fail "terminal not in its usual mode at the end"
echo "korrekt3 fault tests: ok"
