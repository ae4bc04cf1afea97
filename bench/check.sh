#!/usr/bin/env bash
# The figure of jvmstep --check: 300 submissions of a 100-line assignment,
# each against 5 tests, on this machine's cores.
#
#   bash bench/check.sh [BUILD]     (BUILD: a build directory, default build)
#
# The assignment (bench/check/Assignment.java, 100 lines of static methods:
# primes, gcd, a sort, Fibonacci, digit sums, a Collatz walk, on numbers its
# Scanner reads from System.in, a default for each one missing) is made into
# 300 submissions: most as it stands, every 7th with an off-by-one (a wrong
# line), every 50th with a loop that never ends (stopped at the step limit),
# and every 31st with a division by zero. They are compiled with one javac
# call, then checked against a test file of 5 tests, each with an input of
# its own (the first a blank line: every default), whose expected output is
# java's own with that input on its standard input; the fourth's input makes
# the assignment divide by zero, so its expected run is the reference
# program's (the output, the exit status, the exception). The time of the
# check is the best of 3 runs.
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
jvmstep="$build/jvmstep"
[ -x "$jvmstep" ] || { echo "no $jvmstep: build first" >&2; exit 1; }
work="$(mktemp -d /tmp/jvmstep-bench-check-XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/subs"
template="$root/bench/check/Assignment.java"
for i in $(seq -w 1 300); do
  name="Sub$i"
  n=$((10#$i))
  sed "s/class Assignment/class $name/" "$template" > "$work/src/$name.java"
  if [ $((n % 50)) -eq 0 ]; then
    sed -i 's/for (int step = 0; step < 200; step++)/for (int step = 0; step < 200; step += 0)/' "$work/src/$name.java"
  elif [ $((n % 31)) -eq 0 ]; then
    sed -i 's/return a % b == 0 ? b : gcd(b, a % b);/return a % (b - b) == 0 ? b : gcd(b, a % b);/' "$work/src/$name.java"
  elif [ $((n % 7)) -eq 0 ]; then
    sed -i 's/for (int i = 2; i \* i <= n; i++)/for (int i = 2; i * i < n; i++)/' "$work/src/$name.java"
  fi
done
javac -g -d "$work/subs" "$work"/src/*.java
javac -g -d "$work/ref" "$template"
inputs=("" "1000 84 36 90 999" "50 17 5 10 20" "2 5 0" "400 1071 462 60 300")
lines=$(grep -c '' "$template")
echo "jvmstep tests" > "$work/tests.txt"
for t in 1 2 3 4 5; do
  printf '%s\n' "${inputs[t - 1]}" > "$work/t$t.in"
  { echo "test t$t"; echo "input t$t.in"; } >> "$work/tests.txt"
  if [ "$t" = 4 ]; then
    echo "expect ref/Assignment.class" >> "$work/tests.txt"
  else
    java -cp "$work/ref" Assignment < "$work/t$t.in" > "$work/t$t.out"
    echo "expect t$t.out" >> "$work/tests.txt"
  fi
done
best=""
for run in 1 2 3; do
  start=$(date +%s.%N)
  status=0
  "$jvmstep" --check "$work/tests.txt" "$work/subs" > "$work/table.txt" || status=$?
  end=$(date +%s.%N)
  [ "$status" -le 1 ] || { echo "jvmstep --check failed with status $status" >&2; exit 1; }
  t=$(echo "$end - $start" | bc)
  if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
done
rows=$(($(grep -c '' "$work/table.txt") - 3))
passed=$(tail -2 "$work/table.txt" | head -1)
steps=$(awk 'NR > 1 && $4 ~ /^[0-9]+$/ { s += $4 } END { print s }' "$work/table.txt")
echo "assignment: $lines lines; 300 submissions x 5 tests = $rows rows; $passed"
echo "steps run in all: $steps; cores: $(nproc)"
printf 'jvmstep --check: best of 3: %.2f s (target: under 10 s)\n' "$best"
