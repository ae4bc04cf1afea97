#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each one
# for a bounded time from its seed corpus. Fails when a target finds anything
# (a crash, a sanitizer report, a violated check, a hang or a leak) or when a
# target cannot be built or run.
#
#   bash fuzz/run.sh [SECONDS]
#
# SECONDS: fuzzing time per target, 60 by default. Environment:
#   FUZZ_BUILD_DIR  build directory (default: build-fuzz in the repository)
#   FUZZ_TARGETS    targets to run, blank-separated (default: every target built)
#   CXX             the clang++ to use (default: clang++)
# Each target's corpus grows in FUZZ_BUILD_DIR/corpus/<target> (the seeds in
# fuzz/corpus/<target> are only read); findings are written to
# FUZZ_BUILD_DIR/findings/<target>/, and the figures of each run (executions,
# time, corpus size, findings) are printed at the end.
set -u

seconds="${1:-60}"
case "$seconds" in
  ''|*[!0-9]*) echo "usage: bash fuzz/run.sh [SECONDS]" >&2; exit 2 ;;
esac

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"
cxx="${CXX:-clang++}"

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$cxx" -DJVMSTEP_FUZZ=ON -DJVMSTEP_TESTS=OFF >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; echo "fuzz: configuring failed" >&2; exit 1; }

all=()
for seeds in "$root"/fuzz/corpus/*/; do
  all+=("fuzz_$(basename "$seeds")")
done
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  # a target is built when its sources are there (the assembler's only with the assembler)
  for t in "${all[@]}"; do
    if cmake --build "$build" --target help 2>/dev/null | grep -qw "$t"; then targets+=("$t"); fi
  done
fi
[ "${#targets[@]}" -gt 0 ] || { echo "fuzz: no target to run" >&2; exit 1; }

cmake --build "$build" --target "${targets[@]}" || { echo "fuzz: building failed" >&2; exit 1; }

failed=0
summary=()
for t in "${targets[@]}"; do
  name="${t#fuzz_}"
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  log="$build/$t.log"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  dict=()
  [ -f "$root/fuzz/$name.dict" ] && dict=("-dict=$root/fuzz/$name.dict")
  echo "== $t: $seconds s"
  start=$(date +%s)
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" \
    "$corpus" "$root/fuzz/corpus/$name" >"$log" 2>&1
  status=$?
  elapsed=$(( $(date +%s) - start ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  size=$(find "$corpus" -type f | wc -l)
  found=$(find "$findings" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    echo "fuzz: $t FAILED (exit status $status); the end of its log:" >&2
    tail -60 "$log" >&2
    ls -l "$findings" >&2
  fi
  summary+=("$(printf '%-16s %10s executions  %4d s  corpus %5d  findings %d  exit %d' \
    "$t" "${runs:-?}" "$elapsed" "$size" "$found" "$status")")
done

echo "== figures"
printf '%s\n' "${summary[@]}"
exit "$failed"
