# Shared by the fault tests: run a program at the tmux shell with the
# terminal's mode saved before and after, and record what each case
# injected and what survived.
#
#   fault_run "COMMAND LINE"    types it, with stty -g before and after and
#                               the exit code kept; returns once the screen
#                               of the command before is gone
#   fault_pid FILE              the pid the command wrote to FILE, once it
#                               is there (remove FILE before the round)
#   fault_wait_end              waits for the shell after the command
#   fault_check_terminal        the mode after equals the mode before
#   fault_exit_code             the command's exit code
#   fault_report PROGRAM INJECTED SURVIVED
#                               one row for the hardening table
#                               (appended to $FAULT_REPORT when set)
#
# Needs tests/e2e/lib.sh sourced first and $scratch set to a private folder.

fault_run() {
  rm -f "$scratch/.mode-before" "$scratch/.mode-after" "$scratch/.rc"
  # A script of its own, whose trap keeps it going when the program ends
  # by the break key (a shell would otherwise drop the rest of the line).
  cat >"$scratch/.run" <<RUN
trap : INT
stty -g >'$scratch/.mode-before'
$1
echo \$? >'$scratch/.rc'
stty -g >'$scratch/.mode-after'
RUN
  # Each round ends with a mark of its own, put together by the shell so
  # that the typed line never matches. Until the screen is cleared the last
  # round's program is still on it, and a wait for its text would match the
  # old screen: so wait until the last round's mark is gone (a quick
  # command may already have printed its own by then).
  FAULT_ROUND=$((${FAULT_ROUND:-0} + 1))
  tmux_run "clear; bash '$scratch/.run'; echo fault''ended#$FAULT_ROUND#"
  tmux_wait_gone "faultended#$((FAULT_ROUND - 1))#" ||
    fail "the screen of the command before was not cleared"
}

fault_pid() {
  wait_until "$TMUX_WAIT" _fault_has_pid "$1" || fail "no pid in $1"
  cat "$1"
}
# The file is written by one echo: a number in it is the whole pid.
_fault_has_pid() { [[ $(cat "$1" 2>/dev/null) =~ ^[0-9]+$ ]]; }

fault_wait_end() {
  tmux_wait_for "faultended#$FAULT_ROUND#" "${1:-$TMUX_WAIT}" || fail "the command did not end"
  tmux_wait_prompt || fail "no prompt after the command"
}

fault_check_terminal() {
  cmp -s "$scratch/.mode-before" "$scratch/.mode-after" ||
    fail "terminal mode not restored: $(cat "$scratch/.mode-before") -> $(cat "$scratch/.mode-after")"
}

fault_exit_code() { cat "$scratch/.rc"; }

fault_report() {
  local row
  row=$(printf '%-8s | %-52s | %s' "$1" "$2" "$3")
  echo "$row"
  if [ -n "${FAULT_REPORT:-}" ]; then echo "$row" >>"$FAULT_REPORT"; fi
}

# same_bytes FILE COPY: true when both hold the same bytes.
same_bytes() { cmp -s "$1" "$2"; }
