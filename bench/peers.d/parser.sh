#!/bin/bash
# Polynomial-list parser beside Singular reading the same polynomials.
#
#   bench/peers.d/parser.sh [BUILD_DIR]     (default build)
#
# Data: 200 polynomials of 1000 terms in x0..x9, coefficients below 2^31,
# seeded (about 5.8 MB).  The same polynomials are written three ways: one
# per line (examples/polylist), as msolve output (examples/polylist
# --msolve), and as a Singular script defining one ideal over QQ, which
# Singular reads with execute(read(f)).  Singular's start-up (an empty
# script) is measured too and reported as its own case.
#
# Output: one line per case in the columns of common.inc (median of three
# runs, whole processes), and the engine's in-process parse rate in MB/s on
# a comment line.  PEERS_ONLY=REGEX picks cases.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/bench/peers.d/common.inc"
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
polylist=$build/examples/polylist
if [ ! -x "$polylist" ]; then
  echo "parser.sh: $polylist not built" >&2
  exit 1
fi
command -v Singular >/dev/null || { echo "parser.sh: Singular not installed" >&2; exit 1; }

# the engine's BLAS threads have no work here; keep them from spinning
export OPENBLAS_NUM_THREADS=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
rng = random.Random(20261226)
nvars = 10
polys = []
for _ in range(200):
    terms = []
    for _ in range(1000):
        c = rng.randrange(1, 2**31)
        factors = []
        for v in sorted(rng.sample(range(nvars), rng.randrange(3, 6))):
            e = rng.randrange(1, 6)
            factors.append("x%d" % v if e == 1 else "x%d^%d" % (v, e))
        sign = "-" if rng.random() < 0.5 else "+"
        terms.append("%s%d*%s" % (sign, c, "*".join(factors)))
    text = "".join(terms)
    polys.append(text[1:] if text[0] == "+" else text)
names = ", ".join("x%d" % v for v in range(nvars))
with open(work + "/list.txt", "w") as f:
    f.write("\n".join(polys) + "\n")
with open(work + "/msolve.ms", "w") as f:
    f.write("#variable order: %s\n[" % names + ",\n".join(polys) + "]:\n")
with open(work + "/ideal.sing", "w") as f:
    f.write("ideal I = " + ",\n".join(polys) + ";\n")
with open(work + "/read.sing", "w") as f:
    f.write('ring r = 0, (%s), dp;\nexecute(read("%s/ideal.sing"));\nsize(I);\nquit;\n' % (names, work))
open(work + "/empty.txt", "w").close()
with open(work + "/empty.sing", "w") as f:
    f.write("ring r = 0, (%s), dp;\nquit;\n" % names)
PY

# run CMD...: prints "seconds megabytes" of the whole process
run() {
  local r
  r=$(PEERS_OUT="$work/out" PEERS_ERR="$work/err" peers_measure "$@") || exit 1
  echo "${r% *} $((${r#* } / 1024))"
}
median3() { peers_median; }

last_peer=0
report() {  # name engine_cmd -- peer_cmd
  local name=$1; shift
  peers_selected "$name" || { last_peer=0; return 0; }
  local engine=() peer=()
  while [ "$1" != "--" ]; do engine+=("$1"); shift; done
  shift
  peer=("$@")
  local es=() ps=() em=0 pm=0
  for _ in 1 2 3; do
    read -r s m < <(run "${engine[@]}"); es+=("$s"); em=$m
    rate=$(awk '{print $6}' "$work/out")
    read -r s m < <(run "${peer[@]}"); ps+=("$s"); pm=$m
  done
  local e p
  e=$(printf '%s\n' "${es[@]}" | median3)
  p=$(printf '%s\n' "${ps[@]}" | median3)
  last_peer=$p
  peers_row "$name" "$e" "$p" "$em" "$pm"
}

size=$(stat -c %s "$work/list.txt")
peers_header
echo "# the polynomial file: $size bytes"
report parser-list "$polylist" "$work/list.txt" -- Singular -q "$work/read.sing"
singular_read=$last_peer
report parser-msolve "$polylist" --msolve "$work/msolve.ms" -- Singular -q "$work/read.sing"
report startup "$polylist" "$work/empty.txt" -- Singular -q "$work/empty.sing"
singular_start=$last_peer
list_parse=$(for _ in 1 2 3; do "$polylist" "$work/list.txt"; done | awk '{print $6}' | median3)
msolve_parse=$(for _ in 1 2 3; do "$polylist" --msolve "$work/msolve.ms"; done | awk '{print $6}' | median3)
awk -v s="$size" -v a="$list_parse" -v b="$msolve_parse" -v r="$singular_read" -v z="$singular_start" 'BEGIN {
  net = r - z
  printf "# in-process parse: list %.1f MB/s (%.3f s), msolve %.1f MB/s (%.3f s)\n", s / a / 1e6, a, s / b / 1e6, b
  if (net > 0)
    printf "# Singular net of start-up: %.3f s, %.1f MB/s; parse ratio engine/Singular: list %.3f, msolve %.3f\n", net, s / net / 1e6, a / net, b / net }'
