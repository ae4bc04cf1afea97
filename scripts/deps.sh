#!/usr/bin/env bash
# Installs the Debian packages that building and testing jvmstep need, when
# they are missing. Does nothing when everything is there already.
set -euo pipefail

# The headless JDK (javac, java) is for the tests that run real Java against
# the translation; building and running jvmstep do not need it. man-db and
# dpkg-dev: the install tests format the manual pages, and cpack reads the
# programs' library dependencies with dpkg-shlibdeps.
packages=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux clang
          openjdk-17-jdk-headless man-db dpkg-dev)
[ "${1:-}" = "--run-only" ] && packages=(cmake ninja-build g++ pkg-config libncurses-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
