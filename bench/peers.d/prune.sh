#!/bin/bash
# Pruning non-minimal resolutions beside Singular's minres of the same
# complexes.
#
#   bench/peers.d/prune.sh [BUILD_DIR]        (default build)
#
# Cases (bench/prune.cpp): the rational normal curves of degree 6 and 8 and
# the 2x2 minors of a generic 3x5 matrix over ZZ/32003, resolved by
# algorithm 4 (the non-minimal frame).  bench_prune --singular writes the
# frame's maps as a Singular script and prints the engine's time of
# pruning them (median of three); Singular reads the maps, makes them a
# resolution and minimizes it with minres (the time of minres and of
# reading its result, measured inside Singular).  Both totals of the
# minimal Betti numbers must agree.  Memory is not compared (the engine's
# process also builds the frame, Singular's also reads it).
#
# Output: one line per case in the columns of common.inc, named
# prune-CASE/minres.  PEERS_ONLY=REGEX picks cases.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
. bench/peers.d/common.inc
build=${1:-build}
bench="$build/bench/bench_prune"
[ -x "$bench" ] || { echo "prune.sh: $bench not built" >&2; exit 1; }
command -v Singular >/dev/null || { echo "prune.sh: Singular not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

peers_header
for name in rnc6 rnc8 generic3x5; do
  peers_selected "prune-$name/minres" || continue
  "$bench" --singular "$name" "$work/$name.sing" > "$work/out"
  etime=$(awk '/^# time:/ {print $3}' "$work/out")
  etotal=$(awk '/^# total:/ {print $3}' "$work/out")
  Singular -q --no-warn "$work/$name.sing" > "$work/sout"
  ptime=$(awk '/^# time:/ {printf "%.6f", $3 / 1000000}' "$work/sout")
  ptotal=$(awk '/^# total:/ {print $3}' "$work/sout")
  if [ "$etotal" != "$ptotal" ]; then
    echo "prune.sh: $name: Betti totals differ (engine: $etotal, minres: $ptotal)" >&2
  fi
  peers_row "prune-$name/minres" "$etime" "$ptime" - -
done
