#!/usr/bin/env bash
# What each program's start-up sets for the whole process, on the real
# binaries: an allocation that fails ends any of the four with one line on
# standard error and exit 1 (never an uncaught exception and an abort),
# and a file size limit makes a write fail with the program's own message
# instead of a signal ending it.
# Usage: process_start_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:?build dir}" "${2:?source dir}" korrekt3 menu pqs_out kdict

e2e_malloc_shim

# An argument of 300 characters: its copy in main is the first block of 301
# bytes, before any console is opened.
long=$(printf 'n%.0s' {1..300})
for program in korrekt3 menu pqs_out kdict; do
  rc=0
  (cd "$scratch" && env LD_PRELOAD="$scratch/fail.so" FAIL_MALLOC_SIZE=301 \
    "$build/$program" "$long" </dev/null >"$scratch/out" 2>"$scratch/err") || rc=$?
  [ "$rc" = 1 ] || fail "$program: exit $rc out of memory, standard error: $(cat "$scratch/err")"
  [ "$(cat "$scratch/err")" = "$program: out of memory" ] ||
    fail "$program: standard error holds: $(cat "$scratch/err")"
done

# kdict build under a file size limit of 8 blocks: the data file does not
# fit; the shell's default action for SIGXFSZ would end kdict there.
for a in {a..z}; do for b in {a..z}; do for c in {a..z}; do echo "$a$b$c"; done; done; done \
  >"$scratch/words.txt"
rc=0
(cd "$scratch" && trap - XFSZ && ulimit -f 8 && exec "$build/kdict" build words.txt dict) \
  >"$scratch/out" 2>"$scratch/err" || rc=$?
((rc < 128)) || fail "kdict ended by signal $((rc - 128)) at the file size limit"
grep -q "^kdict: cannot write .*; nothing written$" "$scratch/err" ||
  fail "kdict at the file size limit: exit $rc, $(cat "$scratch/err")"
[ ! -e "$scratch/dict.D" ] || fail "a data file left behind at the file size limit"

echo "PASS"
