#!/usr/bin/env bash
# build/korrekt3 in a real terminal on UTF-8 letters: the letter's accents,
# quotes and dashes on the screen, only its misspelling asked about, an
# e-acute typed in the entry written as UTF-8, and every other byte kept;
# ’ “ — Ł drawn as themselves, the highlight on the word's own cells.
# Usage: korrekt3_utf8_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:?build dir}" "${2:?source dir}" korrekt3 kdict
program="$build/korrekt3"

# The letter's words in their plain forms: café is looked up as cafe.
e2e_dictionary dear Mr Muller we "don't" know the cafe Zum Lowen it naive senor place they \
  say pinata arrived yesterday and received parcel too yours sincerely Jose world
cp "$source_dir/tests/korrekt3/letter_utf8.txt" "$scratch/letter.txt"

tmux_start
tmux_run "cd '$scratch'"
tmux_wait_prompt || fail "no prompt in the scratch folder"

# --- the letter: shown with its accents, one misspelling, its suggestion taken ---
tmux_run "clear; '$program' letter.txt; echo \"EXIT=\$?\""
tmux_wait_for "Current Word: recieved" || fail "no dialog for recieved"
tmux_wait_for "We don’t know the café “Zum Löwen” — it’s the naïve señor’s place" ||
  fail "the letter's line is not shown with its characters: $(tmux_capture)"
tmux_wait_for "==> received" || fail "received is not the first suggestion"
tmux_send Enter
tmux_wait_for "EXIT=0" || fail "korrekt3 did not end with 0 (another dialog?)"
tmux_wait_prompt || fail "no prompt after the run"
letter="$source_dir/tests/korrekt3/letter_utf8.txt"
sed 's/recieved/received/' "$letter" | cmp -s - "$scratch/letter.txt" ||
  fail "more than the misspelling changed: $(od -c "$scratch/letter.txt" | head -20)"
cmp -s "$letter" "$scratch/letter.BAK" || fail "no whole backup"

# --- an e-acute typed in the entry is written as UTF-8 ---
printf 'The wrold caf\xc3\xa9.\n' >"$scratch/v.txt"
tmux_run "clear; '$program' v.txt; echo \"EXIT=\$?\""
tmux_wait_for "Current Word: wrold" || fail "no dialog for wrold"
tmux_send T C-Home
tmux_type "wérld"
tmux_wait_for "==> wérld" || fail "the typed e-acute is not in the field: $(tmux_capture)"
tmux_send Enter
tmux_wait_for "EXIT=0" || fail "korrekt3 did not end with 0"
tmux_wait_prompt || fail "no prompt after the second run"
printf 'The w\xc3\xa9rld caf\xc3\xa9.\n' | cmp -s - "$scratch/v.txt" ||
  fail "v.txt holds $(od -c "$scratch/v.txt")"

# --- ’ “ — Ł drawn as themselves, the word highlighted on its own cells ---
printf '\xe2\x80\x9c\xc5\x81\xc3\xb3d\xc5\xba\xe2\x80\x9d \xe2\x80\x94 the world\xe2\x80\x99s city.\n' >"$scratch/c.txt"
tmux_run "clear; '$program' c.txt; echo \"EXIT=\$?\""
tmux_wait_for "Current Word: Łódź" || fail "no dialog for Łódź as written: $(tmux_capture)"
tmux_wait_for "“Łódź” — the world’s city." || fail "the line is not shown as written: $(tmux_capture)"
# The highlight (black on light grey, SGR 30 and 47) covers the four cells
# of the word in the line and nothing beside them.
line=$(tmux_capture_colours | grep -F "— the world" | head -1)
highlighted=$(printf '%s' "$line" | python3 -c '
import re, sys
text = sys.stdin.read()
cells, grey = [], False
for part in re.split(r"(\x1b\[[0-9;]*m)", text):
    if part.startswith("\x1b["):
        codes = part[2:-1].split(";") if part[2:-1] else ["0"]
        for code in codes:
            if code in ("0", "49"): grey = False
            if code == "47": grey = True
            if code.startswith("4") and len(code) == 2 and code not in ("47", "49"): grey = False
            if code.startswith("10") and len(code) == 3: grey = False
        continue
    cells += [(c, grey) for c in part]
print("".join(c for c, g in cells if g))
')
[ "$highlighted" = "Łódź" ] || fail "highlighted cells: '$highlighted' in: $(printf '%q' "$line")"
tmux_send Escape
tmux_wait_for "EXIT=0" || fail "korrekt3 did not end with 0 after Exit"
tmux_wait_prompt || fail "no prompt after the third run"

echo "PASS"
