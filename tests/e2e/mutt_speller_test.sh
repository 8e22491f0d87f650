#!/usr/bin/env bash
# The real mutt with korrekt3 as its ispell program, set as the README says
# (~/.muttrc): a letter composed from a file, checked from the compose menu
# (i), a suggestion taken, and the mail sent holds the correction; mutt's
# temporary folder is left empty (no .BAK of its copy of the text).
#   mutt_speller_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v mutt >/dev/null || { echo "mutt is not installed (tools/setup.sh test)" >&2; exit 1; }
e2e_setup "$1" "$2" korrekt3
[[ -f $build/dict.D ]] || { echo "no default dictionary in $build" >&2; exit 1; }

tmp="$scratch/tmp" work="$scratch/work"
mkdir -p "$tmp" "$work" "$scratch/bin"
# korrekt3 on PATH, with how mutt called it and what it said kept for a
# failure's message.
cat >"$scratch/bin/korrekt3" <<EOF2
#!/bin/sh
echo "\$@" >>'$scratch/k3.log'
'$build/korrekt3' "\$@" 2>>'$scratch/k3.log'
echo "rc=\$?" >>'$scratch/k3.log'
EOF2
chmod +x "$scratch/bin/korrekt3"
# The mail goes to a file instead of a mail server.
cat >"$scratch/bin/sendmail" <<EOF
#!/bin/sh
cat >'$scratch/sent.eml'
EOF
chmod +x "$scratch/bin/sendmail"
readme_line=$(grep -m1 '^ *set ispell=' "$source_dir/README.md" | sed 's/^ *//')
[ -n "$readme_line" ] || fail "no ispell line for ~/.muttrc in the README"
cat >"$scratch/muttrc" <<EOF
$readme_line
# No editor and no questions: the text of the file, straight to the compose menu.
set editor="true"
set autoedit=yes
set edit_headers=yes
set abort_unmodified=no
set tmpdir="$tmp"
set sendmail="$scratch/bin/sendmail"
set record=""
set postponed="$scratch/postponed"
set folder="$scratch"
set spoolfile="$scratch/inbox"
set from="writer@example.org"
set use_from=yes
set charset="utf-8"
EOF
printf 'Dear Senator,\nOur members recieved the news.\n' >"$work/letter.txt"

tmux_start
tmux_run "cd '$work'; export TMPDIR='$tmp' PATH='$scratch/bin':\$PATH KORREKT3_DICT_DIR='$build'"
tmux_run "mutt -n -F '$scratch/muttrc' -s Thanks -i letter.txt senator@example.org; echo \"MUTT\"\"_EXIT=\$?\""
tmux_wait_for "Mutt: Compose" || fail "no compose menu"
tmux_send i
tmux_wait_for "Current Word: recieved" || fail "no correction dialog from mutt's ispell: $(cat "$scratch/k3.log")"
tmux_send Enter
tmux_wait_for "Subject: Thanks" || fail "mutt's compose menu did not come back"
tmux_send y
tmux_wait_for "MUTT_EXIT=0" || fail "mutt did not send"
[ -f "$scratch/sent.eml" ] || fail "no mail was sent"
grep -q "^Our members received the news\.$" "$scratch/sent.eml" || fail "the mail sent: $(cat "$scratch/sent.eml")"
grep -q "recieved" "$scratch/sent.eml" && fail "the misspelling was sent"
[ "$(cat "$work/letter.txt")" = "$(printf 'Dear Senator,\nOur members recieved the news.')" ] ||
  fail "the file the letter came from was changed"
[ -z "$(ls -A "$tmp")" ] || fail "left in mutt's temporary folder: $(ls -A "$tmp")"
echo "mutt_speller_test: ok"
