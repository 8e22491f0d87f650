#!/usr/bin/env bash
# The menu under injected faults, in a real terminal: SIGTERM and SIGHUP at
# the bar, a child program killed while it runs, and a terminal of 80x24.
# After each: the terminal's mode and the exit code.
# Usage: fault_menu_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
source_dir=$(cd "${2:?source dir}" && pwd)
source "$source_dir/tests/e2e/lib.sh"
source "$source_dir/tests/fault/lib.sh"
menu="$build/menu"
[[ -x $menu ]] || { echo "no $menu" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'tmux_kill; rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
: >"$scratch/w.exe"   # so that the letters item runs "chain w"
cat >"$scratch/bin/chain" <<'SCRIPT'
#!/bin/sh
echo $$ >child.pid
echo "child running"
exec sleep 300
SCRIPT
chmod 755 "$scratch/bin/chain"
bar="Tap the space bar to step through the menu items"

tmux_start
tmux_run "cd '$scratch'; export PATH='$scratch/bin':\$PATH"

for sig in TERM HUP; do
  rm -f "$scratch/menu.pid"
  fault_run "bash -c 'echo \$\$ >menu.pid; exec $menu'"
  tmux_wait_for "$bar" || fail "no menu bar"
  kill -"$sig" "$(fault_pid "$scratch/menu.pid")"
  fault_wait_end
  fault_check_terminal
  fault_report menu "SIG$sig at the menu bar" "terminal restored, exit $(fault_exit_code)"
done

# A child killed while it runs: the menu takes the terminal back.
rm -f "$scratch/child.pid"
fault_run "$menu"
tmux_wait_for "$bar" || fail "no menu bar"
tmux_send Tab Enter
tmux_wait_for "child running" || fail "the child did not start"
kill -KILL "$(fault_pid "$scratch/child.pid")"
# The bar stays on the screen while the child runs: wait for the menu to
# take the terminal back instead.
tmux_wait_raw || fail "the menu did not take the terminal back after the child was killed"
tmux_wait_for "$bar" || fail "no bar after the child was killed"
tmux_send Escape
fault_wait_end
fault_check_terminal
[ "$(fault_exit_code)" = 0 ] || fail "menu exit code $(fault_exit_code) after a killed child"
fault_report menu "child program killed (SIGKILL) while it runs" \
  "bar redrawn, Esc ends, terminal restored, exit $(fault_exit_code)"

# A terminal of 80x24: the bar still works and Esc still ends it.
_tmux resize-window -t "$TMUX_TARGET" -x 80 -y 24
fault_run "$menu"
tmux_wait_for "$bar" || fail "no menu bar in 80x24"
tmux_send End Enter
tmux_wait_for "Press any key to proceed" || fail "no contact window in 80x24"
tmux_send Space
tmux_wait_gone "Press any key to proceed" || fail "the contact window stayed in 80x24"
tmux_wait_for "$bar" || fail "no bar after the contact window"
_tmux resize-window -t "$TMUX_TARGET" -x 100 -y 30
tmux_wait_for "$bar" || fail "no bar after a resize"
tmux_send Escape
fault_wait_end
fault_check_terminal
fault_report menu "terminal of 80x24, then resized to 100x30" \
  "bar and contact window usable, terminal restored, exit $(fault_exit_code)"

tmux_terminal_sane || fail "terminal not in its usual mode at the end"
echo "menu fault tests: ok"
