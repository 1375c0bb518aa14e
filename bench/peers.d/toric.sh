#!/bin/bash
# Peer cases of the toric Groebner bases: examples/toric (algorithm 3,
# strategy 3) on the Markov bases of tests/data/toric against 4ti2-groebner
# (input PROJECT.mar, the same binomials, and PROJECT.mat, the model's
# matrix, which 4ti2 requires) and against Singular's std (dp) on the same
# generators.  4ti2 breaks degree ties with the first variable smallest, the
# engine with the last: 4ti2 gets the columns in reverse order, so that both
# compute the same basis.  Singular's toric_std needs an external program
# that is not installed, so it is not run.
#
#   bench/peers.d/toric.sh [BUILD_DIR]      (default build)
#
# Output: one line per case and peer in the columns of common.inc, named
# toric-CASE/4ti2 and toric-CASE/Singular: engine and peer wall time of the
# whole process and both peak resident sizes (medians of three alternate
# runs).  Basis sizes must agree.  A peer that is not installed is left
# out.  PEERS_ONLY=REGEX picks comparisons.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
. bench/peers.d/common.inc
build=${1:-build}
host="$build/examples/toric"
data="$root/tests/data/toric"
[ -x "$host" ] || { echo "toric.sh: $host not built" >&2; exit 1; }
host=$(cd "$(dirname "$host")" && pwd)/toric  # the runs are made in $work
[ -x /usr/bin/time ] || { echo "toric.sh: /usr/bin/time not installed" >&2; exit 0; }
have_4ti2=1; command -v 4ti2-groebner >/dev/null || have_4ti2=0
have_singular=1; command -v Singular >/dev/null || have_singular=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs "$@" once in $work; prints "seconds peak_KB", stdout left in $work/out.
measure() { (cd "$work" && PEERS_OUT="$work/out" PEERS_ERR="$work/err" peers_measure "$@"); }

# The model matrices 4ti2 wants beside the Markov basis: the three two-way
# margins of an r x c x k table, or the row and column sums of n x n.
write_mat() {
  local name=$1
  case $name in
    n3w-*)
      local dims=${name#n3w-}
      python3 - "$dims" >"$work/p.mat" <<'PY'
import sys
r, c, k = map(int, sys.argv[1].split("x"))
idx = [(i, j, l) for i in range(r) for j in range(c) for l in range(k)]
rows = []
rows += [[int((a, b) == (i, j)) for a, b, _ in idx] for i in range(r) for j in range(c)]
rows += [[int((a, d) == (i, l)) for a, _, d in idx] for i in range(r) for l in range(k)]
rows += [[int((b, d) == (j, l)) for _, b, d in idx] for j in range(c) for l in range(k)]
print(len(rows), len(idx))
for row in rows: print(" ".join(map(str, row)))
PY
      ;;
    rand-*)
      cp "$data/$name.mat" "$work/p.mat"
      ;;
    birkhoff*)
      local n=${name#birkhoff}
      python3 - "$n" >"$work/p.mat" <<'PY'
import sys
n = int(sys.argv[1])
rows = [[int(a == i) for a in range(n) for b in range(n)] for i in range(n)]
rows += [[int(b == j) for a in range(n) for b in range(n)] for j in range(n)]
print(len(rows), n * n)
for row in rows: print(" ".join(map(str, row)))
PY
      ;;
  esac
}

# Singular: std of the same binomials in dp (x(1) > ... > x(n)).
write_singular() {
  awk 'NR == 1 { n = $2; printf "ring r = 32003, (x(1..%d)), dp;\nideal i =\n", n; next }
       { p = ""; m = "";
         for (k = 1; k <= NF; k++) {
           if ($k > 0) p = p (p == "" ? "" : "*") "x(" k ")^" $k;
           if ($k < 0) m = m (m == "" ? "" : "*") "x(" k ")^" (-$k);
         }
         printf "%s%s-%s\n", (NR > 2 ? "," : ""), (p == "" ? "1" : p), (m == "" ? "1" : m) }
       END { print ";\noption(redSB);\nideal j = std(i);\nprint(\"# basis size: \" + string(size(j)));\nquit;" }' \
    "$1" >"$work/in.sing"
}

# A 4ti2 matrix file with its columns in reverse order.
reverse_columns() {
  awk 'NR == 1 { print; next } { s = ""; for (i = NF; i >= 1; i--) s = s " " $i; print s }' "$1"
}

# The median of column $1 of the runs $2 ("seconds peak_KB", one a line).
median_of() { awk -v c="$1" 'NF { print $c }' <<<"$2" | peers_median; }

# The line of a comparison: name, engine runs, peer runs.
report() {
  peers_row "$1" "$(median_of 1 "$2")" "$(median_of 1 "$3")" \
    "$(median_of 2 "$2" | awk '{ print $1 / 1024 }')" "$(median_of 2 "$3" | awk '{ print $1 / 1024 }')"
}

run_case() {
  local name=$1 with_4ti2=0 with_singular=0
  [ $have_4ti2 = 0 ] || ! peers_selected "toric-$name/4ti2" || with_4ti2=1
  [ $have_singular = 0 ] || ! peers_selected "toric-$name/Singular" || with_singular=1
  [ $with_4ti2 = 1 ] || [ $with_singular = 1 ] || return 0
  local mar="$data/$name.mar"
  write_mat "$name"
  reverse_columns "$mar" >"$work/p.mar"
  reverse_columns "$work/p.mat" >"$work/p.mat.r" && mv "$work/p.mat.r" "$work/p.mat"
  write_singular "$mar"
  local e="" f="" s="" eres fres sres
  for run in 1 2 3; do
    e+="$(measure "$host" --stats --strategy 3 "$mar")"$'\n'
    eres=$(grep -E '^# basis size:' "$work/out" | awk '{print $4}')
    if [ $with_4ti2 = 1 ]; then
      rm -f "$work/p.gro"
      f+="$(measure 4ti2-groebner -q p)"$'\n'
      fres=$(head -1 "$work/p.gro" | awk '{print $1}')
    fi
    if [ $with_singular = 1 ]; then
      s+="$(measure Singular -q --no-rc "$work/in.sing")"$'\n'
      sres=$(grep -E '^# basis size:' "$work/out" | awk '{print $4}')
    fi
  done
  if [ $with_4ti2 = 1 ]; then
    if [ "$eres" != "$fres" ]; then
      echo "toric.sh: $name: sizes differ (engine: $eres; 4ti2: $fres)" >&2
      return 1
    fi
    report "toric-$name/4ti2" "$e" "$f"
  fi
  if [ $with_singular = 1 ]; then
    if [ "$eres" != "$sres" ]; then
      echo "toric.sh: $name: sizes differ (engine: $eres; Singular: $sres)" >&2
      return 1
    fi
    report "toric-$name/Singular" "$e" "$s"
  fi
}

peers_header
run_case birkhoff6
run_case n3w-3x3x4
run_case n3w-3x3x5
run_case rand-4x20
