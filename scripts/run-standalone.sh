#!/usr/bin/env bash
# Builds Release and starts the standalone program.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORLO_TESTS=OFF -DORLO_BENCH=OFF
cmake --build build -j"$(nproc)" --target OrloCandel_Standalone
exec "build/OrloCandel_artefacts/Release/Standalone/ORLO CANDEL" "$@"
