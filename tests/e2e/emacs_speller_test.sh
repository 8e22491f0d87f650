#!/usr/bin/env bash
# The real Emacs, in batch, with kdict as its speller (ispell-program-name):
# flyspell over a small buffer (one "^word" a word through the pipe) and
# over a large one (flyspell's own "-l" run over the whole text) flags
# exactly the words kdict list gives; ispell's suggestions for each are
# kdict suggest's; and compilation mode jumps from kdict list --lines to
# the file, line and column.
#   emacs_speller_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v emacs >/dev/null || { echo "emacs is not installed (tools/setup.sh test)" >&2; exit 1; }
e2e_setup "$1" "$2" kdict
[[ -f $build/dict.D ]] || { echo "no default dictionary in $build" >&2; exit 1; }
export KORREKT3_DICT_DIR=$build LANG=C.UTF-8 LC_ALL=C.UTF-8
cd "$scratch"

# Small: fewer characters than flyspell-large-region (1000); UTF-8 with
# accented words and a typographic apostrophe.
printf 'Dear Senator,\nOur members recieved the news and beleive it alows us to\ngo foward. Thank you.\n' >small.txt
printf 'Our caf\u00e9 is na\u00efve, don\u2019t you think?\n' >>small.txt
# Large: the demo letter with addresses the cutter passes over whole.
{
  cat "$source_dir/tools/demo/letter.txt"
  printf 'See https://www.wyden.senate.gov/news or write to jsmithers@lhhs.org,\n'
  printf 'or read ~/letters/draft.txt and www.congress.gov today.\n'
} >large.txt
(($(wc -c <large.txt) > 1000)) || fail "large.txt is not large"

# The README's lines for ~/.emacs, kdict found on PATH.
sed -n '/^    (setq ispell-program-name "kdict"/,/^$/p' "$source_dir/README.md" | sed 's/^    //' >emacs.el
grep -q ispell-program-name emacs.el || fail "no lines for ~/.emacs in the README"
export PATH="$build:$PATH"
run_emacs() {
  emacs --batch -Q -l "$scratch/emacs.el" -l "$scratch/check.el" "$@" 2>emacs.err
}

cat >check.el <<'EOF'
(require 'ispell)
(require 'flyspell)
(require 'compile)
(defun flagged-words (file)
  "The words flyspell flags in FILE, in their order."
  (with-temp-buffer
    (insert-file-contents file)
    (text-mode)
    (flyspell-mode 1)
    (flyspell-buffer)
    (let (words)
      (dolist (o (overlays-in (point-min) (point-max)))
        (when (flyspell-overlay-p o)
          (push (cons (overlay-start o) (buffer-substring-no-properties (overlay-start o) (overlay-end o)))
                words)))
      (mapcar #'cdr (sort words (lambda (a b) (< (car a) (car b))))))))
(defun print-flagged (file)
  (dolist (w (flagged-words file)) (princ (format "%s\n" w))))
(defun print-suggestions (word)
  (ispell-set-spellchecker-params)
  (ispell-init-process)
  (let ((poss (ispell--run-on-word word)))
    (princ (format "%s:%s\n" word
                   (if (eq poss t) " FOUND"
                     (mapconcat (lambda (s) (concat " " s)) (nth 2 poss) ""))))))
(defun print-jumps (file)
  "Each place compilation mode jumps to from the lines in FILE."
  (with-current-buffer (get-buffer-create "*compilation*")
    ;; A first line, as M-x compile writes one: the search starts after it.
    (insert "kdict list --lines\n")
    (insert-file-contents file)
    (compilation-mode)
    (goto-char (point-min))
    (condition-case nil
        (while t
          (compilation-next-error 1)
          (let ((here (point)))
            (save-window-excursion
              (compile-goto-error)
              (princ (format "%s:%d:%d %s\n" (file-name-nondirectory (buffer-file-name))
                             (line-number-at-pos) (1+ (current-column))
                             (buffer-substring-no-properties (point) (+ (point) 4)))))
            (set-buffer "*compilation*")
            (goto-char here)))
      (error nil))))
EOF

for text in small.txt large.txt; do
  "$build/kdict" list "$text" >expected.txt || [ $? -eq 1 ] || fail "kdict list $text"
  [ -s expected.txt ] || fail "kdict list found nothing in $text"
  run_emacs --eval "(print-flagged \"$text\")" >flagged.txt ||
    fail "emacs on $text: $(cat emacs.err)"
  diff -u expected.txt flagged.txt >&2 || fail "flyspell flagged other words than kdict list in $text"
done
grep -qE '^(https|wyden|jsmithers|lhhs|www|draft)$' flagged.txt && fail "an address was flagged"

# The suggestions: the same words in the same order.
mapfile -t words < <("$build/kdict" list small.txt large.txt | sort -u)
expr=""
for w in "${words[@]}"; do expr+="(print-suggestions \"$w\")"; done
run_emacs --eval "(progn $expr)" >ispell.txt || fail "emacs suggestions: $(cat emacs.err)"
"$build/kdict" suggest "${words[@]}" >suggest.txt
diff -u suggest.txt ispell.txt >&2 || fail "ispell's suggestions differ from kdict suggest's"
grep -q '^recieved: received' ispell.txt || fail "no received for recieved"

# Compilation mode reads kdict list --lines.
"$build/kdict" list --lines small.txt >lines.txt || true
run_emacs --eval '(print-jumps "lines.txt")' >jumps.txt || fail "emacs jumps: $(cat emacs.err)"
sed -E 's/^([^:]*):([0-9]+):([0-9]+): (.{0,4}).*/\1:\2:\3 \4/' lines.txt >expected_jumps.txt
diff -u expected_jumps.txt jumps.txt >&2 || fail "compilation mode jumps elsewhere"
echo "emacs_speller_test: ok (${#words[@]} words)"
