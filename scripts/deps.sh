#!/usr/bin/env bash
# Installs the Debian packages that building and testing jvmstep need, when
# they are missing. Does nothing when everything is there already.
#
#   bash scripts/deps.sh [--run-only | --list]
#
# --run-only: only what building and running the program need; --list: print
# the packages, one a line, and install nothing.
set -euo pipefail

# What each package is for, beyond the compiler, CMake, Ninja and ncurses:
#   libgtest-dev, libbenchmark-dev   the tests and the benchmarks
#   openjdk-17-jdk-headless          javac, java and javap: the Java examples and the
#                                    tests that run real Java against the translation
#   clang, libclang-rt-dev           fuzz/run.sh: clang++ with the libFuzzer, ASan and
#                                    UBSan runtimes (the runtimes are only recommended
#                                    by clang, and a minimal system installs no
#                                    recommendations)
#   tmux                             tests/terminal: the program in a real terminal
#   man-db                           tests/install: man formats the manual pages
#   dpkg-dev, file                   cpack -G DEB: dpkg-shlibdeps reads the programs'
#                                    library dependencies, and cpack runs file to find
#                                    the programs among the package's files
#   util-linux                       setpriv: a test runs the program as another user
#   nlohmann-json3-dev               the JSON parser (header-only) that reads debug maps
#   libdragonbox-dev, libfast-float-dev   floating-point text, written and read the same
#                                    way in every build (header-only)
#   emscripten                       scripts/build-web.sh: the web page (WebAssembly)
#   chromium, chromium-driver,       tests/web: the page in real browsers, headless:
#   python3-selenium                 Chromium through chromium-driver,
#   firefox-esr, nodejs (npm)        Firefox ESR over WebDriver BiDi through npm's
#                                    puppeteer-core (installed into build/npm, below),
#   webkit2gtk-driver, xvfb          WebKitGTK through its driver, under xvfb-run
# Everything else the scripts and tests call (coreutils' timeout, test and stty,
# grep, sed, mawk, diffutils, gzip, dpkg-deb, apt-cache, the terminfo entries
# of ncurses-base) is part of every Debian system.
packages=(cmake ninja-build g++ pkg-config libncurses-dev nlohmann-json3-dev libdragonbox-dev libfast-float-dev
          libgtest-dev libbenchmark-dev openjdk-17-jdk-headless clang libclang-rt-dev tmux man-db dpkg-dev file
          util-linux emscripten chromium chromium-driver python3-selenium firefox-esr nodejs
          webkit2gtk-driver xvfb)
[ "${1:-}" = "--run-only" ] && packages=(cmake ninja-build g++ pkg-config libncurses-dev nlohmann-json3-dev
                                         libdragonbox-dev libfast-float-dev)
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

root=$(cd "$(dirname "$0")/.." && pwd)
# The npm packages of tests/web/package.json, at the versions it pins, in
# build/npm (never in the system's folders): after the Debian packages,
# which bring npm.
npmpackages() {
  [ "${1:-}" = "--run-only" ] && return 0
  local npm=$root/build/npm
  if [ -d "$npm/node_modules/puppeteer-core" ] && cmp -s "$root/tests/web/package.json" "$npm/package.json"; then
    return 0
  fi
  mkdir -p "$npm"
  cp "$root/tests/web/package.json" "$npm/package.json"
  echo "Installing the npm packages of tests/web/package.json into $npm" >&2
  (cd "$npm" && npm install --no-audit --no-fund --no-package-lock --silent)
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm: Debian's package, unless the installed Node.js brings its own.
[ "${1:-}" = "--run-only" ] || command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -eq 0 ]; then
  npmpackages "${1:-}"
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These Debian packages are missing and there is no root or sudo to install them: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# A system without manual pages (a slim image) lacks the directory that the
# JDK's packages link their pages into, and their configuration fails.
"${sudo[@]}" mkdir -p /usr/share/man/man1
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
npmpackages "${1:-}"
