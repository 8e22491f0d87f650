#!/usr/bin/env bash
# build/korrekt3 short of memory, in a real terminal: each allocation of
# the dictionaries that fails shows its own "Unable to allocate memory"
# message; any other failure (a tight address-space limit) ends with one
# line on standard error and the terminal given back, never an uncaught
# exception and an abort. The document stays as it was.
# Usage: korrekt3_memory_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:?build dir}" "${2:?source dir}" korrekt3 kdict
program="$build/korrekt3"
e2e_dictionary the and dog is red
# Word texts of sizes nothing else allocates, so that the shim below can
# refuse exactly their memory: 1777 + 1, 1333 + 1 and 1000 + 1 bytes.
{ for ((i = 0; i < 253; i++)); do printf 'Abcdef,'; done; printf 'Abcde,'; } >"$scratch/dict.A"
{ printf ',an,be,'; for ((i = 7; i < 1333; i++)); do printf 'x'; done; } >"$scratch/dict.s"
for ((i = 0; i < 100; i++)); do printf 'QQQQQQQQQ,'; done >"$scratch/dict.u"

e2e_malloc_shim

# A fresh folder with the dictionary and a document; prints its path.
case_folder() {
  local d="$scratch/$1"
  rm -rf "$d"; mkdir "$d"
  cp "$scratch"/dict.[DIAsu] "$d/"
  printf 'zorblat the\n' >"$d/doc.txt"
  echo "$d"
}

# The case's script: the command's exit status in "rc", its standard error
# in "err", the terminal's mode before and after.
start_case() {  # FOLDER COMMAND-LINE
  cat >"$1/run" <<RUN
cd '$1'
stty -g >mode-before
$2 2>err
echo \$? >rc
stty -g >mode-after
RUN
  # Each case ends on a mark of its own: the last case's mark may still be
  # on the screen before the clear has run.
  case_mark="caseended:${1##*/}."
  tmux_run "clear; bash '$1/run'; echo case''ended:${1##*/}."
}

end_case() {  # FOLDER
  tmux_wait_for "$case_mark" || fail "the command did not end"
  cmp -s "$1/mode-before" "$1/mode-after" ||
    fail "terminal mode not restored: $(cat "$1/mode-before") then $(cat "$1/mode-after")"
  ! tmux_capture | grep -qE "terminate called|Aborted|bad_alloc" || fail "an abort on the screen"
  ! grep -qE "terminate called|bad_alloc" "$1/err" || fail "an abort on standard error: $(cat "$1/err")"
  printf 'zorblat the\n' | cmp -s - "$1/doc.txt" || fail "the document changed"
  [ ! -e "$1/doc.BAK" ] || fail "a backup without a check"
}

tmux_start

# --- each allocation of the dictionaries, refused ---
for case in "1778:Unable to allocate memory for the application dictionary." \
            "1334:Unable to allocate memory for the small word dictionary." \
            "1001:Unable to allocate memory FOR the user dictionary." \
            "4096:Unable to allocate memory FOR the auxiliary list."; do
  size=${case%%:*}
  message=${case#*:}
  d=$(case_folder "refused$size")
  cp "$d/dict.u" "$d/dict.u.orig"
  start_case "$d" "env LD_PRELOAD='$scratch/fail.so' FAIL_MALLOC_SIZE=$size '$program' doc.txt"
  tmux_wait_for "$message" || fail "no message for a refused $size bytes"
  tmux_send x
  end_case "$d"
  [ "$(cat "$d/rc")" = 1 ] || fail "exit $(cat "$d/rc") after the message for $size bytes"
  grep -qF "korrekt3: $message (dictionary dict)" "$d/err" || fail "standard error: $(cat "$d/err")"
  cmp -s "$d/dict.u" "$d/dict.u.orig" || fail "dict.u changed after a failed start"
done

# --- an allocation nobody names, refused: a document name of 300
# characters, whose copy is the first block of 301 bytes ---
d=$(case_folder unnamed)
long=$(printf 'n%.0s' {1..300})
start_case "$d" "env LD_PRELOAD='$scratch/fail.so' FAIL_MALLOC_SIZE=301 '$program' $long"
end_case "$d"
[ "$(cat "$d/err")" = "korrekt3: out of memory" ] || fail "standard error holds: $(cat "$d/err")"
[ "$(cat "$d/rc")" = 1 ] || fail "exit $(cat "$d/rc") out of memory"

# --- address-space limits around where the program no longer fits (6000 KB
# among them): each run either gets to the dialog or ends with that one
# line and exit 1 (or the loader's own line, below what the libraries
# need), never an abort ---
ended_or_asks() { [ -s "$1/rc" ] || tmux_capture | grep -qF "Current Word: zorblat"; }
outcome() {  # FOLDER: waits until the run ends or shows its dialog
  wait_until "$TMUX_WAIT" ended_or_asks "$1" || fail "neither an end nor a dialog"
}
for limit in 3000 5000 5500 5750 6000 6100 6200 6300 6400 6500 6750 7000 8000; do
  d=$(case_folder "limit$limit")
  start_case "$d" "bash -c 'ulimit -v $limit; exec \"$program\" doc.txt'"
  outcome "$d"
  if [ ! -s "$d/rc" ]; then
    tmux_send b   # the dialog: pass the word by; the check ends normally
    tmux_wait_for "$case_mark" || fail "limit $limit: the run did not end"
    printf 'zorblat the\n' | cmp -s - "$d/doc.txt" || fail "limit $limit: the document is wrong"
    [ "$(cat "$d/rc")" = 0 ] || fail "limit $limit: exit $(cat "$d/rc") after a whole check"
    continue
  fi
  end_case "$d"
  rc=$(cat "$d/rc")
  case "$rc" in
    1) [ "$(cat "$d/err")" = "korrekt3: out of memory" ] || fail "limit $limit: $(cat "$d/err")" ;;
    # The system's loader gave up before the program ran: its words vary.
    127) grep -qE "error while loading shared libraries|cannot allocate" "$d/err" ||
           fail "limit $limit: exit 127, $(cat "$d/err")" ;;
    *) fail "limit $limit: exit $rc, $(cat "$d/err")" ;;
  esac
done

echo "PASS"
