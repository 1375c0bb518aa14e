#!/bin/bash
# k-bases beside Singular's kbase: the standard monomials of (x^n, y^n, z^n)
# over ZZ/32003 (n^3 of them), n = 30 and 100.
#
#   bench/peers.d/matrix-utils.sh [BUILD_DIR]     (default build)
#
# The engine runs the k-basis case of bench_matrix_utilities once; Singular
# runs kbase(std(ideal)) on the same ideal.  Times and peak resident sizes
# are of the whole process (/usr/bin/time); the sizes of the bases are
# checked to agree.  Singular has no Pfaffians, so those cases have no peer.
#
# Output: one line per case in the columns of common.inc.  PEERS_ONLY=REGEX
# picks cases.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
. bench/peers.d/common.inc
build=${1:-build}
engine="$build/bench/bench_matrix_utilities"
[ -x "$engine" ] || { echo "matrix-utils.sh: $engine not built" >&2; exit 1; }
command -v Singular >/dev/null || { echo "matrix-utils.sh: Singular not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

peers_header
for n in 30 100; do
  peers_selected "kbasis-x^$n,y^$n,z^$n" || continue
  cat > "$work/kbase.sing" <<SING
ring r = 32003,(x,y,z),dp;
ideal i = x^$n, y^$n, z^$n;
ideal k = kbase(std(i));
print("# basis size: " + string(size(k)));
quit;
SING
  /usr/bin/time -f "%e %M" -o "$work/peer.t" Singular -q "$work/kbase.sing" > "$work/peer.out"
  size=$(sed -n 's/^# basis size: //p' "$work/peer.out")
  [ "$size" = "$((n * n * n))" ] || { echo "kbasis-$n: Singular gave $size monomials" >&2; exit 1; }
  /usr/bin/time -f "%e %M" -o "$work/engine.t" "$engine" --benchmark_filter="BM_kbasis/$n\$" \
    --benchmark_min_time=0 > "$work/engine.out" 2>&1
  grep -q "BM_kbasis/$n " "$work/engine.out" || { echo "kbasis-$n: engine run failed" >&2; exit 1; }
  read -r et em < "$work/engine.t"
  read -r pt pm < "$work/peer.t"
  peers_row "kbasis-x^$n,y^$n,z^$n" "$et" "$pt" "$(echo "$em / 1024" | bc -l)" "$(echo "$pm / 1024" | bc -l)"
done
