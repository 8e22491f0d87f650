# A print scheduler of the test's own: cupsd in the foreground with a
# private ServerRoot in a folder given to it, listening only on a socket
# there, its spool, state, cache and log folders there too, and a backend
# "capture" in its own ServerBin that keeps each job's bytes in a file.
# Nothing of the machine's own printing is read or changed. Source it:
#
#   source "$(dirname "$0")/cups_lib.sh"
#   cups_start "$scratch/cups" || exit 1   # exports CUPS_SERVER (the socket)
#   cups_queue office                      # a raw queue, its jobs in $(cups_jobs office)
#   cups_stop                              # also at the end, from the caller's trap
#
# The backend writes queue/job-N (the bytes) and job-N.title (the job's
# name) into the queue's folder, once the job is whole.
#
# cupsd must start as root (it runs its backends as lp); cups_can_run says
# whether it can here.

cups_can_run() {
  [[ $(id -u) == 0 ]] || { echo "cupsd needs root" >&2; return 1; }
  id lp >/dev/null 2>&1 || { echo "no user lp" >&2; return 1; }
  local tool
  for tool in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/sbin/cupsaccept /usr/sbin/cupsreject \
    /usr/lib/cups/daemon/cups-exec; do
    [[ -x $tool ]] || { echo "no $tool (cups-daemon, cups-client)" >&2; return 1; }
  done
}

# cups_start FOLDER: starts the scheduler and waits until it answers.
cups_start() {
  CUPS_DIR=$1
  local d
  mkdir -p "$CUPS_DIR"/{conf,bin/backend,bin/daemon,spool,state,cache,log,tmp,ssl,jobs}
  # The backends run as lp and must reach their folders.
  chmod 755 "$CUPS_DIR" "$(dirname "$CUPS_DIR")"
  chown lp "$CUPS_DIR/jobs"
  ln -s /usr/lib/cups/daemon/cups-exec "$CUPS_DIR/bin/daemon/cups-exec"
  cat >"$CUPS_DIR/bin/backend/capture" <<'BACKEND'
#!/bin/sh
# capture:FOLDER. Without arguments the scheduler asks for devices: none.
[ $# -ge 5 ] || exit 0
dir=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then cat -- "$6"; else cat; fi >"$dir/.job-$1" || exit 1
printf '%s' "$3" >"$dir/job-$1.title"
mv "$dir/.job-$1" "$dir/job-$1"
BACKEND
  chmod 755 "$CUPS_DIR/bin/backend/capture"
  cat >"$CUPS_DIR/conf/cupsd.conf" <<CONF
Listen $CUPS_DIR/cups.sock
LogLevel debug
Browsing Off
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$CUPS_DIR/conf/cups-files.conf" <<CONF
User lp
Group lp
SystemGroup root
ServerRoot $CUPS_DIR/conf
ServerBin $CUPS_DIR/bin
ServerKeychain $CUPS_DIR/ssl
RequestRoot $CUPS_DIR/spool
StateDir $CUPS_DIR/state
CacheDir $CUPS_DIR/cache
TempDir $CUPS_DIR/tmp
ErrorLog $CUPS_DIR/log/error_log
AccessLog $CUPS_DIR/log/access_log
PageLog $CUPS_DIR/log/page_log
Printcap $CUPS_DIR/printcap
CONF
  export CUPS_SERVER="$CUPS_DIR/cups.sock"
  cupsd -f -c "$CUPS_DIR/conf/cupsd.conf" -s "$CUPS_DIR/conf/cups-files.conf" \
    >"$CUPS_DIR/log/cupsd.out" 2>&1 &
  CUPS_PID=$!
  # Ends the scheduler when the script is gone, however it went (a test
  # killed at its timeout runs no trap).
  (
    trap '' HUP
    while kill -0 "$$" 2>/dev/null; do sleep 1; done
    kill -CONT "$CUPS_PID" 2>/dev/null
    kill -TERM "$CUPS_PID" 2>/dev/null
  ) >/dev/null 2>&1 </dev/null &
  CUPS_WATCH=$!
  for d in $(seq 1 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && return 0
    kill -0 "$CUPS_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "cupsd did not start:" >&2
  tail -20 "$CUPS_DIR/log/error_log" "$CUPS_DIR/log/cupsd.out" >&2 2>/dev/null
  return 1
}

# cups_queue NAME: a raw queue that takes jobs, each captured in $(cups_jobs NAME).
cups_queue() {
  mkdir -p "$CUPS_DIR/jobs/$1"
  chown lp "$CUPS_DIR/jobs/$1"
  lpadmin -p "$1" -E -v "capture:$CUPS_DIR/jobs/$1" 2>/dev/null
}

cups_jobs() { echo "$CUPS_DIR/jobs/$1"; }

# cups_queue_empty NAME: no job of the queue waits or prints.
cups_queue_empty() { [[ -z $(lpstat -o "$1" 2>/dev/null) ]]; }

# Safe under set -e, from a trap.
cups_stop() {
  [[ -n ${CUPS_PID:-} ]] || return 0
  kill -CONT "$CUPS_PID" 2>/dev/null || true
  kill -TERM "$CUPS_PID" 2>/dev/null || true
  wait "$CUPS_PID" 2>/dev/null || true
  kill "$CUPS_WATCH" 2>/dev/null || true
  wait "$CUPS_WATCH" 2>/dev/null || true
  CUPS_PID=
}
