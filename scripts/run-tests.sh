#!/usr/bin/env bash
# Builds Release and runs every test, then builds again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the tests once more. The tests that open windows (ctest's
# OnScreen.*) each run on a virtual display of their own: xvfb-run -a with openbox, through
# scripts/with-display.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# JUCE's module units are large; keep about 1.5 GB of memory per compile job.
mem_jobs=$(awk '/MemAvailable/ { print int($2 / 1500000) }' /proc/meminfo)
if [ "${mem_jobs:-0}" -ge 1 ] && [ "$mem_jobs" -lt "$jobs" ]; then jobs=$mem_jobs; fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
(cd build && ctest -j"$jobs" --output-on-failure)

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DORLO_SANITIZE=ON -DORLO_BENCH=OFF
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest -j"$jobs" --output-on-failure)

if [ -x scripts/run-fuzzers.sh ]; then
  scripts/run-fuzzers.sh
fi
