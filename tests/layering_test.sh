#!/usr/bin/env bash
# layering.sh refuses an include planted against the layers, and takes one
# the layers allow: each case plants one line in a copy of the tree.
# Usage: layering_test.sh SOURCE_DIR
set -u
source_dir=${1:?usage: layering_test.sh SOURCE_DIR}
check=$source_dir/tests/layering.sh
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT

failures=0
# file, include planted, expected result (pass or fail)
cases=(
  "pc/files.cpp pc/terminal/terminal.h fail"
  "pc/files.cpp pc/headless/headless.h fail"
  "pc/terminal/renderer.cpp pc/headless/headless.h fail"
  "pc/headless/headless.cpp pc/terminal/terminal.h fail"
  "pc/entry/entry.cpp pc/terminal/terminal.h fail"
  "pc/newpart/part.cpp pc/headless/headless.h fail"
  "menu/menu.cpp pc/terminal/terminal.h fail"
  "korrekt3/run/document.cpp pc/headless/headless.h fail"
  "korrekt3/dictionary/lookup.cpp korrekt3/window/window.h fail"
  "korrekt3/window/window.cpp korrekt3/dictionary/engine.h fail"
  "pc/terminal/renderer.cpp pc/files.h pass"
  "menu/main.cpp pc/terminal/terminal.h pass"
  "korrekt3/dialog/dialog.cpp korrekt3/window/window.h pass"
)
for entry in "${cases[@]}"; do
  read -r file included expected <<<"$entry"
  rm -rf "${copy:?}"/*
  for module in pc korrekt3 menu pqs_out tools; do cp -r "$source_dir/$module" "$copy/"; done
  mkdir -p "$(dirname "$copy/$file")"
  echo "#include \"$included\"" >>"$copy/$file"
  if output=$(bash "$check" "$copy" 2>&1); then got=pass; else got=fail; fi
  if [[ $got != "$expected" ]]; then
    echo "FAIL: $included in $file: $got, expected $expected"
    echo "$output" | tail -3
    failures=$((failures + 1))
  elif [[ $got == fail && $output != *"$file:"*"may not include $included"* ]]; then
    echo "FAIL: $included in $file: refused without naming the file and line"
    echo "$output" | tail -3
    failures=$((failures + 1))
  fi
done
((failures == 0)) && echo "${#cases[@]} planted includes judged as the layers say"
((failures == 0))
