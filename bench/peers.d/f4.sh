#!/bin/bash
# F4 beside mathicgb's F4 (mgb gb -reducer 26) and Singular's slimgb.
#
#   bench/peers.d/f4.sh [BUILD_DIR]     (default build)
#
# Inputs: bench/data/f4-*.txt, homogeneous systems in the input format of
# examples/gb (grevlex over ZZ/p).  Each is written in mathicgb's and in
# Singular's format (option(redSB), dp); examples/gb --algorithm 6 runs at
# 1 and 8 threads, mgb at the same thread counts, slimgb at one thread.
# Engine and peer runs alternate (3 of each); the medians of the whole-
# process wall times are compared (with the peak resident sizes of those
# runs); the basis sizes must agree.
#
# Output: one line per comparison in the columns of common.inc, named
# f4-INPUT-tTHREADS/PEER (PEER mgb or slimgb); before an input's lines a
# comment line with the load average (the machine may be shared), after
# each line a comment line with the engine's CPU/wall.  PEERS_ONLY=REGEX
# picks comparisons; F4_ONLY=REGEX limits the inputs (INPUT without the
# f4- of the file name); F4_SINGULAR=0 leaves slimgb out.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
. bench/peers.d/common.inc
build=${1:-build}
gb="$build/examples/gb"
[ -x "$gb" ] || { echo "f4.sh: $gb not built" >&2; exit 1; }
command -v mgb >/dev/null || { echo "f4.sh: mgb not installed" >&2; exit 1; }
[ "${F4_SINGULAR:-1}" = 0 ] || command -v Singular >/dev/null || { echo "f4.sh: Singular not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The input without comments and blank lines.
clean() { grep -v '^[[:space:]]*#' "$1" | grep -v '^[[:space:]]*$'; }

# mathicgb's format: variables renamed a, b, c, ... (at most 26), no '*'
# or '^'; one grading row of ones.
to_mgb() {
  clean "$1" | awk '
    NR == 1 { ch = $0; next }
    NR == 2 {
      n = split($0, v, /[ ,\t]+/)
      for (i = 1; i <= n; i++) idx[v[i]] = i
      next
    }
    NR == 3 { next }
    { polys[np++] = $0 }
    END {
      printf "%s %d 1", ch, n
      for (i = 1; i <= n; i++) printf " 1"
      printf "\n%d\n", np
      for (k = 0; k < np; k++) {
        p = polys[k]; gsub(/[ \t]/, "", p); gsub(/-/, "+-", p)
        nt = split(p, terms, "+"); nm = 0
        delete coef; delete order
        for (t = 1; t <= nt; t++) {
          if (terms[t] == "") continue
          c = 1; delete e
          nf = split(terms[t], f, "*")
          for (j = 1; j <= nf; j++) {
            x = f[j]; sign = 1
            if (substr(x, 1, 1) == "-") { sign = -1; x = substr(x, 2) }
            c *= sign
            if (x == "") continue
            if (x ~ /^[0-9]+$/) { c *= x; continue }
            pw = 1
            if (x ~ /\^/) { split(x, q, "^"); x = q[1]; pw = q[2] }
            e[idx[x]] += pw
          }
          mon = ""
          for (i = 1; i <= n; i++)
            if (e[i] > 0) mon = mon sprintf("%c", 96 + i) (e[i] > 1 ? e[i] : "")
          if (!(mon in coef)) order[nm++] = mon
          coef[mon] += c
        }
        out = ""
        for (m = 0; m < nm; m++) {
          mon = order[m]; c = coef[mon] % ch
          if (c == 0) continue
          if (c < 0) c += ch
          out = out (out == "" ? "" : "+") ((c == 1 && mon != "") ? "" : c) mon
        }
        print out
      }
    }'
}

to_singular() {
  clean "$1" | awk '
    NR == 1 { ch = $0; next }
    NR == 2 { vars = $0; gsub(/[ \t]+/, ",", vars); gsub(/,+/, ",", vars); next }
    NR == 3 { next }
    { polys[np++] = $0 }
    END {
      print "option(redSB);"
      print "ring r = " ch ",(" vars "),dp;"
      printf "ideal i = "
      for (k = 0; k < np; k++) printf "%s%s", (k ? ",\n  " : ""), polys[k]
      print ";"
      print "ideal g = slimgb(i);"
      print "print(\"# basis size: \" + string(size(g)));"
      print "quit;"
    }'
}

# Runs "$@"; prints "seconds peak_KB cpu_seconds"; stdout in $work/out.
measure() {
  local t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -f "%M %U %S" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || {
    echo "f4.sh: failed: $*" >&2
    cat "$work/err" >&2
    return 1
  }
  t1=$(date +%s%N)
  read -r kb us ss < <(tail -1 "$work/time")
  echo "$(( (t1 - t0) / 1000 ))e-6 $kb $(awk -v u="$us" -v s="$ss" 'BEGIN { print u + s }')"
}

# The median (by time) of three measure lines.
median() { printf '%s\n' "$@" | sort -g -k1,1 | sed -n 2p; }

# alternate ENGINE_CMD -- PEER_CMD: three runs of each, engine then peer;
# the engine's median line into $eng (its stdout kept in $work/eng.out),
# the peer's into $peer (stdout in $work/out).
alternate() {
  local e=() p=() er=() pr=() seen=0 a
  for a in "$@"; do
    if [ "$a" = "--" ]; then seen=1; continue; fi
    if [ $seen = 0 ]; then e+=("$a"); else p+=("$a"); fi
  done
  for run in 1 2 3; do
    er+=("$(measure "${e[@]}")"); cp "$work/out" "$work/eng.out"
    pr+=("$(measure "${p[@]}")")
  done
  eng=$(median "${er[@]}")
  peer=$(median "${pr[@]}")
}

# The comparison's line for the medians in $eng and $peer, then the
# engine's CPU/wall as a comment line.
report() {
  local et em ec pt pm
  read -r et em ec <<<"$eng"
  read -r pt pm _ <<<"$peer"
  peers_row "$1" "$et" "$pt" "$(echo "$em / 1024" | bc -l)" "$(echo "$pm / 1024" | bc -l)"
  awk -v n="$1" -v et="$et" -v ec="$ec" 'BEGIN {
    printf "#   %s: engine CPU/wall %.2f\n", n, (et > 0 ? ec / et : 0) }'
}

# The engine's basis size in the last alternate runs checked against the
# peer's ($2, unchecked when empty; the peer named $3).
check_size() {
  local esize
  esize=$(sed -n 's/^# basis size: //p' "$work/eng.out")
  if [ -n "$2" ] && [ "$esize" != "$2" ]; then
    echo "f4.sh: $1: basis sizes differ (engine $esize, $3 $2)" >&2
    exit 1
  fi
}

peers_header
for f in bench/data/f4-*.txt; do
  name=$(basename "$f" .txt)
  name=${name#f4-}
  if [ -n "${F4_ONLY:-}" ] && ! [[ $name =~ $F4_ONLY ]]; then continue; fi
  mgb_threads=""
  for t in 1 8; do peers_selected "f4-$name-t$t/mgb" && mgb_threads+=" $t"; done
  slimgb=0
  [ "${F4_SINGULAR:-1}" = 0 ] || ! peers_selected "f4-$name-t1/slimgb" || slimgb=1
  [ -n "$mgb_threads" ] || [ $slimgb = 1 ] || continue
  peers_warm "$gb" "$(command -v mgb)" $([ $slimgb = 0 ] || command -v Singular)
  to_mgb "$f" >"$work/in.ideal"
  to_singular "$f" >"$work/in.sing"
  echo "# f4-$name: $(uptime | sed 's/.*load/load/')"
  for t in $mgb_threads; do
    rm -f "$work/in.gb"
    alternate "$gb" --algorithm 6 --threads "$t" --stats "$f" -- \
      mgb gb "$work/in" -reducer 26 -threadCount "$t" -outputResult on
    check_size "$name" "$(head -1 "$work/in.gb" 2>/dev/null || true)" mgb
    report "f4-$name-t$t/mgb"
  done
  [ $slimgb = 1 ] || continue
  alternate "$gb" --algorithm 6 --threads 1 --stats "$f" -- Singular -q --no-rc "$work/in.sing"
  ssize=$(sed -n 's/^# basis size: //p' "$work/out")
  check_size "$name" "${ssize:-none}" Singular
  report "f4-$name-t1/slimgb"
done
