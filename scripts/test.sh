#!/usr/bin/env bash
# Builds jvmstep and runs every test: once in an optimised build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers for a
# bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJVMSTEP_TESTS=ON >/dev/null
ninja -C build
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJVMSTEP_SANITIZE=ON -DJVMSTEP_TESTS=ON >/dev/null
ninja -C build-sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

if [ -f fuzz/run.sh ]; then
  bash fuzz/run.sh
fi
