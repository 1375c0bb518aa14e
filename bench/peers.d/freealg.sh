#!/bin/bash
# Free-algebra products beside Singular's letterplace (freeAlgebra, degree
# bound 20): f^10 and f^5*g^5 for f = x+2y+3z+1, g = x-y+z-1, over
# ZZ/32003 and QQ.  The engine side is bench_freealg (Google Benchmark,
# median of 5 repetitions, wall time); Singular times each product with its
# own rtimer (milliseconds), median of 5 runs.  Peak memories are those of
# the whole processes (/usr/bin/time).
#
#   bench/peers.d/freealg.sh [BUILD_DIR]     (default build)
#
# Output: one line per case in the columns of common.inc.  PEERS_ONLY=REGEX
# picks cases.
set -euo pipefail

build=${1:-build}
. "$(dirname "$0")/common.inc"
bench="$build/bench/bench_freealg"
[ -x "$bench" ] || { echo "freealg.sh: $bench not built" >&2; exit 1; }
command -v Singular >/dev/null || { echo "freealg.sh: Singular not found" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export GC_LARGE_ALLOC_WARN_INTERVAL=1000000

peak_mb() { awk '{printf "%.1f", $1 / 1024}' "$1"; }

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# The same polynomials as the benchmark (bench/freealg.cpp).
singular_input() {  # characteristic, case
  local product
  case "$2" in
    f10) product="f^10" ;;
    f5g5) product="f^5*g^5" ;;
  esac
  cat <<SING
LIB "freegb.lib";
system("--ticks-per-sec", 1000);
ring r = $1,(x,y,z),dp;
def R = freeAlgebra(r, 20);
setring R;
poly f = x+2*y+3*z+1;
poly g = x-y+z-1;
int t = rtimer;
poly h = $product;
int e = rtimer - t;
print(string(e) + " " + string(size(h)));
quit;
SING
}

peers_header
for coeffs in "32003:0" "QQ:1"; do
  char=${coeffs%%:*}
  arg=${coeffs##*:}
  [ "$char" = QQ ] && schar=0 || schar=$char
  for case in f10 f5g5; do
    peers_selected "freealg-$case-$char" || continue
    [ "$case" = f10 ] && filter="BM_FreePower10/$arg\$" || filter="BM_FreePower5TimesPower5/$arg\$"
    /usr/bin/time -f %M -o "$tmp/emem" "$bench" --benchmark_filter="$filter" \
      --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
      --benchmark_format=csv >"$tmp/eout" 2>/dev/null
    # name,iterations,real_time,cpu_time,time_unit,...; times in ms
    engine_ms=$(grep '_median"' "$tmp/eout" | cut -d, -f3)
    singular_input "$schar" "$case" >"$tmp/in.sing"
    : >"$tmp/ptimes"
    for run in 1 2 3 4 5; do
      /usr/bin/time -f %M -o "$tmp/pmem" Singular -q "$tmp/in.sing" >"$tmp/pout"
      cut -d' ' -f1 "$tmp/pout" >>"$tmp/ptimes"
    done
    peer_ms=$(median <"$tmp/ptimes")
    peers_row "freealg-$case-$char" "$(echo "$engine_ms / 1000" | bc -l)" \
      "$(echo "$peer_ms / 1000" | bc -l)" "$(peak_mb "$tmp/emem")" "$(peak_mb "$tmp/pmem")"
  done
done
