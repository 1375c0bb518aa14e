#!/bin/bash
# Builds the parser fuzzer with clang (libFuzzer, ASan, UBSan) and runs it.
#
#   fuzz/run-parser-fuzzer.sh [RUNS]      (default 1000000 inputs)
#
# The binary and the corpus go to build-fuzz/.  Not part of CI; the test
# suite runs a short seeded version of the same property.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1000000}
out=$root/build-fuzz
mkdir -p "$out/corpus"
clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$root/fuzz/parser_fuzzer.cpp" "$root/BasicPolyListParser.cpp" \
  "$root/BasicPoly.cpp" "$root/gb-f4/MonomialView.cpp" -lgmpxx -lgmp -lmemtailor \
  -o "$out/parser_fuzzer"
printf '\0x^2*y-3*z+ab*b_1\n#c\n[x,\n' >"$out/corpus/list"
printf '\001#variable order: ab, b\n[ab*b-1,\nb^2]:\n' >"$out/corpus/msolve"
printf '\002[3*x^2*y - y + 5,' >"$out/corpus/poly"
"$out/parser_fuzzer" -runs="$runs" -max_len=256 -seed=20261226 "$out/corpus"
