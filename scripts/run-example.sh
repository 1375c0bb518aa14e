#!/usr/bin/env bash
# Installs what is missing, builds the engine and its example host programs,
# and runs the example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build-example -DCMAKE_BUILD_TYPE=Release -DXQ_BUILD_TESTS=OFF -DXQ_BUILD_BENCHMARKS=OFF
cmake --build build-example -j "$jobs"
./build-example/examples/engine_demo
