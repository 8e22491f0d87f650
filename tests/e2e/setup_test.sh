#!/usr/bin/env bash
# tools/setup.sh's decisions, on a made-up system: the commands are empty
# files in a folder that is the whole PATH, the libraries empty files under
# SETUP_ROOT, and apt-get, sudo and id are stand-ins that write down how
# they were called (apt-get "installs" by making the files a package holds).
# Usage: setup_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${2:?source dir}" && pwd)
setup="$source_dir/tools/setup.sh"
bash=$(command -v bash)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# What each package brings: commands (bin/) and files (under the root).
package_files() {
  case "$1" in
    make|cmake|tmux|git|clang-format) echo "bin/$1" ;;
    ninja-build) echo bin/ninja ;;
    g++) echo bin/g++ ;;
    gcc) echo bin/cc ;;
    python3-minimal) echo bin/python3 ;;
    procps) echo bin/ps ;;
    man-db) echo bin/man ;;
    groff-base) echo bin/groff ;;
    util-linux) echo bin/setpriv bin/setsid ;;
    bsdutils) echo bin/script ;;
    diffutils) echo bin/cmp ;;
    mawk) echo bin/awk ;;
    clang) echo bin/clang++ ;;
    clang-tidy) echo bin/run-clang-tidy ;;
    libgtest-dev) echo root/usr/include/gtest/gtest.h root/usr/lib/x86_64-linux-gnu/libgtest.a ;;
    libgmock-dev) echo root/usr/include/gmock/gmock.h root/usr/lib/x86_64-linux-gnu/libgmock.a ;;
    libbenchmark-dev)
      echo root/usr/include/benchmark/benchmark.h \
        root/usr/lib/x86_64-linux-gnu/cmake/benchmark/benchmarkConfig.cmake ;;
    libclang-rt-dev) echo root/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a ;;
    scowl) echo root/usr/share/dict/scowl/english-words.70 ;;
    libcups2-dev) echo root/usr/include/cups/cups.h root/usr/lib/x86_64-linux-gnu/libcups.so ;;
    cups-daemon) echo root/usr/sbin/cupsd ;;
    cups-client) echo root/usr/sbin/lpadmin ;;
    nano) echo bin/nano ;;
    emacs-nox) echo bin/emacs ;;
    mutt) echo bin/mutt ;;
    dpkg) echo bin/dpkg-deb ;;
    dpkg-dev) echo bin/dpkg-shlibdeps ;;
    fakeroot|lintian|gzip) echo "bin/$1" ;;
    binutils) echo bin/strip ;;
    *) return 1 ;;
  esac
}
all_packages=(make cmake ninja-build g++ gcc tmux python3-minimal procps git man-db groff-base util-linux bsdutils diffutils
              mawk clang-format libgtest-dev libgmock-dev libbenchmark-dev clang clang-tidy libclang-rt-dev scowl
              libcups2-dev cups-daemon cups-client
              nano emacs-nox mutt dpkg dpkg-dev fakeroot lintian gzip binutils)

# A made-up system in $scratch/sys holding every package but the ones
# named; SETUP_CASE_* say who runs the script and what apt-get does.
make_system() {
  local sys="$scratch/sys" p f
  rm -rf "$sys"; mkdir -p "$sys/bin" "$sys/root/etc"
  for p in "${all_packages[@]}"; do
    case " $* " in *" $p "*) continue ;; esac
    for f in $(package_files "$p"); do mkdir -p "$(dirname "$sys/$f")"; : >"$sys/$f"; chmod +x "$sys/$f"; done
  done
  # The stand-ins, with bash named in full: PATH holds nothing else.
  cat >"$sys/bin/id" <<EOF
#!$bash
[ "\$1" = -u ] && echo "\$SETUP_CASE_UID"
EOF
  cat >"$sys/bin/sudo" <<EOF
#!$bash
echo "sudo \$*" >>"$sys/calls"
[ "\$1" = -n ] && shift
[ "\$1" = env ] && { shift; export "\$1"; shift; }
exec "\$@"
EOF
  cat >"$sys/bin/apt-get" <<EOF
#!$bash
PATH=$PATH
echo "apt-get \$* (uid \$SETUP_CASE_UID\${DEBIAN_FRONTEND:+, \$DEBIAN_FRONTEND})" >>"$sys/calls"
[ "\$SETUP_CASE_APT" = fails ] && exit 100
[ "\$2" = install ] || exit 0
[ "\$SETUP_CASE_APT" = brings-nothing ] && exit 0
$(declare -f package_files)
for p in "\$@"; do
  for f in \$(package_files "\$p"); do mkdir -p "\$(dirname "$sys/\$f")"; : >"$sys/\$f"; chmod +x "$sys/\$f"; done
done
EOF
  chmod +x "$sys/bin/id" "$sys/bin/sudo" "$sys/bin/apt-get"
  echo "12.5" >"$sys/root/etc/debian_version"
}

# run_case LEVEL: runs the script on the made-up system, stdin no terminal;
# leaves rc, out, err and calls.
run_case() {
  local sys="$scratch/sys"
  : >"$sys/calls"
  rc=0
  env -i PATH="$sys/bin" SETUP_ROOT="$sys/root" SETUP_CASE_UID="$uid" SETUP_CASE_APT="$apt" \
    ${ci:+CI=$ci} "$bash" "$setup" "$1" </dev/null >"$scratch/out" 2>"$scratch/err" || rc=$?
  out=$(cat "$scratch/out"); err=$(cat "$scratch/err"); calls=$(cat "$sys/calls")
}

# name | level | missing packages | uid | sudo | Debian | CI | apt-get | rc | calls | stdout | stderr
# (stdout and stderr: fragments that must be there, or "-" for nothing at all;
# calls: the whole log, lines joined by ";")
cases=(
"all there|test||1000|yes|yes||works|0||-|-"
"all there, ci level|ci||0|yes|yes|1|works|0||-|-"
"missing as root|test|cmake tmux libgtest-dev|0|yes|yes|1|works|0|apt-get -q update (uid 0, noninteractive);apt-get -q install -y --no-install-recommends cmake libgtest-dev tmux (uid 0, noninteractive)|installing cmake libgtest-dev tmux|-"
"missing as root, not asked without CI (no terminal)|demo|ninja-build|0|yes|yes||works|0|apt-get -q update (uid 0, noninteractive);apt-get -q install -y --no-install-recommends ninja-build (uid 0, noninteractive)|installing ninja-build|-"
"missing, through sudo|test|git man-db|1000|yes|yes|1|works|0|sudo -n env DEBIAN_FRONTEND=noninteractive apt-get -q update;apt-get -q update (uid 1000, noninteractive);sudo -n env DEBIAN_FRONTEND=noninteractive apt-get -q install -y --no-install-recommends git man-db;apt-get -q install -y --no-install-recommends git man-db (uid 1000, noninteractive)|installing git man-db|-"
"missing without root and without sudo|test|cmake libbenchmark-dev|1000|no|yes|1|works|2||-|the Debian packages: cmake libbenchmark-dev"
"not Debian, as root|test|ninja-build libgmock-dev|0|yes|no|1|works|2||-|not Debian or Ubuntu"
"a test tool does not stop the build level|build|tmux git|1000|no|yes||works|0||-|-"
"the editors at the test level|test|nano emacs-nox mutt|0|yes|yes|1|works|0|apt-get -q update (uid 0, noninteractive);apt-get -q install -y --no-install-recommends nano emacs-nox mutt (uid 0, noninteractive)|installing nano emacs-nox mutt|-"
"the packaging tools only at the deb level|test|fakeroot lintian dpkg-dev|1000|no|yes||works|0||-|-"
"the packaging tools at the deb level|deb|fakeroot lintian|0|yes|yes|1|works|0|apt-get -q update (uid 0, noninteractive);apt-get -q install -y --no-install-recommends fakeroot lintian (uid 0, noninteractive)|installing fakeroot lintian|-"
"the fuzzers' runtime and SCOWL at the ci level|ci|libclang-rt-dev scowl|0|yes|yes|1|works|0|apt-get -q update (uid 0, noninteractive);apt-get -q install -y --no-install-recommends libclang-rt-dev scowl (uid 0, noninteractive)|installing libclang-rt-dev scowl|-"
"apt-get fails|test|tmux|0|yes|yes|1|fails|2|apt-get -q update (uid 0, noninteractive)|installing tmux|apt-get update failed"
"the packages bring nothing|test|tmux|0|yes|yes|1|brings-nothing|2|apt-get -q update (uid 0, noninteractive);apt-get -q install -y --no-install-recommends tmux (uid 0, noninteractive)|installing tmux|still missing after the install: tmux (command)"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name level missing uid has_sudo debian ci apt want_rc want_calls want_out want_err <<<"$row"
  # shellcheck disable=SC2086
  make_system $missing
  [ "$has_sudo" = yes ] || rm "$scratch/sys/bin/sudo"
  [ "$debian" = yes ] || rm "$scratch/sys/root/etc/debian_version"
  run_case "$level"
  detail="stdout: $out"$'\n'"stderr: $err"$'\n'"calls: $calls"
  [ "$rc" = "$want_rc" ] || fail "$name: exit $rc, expected $want_rc"$'\n'"$detail"
  [ "$calls" = "${want_calls//;/$'\n'}" ] || fail "$name: calls differ"$'\n'"$detail"
  for stream in out err; do
    got=${!stream}; want_var=want_$stream; want=${!want_var}
    if [ "$want" = - ]; then
      [ -z "$got" ] || fail "$name: expected no std$stream"$'\n'"$detail"
    else
      [[ $got == *"$want"* ]] || fail "$name: std$stream lacks '$want'"$'\n'"$detail"
    fi
  done
  if [ "$want_rc" = 2 ] && [ -n "$missing" ]; then
    # The way out is named: what is missing and the packages to get.
    for p in $missing; do [[ $err == *"$p"* ]] || fail "$name: stderr does not name $p"$'\n'"$detail"; done
  fi
  echo "ok: $name"
done

# This machine runs the tests, so it has what they need: nothing to say.
quiet=$(bash "$setup" test 2>&1) || fail "setup.sh test failed here: $quiet"
[ -z "$quiet" ] || fail "setup.sh test printed on a machine that has everything: $quiet"
echo "setup e2e: ok"
