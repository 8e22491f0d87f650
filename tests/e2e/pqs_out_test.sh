#!/usr/bin/env bash
# build/pqs_out in a real terminal: copies a print file to a file, and the
# frame with its full bar is read back from the screen afterwards.
# Usage: pqs_out_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
program="$build/pqs_out"
[[ -x $program ]] || { echo "no $program" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is missing" >&2; exit 1; }

scratch=$(mktemp -d)
socket="pqs_e2e_$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

head -c 300000 /dev/urandom >"$scratch/print.prn"
cat >"$scratch/run.sh" <<SCRIPT
#!/usr/bin/env bash
cd "$scratch"
"$program" print.prn\$'\xff'OUT.TXT
echo "EXIT=\$?"
sleep 60
SCRIPT
chmod +x "$scratch/run.sh"

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "$scratch/run.sh"

screen=
for _ in $(seq 1 200); do
  screen=$(tmux -L "$socket" capture-pane -p)
  grep -q '^EXIT=' <<<"$screen" && break
  sleep 0.1
done

fail() {
  echo "FAIL: $1" >&2
  echo "$screen" >&2
  exit 1
}
grep -q '^EXIT=0$' <<<"$screen" || fail "exit code 0 expected"
cmp -s "$scratch/print.prn" "$scratch/OUT.TXT" || fail "OUT.TXT differs from the print file"

repeat() { local s= i; for ((i = 0; i < $2; i++)); do s+=$1; done; printf '%s' "$s"; }
row() { sed -n "${1}p" <<<"$screen"; }
# Trailing blanks are not kept by the capture.
[[ $(row 17) == "         ┌$(repeat ─ 59)" ]] || fail "top of the frame"
[[ $(row 18) == "         │ $(repeat █ 50)  100%  ║" ]] || fail "full bar and 100%"
[[ $(row 19) == "          $(repeat ═ 59)╝" ]] || fail "bottom of the frame"
echo "pqs_out e2e: ok"
