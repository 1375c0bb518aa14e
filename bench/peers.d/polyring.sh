#!/bin/bash
# Peer cases of polynomial products and exact quotients: PolyRing::mult and
# PolyRing::divide (bench_polyring's BM_Engine) against Singular's f*g and
# (f*g)/f, and against FLINT's nmod_mpoly/fmpq_mpoly (BM_Flint), on
#   dense:  f = (1+x+y+z+t)^20, g = f+1;
#   sparse: f = (1+x+y+2z^2+3t^3+5u^5)^12, g = (1+u+t+2z^2+3y^3+5x^5)^12;
# over ZZ/32003 and QQ in grevlex (Singular's dp).
#
#   bench/peers.d/polyring.sh [BUILD_DIR]      (default build)
#
# POLYRING_CASES=dense (or sparse) runs only those cases; POLYRING_ROUNDS
# sets the number of alternate rounds (default 3; the median is printed).
#
# Times are of the operation alone (the inputs are made first): the
# benchmark's mean over its iterations (at least 0.3 s of them) and the best
# of three in Singular, each the median of the alternate rounds; peak
# resident sizes are of the whole process (inputs included).  Two rows of
# the peers' table per case: polyring-KIND-FIELD-OP/Singular (times and peak
# memories) and polyring-KIND-FIELD-OP/FLINT (times; FLINT runs inside the
# same benchmark program, so no memory of its own).
# Singular checks its own quotient against g; the term counts of the
# product must agree.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
build=${1:-build}
bench="$build/bench/bench_polyring"
[ -x "$bench" ] || { echo "polyring.sh: $bench not built" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "polyring.sh: /usr/bin/time not installed" >&2; exit 0; }
command -v Singular >/dev/null || { echo "polyring.sh: Singular not installed" >&2; exit 0; }

. "$root/bench/peers.d/common.inc"
peers_header

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# case kind (0 dense, 1 sparse), qq (0 ZZ/32003, 1 QQ)
singular_input() {
  local kind=$1 qq=$2 char=32003
  [ "$qq" = 1 ] && char=0
  {
    echo 'system("--ticks-per-sec",1000);'
    if [ "$kind" = 0 ]; then
      echo "ring r = $char,(x,y,z,t),dp;"
      echo 'poly f = (1+x+y+z+t)^20; poly g = f+1;'
    else
      echo "ring r = $char,(x,y,z,t,u),dp;"
      echo 'poly f = (1+x+y+2z^2+3t^3+5u^5)^12; poly g = (1+u+t+2z^2+3y^3+5x^5)^12;'
    fi
    # The best of three, as the engine's benchmark repeats warm runs.
    echo 'int tm = -1; int td = -1; int t0; int t1; int t2; poly h; poly q; int k;'
    echo 'for (k = 1; k <= 3; k++) { t0 = rtimer; h = f*g; t1 = rtimer; q = h/f; t2 = rtimer;'
    echo '  if (tm < 0 || t1 - t0 < tm) { tm = t1 - t0; } if (td < 0 || t2 - t1 < td) { td = t2 - t1; } }'
    echo 'if (q != g) { "quotient differs"; }'
    echo 'print(string(tm) + " " + string(td) + " " + string(size(h)));'
    echo 'quit;'
  } >"$work/case.sing"
}

# Runs "$@"; stdout into $work/out, peak KB into $work/peak.
run() {
  /usr/bin/time -f "%M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || {
    echo "polyring.sh: failed: $*" >&2
    cat "$work/err" >&2
    return 1
  }
  tail -1 "$work/time" >"$work/peak"
}

# bench_polyring case: prints "ms terms".
bench_case() {
  local which=$1 kind=$2 qq=$3 div=$4
  run "$bench" --benchmark_filter="^BM_${which}/kind:${kind}/qq:${qq}/div:${div}\$" \
    --benchmark_min_time=0.3 --benchmark_format=csv
  awk -F, '/^"BM_/ { t = $3; u = $5; gsub(/"/, "", u); if (u == "ns") t /= 1e6; if (u == "us") t /= 1e3; if (u == "s") t *= 1e3; print t, $11 }' "$work/out"
}

rounds=${POLYRING_ROUNDS:-3}

case "${POLYRING_CASES:-all}" in
  dense) kind_list="0" ;;
  sparse) kind_list="1" ;;
  *) kind_list="0 1" ;;
esac

kinds=(dense sparse)
fields=(zp qq)
for kind in $kind_list; do
  for qq in 0 1; do
    name="polyring-${kinds[$kind]}-${fields[$qq]}"
    picked=0
    for op in mul div; do
      for peer in Singular FLINT; do peers_selected "$name-$op/$peer" && picked=1; done
    done
    [ "$picked" = 1 ] || continue
    singular_input "$kind" "$qq"
    : >"$work/s_mul"; : >"$work/s_div"; : >"$work/s_mem"
    for div in 0 1; do : >"$work/e_$div"; : >"$work/f_$div"; : >"$work/m_$div"; done
    for ((r = 1; r <= rounds; r++)); do
      for div in 0 1; do
        read -r t terms < <(bench_case Engine "$kind" "$qq" "$div")
        echo "$t" >>"$work/e_$div"; cat "$work/peak" >>"$work/m_$div"
        [ "$div" = 0 ] && echo "$terms" >"$work/e_terms"
        read -r t _ < <(bench_case Flint "$kind" "$qq" "$div")
        echo "$t" >>"$work/f_$div"
      done
      (cd "$work" && run Singular -q case.sing)
      if grep -q "quotient differs" "$work/out"; then
        echo "polyring.sh: Singular's quotient differs" >&2
        exit 1
      fi
      read -r smul sdiv sterms <"$work/out"
      echo "$smul" >>"$work/s_mul"; echo "$sdiv" >>"$work/s_div"; cat "$work/peak" >>"$work/s_mem"
    done
    # The benchmark writes its counter with five digits.
    awk -v e="$(cat "$work/e_terms")" -v s="$sterms" 'BEGIN { exit !(e - s < 1e-4 * s && s - e < 1e-4 * s) }' ||
      echo "polyring.sh: term counts differ ($(cat "$work/e_terms"), $sterms)" >&2
    for div in 0 1; do
      op=mul; [ "$div" = 1 ] && op=div
      et=$(peers_median <"$work/e_$div"); ft=$(peers_median <"$work/f_$div")
      st=$(peers_median <"$work/s_$op"); em=$(peers_median <"$work/m_$div"); sm=$(peers_median <"$work/s_mem")
      ms() { awk -v x="$1" 'BEGIN { printf "%.6f", x / 1000 }'; }
      mb() { awk -v x="$1" 'BEGIN { printf "%.1f", x / 1024 }'; }
      if peers_selected "$name-$op/Singular"; then
        peers_row "$name-$op/Singular" "$(ms "$et")" "$(ms "$st")" "$(mb "$em")" "$(mb "$sm")"
      fi
      if peers_selected "$name-$op/FLINT"; then
        peers_row "$name-$op/FLINT" "$(ms "$et")" "$(ms "$ft")" - -
      fi
    done
  done
done
