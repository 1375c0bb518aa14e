#!/bin/bash
# Free resolutions beside Singular's mres and fres.
#
#   bench/peers.d/res.sh [BUILD_DIR]        (default build)
#
# Cases over ZZ/32003 in grevlex: the rational normal curves of degree 8
# and 11 and the 2x2 minors of generic 3x5 and 4x4 matrices.  Each input is
# written in the text of examples/res (the input of examples/gb) and
# translated line by line into Singular's language.  The engine runs
# examples/res with algorithms 0 and 1 (basis and resolution); Singular runs
# mres and fres on the ideal.  Both report the time of the computation
# itself (measured inside the program); the peak resident sizes are of the
# whole processes (/usr/bin/time).  The totals of the Betti tables must
# agree.
#
# RES_ALGORITHMS (default "0 1") and RES_PEERS (default "mres fres") choose
# the engine's algorithms and Singular's commands (res23.sh: "2 3", "nres
# mres"; algorithms 2 and 3 resolve the basis's minimal generators).
#
# Output: one line per comparison in the columns of common.inc, named
# res-INPUT-aALGORITHM/PEER.  PEERS_ONLY=REGEX picks comparisons.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
. bench/peers.d/common.inc
build=${1:-build}
algorithms=${RES_ALGORITHMS:-0 1}
peers=${RES_PEERS:-mres fres}
me=${RES_NAME:-res.sh}
res="$build/examples/res"
[ -x "$res" ] || { echo "$me: $res not built" >&2; exit 1; }
command -v Singular >/dev/null || { echo "$me: Singular not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/minors.inc"

normal_curve 8
normal_curve 11
generic 3 5
generic 4 4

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
  echo "int t1 = rtimer;"
  echo "intmat B = betti(F);"
  echo "int s = 0; int i; int j;"
  echo "for (i = 1; i <= nrows(B); i++) { for (j = 1; j <= ncols(B); j++) { s = s + B[i, j]; } }"
  echo "print(\"# total: \" + string(s));"
  echo "print(\"# time: \" + string(t1 - t0));"
  echo "quit;"
}

peak_mb() { awk '/^peak_kb/ {printf "%.1f", $2 / 1024}' "$1"; }

# The comparisons of an input that PEERS_ONLY selects.
selected() {
  local a peer
  for a in $algorithms; do
    for peer in $peers; do peers_selected "res-$1-a$a/$peer" && return 0; done
  done
  return 1
}

peers_header
for input in "$work"/*.txt; do
  name=$(basename "$input" .txt)
  selected "$name" || continue
  declare -A etime emem etotal
  for a in $algorithms; do
    /usr/bin/time -f "peak_kb %M" -o "$work/time" "$res" --algorithm "$a" --stats "$input" > "$work/out"
    etime[$a]=$(awk '/^# time:/ {print $3}' "$work/out")
    emem[$a]=$(peak_mb "$work/time")
    etotal[$a]=$(awk '/^total/ {gsub(/[\[\]]/, "", $NF); print $NF}' "$work/out")
  done
  for peer in $peers; do
    singular_script "$input" "$peer" > "$work/s.sing"
    /usr/bin/time -f "peak_kb %M" -o "$work/time" Singular -q --no-warn "$work/s.sing" > "$work/sout"
    ptime=$(awk '/^# time:/ {printf "%.4f", $3 / 1000000}' "$work/sout")
    ptotal=$(awk '/^# total:/ {print $3}' "$work/sout")
    pmem=$(peak_mb "$work/time")
    for a in $algorithms; do
      peers_selected "res-$name-a$a/$peer" || continue
      if [ "${etotal[$a]}" != "$ptotal" ]; then
        echo "$me: $name: Betti totals differ (engine $a: ${etotal[$a]}, $peer: $ptotal)" >&2
      fi
      peers_row "res-$name-a$a/$peer" "${etime[$a]}" "$ptime" "${emem[$a]}" "$pmem"
    done
  done
  unset etime emem etotal
done
