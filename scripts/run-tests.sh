#!/usr/bin/env bash
# Installs what is missing, builds the engine with its tests and benchmarks,
# and runs the test suite through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
cd build
ctest --output-on-failure -j "$jobs"
