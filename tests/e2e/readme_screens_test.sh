#!/usr/bin/env bash
# Every screen the README shows is the screen its fixture in
# tests/e2e/screens/ holds, verbatim (screens_test.sh checks the fixtures
# against the programs): a quick check that make test runs.
# Usage: readme_screens_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${2:?source dir}" && pwd)
readme="$source_dir/README.md"
failed=0
for name in korrekt3 menu pqs_out; do
  shown=$(awk -v mark="<!-- screen: $name -->" '
    $0 == mark { found = 1; next }
    found == 1 && /^```/ { found = 2; next }
    found == 2 && /^```/ { exit }
    found == 2 { print }' "$readme")
  fixture="$source_dir/tests/e2e/screens/$name.txt"
  if [ -z "$shown" ]; then
    echo "FAIL: README shows no $name screen (<!-- screen: $name --> and a text block)" >&2
    failed=1
  elif [ "$shown" != "$(cat "$fixture")" ]; then
    diff -u "$fixture" - <<<"$shown" >&2 || true
    echo "FAIL: README's $name screen differs from $fixture" >&2
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
echo "README's screens are the fixtures"
