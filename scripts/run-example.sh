#!/usr/bin/env bash
# Installs what is missing, builds the engine and its example host programs
# in build/ (the tree the test command builds too), and runs the example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target examples
./build/examples/engine_demo
