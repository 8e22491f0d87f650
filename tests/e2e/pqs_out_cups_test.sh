#!/usr/bin/env bash
# build/pqs_out printing through a real print scheduler of the test's own
# (cups_lib.sh): a print file of every byte value arrives byte for byte
# through a port set to cups:QUEUE, and through LPT1 without a setting
# where the machine has no /dev/lp0; a queue that rejects jobs and a
# scheduler that does not answer or cannot be reached bring up the prompt (N retries, Y gives
# up, nothing is left in the queue); Esc during the copy cancels the job
# in the scheduler; a queue that does not exist cannot be output to, with
# the scheduler's words on standard error.
# Usage: pqs_out_cups_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
source "$here/cups_lib.sh"
e2e_setup "$1" "$2" pqs_out
cups_can_run || exit 77
trap 'cups_stop; tmux_kill; rm -rf "$scratch"' EXIT
cups_start "$scratch/cups" || exit 1
cups_queue office
cups_queue hall
lpadmin -d hall

cd "$scratch"
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 8 + b"\x0c")' >every.prn
head -c $((8 * 1024 * 1024)) /dev/urandom >long.prn

tmux_start
tmux_run "cd $scratch"

# pqs SETTINGS...: pqs_out every.prn to LPT1 at the shell, with these
# settings and the test's scheduler; standard error into err.
pqs() {
  local file=${PQS_FILE:-every.prn}
  tmux_clear
  tmux_run "env HOME=$scratch CUPS_SERVER=$CUPS_SERVER $* $build/pqs_out $file\$'\\xff'LPT1" \
    "2>err; echo EXIT=\$?"
}
# arrived QUEUE FILE: the queue's backend got a job holding exactly FILE's
# bytes, named after it.
arrived() {
  local folder job
  folder=$(cups_jobs "$1")
  wait_until 20 compgen -G "$folder/job-*.title" >/dev/null || return 1
  for job in "$folder"/job-*.title; do
    [[ $(cat "$job") == "$2" ]] && cmp -s "$2" "${job%.title}" && return 0
  done
  return 1
}
jobs_of() { find "$(cups_jobs "$1")" -name 'job-*' | sort; }

# --- every byte value through cups:QUEUE
pqs PQS_LPT1=cups:office
tmux_wait_for "EXIT=" || fail "pqs_out did not end"
tmux_wait_for "EXIT=0" 1 || fail "cups:office: exit 0 expected; $(cat err)"
tmux_wait_for "100%" 1 || fail "no 100%"
arrived office every.prn || fail "the job in office is not the print file"

# --- an empty print file: nothing to print, no job (the scheduler refuses
# a job without a byte)
: >empty.prn
PQS_FILE=empty.prn pqs PQS_LPT1=cups:office
tmux_wait_for "EXIT=" || fail "pqs_out did not end"
tmux_wait_for "EXIT=0" 1 || fail "empty print file: exit 0 expected; $(cat err)"
[[ -z $(lpstat -W all -o office | sed 1d) ]] || fail "a job for an empty print file"

# --- LPT1 without a setting: the default destination
if [[ -e /dev/lp0 ]]; then
  echo "this machine has /dev/lp0: LPT1's default destination is left to the unit tests"
else
  pqs
  tmux_wait_for "EXIT=" || fail "pqs_out did not end"
  tmux_wait_for "EXIT=0" 1 || fail "LPT1 to the default: exit 0 expected; $(cat err)"
  arrived hall every.prn || fail "the job in the default destination is not the print file"
fi

# --- a queue that rejects jobs: the prompt; N retries, Y gives up
cupsreject office
before=$(jobs_of office)
pqs PQS_LPT1=cups:office
tmux_wait_for "Printer is not accepting characters . . . . Quit?" || fail "no prompt while rejecting"
tmux_send N
sleep 1.5
tmux_wait_for "Quit?" 1 || fail "the prompt went after N"
tmux_send Y
tmux_wait_for "Output has been cancelled" || fail "Y did not cancel"
tmux_wait_for "EXIT=1" || fail "cancel: exit 1 expected"
cups_queue_empty office || fail "a job is left in the rejecting queue: $(lpstat -o office)"
# ... and once it accepts again, the retry gets the job through.
pqs PQS_LPT1=cups:office
tmux_wait_for "Quit?" || fail "no prompt while rejecting"
tmux_send N
cupsaccept office
tmux_wait_for "EXIT=" || fail "pqs_out did not end after the queue accepted"
tmux_wait_for "EXIT=0" 1 || fail "retry: exit 0 expected; $(cat err)"
arrived office every.prn || fail "no job after the retry"

# --- a scheduler that does not answer: the prompt; N retries, Y gives up
kill -STOP "$CUPS_PID"
pqs PQS_LPT1=cups:office
tmux_wait_for "Printer is not accepting characters . . . . Quit?" || fail "no prompt while stopped"
tmux_send N
sleep 1.5
tmux_wait_for "Quit?" 1 || fail "the prompt went after N"
tmux_send Y
tmux_wait_for "EXIT=1" || fail "cancel: exit 1 expected"
kill -CONT "$CUPS_PID"
# ... and once it answers again, the retry gets the job through.
kill -STOP "$CUPS_PID"
pqs PQS_LPT1=cups:office
tmux_wait_for "Quit?" || fail "no prompt while stopped"
tmux_send N
kill -CONT "$CUPS_PID"
tmux_wait_for "EXIT=" || fail "pqs_out did not end after the scheduler answered"
tmux_wait_for "EXIT=0" 1 || fail "retry: exit 0 expected; $(cat err)"
cups_queue_empty office || fail "a job is left: $(lpstat -o office)"

# --- a scheduler that cannot be reached at all: the prompt as well
pqs CUPS_SERVER="$scratch/no-such.sock" PQS_LPT1=cups:office
tmux_wait_for "Printer is not accepting characters . . . . Quit?" || fail "no prompt while unreachable"
tmux_send y
tmux_wait_for "EXIT=1" || fail "cancel: exit 1 expected"

# --- Esc during the copy cancels the job in the scheduler
before=$(jobs_of office)
PQS_FILE=long.prn pqs PQS_LPT1=cups:office
tmux_wait_for $'\u2588' || fail "the bar did not move"
tmux_send Escape
tmux_wait_for "Interrupted" || fail "Esc did not interrupt"
tmux_wait_for "EXIT=1" || fail "interrupt: exit 1 expected"
cups_queue_empty office || fail "the job was not cancelled: $(lpstat -o office)"
sleep 1
[[ $(jobs_of office) == "$before" ]] || fail "the interrupted job printed"

# --- no such queue: the label, and the scheduler's reason on standard error
pqs PQS_LPT1=cups:attic
tmux_wait_for "can't output to: LPT1" || fail "no label for a missing queue"
tmux_send Space
tmux_wait_for "EXIT=1" || fail "missing queue: exit 1 expected"
grep -qx "pqs_out: LPT1 (cups:attic): The printer or class does not exist." err ||
  fail "the scheduler's reason is not on standard error: $(cat err)"

echo "pqs_out through CUPS: ok"
