#!/usr/bin/env bash
# Compares what two builds of jvmstep show, byte for byte: scripted screens
# (text and JSON) and traces (text and JSON, short and long enough for the
# trace's worker threads) over the examples and over images made of random
# bytes, with key scripts of the design's own keys (Enter, G, O, Esc) and of
# every other key the program takes, also on screens large enough for the
# panels around the frame (--size). A change meant to keep behaviour must
# show no difference; a change meant to alter something shows exactly where.
#
#   bash scripts/compare-builds.sh OLD_JVMSTEP NEW_JVMSTEP [IMAGES]
#
# IMAGES (default 200) random images are made, each from a fixed seed, so two
# runs compare the same inputs. Prints one line per difference (the case and
# its key script) and a count at the end; exits 1 when anything differs.
# Cases whose key scripts use only the design's keys are marked "design".
set -u

old=${1:?usage: compare-builds.sh OLD_JVMSTEP NEW_JVMSTEP [IMAGES]}
new=${2:?usage: compare-builds.sh OLD_JVMSTEP NEW_JVMSTEP [IMAGES]}
count=${3:-200}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Random images: code of random opcodes with a bias towards the ones that
# move data, the rest of the image random or zero. awk's generator with a
# seed per image keeps them the same from run to run.
for ((i = 0; i < count; i++)); do
  LC_ALL=C awk -v seed="$i" 'BEGIN {
    srand(seed + 1); code = 40 + int(rand() * 400); zero = rand() < 0.5
    for (a = 0; a < 15000; a++) {
      if (a < code) b = int(rand() * 256)
      else if (zero) b = 0
      else b = int(rand() * 256)
      printf "%c", b
    }
  }' >"$work/r$i.img"
done
images=("$work"/r*.img)
for f in "$root"/build/examples/*.img; do [ -f "$f" ] && images+=("$f"); done

design_keys=('\r\r\r\r\r' '\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r' 'g5000\r\r\r\r' 'G14900\r\r'
             'Gx\r\r' 'o\en\r\r' '\en\r\r\r' '\ey')
other_keys=('\r\r\r\b\b\r' 'r' 'rU' 'J50\rJ3\r' 'X\r\r\r\r\r' 'K5\rR' 'W14996\rR' 'H\r' '\r\r\[Down]\[PgDn]\[Home]\r'
            'X\r\r\r\b\b' 'rB\b' 'X' 'J0\r')

sizes=(132x43 120x30 100x40)
size_keys=('\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r'
           '\r\r\r\r\r\r\b\b\b\r\r' 'J60\rJ7\r\r' 'g5000\r\r\r\r' 'X\r\r\r\rX\r')

differences=0
compare() { # name, args...
  local name=$1
  shift
  "$old" "$@" >"$work/old.out" 2>"$work/old.err"
  local so=$?
  "$new" "$@" >"$work/new.out" 2>"$work/new.err"
  local sn=$?
  if [ $so != $sn ] || ! cmp -s "$work/old.out" "$work/new.out" || ! cmp -s "$work/old.err" "$work/new.err"; then
    differences=$((differences + 1))
    echo "differs: $name: $* (status $so / $sn)"
  fi
}

for img in "${images[@]}"; do
  base=$(basename "$img")
  for k in "${design_keys[@]}"; do
    compare "design $base" --keys "$k" --screen=json "$img"
    compare "design extended $base" --extended --keys "$k" --screen=json "$img"
  done
  for k in "${other_keys[@]}"; do
    compare "keys $base" --keys "$k" --run-limit 100000 --screen=json "$img"
  done
  # Larger screens, where the panels fill the cells around the frame.
  for size in "${sizes[@]}"; do
    for k in "${size_keys[@]}"; do
      compare "size $size $base" --size "$size" --keys "$k" --run-limit 100000 --screen=json "$img"
      compare "size $size extended $base" --size "$size" --extended --keys "$k" --run-limit 100000 --screen=json "$img"
    done
  done
  compare "trace $base" --trace --steps 300 "$img"
  compare "trace json $base" --trace=json --steps 300 "$img"
done
# Long traces (worker threads) over the examples and a few random images.
for img in "${images[@]: -7}" "$work"/r1.img "$work"/r2.img; do
  compare "long trace $(basename "$img")" --trace --steps 40000 "$img"
  compare "long trace json $(basename "$img")" --trace=json --steps 40000 "$img"
done

echo "$differences difference(s) over ${#images[@]} images"
[ "$differences" = 0 ]
