#!/usr/bin/env bash
# Builds the Debian package of the suite: the four programs (stripped), the
# default dictionary, the manual pages (compressed), the copyright file
# (the suite's licence and SCOWL's) and the changelog, for /usr.
#
#   bash tools/make_deb.sh [FOLDER]      (default: build-deb)
#
# FOLDER/build is a build of its own, configured for /usr with Debian's
# hardening flags; the package is FOLDER/korrekt3_VERSION_ARCH.deb, and its
# name is the last line printed. Reproducible: every date in it is that of
# the last commit (SOURCE_DATE_EPOCH, when set, wins).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-build-deb}
mkdir -p "$out"
out=$(cd "$out" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
for tool in dpkg-deb dpkg-shlibdeps dpkg-buildflags fakeroot strip gzip cmake; do
  command -v "$tool" >/dev/null || { echo "make_deb: $tool is missing (bash tools/setup.sh deb)" >&2; exit 2; }
done

version=$(sed -n 's/^const char kVersion\[\] = "kdict (Korrektura suite) \([0-9.]*\)\\n";$/\1/p' \
  "$source_dir/tools/kdict.cpp")
[ -n "$version" ] || { echo "make_deb: no version found in tools/kdict.cpp" >&2; exit 2; }
arch=$(dpkg --print-architecture)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH
maintainer="Korrektura suite developers <korrektura@example.org>"

# --- the build, for /usr ---
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$source_dir" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DSUITE_BENCH=OFF -DSUITE_WERROR=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >"$out/configure.log" ||
  { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$out/build" -j "$jobs" --target korrekt3 menu pqs_out kdict dictionary

root="$out/root"
rm -rf "$root"
DESTDIR="$root" cmake --install "$out/build" >"$out/install.log"
doc="$root/usr/share/doc/korrekt3"
[ -f "$root/usr/share/korrekt3/dict.D" ] || { echo "make_deb: no dictionary was installed" >&2; exit 1; }

strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root"/usr/bin/*
gzip -9n "$root"/usr/share/man/man1/*.1

# The licences go into the copyright file, where Debian keeps them.
{
  cat <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: korrekt3
Upstream-Contact: $maintainer

Files: *
Copyright: 2026-2027 The Korrektura suite developers
License: Expat

Files: data/*
Copyright: 2000-2011 Kevin Atkinson, and the authors named below
License: SCOWL
 The default dictionary is made from the word lists of SCOWL (Spell
 Checker Oriented Word Lists). Its notice follows.
 .
EOF
  sed -e 's/^[[:space:]]*$/./' -e 's/^/ /' "$source_dir/data/COPYING.scowl"
  echo
  echo "License: Expat"
  sed -n '/^Permission is hereby granted/,/^SOFTWARE\.$/p' "$source_dir/LICENSE" |
    sed -e 's/^[[:space:]]*$/./' -e 's/^/ /'
} >"$doc/copyright"
rm -f "$doc/LICENSE" "$doc/COPYING.scowl"

changelog_date=$(date -u -R -d "@$SOURCE_DATE_EPOCH")
cat >"$doc/changelog" <<EOF
korrekt3 ($version) unstable; urgency=medium

  * The Korrektura suite: korrekt3, menu, pqs_out and kdict, with the
    default dictionary.

 -- $maintainer  $changelog_date
EOF
gzip -9n "$doc/changelog"

find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root"/usr/bin/*

# --- the control files ---
mkdir -p "$root/DEBIAN"
shlibs_dir="$out/shlibs"
rm -rf "$shlibs_dir"
mkdir -p "$shlibs_dir/debian"
printf 'Source: korrekt3\n\nPackage: korrekt3\nArchitecture: any\n' >"$shlibs_dir/debian/control"
depends=$(cd "$shlibs_dir" && dpkg-shlibdeps -O "$root"/usr/bin/* 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "make_deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
installed_size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<EOF
Package: korrekt3
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Section: text
Priority: optional
Description: spell checker, start menu and print redirector for terminals
 The Korrektura suite brings the text-mode programs of a letter writer's
 desktop to the Linux terminal, in the look of the 80x25 PC screen:
  - korrekt3 checks a plain text file word by word, with a correction
    dialog that offers the words of its dictionary that look alike;
    it also serves as the spell checker of nano and mutt;
  - menu is the suite's one-row start menu with a report of the machine;
  - pqs_out copies a print file to a printer port, a device or a file;
  - kdict builds and looks into the dictionaries, lists the misspelled
    words of files for scripts, and speaks the ispell pipe protocol for
    Emacs and other editors.
 The default English dictionary is made from SCOWL's word lists.
EOF
(cd "$root" && find . -type f ! -path './DEBIAN/*' -printf '%P\0' | LC_ALL=C sort -z |
  xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb="$out/korrekt3_${version}_${arch}.deb"
rm -f "$deb"
fakeroot dpkg-deb -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
