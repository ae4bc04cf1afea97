#!/usr/bin/env bash
# Builds jvmstep and the benchmarks in Release and prints every figure with its
# baseline and ratio:
#   1. the step with its redraw into the screen model, the atomic step without
#      drawing, the bare step (fetch and handler) and the copy of the image,
#      for NOP, IADD, LMUL, DDIV, TABLESWITCH and the mixed loop; the run
#      forward with history recording against the atomic step; and the
#      history of 100,000,000 steps: going to a random step, stepping back,
#      its memory;
#   2. whole processes: a million-step trace against cat of as many bytes,
#      start-up to the first frame against /bin/true, peak memory;
#   3. the bytes ncurses writes to an 80x25 pseudo-terminal per Enter and for
#      the first frame, against a full repaint;
#   4. the Java translation: a class of some hundreds of lines translated, and
#      jvmstep --output of a translated program of ten million steps against
#      R's run forward on it (needs javac);
#   5. steps per call of the translation's routines on the corpus programs of
#      String's, Character's and the numbers' calls (needs javac).
#
#   bash bench/run.sh [BUILDDIR]          (default: build-bench in the checkout)
#
# REPETITIONS (default 10) sets the repetitions of each step benchmark, whose
# median is reported; RUNS (default 5) the runs of each whole process (start-up
# takes ten times as many). Nothing here is a test: CTest never runs it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
repetitions=${REPETITIONS:-10}
runs=${RUNS:-5}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJVMSTEP_BENCHMARKS=ON \
    -DJVMSTEP_TESTS=OFF >/dev/null
cmake --build "$build" --target jvmstep jvmstep_bench jvmstep_benchtool jvmstep_bench_java jvmstep_bench_routines \
    jvmstep_bench_math >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== Machine"
echo "cpu:      $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//') ($(nproc) cpus)"
echo "kernel:   $(uname -sr)"
echo "compiler: $(c++ --version | head -n1)"
echo "commit:   $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)$(git -C "$root" diff --quiet HEAD -- src bench 2>/dev/null || echo ' (with local changes)')"
echo "load:     $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min)"
echo "date:     $(date -u '+%Y-%m-%d %H:%M UTC')"

echo
echo "== 1. One step (Google Benchmark, median of $repetitions repetitions)"
"$build/bench/jvmstep_bench" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true >"$work/steps.txt"
grep -v -E '_(mean|stddev|cv) ' "$work/steps.txt"
loopstep=$(awk '$1 == "loop" { print $2 }' "$work/steps.txt")

echo
echo "== 2. and 3. Whole processes and the terminal"
"$build/bench/jvmstep_benchtool" "$build/jvmstep" "$work" "$runs" "${loopstep:-0}"

echo
echo "== 4. The Java translation (Google Benchmark, median of $repetitions repetitions)"
"$build/bench/jvmstep_bench_java" --runs "$runs" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true | grep -v -E '_(mean|stddev|cv) '

echo
echo "== 5. Steps per call of the translation's routines (String, Character, numbers)"
"$build/bench/jvmstep_bench_routines"

echo
echo "== 6. Steps per call of the translation's Math routines (Google Benchmark)"
"$build/bench/jvmstep_bench_math" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true | grep -v -E '_(mean|stddev|cv) '
