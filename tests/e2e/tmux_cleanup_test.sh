#!/usr/bin/env bash
# The clean-up of tests/e2e/lib.sh: a script that sets its own EXIT trap
# keeps it when it starts tmux (its scratch folder goes), and whether a
# script fails or is killed outright (as a test is at its timeout), its tmux
# server ends and so does a program in it that ignores the hang-up.
# Usage: tmux_cleanup_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${2:?source dir}" && pwd)
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }
source "$source_dir/tests/e2e/lib.sh"  # for wait_until; this script starts no tmux of its own
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A test script as the others are written; it fails, or with "hang" waits
# to be killed.
cat >"$work/child.sh" <<'CHILD'
source "$LIB"
scratch=$(mktemp -d "$WORK/scratch.XXXXXX")
trap 'tmux_kill; rm -rf "$scratch"' EXIT
tmux_start
echo "$TMUX_SOCKET" >"$WORK/socket"
tmux_run "bash -c 'trap \"\" HUP; echo \$\$ >$WORK/program.pid; exec sleep 600'"
wait_until "$TMUX_WAIT" test -s "$WORK/program.pid"
echo started >"$WORK/started"
# exec: the script's own process waits, so killing it leaves no sleep behind.
[ "$1" = hang ] && exec sleep 600
fail "on purpose"
CHILD

# gone PID: no such process, or one that has ended and waits to be reaped.
gone() {
  local stat
  read -r stat 2>/dev/null </proc/"$1"/stat || return 0
  stat=${stat##*) }
  [ "${stat%% *}" = Z ]
}
all_gone() { gone "$1" && ! tmux -L "$2" -f /dev/null ls >/dev/null 2>&1; }  # PID SOCKET

for how in fails killed; do
  rm -f "$work/socket" "$work/program.pid" "$work/started"
  LIB="$source_dir/tests/e2e/lib.sh" WORK="$work" bash "$work/child.sh" \
    "$([ $how = killed ] && echo hang || echo no)" >"$work/log" 2>&1 &
  child=$!
  wait_until "$TMUX_WAIT" test -e "$work/started" || true
  [ -e "$work/started" ] && [ -s "$work/program.pid" ] || { cat "$work/log" >&2; fail "$how: no program started"; }
  program=$(cat "$work/program.pid")
  socket=$(cat "$work/socket")
  if [ $how = killed ]; then kill -KILL "$child"; fi
  wait "$child" 2>/dev/null || true
  # The watcher looks once a second, then gives the hang-up a second.
  wait_until "$TMUX_WAIT" all_gone "$program" "$socket" || true
  tmux -L "$socket" -f /dev/null ls >/dev/null 2>&1 && fail "$how: the tmux server is still running"
  gone "$program" || { kill -KILL "$program"; fail "$how: the program in tmux is still running"; }
  if [ $how = fails ]; then
    compgen -G "$work/scratch.*" >/dev/null && fail "fails: the script's own EXIT trap did not run"
  fi
  echo "ok: $how"
done
echo "tmux clean-up e2e: ok"
