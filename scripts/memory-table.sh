#!/usr/bin/env bash
# Prints the table of docs/java-memory.md: what each Java program of
# tests/java and examples/java takes of the 15000 bytes, from an existing
# build (build/ by default, or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
JVMSTEP_MEMORY_TABLE=1 "$build/tests/test_javalayout" --gtest_filter='*MemoryTable*' | grep '^|'
