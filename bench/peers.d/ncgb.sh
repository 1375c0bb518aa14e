#!/bin/bash
# Two-sided Groebner bases beside Singular's letterplace (twostd): the braid
# relations xz-zx, xyx-yxy, yzy-zyz to degree 16 and 18 over ZZ/32003 and to
# 16 over QQ, and 3xx+5xy+7yz+11zx+13zz, 2xy+17yx+19yy+23xz+29zy to degree
# 10 and 11 over ZZ/32003 (degree lex, x > y > z).  The engine side is
# bench_ncgb (the overlap algorithm with the Map heap, strategy 0, and with
# the deduplicating geobucket, strategy 3; wall time of the computation);
# Singular times twostd with its own rtimer (milliseconds).  The three runs
# alternate, three rounds; the median of each is reported.  Peak memories
# are those of the whole processes (/usr/bin/time), of the last round.  The
# basis sizes must agree (a mismatch is reported on standard error).
#
#   bench/peers.d/ncgb.sh [BUILD_DIR]     (default build)
#
# Output, one line per case:
#   case  engine_s  peer_s  engine_MB  peer_MB  time_ratio  memory_ratio
set -euo pipefail

build=${1:-build}
bench="$build/bench/bench_ncgb"
[ -x "$bench" ] || { echo "ncgb.sh: $bench not built" >&2; exit 1; }
command -v Singular >/dev/null || { echo "ncgb.sh: Singular not found" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export GC_LARGE_ALLOC_WARN_INTERVAL=1000000

. "$(dirname "$0")/letterplace.inc"

median3() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

engine_run() {  # case, degree, QQ, strategy -> milliseconds; sets $tmp/emem$4, $tmp/esize
  /usr/bin/time -f %M -o "$tmp/emem$4" "$bench" \
    --benchmark_filter="BM_NCGroebnerOverlaps/$1/$2/$3/$4/" --benchmark_format=csv \
    >"$tmp/eout" 2>/dev/null
  local line
  line=$(grep 'BM_NCGroebnerOverlaps' "$tmp/eout" | head -1)
  echo "$line" | sed 's/.*,\([0-9.e+]*\)$/\1/' >"$tmp/esize"
  echo "$line" | cut -d, -f3
}

cases=("0 16 0 braid" "0 18 0 braid" "1 10 0 quadrics" "1 11 0 quadrics" "0 16 1 braid")
for case_line in "${cases[@]}"; do
  read -r which deg qq name <<<"$case_line"
  [ "$qq" = 1 ] && char=0 && label=QQ || { char=32003; label=32003; }
  singular_input "$char" "$which" "$deg" >"$tmp/in.sing"
  map=() geo=() peer=()
  for round in 1 2 3; do
    map+=("$(engine_run "$which" "$deg" "$qq" 0)")
    /usr/bin/time -f %M -o "$tmp/pmem" Singular -q "$tmp/in.sing" >"$tmp/pout"
    peer+=("$(cut -d' ' -f1 "$tmp/pout" | head -1)")
    geo+=("$(engine_run "$which" "$deg" "$qq" 3)")
  done
  esize=$(awk '{printf "%d", $1}' "$tmp/esize")
  psize=$(cut -d' ' -f2 "$tmp/pout" | head -1)
  [ "$esize" = "$psize" ] ||
    echo "ncgb.sh: $name-$deg-$label: $esize elements here, $psize in Singular" >&2
  p=$(median3 "${peer[@]}")
  for heap in map geobucket; do
    if [ $heap = map ]; then e=$(median3 "${map[@]}") s=0; else e=$(median3 "${geo[@]}") s=3; fi
    awk -v c="ncgb-$name-$deg-$label-$heap" -v e="$e" -v p="$p" \
      -v em="$(peak_mb "$tmp/emem$s")" -v pm="$(peak_mb "$tmp/pmem")" \
      'BEGIN {printf "%-34s %8.4f %8.4f %8s %8s %6.2f %6.2f\n", c, e / 1000, p / 1000, em, pm,
              (p > 0 ? e / p : 0), (pm > 0 ? em / pm : 0)}'
  done
done
