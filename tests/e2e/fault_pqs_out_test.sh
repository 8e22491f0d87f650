#!/usr/bin/env bash
# pqs_out under injected faults, in a real terminal: a printer (a FIFO set
# as PQS_LPT1) that refuses bytes and then takes them, and SIGTERM and
# SIGHUP while the printer prompt is up. After each: the bytes the printer
# got, the print file, the terminal's mode and the exit code.
# Usage: fault_pqs_out_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
source_dir=$(cd "${2:?source dir}" && pwd)
source "$source_dir/tests/e2e/lib.sh"
source "$source_dir/tests/fault/lib.sh"
pqs="$build/pqs_out"
[[ -x $pqs ]] || { echo "no $pqs" >&2; exit 1; }

scratch=$(mktemp -d)
reader=
cleanup() {
  tmux_kill
  [ -n "$reader" ] && kill "$reader" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
head -c 300000 /dev/urandom >"$scratch/print.prn"
cp "$scratch/print.prn" "$scratch/orig.prn"
prompt="Printer is not accepting characters"

tmux_start
tmux_run "cd '$scratch'"

# A printer that takes nothing until it is told to go on: the FIFO is held
# open here without reading, so its buffer fills and writes are refused.
start_printer() {
  rm -f "$scratch/lpt" "$scratch/received"
  mkfifo "$scratch/lpt"
  exec 3<>"$scratch/lpt"
}
# Starts reading everything, then lets go of the held end.
printer_goes_on() {
  cat "$scratch/lpt" >"$scratch/received" 3>&- &
  reader=$!
  exec 3>&-
}

start_printer
fault_run "PQS_LPT1='$scratch/lpt' $pqs print.prn\$'\\xff'LPT1:"
tmux_wait_for "$prompt" || fail "no printer prompt while the printer refuses"
printer_goes_on
fault_wait_end 30
wait "$reader"; reader=
[ "$(fault_exit_code)" = 0 ] || fail "exit code $(fault_exit_code) after the printer took the bytes"
cmp -s "$scratch/received" "$scratch/print.prn" || fail "the printer did not get the file exactly once"
same_bytes "$scratch/print.prn" "$scratch/orig.prn" || fail "print file changed"
fault_check_terminal
fault_report pqs_out "printer (FIFO) refuses 300 KB, then reads" \
  "prompt shown, every byte once, terminal restored, exit $(fault_exit_code)"

for sig in TERM HUP; do
  start_printer
  rm -f "$scratch/pqs.pid"
  fault_run "PQS_LPT1='$scratch/lpt' bash -c 'echo \$\$ >pqs.pid; exec $pqs print.prn\$'\\''\\xff'\\''LPT1'"
  tmux_wait_for "$prompt" || fail "no printer prompt"
  kill -"$sig" "$(fault_pid "$scratch/pqs.pid")"
  fault_wait_end
  exec 3>&-
  same_bytes "$scratch/print.prn" "$scratch/orig.prn" || fail "print file changed after SIG$sig"
  fault_check_terminal
  fault_report pqs_out "SIG$sig at the printer prompt" \
    "print file identical, terminal restored, exit $(fault_exit_code)"
done

tmux_terminal_sane || fail "terminal not in its usual mode at the end"
echo "pqs_out fault tests: ok"
