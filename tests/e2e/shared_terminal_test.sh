#!/usr/bin/env bash
# The terminal is shared with the caller: pqs_out draws its frame over what
# was printed before it and leaves the rest; korrekt3 gives back the screen
# it found, unscrolled, with its end line under the command; a job-control stop lends the terminal to the shell in its usual
# mode and the program takes it back and redraws when it goes on.
# Usage: shared_terminal_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
source_dir=$(cd "${2:?source dir}" && pwd)
for p in pqs_out korrekt3 kdict menu; do [[ -x $build/$p ]] || { echo "no $build/$p" >&2; exit 1; }; done
source "$source_dir/tests/e2e/lib.sh"

scratch=$(mktemp -d)
reader=
trap '[ -n "$reader" ] && kill "$reader" 2>/dev/null; tmux_kill; rm -rf "$scratch"' EXIT

row() { tmux_capture | sed -n "${1}p"; }
# Rows FIRST..LAST hold line-N.. as seq printed them.
rows_hold_lines() {  # FIRST LAST N
  local r=$1 n=$3
  while [ "$r" -le "$2" ]; do
    [ "$(row "$r")" = "line-$n" ] || return 1
    r=$((r + 1)) n=$((n + 1))
  done
}
pane() { _tmux display -p -t "$TMUX_TARGET" "$1"; }
# pane_shows FORMAT VALUE: true once the pane's flags are VALUE. The program
# sets them by bytes it writes, which tmux reads in its own time.
pane_is() { [ "$(pane "$1")" = "$2" ]; }
pane_shows() { wait_until "$TMUX_WAIT" pane_is "$1" "$2"; }
state_of() { ps -o stat= -p "$1" 2>/dev/null | cut -c1; }
in_state() {  # PID STOPPED|RUNNING|GONE
  local s
  s=$(state_of "$1")
  case $2 in
    STOPPED) [ "$s" = T ] ;;
    RUNNING) [ -n "$s" ] && [ "$s" != T ] ;;
    GONE) [ -z "$s" ] ;;
  esac
}
wait_state() { wait_until "$TMUX_WAIT" in_state "$@"; }

printf '%s\n' the is red and blue house horse hose word >"$scratch/words.txt"
(cd "$scratch" && "$build/kdict" build words.txt dict >/dev/null) || fail "kdict build"
head -c 5000 /dev/urandom >"$scratch/print.prn"
mkfifo "$scratch/spool"

tmux_start
tmux_run "cd '$scratch'"
tmux_wait_prompt || fail "no prompt in the scratch folder"

# --- pqs_out over the caller's screen. The port's spooler is not reading
# yet, so the printer prompt stays up while the screen is looked at. ---
tmux_run "clear; seq -f 'line-%g' 1 30; PQS_LPT1=spool '$build/pqs_out' print.prn\$'\\xff'lpt1; echo \"EXIT=\$?\""
tmux_wait_for "Printer is not accepting characters . . . . Quit?" || fail "no printer prompt for a spooler not yet reading"
# The command line and lines 1-6 scrolled away; lines 7-22 are on rows 1-16.
rows_hold_lines 1 16 7 || fail "the caller's lines went while pqs_out ran"
cat "$scratch/spool" >"$scratch/printed" &
reader=$!
tmux_wait_for "EXIT=0" || fail "the copy did not end with 0"
wait "$reader"
reader=
cmp -s "$scratch/print.prn" "$scratch/printed" || fail "the spooler got other bytes"
rows_hold_lines 1 16 7 || fail "the caller's lines went after pqs_out"
# The frame covers columns 10-70 only: the caller's text stays beside it.
[ "$(row 17)" = "line-23  ┌$(printf '─%.0s' $(seq 59))" ] || fail "no frame top on row 17"
[ "$(row 18)" = "line-24  │ $(printf '█%.0s' $(seq 50))  100%  ║" ] || fail "no full bar on row 18"
[ "$(row 20)" = "EXIT=0" ] || fail "the shell did not go on below the frame"
tmux_wait_prompt || fail "no prompt after pqs_out"

# --- korrekt3 gives the screen back as it found it, unscrolled, with one
# line under the command that says what the check did. ---
printf 'The house is red.\n' >"$scratch/known.txt"
tmux_clear
tmux_run "echo marker; '$build/korrekt3' known.txt"
done_line="korrekt3: known.txt: 4 words checked, 0 replaced, 0 added, 0 ignored"
tmux_wait_for "$done_line" || fail "korrekt3 did not run"
tmux_wait_prompt || fail "no prompt after korrekt3"
# shows_below_command LINE: the command line at the top (however many rows
# it takes), then marker, LINE and the prompt: nothing scrolled.
shows_below_command() {
  [[ $(row 1) == "${TMUX_PROMPT}echo marker;"* ]] &&
    [ "$(tmux_capture | sed '/^[[:space:]]*$/d' | tail -n 3)" = "$(printf 'marker\n%s\n%s' "$1" "${TMUX_PROMPT% }")" ]
}
shows_below_command "$done_line" || fail "the screen before korrekt3 was not given back unscrolled, with the end line"
tmux_capture | grep -q "Checking" && fail "the checking line stayed"
# The same with a dialog on the way, which is drawn on the whole screen.
printf 'The hosue is red.\n' >"$scratch/letter.txt"
tmux_clear
tmux_run "echo marker; '$build/korrekt3' letter.txt"
tmux_wait_for "Current Word: hosue" || fail "no dialog"
tmux_capture | grep -qx "marker" && fail "the dialog is not over the whole screen"
tmux_send Enter
tmux_wait_prompt || fail "no prompt after the dialog"
shows_below_command "korrekt3: letter.txt: 4 words checked, 1 replaced, 0 added, 0 ignored" ||
  fail "the screen before korrekt3 not given back after a dialog, with the end line"
grep -q "The house is red." "$scratch/letter.txt" || fail "the suggestion was not taken"
# A refused start (the letter held by another run) gives the screen back
# too, with its reason under the command.
tmux_clear
tmux_run "echo marker; flock letter.txt '$build/korrekt3' letter.txt"
refused="korrekt3: The input file is being checked in another run: letter.txt"
tmux_wait_for "$refused" || fail "no reason for the refused start"
tmux_wait_prompt || fail "no prompt after the refused start"
shows_below_command "$refused" || fail "the screen before a refused start was not given back, with its reason"
tmux_terminal_sane || fail "terminal not given back in its usual mode"

# --- kill -TSTP and -CONT. Each program runs in a terminal of its own, in
# a process group of its own under a parent that waits and leaves the
# terminal alone, so nothing but the program sets its mode. ---
cat >"$scratch/host.py" <<'PY'
import os, signal, sys
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    os.tcsetpgrp(0, os.getpgrp())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    os.execv(sys.argv[1], sys.argv[1:])
try:
    os.setpgid(pid, pid)
except PermissionError:
    pass  # the child has set it itself and gone on to exec
with open(sys.argv[0] + ".pid", "w") as f:
    f.write(str(pid))
while True:
    _, status = os.waitpid(pid, os.WUNTRACED)
    if not os.WIFSTOPPED(status):
        break
PY
stop_and_go() {  # NAME PROGRAM ARGS...: the program's pid comes back in $pid
  local name=$1
  shift
  TMUX_TARGET=$name
  cp "$scratch/host.py" "$scratch/$name.py"
  rm -f "$scratch/$name.py.pid"
  _tmux new-session -d -s "$name" -x 80 -y 25 "cd '$scratch' && python3 '$scratch/$name.py' $*"
  _tmux set-option -t "$name" remain-on-exit on >/dev/null
  wait_until "$TMUX_WAIT" test -s "$scratch/$name.py.pid" || fail "$name did not start"
  pid=$(cat "$scratch/$name.py.pid")
}

printf 'The hosue is red.\n' >"$scratch/letter.txt"
stop_and_go job "$build/korrekt3" letter.txt
tmux_wait_for "Current Word: hosue" || fail "no dialog in the job"
[ "$(pane '#{alternate_on}')" = 1 ] || fail "the dialog is not on the alternate screen"
kill -TSTP "$pid"
wait_state "$pid" STOPPED || fail "korrekt3 did not stop"
tmux_tty_raw && fail "the terminal is still raw while korrekt3 is stopped"
pane_shows '#{alternate_on} #{cursor_flag} #{mouse_any_flag}' "0 1 0" ||
  fail "stopped: the normal screen, the cursor shown and no mouse reports expected"
tmux_capture | grep -qF "Current Word" && fail "the dialog stayed on the normal screen"
kill -CONT "$pid"
wait_state "$pid" RUNNING || fail "korrekt3 did not go on"
tmux_wait_for "Current Word: hosue" || fail "the dialog was not drawn again"
tmux_tty_raw || fail "the terminal was not taken back"
tmux_send Right Enter
wait_state "$pid" GONE || fail "the dialog did not take keys after going on"
grep -q "The hose is red." "$scratch/letter.txt" || fail "the key after going on was not the dialog's"

stop_and_go bar "$build/menu"
tmux_wait_for "Tap the space bar" || fail "no menu in its terminal"
pane_shows '#{mouse_any_flag}' 1 || fail "the menu bar does not ask for the mouse"
kill -TSTP "$pid"
wait_state "$pid" STOPPED || fail "menu did not stop"
tmux_tty_raw && fail "the terminal is still raw while the menu is stopped"
pane_shows '#{cursor_flag} #{mouse_any_flag}' "1 0" || fail "stopped: mouse reports on or the cursor hidden"
kill -CONT "$pid"
wait_state "$pid" RUNNING || fail "menu did not go on"
tmux_wait_raw || fail "the menu did not take the terminal back"
pane_shows '#{mouse_any_flag}' 1 || fail "the mouse is not asked for again"
tmux_send End Enter
tmux_wait_for "TSC(Tornvale Software Corporation)" || fail "the menu does not take keys after going on"
echo "shared terminal e2e: ok"
