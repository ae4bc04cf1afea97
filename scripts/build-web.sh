#!/usr/bin/env bash
# Builds the web page: build-web/jvmstep.html, one file with its script and
# its WebAssembly inside, that works opened from a file and from any static
# server. Needs Debian's emscripten and the header-only libraries the
# program uses (scripts/deps.sh installs them).
#
#   bash scripts/build-web.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-web}")
for tool in emcmake emcc; do
  command -v $tool >/dev/null || { echo "build-web.sh: $tool is missing (bash scripts/deps.sh installs emscripten)" >&2; exit 1; }
done
# Debian's emscripten runs its tools with the system's node and its modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# The header-only libraries, each in a folder of links of its own: the host's
# /usr/include must not be on the compiler's path (its C library is not
# emscripten's).
include=$out/include
mkdir -p "$include"
for dir in /usr/include/nlohmann /usr/include/fast_float /usr/include/dragonbox-*/dragonbox; do
  [ -d "$dir" ] || { echo "build-web.sh: $dir is missing (bash scripts/deps.sh installs it)" >&2; exit 1; }
  ln -sfn "$dir" "$include/$(basename "$dir")"
done
# Faults unwind with WebAssembly's own exceptions (no JavaScript frame in the
# step, which would slow every step); -Oz keeps the page small, and
# src/web/CMakeLists.txt makes the machine's code fast.
flags="-fwasm-exceptions -Oz"
emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJVMSTEP_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_EXE_LINKER_FLAGS=-O3 -DJVMSTEP_WEB_INCLUDE="$include" -DJVMSTEP_DRAGONBOX_INCLUDE="$include" \
  -DJVMSTEP_FASTFLOAT_INCLUDE="$include" >/dev/null
ninja -C "$out" -j "${JOBS:-8}" jvmstep-page
echo "$out/jvmstep.html"
