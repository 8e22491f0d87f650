#!/usr/bin/env bash
# The start menu in a real terminal: the report and bar, the contact
# window, a sibling run through a stand-in "chain" found on PATH (the
# terminal and the break key are the child's while it runs), and Esc.
set -u
BUILD="$1"
source "$(dirname "$0")/lib.sh"
[ -x "$BUILD/menu" ] || { echo "no $BUILD/menu" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'tmux_kill; rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
# The letter editor's file, so that its item runs "chain w".
: > "$scratch/w.exe"
cat > "$scratch/bin/chain" <<'SCRIPT'
#!/bin/sh
echo "chain started with [$*] in $(pwd)"
read line
echo "$line" >> record.txt
SCRIPT
chmod 755 "$scratch/bin/chain"

tmux_start
tmux_run "cd '$scratch' && PATH='$scratch/bin':\$PATH '$BUILD/menu'"
tmux_wait_for "Tap the space bar to step through the menu items" || fail "no menu bar"
tmux_wait_for "bytes of DOS RAM available. Adaptor is" || fail "no report"
tmux_capture | grep -qF "Quor II   Letters   Personal   Update Data   Print pages   ED   TSC Info" \
  || fail "bar items"

# The contact window, and back with any key but Esc.
tmux_send End Enter
tmux_wait_for "TSC(Tornvale Software Corporation)" || fail "no contact window"
tmux_wait_for "Press any key to proceed" || fail "no prompt in the contact window"
tmux_capture | grep -qF "DOS RAM" && fail "report not erased"
tmux_send Space
tmux_wait_gone "Tornvale" || fail "contact window stayed"

row() { tmux_capture | sed -n "${1}p"; }

# Letters: the child gets the terminal in its usual mode and reads a line.
# It starts where the menu's cursor was, below the caption.
tmux_send Tab Enter
tmux_wait_for "chain started with [w] in $scratch" || fail "chain not run with w"
[ "$(row 4)" = "chain started with [w] in $scratch" ] || fail "the child did not start on row 4"
tmux_wait_raw no || fail "the child did not get the terminal in its usual mode"
tmux_type "hello"
tmux_send Enter
tmux_wait_raw yes || fail "menu did not take the terminal back"
grep -qx "hello" "$scratch/record.txt" || fail "the child did not read its line"
# Only the top box, caption and bar come back; the child's last words stay.
tmux_wait_for "Tap the space bar" || fail "no bar after the child"
[ "$(row 4)" = "chain started with [w] in $scratch" ] || fail "the child's line went"
[ "$(row 5)" = "hello" ] || fail "the child's echo went"
# A notice covers what it covers and no more.
tmux_send Enter
tmux_wait_for "Quor is not installed." || fail "no notice after the child"
tmux_wait_gone "Quor is not installed." || fail "notice stayed"
[ "$(row 4)" = "chain started with [w] in $scratch" ] || fail "the notice took the child's line"
# Keys typed while the notice goes are thrown away: End until the bar
# shows its last item chosen, which it does once it takes keys again.
on_last_item() { tmux_capture_colours | grep -qF $'\e[45m TSC Info '; }
for _ in $(seq "$TMUX_WAIT"); do
  tmux_send End
  wait_until 1 on_last_item && break
done
on_last_item || fail "the bar took no keys after the notice"

# The break key during a child ends the child, not the menu.
tmux_send Home Tab Enter
tmux_wait_raw no || fail "chain not run again"
tmux_wait_for "chain started with [w]" || fail "chain not run again"
tmux_send C-c
tmux_wait_raw yes || fail "menu not back after the child's break"
tmux_wait_for "Tap the space bar" || fail "no bar after the child's break"

tmux_send Escape
tmux_wait_prompt || fail "no prompt after Esc"
tmux_capture | grep -qF "Tap the space bar" && fail "screen not cleared"
tmux_terminal_sane || fail "terminal not restored"
echo "menu: ok"
