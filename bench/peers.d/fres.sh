#!/bin/bash
# Frame resolutions (examples/res --algorithm 4) beside Singular's fres.
#
#   bench/peers.d/fres.sh [BUILD_DIR]        (default build)
#
# Cases over ZZ/32003 in grevlex: the rational normal curve of degree 11
# and the 2x2 minors of generic 4x4 and 4x5 matrices, written in the text
# of examples/res and translated line by line into Singular's language.
# The engine computes the basis, the frame, its fills and the minimal Betti
# numbers on 1, 2, 4, 8 and 15 threads (t1 ... t15) and on all cores (t0,
# the schedule by degree); FRES_THREADS overrides the list.  Singular runs
# fres and betti on the ideal, once before the engine's runs and once
# between them (the machine may be shared: the ratios use the mean of the
# two).  Both report the time of the computation itself (measured inside
# the program); the peak resident sizes are of the whole processes
# (/usr/bin/time).  The totals of the Betti tables must agree.
#
# Output: one line per comparison in the columns of common.inc, named
# fres-INPUT-tTHREADS/fres.  PEERS_ONLY=REGEX picks comparisons.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
. bench/peers.d/common.inc
build=${1:-build}
res="$build/examples/res"
[ -x "$res" ] || { echo "fres.sh: $res not built" >&2; exit 1; }
command -v Singular >/dev/null || { echo "fres.sh: Singular not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/minors.inc"

normal_curve 11
generic 4 4
generic 4 5

# The Singular script of an input file and a resolution command.
singular_script() {
  local input=$1 command=$2
  local ch vars
  ch=$(sed -n 1p "$input")
  vars=$(sed -n 2p "$input")
  echo "system(\"--ticks-per-sec\", 1000000);"
  echo "ring r = $ch, ($vars), dp;"
  echo "ideal I ="
  tail -n +4 "$input" | sed '$!s/$/,/'
  echo ";"
  echo "int t0 = rtimer;"
  echo "resolution F = $command(I, 0);"
  echo "intmat B = betti(F);"
  echo "int t1 = rtimer;"
  echo "int s = 0; int i; int j;"
  echo "for (i = 1; i <= nrows(B); i++) { for (j = 1; j <= ncols(B); j++) { s = s + B[i, j]; } }"
  echo "print(\"# total: \" + string(s));"
  echo "print(\"# time: \" + string(t1 - t0));"
  echo "quit;"
}

peak_mb() { awk '/^peak_kb/ {printf "%.1f", $2 / 1024}' "$1"; }

threads=${FRES_THREADS:-1 2 4 8 15 0}

# run_peer INPUT: sets ptime (seconds), ptotal and pmem.
run_peer() {
  singular_script "$1" fres > "$work/s.sing"
  /usr/bin/time -f "peak_kb %M" -o "$work/time" Singular -q --no-warn "$work/s.sing" > "$work/sout"
  ptime=$(awk '/^# time:/ {printf "%.4f", $3 / 1000000}' "$work/sout")
  ptotal=$(awk '/^# total:/ {print $3}' "$work/sout")
  pmem=$(peak_mb "$work/time")
}

peers_header
for input in "$work"/*.txt; do
  name=$(basename "$input" .txt)
  wanted=""
  for a in $threads; do peers_selected "fres-$name-t$a/fres" && wanted="$wanted $a"; done
  [ -n "$wanted" ] || continue
  declare -A etime emem etotal
  run_peer "$input"
  ptime1=$ptime
  n=0
  for a in $wanted; do
    /usr/bin/time -f "peak_kb %M" -o "$work/time" "$res" --algorithm 4 --threads "$a" --stats "$input" > "$work/out"
    etime[$a]=$(awk '/^# time:/ {print $3}' "$work/out")
    emem[$a]=$(peak_mb "$work/time")
    etotal[$a]=$(awk '/^total/ {gsub(/[\[\]]/, "", $NF); print $NF}' "$work/out")
    n=$((n + 1))
    # The second peer run, halfway through the engine's.
    if [ "$n" -eq 3 ]; then run_peer "$input"; fi
  done
  [ "$n" -ge 3 ] || run_peer "$input"
  ptime=$(awk -v a="$ptime1" -v b="$ptime" 'BEGIN { printf "%.4f", (a + b) / 2 }')
  for a in $wanted; do
    if [ "${etotal[$a]}" != "$ptotal" ]; then
      echo "fres.sh: $name: Betti totals differ (engine $a: ${etotal[$a]}, fres: $ptotal)" >&2
    fi
    peers_row "fres-$name-t$a/fres" "${etime[$a]}" "$ptime" "${emem[$a]}" "$pmem"
  done
  unset etime emem etotal
done
