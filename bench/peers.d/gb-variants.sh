#!/bin/bash
# Peer cases of the Groebner-basis variants: examples/gb_variants (algorithm
# 1 on homogenized systems, algorithm 2 on inhomogeneous ones, algorithm 0
# for local orders) against Singular's std (dp; ds for local orders, where
# vdim must agree too).  The Singular input is written by gb_variants itself
# (--singular) from the same system it computes.
#
#   bench/peers.d/gb-variants.sh [BUILD_DIR]      (default build)
#
# One line per case in the columns of common.inc: engine and Singular wall
# time of the whole process, both peak resident sizes, the ratios
# engine/Singular (median of three alternate runs).  Basis sizes (and vdim)
# must agree.  PEERS_ONLY=REGEX picks cases.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
. bench/peers.d/common.inc
build=${1:-build}
host="$build/examples/gb_variants"
[ -x "$host" ] || { echo "gb-variants.sh: $host not built" >&2; exit 1; }
command -v Singular >/dev/null || { echo "gb-variants.sh: Singular not installed" >&2; exit 0; }
[ -x /usr/bin/time ] || { echo "gb-variants.sh: /usr/bin/time not installed" >&2; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs "$@" once; prints "seconds peak_KB", stdout left in $work/out.
measure() {
  local t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || {
    echo "gb-variants.sh: failed: $*" >&2
    cat "$work/err" >&2
    return 1
  }
  t1=$(date +%s%N)
  echo "$(( (t1 - t0) / 1000 ))e-6 $(tail -1 "$work/time")"
}

median() { sort -g | sed -n 2p; }

# Case name, algorithm, system.
run_case() {
  local name=$1 algorithm=$2 system=$3
  peers_selected "$name" || return 0
  "$host" --singular "$system" >"$work/in.sing"
  local et=() em=() pt=() pm=() eres pres r
  for run in 1 2 3; do
    r=$(measure "$host" --algorithm "$algorithm" "$system")
    et+=("${r% *}"); em+=("${r#* }")
    eres=$(grep -E '^# (basis size|vdim):' "$work/out" | tr '\n' ' ')
    r=$(measure Singular -q --no-rc "$work/in.sing")
    pt+=("${r% *}"); pm+=("${r#* }")
    pres=$(grep -E '^# (basis size|vdim):' "$work/out" | tr '\n' ' ')
  done
  if [ "$eres" != "$pres" ]; then
    echo "gb-variants.sh: $name: results differ (engine: $eres; Singular: $pres)" >&2
    return 1
  fi
  local e_t p_t e_m p_m
  e_t=$(printf '%s\n' "${et[@]}" | median)
  p_t=$(printf '%s\n' "${pt[@]}" | median)
  e_m=$(printf '%s\n' "${em[@]}" | median)
  p_m=$(printf '%s\n' "${pm[@]}" | median)
  peers_row "$name" "$e_t" "$p_t" "$(echo "$e_m / 1024" | bc -l)" "$(echo "$p_m / 1024" | bc -l)"
}

peers_header

run_case "cyclic-6-h alg1" 1 cyclic-6-h
run_case "katsura-7-h alg1" 1 katsura-7-h
run_case "cyclic-6 alg2" 2 cyclic-6
run_case "katsura-7 alg2" 2 katsura-7
run_case "cyclic-5/QQ alg2" 2 cyclic-5:qq
run_case "milnor-5-6-7 ds" 0 milnor-5-6-7
run_case "milnor-40-50-60 ds" 0 milnor-40-50-60
run_case "milnor-200-300-400 ds" 0 milnor-200-300-400
run_case "mixed-6-6-6 ds" 0 mixed-6-6-6
