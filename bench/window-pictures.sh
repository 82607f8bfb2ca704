#!/usr/bin/env bash
# The rose window's look before and after a change: WindowPaintBench of two builds paints the same
# seeded scenes (every module on, the meters moving, scale 1 and 2) and dumps chosen frames; each
# pair is compared pixel by pixel (ImageMagick's compare), and the pictures and their differences
# are kept for a person to look at:
#   bench/window-pictures.sh /work/baseline/bench/WindowPaintBench build/bench/WindowPaintBench [build/look/window-bench]
# Prints, per frame, the pixels that differ at all and those that differ by more than 2 % in any
# channel; exits 1 when any pixel differs by more than that.
set -euo pipefail
old="$1"
new="$2"
out="${3:-build/look/window-bench}"
mkdir -p "$out/old" "$out/new" "$out/diff"
WINDOW_BENCH_DUMP="$out/old" "$old" >/dev/null
WINDOW_BENCH_DUMP="$out/new" "$new" >/dev/null
status=0
for picture in "$out"/old/*.png; do
  name=$(basename "$picture")
  any=$(compare -metric AE "$picture" "$out/new/$name" "$out/diff/$name" 2>&1 || true)
  far=$(compare -metric AE -fuzz 2% "$picture" "$out/new/$name" null: 2>&1 || true)
  printf '%-22s pixels that differ: %8s, by more than 2 %%: %8s\n' "$name" "$any" "$far"
  [ "$far" = 0 ] || status=1
done
exit $status
