#!/usr/bin/env bash
# A newcomer's first steps, on a fresh clone of the committed tree: the two
# commands at the top of the README, run as they are written (the demo in a
# terminal, answered with Exit at the first word), then make install and
# make uninstall into a staging folder. (That every screen the README shows
# is its fixture, readme_screens_test.sh checks, in make test.)
# make check-readme runs it (make test leaves it out, so the nested make
# test does not run it again); the nested builds take JOBS when it is set.
# Usage: readme_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${2:?source dir}" && pwd)
readme="$source_dir/README.md"
for tool in git make tmux; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
source "$source_dir/tests/e2e/lib.sh"

scratch=$(mktemp -d)
trap 'tmux_kill; rm -rf "$scratch"' EXIT

# --- the commands of the README's first lines ---
# The first block of indented lines; each line a command, "# ..." a comment.
mapfile -t commands < <(awk '
  /^    [^ ]/ { sub(/^    /, ""); sub(/[ \t]+#.*$/, ""); print; seen = 1; next }
  seen { exit }' "$readme")
[ "${#commands[@]}" -eq 2 ] || fail "expected two commands at the top of README.md, found: ${commands[*]:-none}"
demo_command=${commands[0]}
test_command=${commands[1]}

clone="$scratch/suite"
git clone -q "$source_dir" "$clone" || fail "git clone of $source_dir"
original="$clone/tools/demo/letter.txt"

# The demo is interactive: run it in a terminal, leave at the first word.
tmux_start
# The marker is put together by the shell, so the typed line never matches.
tmux_run "cd '$clone' && $demo_command; echo \"DEMO_EXIT\"\"=\$?\""
# The first run builds everything: wait for the dialog, or for the end of a
# command that failed before it.
for ((tries = 0; ; tries++)); do
  screen=$(tmux_capture)
  grep -qF "Current Word:" <<<"$screen" && break
  grep -q "DEMO_EXIT=" <<<"$screen" && fail "'$demo_command' ended without a correction dialog"
  ((tries < 4800)) || fail "'$demo_command' showed no correction dialog in 8 minutes"
  sleep 0.1
done
tmux_send E
tmux_wait_for "DEMO_EXIT=" 60 || fail "'$demo_command' did not end after Exit"
tmux_wait_for "DEMO_EXIT=0" 1 || fail "'$demo_command' failed"
backups=$(find "$clone" -name letter.BAK -newer "$original")
[ "$(wc -l <<<"$backups")" = 1 ] && [ -n "$backups" ] || fail "expected one letter.BAK, found: $backups"
checked="${backups%.BAK}.txt"
# Exit keeps the rest of the letter as it was, byte for byte.
cmp -s "$backups" "$original" || fail "letter.BAK is not the letter as it was"
cmp -s "$checked" "$original" || fail "$checked is not the whole letter"
tmux_kill

log="$scratch/make-test.log"
if ! (cd "$clone" && bash -c "$test_command") >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  echo "FAIL: '$test_command' failed on a fresh clone (log above)" >&2
  exit 1
fi

# --- install into a staging folder, then uninstall ---
stage="$scratch/stage"
(cd "$clone" && make install PREFIX=/usr DESTDIR="$stage") >"$log" 2>&1 || {
  tail -n 30 "$log" >&2; echo "FAIL: make install" >&2; exit 1; }
installed=(bin/korrekt3 bin/menu bin/pqs_out bin/kdict
           share/korrekt3/dict.D share/korrekt3/dict.I share/korrekt3/dict.A share/korrekt3/dict.s
           share/korrekt3/dict.N share/korrekt3/dict.F
           share/man/man1/korrekt3.1 share/man/man1/menu.1 share/man/man1/pqs_out.1 share/man/man1/kdict.1)
for f in "${installed[@]}"; do
  [ -f "$stage/usr/$f" ] || { echo "FAIL: make install did not install usr/$f" >&2; exit 1; }
done
grep -qF /usr/share/korrekt3 "$stage/usr/bin/korrekt3" ||
  { echo "FAIL: the installed korrekt3 does not look in /usr/share/korrekt3" >&2; exit 1; }
(cd "$clone" && make uninstall PREFIX=/usr DESTDIR="$stage") >"$log" 2>&1 || {
  cat "$log" >&2; echo "FAIL: make uninstall" >&2; exit 1; }
left=$(find "$stage" -type f)
[ -z "$left" ] || { echo "FAIL: make uninstall left: $left" >&2; exit 1; }

echo "README e2e: ok"
