#!/usr/bin/env bash
# kdict at the shell, as scripts use it: list reads a pipe, /dev/stdin and
# a process substitution; vim's quickfix list jumps to what --lines
# names; and -a answers each line while its input stays open.
#   kdict_streams_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$1" "$2" kdict
cd "$scratch"
e2e_dictionary the cat dog house on
printf 'the catt\nsat on\n' >a.txt

# The streams: each gives the same words, and exit status 1.
for form in "echo 'the catt' | kdict list -" "echo 'the catt' | kdict list" \
  "echo 'the catt' | kdict list /dev/stdin" "kdict list <(echo 'the catt')"; do
  rc=0
  got=$(PATH="$build:$PATH" bash -c "$form" 2>&1) || rc=$?
  [ "$rc" -eq 1 ] || fail "$form: exit $rc ($got)"
  [ "$got" = "catt" ] || fail "$form: $got"
done
rc=0
got=$("$build/kdict" list --lines a.txt missing.txt - <<<"dogz" 2>err.txt) || rc=$?
[ "$rc" -eq 2 ] || fail "a missing file among others: exit $rc"
[ "$got" = "$(printf 'a.txt:1:5: catt\na.txt:2:1: sat\n-:1:1: dogz')" ] || fail "list --lines: $got"
[ "$(cat err.txt)" = "kdict: missing.txt: no such file" ] || fail "stderr: $(cat err.txt)"

# vim reads the list as a compiler's errors and jumps to the first.
if command -v vim >/dev/null; then
  "$build/kdict" list --lines a.txt >errors.txt || true
  vim -N -u NONE -i NONE -es -q errors.txt -c 'cfirst' \
    -c 'call writefile([expand("%:t") . ":" . line(".") . ":" . col(".") . ":" . expand("<cword>")], "jump.txt")' \
    -c 'cnext' \
    -c 'call writefile([expand("%:t") . ":" . line(".") . ":" . col(".") . ":" . expand("<cword>")], "jump.txt", "a")' \
    -c 'qa!' </dev/null >/dev/null 2>&1 || true
  [ "$(cat jump.txt 2>/dev/null)" = "$(printf 'a.txt:1:5:catt\na.txt:2:1:sat')" ] ||
    fail "vim jumped to: $(cat jump.txt 2>/dev/null)"
fi

# The pipe answers a line before the next one is written.
coproc speller { "$build/kdict" -a; }
read -r -t 10 banner <&"${speller[0]}" || fail "no version line"
[[ $banner == "@(#) International Ispell Version 3.1.20 "* ]] || fail "banner: $banner"
for word in the catt; do
  echo "^$word" >&"${speller[1]}"
  read -r -t 10 answer <&"${speller[0]}" || fail "no answer for $word while the input is open"
  read -r -t 10 blank <&"${speller[0]}" || fail "no empty line after $word"
  case $word in
    the) [ "$answer" = "*" ] || fail "the: $answer" ;;
    catt) [[ $answer == "& catt "*" 1: "* ]] || fail "catt: $answer" ;;
  esac
  [ -z "$blank" ] || fail "no empty line after $word: $blank"
done
exec {speller[1]}>&-
wait "$speller_PID" || fail "kdict -a did not end well at the end of its input"
echo "kdict_streams_test: ok"
