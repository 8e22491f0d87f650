#!/usr/bin/env bash
# The Debian package: tools/make_deb.sh (what make deb runs) builds it,
# lintian finds no error in it, its binaries are stripped, its manual pages
# compressed, its copyright file carries the suite's licence and SCOWL's;
# installed with dpkg, its korrekt3 checks the demo letter in a terminal.
#   deb_package_test.sh BUILD_DIR SOURCE_DIR
# SUITE_DEB names a package made already (CI makes it with make deb);
# SUITE_DEB_INSTALL=system installs it into the system itself with dpkg -i
# (as root; it is removed again at the end), otherwise dpkg installs it
# into a folder of the test's own.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
for tool in dpkg dpkg-deb lintian fakeroot; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (tools/setup.sh deb)" >&2; exit 1; }
done
e2e_setup "$1" "$2"
system_install=
trap '[ -n "$system_install" ] && dpkg -r korrekt3 >/dev/null 2>&1; tmux_kill; rm -rf "$scratch"' EXIT

deb=${SUITE_DEB:-}
if [ -z "$deb" ]; then
  deb=$(bash "$source_dir/tools/make_deb.sh" "$scratch/deb" 2>"$scratch/make_deb.err" | tail -n 1) ||
    fail "make_deb: $(tail -n 20 "$scratch/make_deb.err")"
fi
[ -f "$deb" ] || fail "no package: $deb"

lintian --fail-on error "$deb" >"$scratch/lintian.txt" 2>&1 || fail "lintian: $(cat "$scratch/lintian.txt")"
grep -q '^E:' "$scratch/lintian.txt" && fail "lintian: $(grep '^E:' "$scratch/lintian.txt")"

mkdir "$scratch/contents"
dpkg-deb -x "$deb" "$scratch/contents"
c="$scratch/contents"
for p in korrekt3 menu pqs_out kdict; do
  [ -x "$c/usr/bin/$p" ] || fail "no usr/bin/$p"
  [ -f "$c/usr/share/man/man1/$p.1.gz" ] || fail "no compressed manual page of $p"
  if readelf -S "$c/usr/bin/$p" | grep -qE '\.symtab|\.debug_'; then fail "$p is not stripped"; fi
done
copyright="$c/usr/share/doc/korrekt3/copyright"
grep -q '^License: Expat' "$copyright" || fail "no licence of the suite in the copyright file"
grep -q 'Copyright 2000-2011 by Kevin Atkinson' "$copyright" || fail "no SCOWL notice in the copyright file"
[ "$(dpkg-deb -f "$deb" Package)" = korrekt3 ] || fail "package name: $(dpkg-deb -f "$deb" Package)"

# --- installed with dpkg ---
if [ "${SUITE_DEB_INSTALL:-}" = system ]; then
  [ "$(id -u)" = 0 ] || fail "SUITE_DEB_INSTALL=system needs root"
  system_install=1
  dpkg -i "$deb" >"$scratch/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$scratch/dpkg.log")"
  prefix="" env_line=""
else
  inst="$scratch/inst" admin="$scratch/admin"
  mkdir -p "$inst" "$admin/info" "$admin/updates" "$admin/triggers"
  : >"$admin/status"
  dpkg --instdir="$inst" --admindir="$admin" --force-not-root --force-depends \
    --force-script-chrootless -i "$deb" >"$scratch/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$scratch/dpkg.log")"
  # The data folder compiled in is /usr/share/korrekt3: here it lies in the
  # install folder.
  prefix="$inst" env_line="KORREKT3_DICT_DIR='$inst/usr/share/korrekt3' "
fi
[ -f "$prefix/usr/share/korrekt3/dict.D" ] || fail "the dictionary was not installed"

mkdir "$scratch/work"
cp "$source_dir/tools/demo/letter.txt" "$scratch/work/"
tmux_start
tmux_run "cd '$scratch/work'; ${env_line}'$prefix/usr/bin/korrekt3' letter.txt; echo \"K3\"\"_EXIT=\$?\""
answer() {  # WORD KEY
  tmux_wait_for "Current Word: $1 " || fail "no dialog for $1"
  tmux_send "$2"
  tmux_wait_gone "Current Word: $1 " || fail "the dialog for $1 stayed"
}
answer recieved Enter
answer beleive Enter
answer Whitcombe a
answer alows Enter
answer foward Enter
tmux_wait_for "K3_EXIT=0" || fail "the installed korrekt3 did not end well"
tmux_wait_for "korrekt3: letter.txt: " || fail "no end line"
sed -e 's/recieved/received/; s/beleive/believe/; s/alows/allows/; s/foward/forward/' \
  "$source_dir/tools/demo/letter.txt" | cmp -s - "$scratch/work/letter.txt" ||
  fail "the letter was not corrected"
echo "deb_package_test: ok ($(basename "$deb"))"
