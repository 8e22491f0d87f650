#!/usr/bin/env bash
# The include path is the whole tree, so the compiler takes any include;
# this check refuses one that reaches a module above the includer's own (or
# beside it), naming the file and line.
#   pc < korrekt3/window < korrekt3/dialog < korrekt3/run, and
#   pc < korrekt3/dictionary < korrekt3/dialog (the engine reports, the
#   dialog's error window shows it)
#   menu: pc only; pqs_out: pc and its print queues (pc/cups); tools: pc,
#   the dictionary and the run's word reading
# Inside pc/: the services and their fakes (pc/*) include only each other;
# each back end (pc/terminal, pc/headless) and every other folder of pc/
# builds on the services alone; the
# terminal back end and the process's start-up (pc/entry) are reached only
# from a program's main.cpp.
# A folder entry below stands for the files directly in it, not its subfolders.
# Usage: layering.sh SOURCE_DIR
set -u
cd "${1:?usage: layering.sh SOURCE_DIR}" || exit 2

# What a module's files may include besides their own folder: a folder
# (ending in /) or one header.
below() {
  case "$1" in
    pc) echo "" ;;
    pc/demo) echo "pc/ pc/terminal/" ;;
    pc/*) echo "pc/" ;;  # a back end or a part beside the services
    korrekt3/window) echo "pc/" ;;
    korrekt3/dictionary) echo "pc/" ;;
    korrekt3/dialog) echo "pc/ korrekt3/window/ korrekt3/dictionary/" ;;
    korrekt3/run) echo "pc/ korrekt3/window/ korrekt3/dictionary/ korrekt3/dialog/" ;;
    korrekt3) echo "pc/ korrekt3/run/" ;;  # the program's entry
    menu) echo "pc/" ;;
    pqs_out) echo "pc/ pc/cups/" ;;  # the system's print queues
    tools)
      echo "pc/ korrekt3/dictionary/ korrekt3/run/encoding.h korrekt3/run/line_reader.h" \
        "korrekt3/run/next_word.h"
      ;;
  esac
}

in_folder() {  # folder/ file: the file lies directly in the folder
  [[ $2 == "$1"* && ${2#"$1"} != */* ]]
}

allowed() {  # module file included
  local entry
  # A name without a folder is the includer's own.
  [[ $3 != */* ]] && return 0
  in_folder "$1/" "$3" && return 0
  # A program's main picks its back end and sets up the process.
  [[ $2 == */main.cpp ]] && { in_folder pc/terminal/ "$3" || in_folder pc/entry/ "$3"; } && return 0
  for entry in $(below "$1"); do
    if [[ $entry == */ ]]; then
      in_folder "$entry" "$3" && return 0
    else
      [[ $3 == "$entry" ]] && return 0
    fi
  done
  return 1
}

faults=0
files=0
check() {  # module find-arguments...
  local module=$1 file line number included
  shift
  while IFS= read -r file; do
    files=$((files + 1))
    while IFS=: read -r number line; do
      included=${line#*\"}
      included=${included%%\"*}
      if ! allowed "$module" "$file" "$included"; then
        echo "$file:$number: $module may not include $included"
        faults=$((faults + 1))
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
  done < <(find "$@" \( -name '*.h' -o -name '*.cpp' \) -type f | sort)
}

for module in pc korrekt3; do
  check "$module" "$module" -maxdepth 1
done
for folder in pc/*/; do
  check "${folder%/}" "${folder%/}"
done
for module in korrekt3/window korrekt3/dictionary korrekt3/dialog korrekt3/run menu pqs_out tools; do
  check "$module" "$module"
done

if ((files == 0)); then
  echo "no sources found under $PWD" >&2
  exit 2
fi
if ((faults > 0)); then
  echo "$faults includes against the layers"
  exit 1
fi
echo "$files files, every include points down"
