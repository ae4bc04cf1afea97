#!/usr/bin/env bash
# Builds the web page: build-web/jvmstep.html, one file with its script and
# its WebAssembly inside, that works opened from a file and from any static
# server, with the examples (examples/*.jsm and examples/java/*.java, as
# jvmstep-asm makes them) built in. Needs Debian's emscripten, javac and the
# header-only libraries the program uses (scripts/deps.sh installs them).
#
#   bash scripts/build-web.sh [BUILD_DIR]
#
# The examples' images and maps come from a native build: JVMSTEP_NATIVE
# names one whose examples are built; without it the examples (and the
# jvmstep-asm they need) are built in BUILD_DIR/native.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-web}")
for tool in emcmake emcc javac python3; do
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
native=${JVMSTEP_NATIVE:-}
if [ -z "$native" ]; then
  native=$out/native
  cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJVMSTEP_TESTS=OFF >/dev/null
  ninja -C "$native" -j "${JOBS:-8}" examples java_examples >/dev/null
fi
python3 "$root/scripts/web-examples.py" "$root" "$native/examples" "$out/examples.js.new"
# Written only when it changed, so that the page is linked again only then.
cmp -s "$out/examples.js.new" "$out/examples.js" 2>/dev/null || mv "$out/examples.js.new" "$out/examples.js"
rm -f "$out/examples.js.new"
# Faults unwind with WebAssembly's own exceptions (no JavaScript frame in the
# step, which would slow every step); -Oz keeps the page small, and
# src/web/CMakeLists.txt makes the machine's code fast.
flags="-fwasm-exceptions -Oz"
emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJVMSTEP_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_EXE_LINKER_FLAGS=-O3 -DJVMSTEP_WEB_INCLUDE="$include" -DJVMSTEP_DRAGONBOX_INCLUDE="$include" \
  -DJVMSTEP_FASTFLOAT_INCLUDE="$include" -DJVMSTEP_WEB_EXAMPLES="$out/examples.js" >/dev/null
ninja -C "$out" -j "${JOBS:-8}" jvmstep-page
echo "$out/jvmstep.html"
