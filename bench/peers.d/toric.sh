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
# One line per case and peer: case, engine and peer wall time of the whole
# process, both peak resident sizes, time and memory ratio engine/peer
# (median of three alternate runs).  Basis sizes must agree.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
build=${1:-build}
host="$build/examples/toric"
data="$root/tests/data/toric"
[ -x "$host" ] || { echo "toric.sh: $host not built" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "toric.sh: /usr/bin/time not installed" >&2; exit 0; }
have_4ti2=1; command -v 4ti2-groebner >/dev/null || have_4ti2=0
have_singular=1; command -v Singular >/dev/null || have_singular=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs "$@" once in $work; prints "seconds peak_KB", stdout left in $work/out.
measure() {
  local t0 t1
  t0=$(date +%s%N)
  (cd "$work" && /usr/bin/time -f "%M" -o "$work/time" "$@" >"$work/out" 2>"$work/err") || {
    echo "toric.sh: failed: $*" >&2
    cat "$work/err" >&2
    return 1
  }
  t1=$(date +%s%N)
  echo "$(( (t1 - t0) / 1000 ))e-6 $(tail -1 "$work/time")"
}

median() { sort -g | sed -n 2p; }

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

report() {
  awk -v n="$1" -v peer="$2" -v et="$3" -v pt="$4" -v em="$5" -v pm="$6" 'BEGIN {
    printf "%-22s engine %7.3f s  %-9s %7.3f s  engine %7.1f MB  peer %7.1f MB  time %6.2fx  memory %5.2fx\n",
      n, et, peer, pt, em / 1024, pm / 1024, (pt > 0 ? et / pt : 0), (pm > 0 ? em / pm : 0) }'
}

run_case() {
  local name=$1
  if [ -n "${PEERS_ONLY:-}" ] && ! [[ $name =~ $PEERS_ONLY ]]; then return 0; fi
  local mar="$data/$name.mar"
  write_mat "$name"
  reverse_columns "$mar" >"$work/p.mar"
  reverse_columns "$work/p.mat" >"$work/p.mat.r" && mv "$work/p.mat.r" "$work/p.mat"
  write_singular "$mar"
  local et=() em=() ft=() fm=() st=() sm=() eres fres sres r
  for run in 1 2 3; do
    r=$(measure "$root/$host" --stats --strategy 3 "$mar")
    et+=("${r% *}"); em+=("${r#* }")
    eres=$(grep -E '^# basis size:' "$work/out" | awk '{print $4}')
    if [ $have_4ti2 = 1 ]; then
      rm -f "$work/p.gro"
      r=$(measure 4ti2-groebner -q p)
      ft+=("${r% *}"); fm+=("${r#* }")
      fres=$(head -1 "$work/p.gro" | awk '{print $1}')
    fi
    if [ $have_singular = 1 ]; then
      r=$(measure Singular -q --no-rc "$work/in.sing")
      st+=("${r% *}"); sm+=("${r#* }")
      sres=$(grep -E '^# basis size:' "$work/out" | awk '{print $4}')
    fi
  done
  local e_t e_m
  e_t=$(printf '%s\n' "${et[@]}" | median)
  e_m=$(printf '%s\n' "${em[@]}" | median)
  if [ $have_4ti2 = 1 ]; then
    if [ "$eres" != "$fres" ]; then
      echo "toric.sh: $name: sizes differ (engine: $eres; 4ti2: $fres)" >&2
      return 1
    fi
    report "$name" 4ti2 "$e_t" "$(printf '%s\n' "${ft[@]}" | median)" "$e_m" \
      "$(printf '%s\n' "${fm[@]}" | median)"
  fi
  if [ $have_singular = 1 ]; then
    if [ "$eres" != "$sres" ]; then
      echo "toric.sh: $name: sizes differ (engine: $eres; Singular: $sres)" >&2
      return 1
    fi
    report "$name" Singular "$e_t" "$(printf '%s\n' "${st[@]}" | median)" "$e_m" \
      "$(printf '%s\n' "${sm[@]}" | median)"
  fi
}

run_case birkhoff6
run_case n3w-3x3x4
run_case n3w-3x3x5
run_case rand-4x20
