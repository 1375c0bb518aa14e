#!/bin/bash
# The noncommutative F4 beside Singular's letterplace (twostd): the braid
# relations xz-zx, xyx-yxy, yzy-zyz to degree 16 and 18 over ZZ/32003 and to
# 16 over QQ, and 3xx+5xy+7yz+11zx+13zz, 2xy+17yx+19yy+23xz+29zy to degree
# 10 and 11 over ZZ/32003 (degree lex, x > y > z), F4 with 1, 4 and 8
# threads.  The engine side is BM_NCF4 of bench_ncgb (one run, wall time);
# Singular times twostd with its own rtimer (milliseconds).  Engine and
# Singular run alternately, one pair per line.  Peak memories are those of
# the whole processes (/usr/bin/time).
#
#   bench/peers.d/ncf4.sh [BUILD_DIR]     (default build)
#
# Output, one line per case:
#   case  engine_s  peer_s  engine_MB  peer_MB  time_ratio  memory_ratio
# (ratios engine/peer: below 1 the engine is faster or smaller)
set -euo pipefail

build=${1:-build}
bench="$build/bench/bench_ncgb"
[ -x "$bench" ] || { echo "ncf4.sh: $bench not built" >&2; exit 1; }
command -v Singular >/dev/null || { echo "ncf4.sh: Singular not found" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export GC_LARGE_ALLOC_WARN_INTERVAL=1000000

. "$(dirname "$0")/letterplace.inc"

cases=("0 16 0 braid" "0 18 0 braid" "1 10 0 quadrics" "1 11 0 quadrics" "0 16 1 braid")
for case_line in "${cases[@]}"; do
  read -r which deg qq name <<<"$case_line"
  [ "$qq" = 1 ] && char=0 && label=QQ || { char=32003; label=32003; }
  singular_input "$char" "$which" "$deg" >"$tmp/in.sing"
  for threads in 1 4 8; do
    /usr/bin/time -f %M -o "$tmp/emem" "$bench" \
      --benchmark_filter="^BM_NCF4/$which/$deg/$qq/$threads/" --benchmark_format=csv \
      >"$tmp/eout" 2>/dev/null
    engine_ms=$(grep 'BM_NCF4' "$tmp/eout" | head -1 | cut -d, -f3)
    /usr/bin/time -f %M -o "$tmp/pmem" Singular -q "$tmp/in.sing" >"$tmp/pout"
    peer_ms=$(cut -d' ' -f1 "$tmp/pout" | head -1)
    awk -v c="ncf4-$name-$deg-$label-t$threads" -v e="$engine_ms" -v p="$peer_ms" \
      -v em="$(peak_mb "$tmp/emem")" -v pm="$(peak_mb "$tmp/pmem")" \
      'BEGIN {printf "%-26s %8.4f %8.4f %8s %8s %6.2f %6.2f\n", c, e / 1000, p / 1000, em, pm,
              (p > 0 ? e / p : 0), (pm > 0 ? em / pm : 0)}'
  done
done
