#!/usr/bin/env bash
# Builds jvmstep and opens the first example program in it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --run-only
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJVMSTEP_TESTS=OFF >/dev/null
ninja -C build
exec ./build/jvmstep --extended build/examples/01-constants.img
