#!/usr/bin/env bash
# The layer's demo in a real terminal: keys decoded to BIOS codes, colours
# drawn, and the terminal given back on Esc and on the break key.
set -u
BUILD="$1"
source "$(dirname "$0")/lib.sh"
[ -x "$BUILD/pcdemo" ] || { echo "no $BUILD/pcdemo" >&2; exit 1; }

tmux_start
tmux_run "$BUILD/pcdemo"
tmux_wait_for "Console layer demo" || fail "demo did not start"

# Each key as ascii and scan code (the history shows the BIOS word, scan first).
tmux_send Down
tmux_wait_for "ascii=00 scan=50" || fail "Down"
tmux_send F2
tmux_wait_for "ascii=00 scan=3C" || fail "F2"
tmux_send C-Left
tmux_wait_for "ascii=00 scan=73" || fail "Ctrl+Left"
tmux_send C-End
tmux_wait_for "ascii=00 scan=75" || fail "Ctrl+End"
tmux_type "x"
tmux_wait_for "ascii=78 scan=2D" || fail "a letter"
tmux_wait_for "Keys so far: 5000 3C00 7300 7500 2D78" || fail "history"

# Box drawing and blocks come out as their glyphs, colours as SGR codes:
# PC red (4) is ANSI red 31, PC blue background (1) is ANSI 44.
tmux_capture | grep -qF "╔═══" || fail "frame glyphs"
tmux_capture | grep -qF "░▒▓█▄▌▐▀■" || fail "block glyphs"
colours="$(tmux_capture_colours)"
printf '%s\n' "$colours" | grep -F "Text colours" | grep -qF $'\e[31m█4' || fail "red text colour"
printf '%s\n' "$colours" | grep -F "Backgrounds" | grep -qF $'\e[100m 8' || fail "bright background"

# Mouse reports as the terminal sends them once the program asks for them.
tmux_type $'\e[<0;10;5M'
tmux_wait_for "press   col=9 row=4 down" || fail "mouse press"
tmux_type $'\e[<0;12;6m'
tmux_wait_for "release col=11 row=5 up" || fail "mouse release"

# A smaller terminal shows what fits; back at full size all is drawn again.
_tmux resize-window -t "$TMUX_TARGET" -x 60 -y 20
tmux_send F3
tmux_wait_for "ascii=00 scan=3D" || fail "key after shrinking"
tmux_capture | grep -qF "Press keys" && fail "row 23 drawn on a 20-row terminal"
_tmux resize-window -t "$TMUX_TARGET" -x 100 -y 30
tmux_wait_for "Press keys; Esc or q ends." || fail "not redrawn after growing"
tmux_capture | grep -qF "╚══════" || fail "frame not redrawn after growing"
_tmux resize-window -t "$TMUX_TARGET" -x 80 -y 25

tmux_send Escape
tmux_wait_prompt || fail "no prompt after Esc"
tmux_capture | grep -qF "Demo ended." || fail "the last screen did not stay"
tmux_terminal_sane || fail "terminal not restored after Esc"

# The break key ends it at once and gives the terminal back.
tmux_run "$BUILD/pcdemo"
tmux_wait_for "Console layer demo" || fail "demo did not start again"
tmux_send C-c
tmux_wait_prompt || fail "no prompt after Ctrl-C"
tmux_capture | grep -qF "Demo ended." && fail "Ctrl-C ran the normal ending"
tmux_run "echo status=\$?"
tmux_wait_for "status=130" || fail "not ended by SIGINT"
tmux_terminal_sane || fail "terminal not restored after Ctrl-C"

# SIGTERM and SIGHUP likewise.
scratch="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$scratch"' EXIT
for sig in TERM:143 HUP:129; do
  rm -f "$scratch/pid"
  tmux_run "clear; sh -c 'echo \$\$ > $scratch/pid; exec $BUILD/pcdemo'; echo ended=\$?"
  tmux_wait_for "Console layer demo" || fail "demo did not start for ${sig%:*}"
  kill -"${sig%:*}" "$(cat "$scratch/pid")"
  tmux_wait_for "ended=${sig#*:}" || fail "not ended by SIG${sig%:*}"
  tmux_terminal_sane || fail "terminal not restored after SIG${sig%:*}"
done
echo "pc demo: ok"
