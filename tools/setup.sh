#!/usr/bin/env bash
# What the build, the demo and the tests need, checked before make goes on;
# on Debian and Ubuntu what is missing is installed.
#
#   bash tools/setup.sh [build|demo|test|deb|ci]      (default: test)
#
# Each of build, demo, test needs what the one before it needs; deb is what
# make deb needs besides the build (the Debian packaging tools and lintian),
# asked for by make deb only; ci is test and deb with the fuzz targets'
# compiler and the SCOWL lists the largest dictionary test reads (it skips
# without them). When everything is there
# it prints nothing and takes a few milliseconds: it looks for the commands
# on PATH and the libraries' files, and asks no package manager. When
# something is missing on Debian or Ubuntu it names the packages and runs
# apt-get (as root directly, otherwise through sudo; without questions when
# CI is set or no one is at a terminal). Where it cannot install (another
# system, or neither root nor sudo) it names what is missing with the
# Debian packages that hold it and exits 2. It exits 2 as well when apt-get
# fails or the packages did not bring what was missing.
#
# SETUP_ROOT (default empty) is put before every file it looks for, so its
# test can give it a made-up system.
set -u

# level  kind  what  Debian package
# kind: cmd (one of the commands, a|b), header (under an include folder),
# lib (a file name under a library folder; a|b for either), file (a path).
requirements='
build cmd make make
build cmd cmake cmake
build cmd ninja ninja-build
build cmd c++|g++|clang++ g++
build header gtest/gtest.h libgtest-dev
build lib libgtest.a|libgtest.so libgtest-dev
build header gmock/gmock.h libgmock-dev
build lib libgmock.a|libgmock.so libgmock-dev
build header benchmark/benchmark.h libbenchmark-dev
build lib cmake/benchmark/benchmarkConfig.cmake libbenchmark-dev
build header cups/cups.h libcups2-dev
build lib libcups.so libcups2-dev
test cmd cc gcc
test cmd tmux tmux
test cmd python3 python3-minimal
test cmd ps procps
test cmd git git
test cmd man man-db
test cmd groff groff-base
test cmd setpriv util-linux
test cmd setsid util-linux
test cmd script bsdutils
test cmd cmp diffutils
test cmd awk mawk
test cmd clang-format clang-format
test file /usr/sbin/cupsd cups-daemon
test file /usr/sbin/lpadmin cups-client
test cmd nano nano
test cmd emacs emacs-nox
test cmd mutt mutt
deb cmd dpkg-deb dpkg
deb cmd dpkg-shlibdeps dpkg-dev
deb cmd fakeroot fakeroot
deb cmd lintian lintian
deb cmd strip binutils
deb cmd gzip gzip
ci cmd clang++ clang
ci cmd run-clang-tidy|run-clang-tidy-14 clang-tidy
ci lib llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a libclang-rt-dev
ci file /usr/share/dict/scowl/english-words.70 scowl
'

level=${1:-test}
case "$level" in
  build) wanted="build" ;;
  demo) wanted="build demo" ;;
  test) wanted="build demo test" ;;
  deb) wanted="build deb" ;;
  ci) wanted="build demo test deb ci" ;;
  *) echo "setup: unknown level '$level' (build, demo, test, deb or ci)" >&2; exit 2 ;;
esac

root=${SETUP_ROOT:-}
include_dirs=("$root/usr/include" "$root/usr/local/include")
lib_dirs=("$root/usr/lib" "$root/usr/lib64" "$root/usr/local/lib" "$root"/usr/lib/*-linux-gnu)

# Whether one requirement is met; pure bash, so it costs next to nothing.
present() {
  local kind=$1 what=$2 alt dir
  local -a alts
  IFS='|' read -r -a alts <<<"$what"
  for alt in "${alts[@]}"; do
    case "$kind" in
      cmd) command -v "$alt" >/dev/null 2>&1 && return 0 ;;
      header) for dir in "${include_dirs[@]}"; do [ -f "$dir/$alt" ] && return 0; done ;;
      file) [ -f "$root$alt" ] && return 0 ;;
      lib)
        for dir in "${lib_dirs[@]}"; do
          # The name may hold a pattern (the fuzzer's runtime lives under
          # the compiler's version).
          compgen -G "$dir/$alt" >/dev/null && return 0
        done ;;
    esac
  done
  return 1
}

# Fills missing_what and missing_packages (each package once).
check() {
  local lvl kind what package
  missing_what=() missing_packages=()
  while read -r lvl kind what package; do
    [ -n "$lvl" ] || continue
    case " $wanted " in *" $lvl "*) ;; *) continue ;; esac
    present "$kind" "$what" && continue
    case "$kind" in cmd) kind="command" ;; lib) kind="library" ;; esac
    missing_what+=("${what//|/ or } ($kind)")
    case " ${missing_packages[*]} " in *" $package "*) ;; *) missing_packages+=("$package") ;; esac
  done <<<"$requirements"
}

check
[ ${#missing_what[@]} -eq 0 ] && exit 0

# The missing ones, comma-separated (sed may be among them: pure bash).
listed() {
  local out="" w
  for w in "${missing_what[@]}"; do out+="${out:+, }$w"; done
  echo "$out"
}

cannot_install() {
  echo "setup: missing ($level): $(listed)" >&2
  echo "setup: $1; the Debian packages: ${missing_packages[*]}" >&2
  exit 2
}

if ! command -v apt-get >/dev/null 2>&1 || [ ! -f "$root/etc/debian_version" ]; then
  cannot_install "this is not Debian or Ubuntu, install them with its own package manager"
fi
as_root=()
if [ "$(id -u 2>/dev/null)" != 0 ]; then
  command -v sudo >/dev/null 2>&1 || cannot_install "not root and no sudo here to install them"
  as_root=(sudo)
fi

# Asked only when someone is at the terminal and this is no CI run.
answer=()
if [ -n "${CI:-}" ] || [ ! -t 0 ]; then
  answer=(-y)
  export DEBIAN_FRONTEND=noninteractive
  # sudo may not ask for a password here.
  [ ${#as_root[@]} -eq 0 ] || as_root=(sudo -n env DEBIAN_FRONTEND=noninteractive)
fi
install_failed() {
  echo "setup: apt-get $1 failed; to install by hand: sudo apt-get install ${missing_packages[*]}" >&2
  exit 2
}
echo "setup: missing ($level): $(listed)"
echo "setup: installing ${missing_packages[*]}"
"${as_root[@]}" apt-get -q update || install_failed update
"${as_root[@]}" apt-get -q install "${answer[@]}" --no-install-recommends "${missing_packages[@]}" ||
  install_failed install

hash -r
check
if [ ${#missing_what[@]} -gt 0 ]; then
  echo "setup: still missing after the install: $(listed)" >&2
  exit 2
fi
echo "setup: done"
