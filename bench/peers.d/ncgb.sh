#!/bin/bash
# Two-sided Groebner bases by overlaps beside Singular's letterplace
# (twostd, options redSB and redTail), both run as a user runs them:
# examples/nc --algorithm overlaps on a file, and Singular on the same
# relations.  Cases: the braid relations xz-zx, xyx-yxy, yzy-zyz to degree
# 16 and 18 over ZZ/32003 and to 16 over QQ, and 3xx+5xy+7yz+11zx+13zz,
# 2xy+17yx+19yy+23xz+29zy to degree 10 and 11 over ZZ/32003 (degree lex,
# x > y > z); the engine with the Map heap (strategy 0) and the
# deduplicating geobucket (strategy 3).  Three alternating runs of each;
# medians of whole-process wall time and peak memory.  The basis sizes must
# agree (a mismatch is reported on standard error).  PEERS_ONLY=REGEX picks
# cases by name.
#
#   bench/peers.d/ncgb.sh [BUILD_DIR]     (default build)
#
# Output: one line per case in the columns of common.inc (ratios
# engine/peer: below 1 the engine is faster or smaller).
set -euo pipefail

build=${1:-build}
. "$(dirname "$0")/common.inc"
nc="$build/examples/nc"
[ -x "$nc" ] || { echo "ncgb.sh: $nc not built" >&2; exit 1; }
command -v Singular >/dev/null || { echo "ncgb.sh: Singular not found" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export GC_LARGE_ALLOC_WARN_INTERVAL=1000000
. "$(dirname "$0")/letterplace.inc"

peers_header

for c in "${nc_cases[@]}"; do
  read -r name char which deg <<<"$c"
  for heap in "map 0" "geobucket 3"; do
    read -r label strategy <<<"$heap"
    peers_selected "ncgb-$name-$label" || continue
    nc_case "ncgb-$name-$label" "$char" "$which" "$deg" --algorithm overlaps --strategy "$strategy"
  done
done
