# Helpers for end-to-end tests that drive a program in a real terminal
# under tmux. Source it from a test script:
#
#   source "$(dirname "$0")/lib.sh"
#   tmux_start                       # a shell in an 80x25 terminal
#   tmux_run "$BUILD/menu"           # type a command line and Enter
#   tmux_send Down Enter             # tmux key names (Enter, Escape, F2, C-Left, ...)
#   tmux_wait_for "Some text" || fail "no text"
#   tmux_capture                     # the screen as plain text
#   tmux_capture_colours             # the screen with its SGR colour codes
#   tmux_wait_prompt || fail "no prompt"
#
# Each test gets a tmux server of its own (a private socket), so tests run
# side by side and never touch a user's sessions; the server and the
# programs in it are ended on exit, whatever way the script ends
# (tmux_start sets an EXIT trap unless the script has one, which must then
# call tmux_kill; a watcher ends the server when the script is killed
# outright, as by a test timeout). The shell is bash without start-up
# files, with the prompt "$TMUX_PROMPT"; of the environment it keeps JOBS
# and SUITE_WERROR, for builds made in it.
#
# Esc: the program tells a lone Esc from the start of a key's sequence by
# 50 ms of silence, so "tmux_send Escape x" in one call may arrive as Alt+X.
# Send Escape in a call of its own and wait for what it does (or 0.1 s)
# before the next key.
#
# Settings: TMUX_WAIT (seconds a wait may take, default 30: a machine busy
# with other builds may take that long; a wait that is met returns at once).

TMUX_SOCKET="suite-$$-${RANDOM}"
_TMUX_LIB="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lib.sh"
TMUX_TARGET="main"
TMUX_PROMPT='e2e$ '
TMUX_WAIT="${TMUX_WAIT:-30}"

_tmux() { tmux -L "$TMUX_SOCKET" -f /dev/null "$@"; }

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  tmux_capture >&2 2>/dev/null || true
  exit 1
}

# e2e_setup BUILD_DIR SOURCE_DIR PROGRAM...: the start most scripts share:
# build and source_dir as absolute paths, each PROGRAM checked to be in the
# build, and a fresh folder scratch, removed on exit with the tmux server.
e2e_setup() {
  build=$(cd "$1" && pwd)
  source_dir=$(cd "$2" && pwd)
  shift 2
  local name
  for name in "$@"; do
    [[ -x $build/$name ]] || { echo "no $build/$name" >&2; exit 1; }
  done
  scratch=$(mktemp -d)
  trap 'tmux_kill; rm -rf "$scratch"' EXIT
}

# e2e_dictionary WORD...: the dictionary "dict" of these words in scratch.
e2e_dictionary() {
  printf '%s\n' "$@" >"$scratch/words.txt"
  (cd "$scratch" && "$build/kdict" build words.txt dict >/dev/null) || fail "kdict build"
}

# e2e_malloc_shim: $scratch/fail.so, a malloc for LD_PRELOAD that refuses
# one size, FAIL_MALLOC_SIZE.
e2e_malloc_shim() {
  command -v cc >/dev/null || { echo "cc is not installed" >&2; exit 1; }
  cat >"$scratch/fail.c" <<'C'
#include <errno.h>
#include <stdlib.h>
extern void *__libc_malloc(size_t);
void *malloc(size_t n) {
  static long want = -2;
  if (want == -2) {
    const char *s = getenv("FAIL_MALLOC_SIZE");
    want = s ? atol(s) : -1;
  }
  if ((long)n == want) {
    errno = ENOMEM;
    return NULL;
  }
  return __libc_malloc(n);
}
C
  cc -shared -fPIC -O1 -o "$scratch/fail.so" "$scratch/fail.c" || fail "cannot build the malloc shim"
}

# tmux_start [COMMAND...]: starts an 80x25 terminal running COMMAND, by
# default an interactive shell; waits for the shell's prompt.
tmux_start() {
  command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }
  # A trap of the script's own stays: it removes the script's scratch too.
  [ -n "$(trap -p EXIT)" ] || trap tmux_kill EXIT
  local cmd
  if [ $# -gt 0 ]; then
    cmd="$*"
  else
    # The per-user word list of korrekt3 in the scratch, never the tester's.
    cmd="env -i HOME=\"$HOME\"${scratch:+ XDG_DATA_HOME=\"$scratch/xdg-data\"} PATH=\"$PATH\" TERM=xterm-256color LANG=C.UTF-8 PS1='$TMUX_PROMPT'"
    cmd+="${JOBS:+ JOBS=\"$JOBS\"}${SUITE_WERROR:+ SUITE_WERROR=\"$SUITE_WERROR\"} bash --norc --noprofile -i"
  fi
  _tmux new-session -d -s "$TMUX_TARGET" -x 80 -y 25 "$cmd" || { echo "tmux did not start" >&2; exit 1; }
  _tmux_watch
  _tmux set-option -t "$TMUX_TARGET" remain-on-exit on >/dev/null
  if [ $# -eq 0 ]; then
    tmux_wait_prompt || fail "no shell prompt"
  fi
}

# tmux_run COMMAND-LINE: types the line into the shell and presses Enter.
tmux_run() { _tmux send-keys -t "$TMUX_TARGET" -l -- "$*" && _tmux send-keys -t "$TMUX_TARGET" Enter; }

# tmux_send KEY...: tmux key names, as send-keys takes them.
tmux_send() { _tmux send-keys -t "$TMUX_TARGET" "$@"; }

# tmux_type TEXT: types the text literally.
tmux_type() { _tmux send-keys -t "$TMUX_TARGET" -l -- "$*"; }

tmux_capture() { _tmux capture-pane -p -t "$TMUX_TARGET"; }
tmux_capture_colours() { _tmux capture-pane -p -e -t "$TMUX_TARGET"; }

# wait_until SECONDS COMMAND...: true once COMMAND succeeds, tried every
# 0.05 s; false when it has not within about SECONDS (more on a busy
# machine, where each try takes longer).
wait_until() {
  local tries=$(($1 * 20))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}

_tmux_shows() { tmux_capture 2>/dev/null | grep -qF -- "$1"; }
_tmux_lacks() { ! _tmux_shows "$1"; }
# The last non-empty line of the screen is the shell's prompt.
_tmux_at_prompt() {
  local last
  last="$(tmux_capture 2>/dev/null | sed '/^[[:space:]]*$/d' | tail -n 1)"
  [ "$last" = "${TMUX_PROMPT% }" ] || [ "$last" = "$TMUX_PROMPT" ]
}
# Nothing on the screen but one prompt.
_tmux_cleared() { [ "$(tmux_capture 2>/dev/null | sed '/^[[:space:]]*$/d')" = "${TMUX_PROMPT% }" ]; }

# tmux_wait_for TEXT [SECONDS]: true once TEXT (a fixed string) is on the
# screen; false after the wait.
tmux_wait_for() { wait_until "${2:-$TMUX_WAIT}" _tmux_shows "$1"; }

# tmux_wait_gone TEXT [SECONDS]: true once TEXT is no longer on the screen.
tmux_wait_gone() { wait_until "${2:-$TMUX_WAIT}" _tmux_lacks "$1"; }

# tmux_wait_prompt [SECONDS]: true once the last non-empty line of the
# screen is the shell's prompt (a program has ended and the shell waits).
# A prompt still there from before the last command line matches too:
# wait for the command's own mark first, or use tmux_clear.
tmux_wait_prompt() { wait_until "${1:-$TMUX_WAIT}" _tmux_at_prompt; }

# tmux_drop_typed: at the shell, drops what was typed for a program that
# ended by itself before it read it (a key for a pause that has timed out),
# so that it does not run into the next command line.
tmux_drop_typed() { tmux_send C-u; }

# tmux_clear: at the shell, clears the screen and waits until nothing but
# the prompt is on it, so that no wait after it matches what was there
# before.
tmux_clear() {
  tmux_drop_typed
  tmux_run clear
  wait_until "$TMUX_WAIT" _tmux_cleared || fail "the screen was not cleared"
}

# tmux_terminal_sane: true when the shell's terminal is back in its usual
# mode (line editing, echo and signals on). Run it at the prompt.
tmux_terminal_sane() {
  # The marker is put together by the shell, so the typed line never
  # matches; it is numbered, so the last call's answer never matches either.
  _TMUX_SANE=$((${_TMUX_SANE:-0} + 1))
  tmux_run "clear; stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(icanon|echo|isig)' | sort | tr '\n' ' '; echo ':mo''des#$_TMUX_SANE#'"
  tmux_wait_for "echo icanon isig :modes#$_TMUX_SANE#" || return 1
}

# tmux_tty_raw: true while a program has the pane's terminal raw (line
# editing off), as against lent to the shell or a child in its usual mode.
tmux_tty_raw() { stty -a -F "$(_tmux display -p -t "$TMUX_TARGET" '#{pane_tty}')" | grep -qw -- -icanon; }
_tmux_tty_usual() { ! tmux_tty_raw; }
# tmux_wait_raw [no]: true once the terminal is raw (with "no": once it is not).
tmux_wait_raw() {
  if [ "${1:-yes}" = no ]; then wait_until "$TMUX_WAIT" _tmux_tty_usual; else wait_until "$TMUX_WAIT" tmux_tty_raw; fi
}

# The processes of the sessions whose leaders are the given pids (the
# panes' shells), read from /proc: procps may not be installed.
_tmux_session_members() {
  local stat fields state sid
  for stat in /proc/[0-9]*/stat; do
    read -r fields 2>/dev/null <"$stat" || continue
    fields=${fields##*) }  # the name in brackets may hold anything
    read -r state _ _ sid _ <<<"$fields"
    [ "$state" != Z ] || continue
    case " $* " in *" $sid "*) stat=${stat#/proc/}; echo "${stat%/stat}" ;; esac
  done
}

# Ends the server and every program its panes started: the server's hang-up
# ends what listens to it; what outlives it by a second is killed.
tmux_kill() {
  local panes left tries
  panes=$(_tmux list-panes -a -F '#{pane_pid}' 2>/dev/null) || true
  _tmux kill-server >/dev/null 2>&1 || true
  [ -n "$panes" ] || return 0
  # shellcheck disable=SC2086
  for ((tries = 0; tries < 20; tries++)); do
    left=$(_tmux_session_members $panes)
    [ -n "$left" ] || return 0
    sleep 0.05
  done
  # shellcheck disable=SC2086
  kill -KILL $left 2>/dev/null || true
}

# Started once: ends this script's server when the script is gone, however
# it went (a test killed at its timeout runs no trap). It runs outside the
# script's process tree, which a timeout kills whole.
_tmux_watch() {
  [ -z "${_TMUX_WATCHING:-}" ] || return 0
  _TMUX_WATCHING=1
  ( setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done
                    source "$2"; TMUX_SOCKET=$3; tmux_kill' _ "$$" "$_TMUX_LIB" "$TMUX_SOCKET" \
      </dev/null >/dev/null 2>&1 & )
}
