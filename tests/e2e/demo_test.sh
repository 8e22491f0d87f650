#!/usr/bin/env bash
# make demo's own command on the sample letter in a real terminal: take
# suggestions, add a name, then check the letter, its backup and dict.u.
# Usage: demo_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
source_dir=$(cd "${2:?source dir}" && pwd)
[[ -f $build/dict.D ]] || { echo "no default dictionary in $build" >&2; exit 1; }
source "$source_dir/tests/e2e/lib.sh"

# The demo works in BUILD/demo; run it from a build folder of our own so a
# person's demo in the real build folder is left alone.
scratch=$(mktemp -d)
trap 'tmux_kill; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/build"
for f in korrekt3 dict.D dict.I dict.A dict.s dict.N dict.F; do ln -s "$build/$f" "$scratch/build/$f"; done

tmux_start
tmux_run "bash '$source_dir/tools/demo.sh' '$scratch/build'; echo \"DEMO\"\"_EXIT=\$?\""

answer() {  # WORD KEY: at the dialog for WORD, press KEY
  tmux_wait_for "Current Word: $1 " || fail "no dialog for $1"
  tmux_send "$2"
  tmux_wait_gone "Current Word: $1 " || fail "the dialog for $1 stayed"
}
answer recieved Enter   # the first suggestion: received
answer beleive Enter    # believe
answer Whitcombe a      # a name: into the user dictionary
answer alows Enter      # allows
answer foward Enter     # forward
tmux_wait_for "DEMO_EXIT=0" || fail "the demo did not end well"

demo="$scratch/build/demo"
cmp -s "$demo/letter.BAK" "$source_dir/tools/demo/letter.txt" || fail "the backup is not the letter as it was"
# Only the corrected words change: the rest, line ends included, is as it was.
sed -e 's/recieved/received/; s/beleive/believe/; s/alows/allows/; s/foward/forward/' \
  "$source_dir/tools/demo/letter.txt" | cmp -s - "$demo/letter.txt" ||
  fail "the checked letter is not the corrected text"
[[ "$(od -An -c "$demo/dict.u" | tr -s ' ')" == " W H I T C O M B E , \r \n" ]] || fail "dict.u: $(od -c "$demo/dict.u")"
cmp -s "$source_dir/tools/demo/letter.txt" <(git -C "$source_dir" show HEAD:tools/demo/letter.txt 2>/dev/null || cat "$source_dir/tools/demo/letter.txt") ||
  fail "the sample letter in the tree was changed"
tmux_wait_prompt || fail "no prompt after the demo"
tmux_terminal_sane || fail "terminal not given back in its usual mode"
echo "demo e2e: ok"
