#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time from its seed corpus; the
# XML targets get fuzz/xml.dict, the markup their mutations should reach.
# FUZZ_SECONDS sets the time per target (default 60); the templates file and the sample files, which
# have fewer paths to walk, run for at most half of it. Each input has its own time limit, so that an
# input that hangs a reader ends the run as a failure. The sample files' built inputs reach a few
# megabytes and any of them reads within a second or so: their limit of 3 seconds also fails a
# reader whose cost grows faster than the file.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
mem_jobs=$(awk '/MemAvailable/ { print int($2 / 1500000) }' /proc/meminfo)
if [ "${mem_jobs:-0}" -ge 1 ] && [ "$mem_jobs" -lt "$jobs" ]; then jobs=$mem_jobs; fi
seconds=${FUZZ_SECONDS:-60}
half=$(( seconds > 1 ? seconds / 2 : 1 ))

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DORLO_FUZZ=ON
cmake --build build-fuzz -j"$jobs" --target orlo_fuzz_state orlo_fuzz_preset_file orlo_fuzz_midi_map_file \
  orlo_fuzz_pad_template_file orlo_fuzz_sample_file

# name:seeds:seconds:per-input limit
for target in state:state:$seconds:30 preset_file:preset:$seconds:30 midi_map_file:midimap:$seconds:30 \
              pad_template_file:padtemplates:$half:10 sample_file:sample:$half:3; do
  IFS=: read -r name seeds time limit <<< "$target"
  dict=()
  if [ "$name" != sample_file ]; then dict=(-dict=fuzz/xml.dict); fi
  work=$(mktemp -d)
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions="$PWD"/fuzz/ubsan.supp \
    build-fuzz/fuzz/orlo_fuzz_"$name" -max_total_time="$time" -timeout="$limit" -max_len=16384 -rss_limit_mb=4096 \
      -artifact_prefix=build-fuzz/ "${dict[@]}" "$work" fuzz/corpus/"$seeds"
  rm -rf "$work"
done
