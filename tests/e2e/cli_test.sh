#!/usr/bin/env bash
# The four programs' command lines as a user meets them: --help and
# --version answered without a terminal, the exit codes, kdict's one-line
# errors, and, in a real terminal, the lines on standard error written
# once the screen is given back (a dictionary not found, a setting that
# does not parse).
# Usage: cli_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
source_dir=$(cd "${2:?source dir}" && pwd)
for p in korrekt3 menu pqs_out kdict; do
  [[ -x $build/$p ]] || { echo "no $build/$p" >&2; exit 1; }
done
source "$source_dir/tests/e2e/lib.sh"

scratch=$(mktemp -d)
trap 'tmux_kill; rm -rf "$scratch"' EXIT
cd "$scratch"
printf 'star\n' >letter.txt
failed=0
problem() { echo "FAIL: $*" >&2; failed=1; }

# Off a terminal (standard input /dev/null). Each row: the command line
# (words, the program first, settings before it as NAME=VALUE), the stream
# that answers, the first line it writes, the exit code. The other stream
# stays empty.
rows=(
  "korrekt3 --help|out|Usage: korrekt3 FILE [CONFIG]|0"
  "korrekt3 -h|out|Usage: korrekt3 FILE [CONFIG]|0"
  "korrekt3 letter.txt --help|out|Usage: korrekt3 FILE [CONFIG]|0"
  "korrekt3 --version|out|korrekt3 (Korrektura suite) 1.0|0"
  "korrekt3 letter.txt|err|korrekt3: standard input and output must be a terminal|2"
  "korrekt3 ./--help|err|korrekt3: standard input and output must be a terminal|2"
  "PC_FREE_MEMORY=-5 korrekt3 letter.txt|err|korrekt3: PC_FREE_MEMORY='-5' is not a count of bytes; using the memory the system reports|2"
  "menu --help|out|Usage: menu|0"
  "menu -h|out|Usage: menu|0"
  "menu --version|out|menu (Korrektura suite) 1.0|0"
  "menu|err|menu: standard input and output must be a terminal|2"
  "PC_ADAPTER=XGA TERM=xterm menu|err|menu: PC_ADAPTER='XGA' is not MDA, HERCULES, CGA, EGA, MCGA or VGA; using VGA|2"
  "pqs_out --help|out|Usage: pqs_out PRINTFILE<FFh>TARGET|0"
  "pqs_out --version|out|pqs_out (Korrektura suite) 2.06|0"
  "pqs_out print.prn|err|pqs_out: standard input and output must be a terminal|2"
  "PQS_LPT2= pqs_out print.prn|err|pqs_out: PQS_LPT2 is empty; using /dev/lp1|2"
  "kdict --help|out|usage: kdict build [--fit] [--group-words N] [--letter-order] WORDLIST... BASE|0"
  "kdict -h|out|usage: kdict build [--fit] [--group-words N] [--letter-order] WORDLIST... BASE|0"
  "kdict --version|out|kdict (Korrektura suite) 1.0|0"
  "kdict --bogus|err|kdict: unknown option '--bogus'|2"
  "kdict frob|err|kdict: unknown command 'frob'|2"
  "kdict list --bogus letter.txt|err|kdict: unknown option '--bogus'|2"
  "kdict dump|err|kdict: dump needs one BASE|2"
  "kdict list --dict nowhere letter.txt|err|kdict: Can not open the dictionary data file. (looked for nowhere.D in the current folder $scratch, in KORREKT3_DICT_DIR (not set) and in /|2"
)
for row in "${rows[@]}"; do
  IFS='|' read -r line stream first code <<<"$row"
  read -ra words <<<"$line"
  settings=()
  while [[ ${words[0]} == *=* ]]; do settings+=("${words[0]}"); words=("${words[@]:1}"); done
  program=${words[0]}
  set +e
  env -u KORREKT3_DICT_DIR -u PC_FREE_MEMORY -u PC_ADAPTER "${settings[@]}" \
    "$build/$program" "${words[@]:1}" </dev/null >out.txt 2>err.txt
  got=$?
  set -e
  [[ $got == "$code" ]] || problem "$line: exit code $got, not $code"
  if [[ $stream == out ]]; then answer=out.txt other=err.txt; else answer=err.txt other=out.txt; fi
  head -n 1 "$answer" | grep -qF -- "$first" || problem "$line: $stream begins '$(head -n 1 "$answer")', not '$first'"
  [[ ! -s $other ]] || problem "$line: also wrote on the other stream: $(cat "$other")"
done
# kdict's usage errors are two lines: what is wrong, and where to read more.
"$build/kdict" --bogus 2>err.txt || true
[[ $(cat err.txt) == "kdict: unknown option '--bogus'"$'\n'"Try 'kdict --help'." ]] ||
  problem "kdict --bogus wrote: $(cat err.txt)"
# The help goes to a pipe like any output, and a write that fails is a failure.
"$build/korrekt3" --help | grep -q -- '--version' || problem "korrekt3 --help through a pipe"
if "$build/kdict" --help >/dev/full 2>/dev/null; then problem "kdict --help into a full disk ended with 0"; fi
if "$build/menu" --version >/dev/full 2>/dev/null; then problem "menu --version into a full disk ended with 0"; fi

# In a real terminal. Lines on standard error may be longer than the
# terminal is wide: the capture joins what the terminal wrapped.
capture_joined() { _tmux capture-pane -p -J -t "$TMUX_TARGET" | sed 's/[[:space:]]*$//'; }
tmux_start
tmux_run "cd '$scratch'"
tmux_wait_prompt || fail "no prompt in the scratch folder"

# No dictionary anywhere: the error window, then, below the screen given
# back, the folders that were searched; exit 1. Only where no installed
# dictionary would be found.
mkdir empty
if ! (cd empty && env -u KORREKT3_DICT_DIR "$build/kdict" list ../letter.txt >/dev/null 2>&1); then
  tmux_run "clear; KORREKT3_DICT_DIR='$scratch/empty' '$build/korrekt3' letter.txt; echo \"NODICT-EXIT=\$?\""
  tmux_wait_for "KORREKTURA3 ERROR" || fail "no error window"
  tmux_wait_for "Can not open the dictionary data file." || fail "no message in the error window"
  tmux_send x
  tmux_wait_for "NODICT-EXIT=1" || fail "exit code 1 expected without a dictionary"
  expected="korrekt3: Can not open the dictionary data file. (looked for dict.D in the current folder $scratch, in KORREKT3_DICT_DIR $scratch/empty and in /"
  capture_joined | grep -qF -- "$expected" || fail "no line naming the folders searched"
  tmux_wait_prompt || fail "no prompt after the dictionary message"
fi

# A setting that does not parse: named below the message, exit 1 for the
# missing file.
tmux_run "clear; PC_FREE_MEMORY=-5 '$build/korrekt3' missing.txt; echo \"SETTING-EXIT=\$?\""
tmux_wait_for "SETTING-EXIT=1" || fail "exit code 1 expected for a missing file"
screen=$(capture_joined)
grep -qxF "Input file does not exist" <<<"$screen" || fail "no message for the missing file"
grep -qxF "korrekt3: PC_FREE_MEMORY='-5' is not a count of bytes; using the memory the system reports" <<<"$screen" ||
  fail "the setting is not named"
tmux_wait_prompt || fail "no prompt after the setting's warning"

# The menu clears its screen at the end; the warning comes after that.
tmux_run "clear; PC_XMS=' 5' '$build/menu'; echo \"MENU-EXIT=\$?\""
tmux_wait_for "Tap the space bar" || fail "no menu"
tmux_send Escape
tmux_wait_for "MENU-EXIT=0" || fail "menu: exit code 0 expected after Esc"
grep -qxF "menu: PC_XMS=' 5' is not a count of bytes; using no extended memory" <<<"$(capture_joined)" ||
  fail "menu: the setting is not named after the screen was given back"
tmux_wait_prompt || fail "no prompt after the menu"

# pqs_out's banner for a command line without FFh: exit 2.
tmux_run "clear; '$build/pqs_out' print.prn; echo \"BANNER-EXIT=\$?\""
tmux_wait_for "must be run from an PQS-created EXE" || fail "no banner"
tmux_send x
tmux_wait_for "BANNER-EXIT=2" || fail "pqs_out: exit code 2 expected after the banner"
tmux_drop_typed  # the banner's pause may have ended before the x came
tmux_wait_prompt || fail "no prompt after the banner"

tmux_terminal_sane || fail "terminal not given back in its usual mode"
[ "$failed" = 0 ] || exit 1
echo "command lines e2e: ok"
