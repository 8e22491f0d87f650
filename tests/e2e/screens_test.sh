#!/usr/bin/env bash
# The three programs' screens, as a terminal shows them, against the texts
# kept in tests/e2e/screens/ (the README shows the same texts):
#   korrekt3  the correction dialog on the sample letter, default dictionary
#   menu      the start screen, with fixed figures for the report
#   pqs_out   the frame at the end of a copy
# UPDATE_SCREENS=1 writes the captures into the fixtures instead.
# Usage: screens_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
source_dir=$(cd "${2:?source dir}" && pwd)
fixtures="$source_dir/tests/e2e/screens"
for f in korrekt3 menu pqs_out dict.D; do
  [[ -e $build/$f ]] || { echo "no $build/$f" >&2; exit 1; }
done
source "$source_dir/tests/e2e/lib.sh"

scratch=$(mktemp -d)
trap 'tmux_kill; rm -rf "$scratch"' EXIT
failed=0

# The screen once it has held still for still_for captures 0.1 s apart
# (the program waits for a key or a tick by then); fails when it keeps
# changing for 4 s.
settled_capture() {  # [STILL_FOR]
  local still_for=${1:-3} last now same=0 tries=40
  last=$(tmux_capture)
  while [ "$tries" -gt 0 ]; do
    sleep 0.1
    now=$(tmux_capture)
    if [ "$now" = "$last" ]; then
      same=$((same + 1))
      ((same >= still_for)) && { printf '%s\n' "$now"; return 0; }
    else
      same=0
    fi
    last=$now
    tries=$((tries - 1))
  done
  fail "the screen did not settle"
}

# The screen against its fixture, compared once it holds still, with the
# difference shown when it is not the fixture. A program held up half-way
# through its drawing leaves a screen that holds still for a moment: a
# screen that differs is looked at once more after a full second of
# stillness before it counts, so a wrong screen fails within seconds.
check_screen() {  # NAME
  local fixture="$fixtures/$1.txt" shown
  if [ "${UPDATE_SCREENS:-}" = 1 ]; then
    printf '%s\n' "$(settled_capture 10)" >"$fixture"
    echo "wrote $fixture"
    return
  fi
  shown=$(settled_capture)
  [ "$shown" = "$(cat "$fixture")" ] && return
  shown=$(settled_capture 10)
  [ "$shown" = "$(cat "$fixture")" ] && return
  diff -u "$fixture" - <<<"$shown" >&2 || true
  echo "FAIL: $1's screen differs from $fixture (UPDATE_SCREENS=1 rewrites it)" >&2
  failed=1
}

tmux_start
tmux_run "cd '$scratch'"
tmux_wait_prompt || fail "no prompt in the scratch folder"

# korrekt3: the dialog for the letter's first misspelling.
cp "$source_dir/tools/demo/letter.txt" "$scratch/letter.txt"
tmux_run "clear; KORREKT3_DICT_DIR='$build' '$build/korrekt3' letter.txt"
tmux_wait_for "Current Word: recieved" || fail "no dialog for recieved"
check_screen korrekt3
tmux_send Escape
tmux_wait_prompt || fail "korrekt3 did not end on Esc"

# menu: every figure of the report from the settings; no drive is mapped,
# since a real disk's figures change from one run to the next.
tmux_run "clear; PC_ADAPTER=VGA PC_FREE_MEMORY=589824 PC_EMS=1048576,4194304,4.0 PC_XMS=3145728 PC_DRIVES= '$build/menu'"
tmux_wait_for "Tap the space bar" || fail "no menu bar"
check_screen menu
tmux_send Escape
tmux_wait_prompt || fail "menu did not end on Esc"

# pqs_out: the frame stays up a second after the copy is complete; the
# shell then reads a line, so that its prompt does not come below the frame
# before the screen is looked at.
head -c 20000 /dev/zero >"$scratch/print.prn"
tmux_run "clear; '$build/pqs_out' print.prn\$'\\xff'OUT.TXT; echo \$? >rc; read"
tmux_wait_for "100%" || fail "the copy did not reach 100%"
check_screen pqs_out
wait_until "$TMUX_WAIT" test -s "$scratch/rc" || fail "pqs_out did not end"
tmux_send Enter
tmux_wait_prompt || fail "no prompt after pqs_out"

[ "$failed" = 0 ] || exit 1
echo "screens e2e: ok"
