#!/usr/bin/env bash
# Instructions per step of the step benchmarks, counted by callgrind: unlike
# their times, the counts are the same from run to run whatever else the
# machine is doing, so two builds can be compared on a shared machine.
# Everything inside the benchmark's own function is counted (the step, the
# handler, the history's record, the benchmark's loop and reset) and divided
# by the steps it took (the handlers it called).
#
#   bash bench/instructions.sh [BENCHBINARY] [BENCHMARK ...]
#
# BENCHBINARY defaults to build-bench/bench/jvmstep_bench (bash bench/run.sh
# builds it); the benchmarks default to AtomicStep/NOP, AtomicStep/IADD,
# AtomicStep/loop and RunForward/loop; the view's cases (StepWithExtended/loop,
# StepWithPanels/loop, ...) count the step with everything the view draws.
# SECONDS_EACH (default 0.5) is the benchmark's own minimum time, under
# valgrind. Nothing here is a test.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build-bench/bench/jvmstep_bench}
shift || true
benchmarks=("$@")
[ ${#benchmarks[@]} -gt 0 ] || benchmarks=(AtomicStep/NOP AtomicStep/IADD AtomicStep/loop RunForward/loop)
out=$(mktemp)
trap 'rm -f "$out"' EXIT

for name in "${benchmarks[@]}"; do
    kind=${name%%/*}
    # The view's cases are one function with arguments (bench_step.cpp).
    case $kind in StepWithExtended | StepWithPanels*) kind=StepWithView ;; esac
    valgrind --tool=callgrind --callgrind-out-file="$out" --compress-strings=no \
        --toggle-collect="(anonymous namespace)::$kind*" "$binary" --benchmark_filter="^$name\$" \
        --benchmark_min_time="${SECONDS_EACH:-0.5}" --no-history >/dev/null 2>&1
    total=$(awk '/^summary:/ { print $2 }' "$out")
    # A step is a call of a handler (JVM_...) from the step: from the
    # benchmark's function, where the step is inline, or from JVM::stepok.
    steps=$(awk '/^fn=/ { caller = $0 }
        /^cfn=.*JVM_[A-Za-z0-9_]+\(JVM&\)/ && (caller ~ /stepok|namespace\)::/) { getline; split($1, a, "="); s += a[2] }
        END { print s + 0 }' "$out")
    awk -v n="$name" -v t="$total" -v s="$steps" \
        'BEGIN { if (s > 0) printf "%-20s %8.1f instructions a step (%d steps)\n", n, t / s, s; else printf "%-20s no steps counted\n", n }'
done
