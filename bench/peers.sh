#!/bin/bash
# Side-by-side runs of the engine and the peer systems on the same inputs.
#
#   bench/peers.sh [BUILD_DIR]        (default build-rel, else build)
#
# Groebner bases: every bench/data/gb-*.txt (the input format of
# examples/gb) is written in Singular's language and computed by
# examples/gb and by Singular's std (option redSB, so both give the reduced
# basis), alternately, three runs each; the median of each is reported.  The
# basis sizes must agree.  Start-up is the trivial basis of one variable
# (timed by many alternating hyperfine runs when hyperfine is installed).
#
# Output: one header line, then one line per case in its columns:
#   case  engine_s  peer_s  engine_MB  peer_MB  time  memory
# (time and memory: the ratios engine/peer; "-" for a figure that is not
# measured).  Times and peak resident sizes are of the whole process
# (/usr/bin/time), with the files of both programs read back into the page
# cache (see peers_warm in peers.d/common.inc).
#
# Extensions: every executable bench/peers.d/*.sh is run after the cases
# here, as  bench/peers.d/NAME.sh BUILD_DIR  with the repository root as the
# working directory.  Each is self-contained: it writes its peer input from
# the same data the engine reads, runs engine and peer, and prints its lines
# through the helpers of bench/peers.d/common.inc (the same columns, under
# the one header).  A failing extension does not stop the others; the exit
# status is then 1.
#
# PEERS_ONLY=REGEX limits the cases, here and in every extension, to those
# whose name matches (katsura-10 alone takes minutes).
#
# Peers missing on the machine are installed from Debian packages
# (singular, mathicgb).  Not part of CI.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. bench/peers.d/common.inc
build=${1:-}
if [ -z "$build" ]; then
  if [ -x build-rel/examples/gb ]; then build=build-rel; else build=build; fi
fi
gb="$build/examples/gb"
[ -x "$gb" ] || { echo "peers.sh: $gb not built" >&2; exit 1; }

install_missing() {
  local pkgs=()
  command -v Singular >/dev/null || pkgs+=(singular)
  command -v mgb >/dev/null || pkgs+=(mathicgb)
  [ -x /usr/bin/time ] || pkgs+=(time)
  if [ ${#pkgs[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y "${pkgs[@]}" >/dev/null
  fi
}
install_missing

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Singular's text of an examples/gb input: ring, ideal, reduced std, size.
to_singular() {
  awk '
    /^[ \t]*$/ || /^[ \t]*#/ { next }
    { sub(/\r$/, "") }
    n == 0 { ch = $0; n++; next }
    n == 1 { vars = $0; gsub(/[ \t]+/, ",", vars); gsub(/,+/, ",", vars); n++; next }
    n == 2 {
      if ($1 == "grevlex") ord = "dp"
      else if ($1 == "lex") ord = "lp"
      else { w = $0; sub(/^weights[ \t]*/, "", w); gsub(/[ \t]+/, ",", w); ord = "(a(" w "),dp)" }
      n++; next
    }
    { polys[np++] = $0 }
    END {
      print "option(redSB);"
      print "ring r = " ch ",(" vars ")," ord ";"
      printf "ideal i = "
      for (k = 0; k < np; k++) printf "%s%s", (k ? ",\n  " : ""), polys[k]
      print ";"
      print "ideal g = std(i);"
      print "print(\"# basis size: \" + string(size(g)));"
      print "quit;"
    }' "$1"
}

# Start-up times of the engine on $1 and of Singular on $2 (files), as
# "engine_s peer_s": a run takes about 10 ms, so three runs timed through
# date and /usr/bin/time say little.  With hyperfine on the machine:
# STARTUP_ROUNDS (default 10) rounds of 10 runs each, engine and Singular
# alternately (round by round), the median of the rounds' medians.
# Without it, nothing (the caller keeps its three runs).
startup_times() {
  command -v hyperfine >/dev/null || return 0
  local rounds=${STARTUP_ROUNDS:-10} r
  : >"$work/startup.csv"
  for r in $(seq "$rounds"); do
    hyperfine -N -w 2 -r 10 --style none --export-csv "$work/round.csv" \
      "$gb $1" "Singular -q --no-rc $2" >/dev/null 2>&1 || return 0
    tail -n +2 "$work/round.csv" >>"$work/startup.csv"
  done
  local e p
  e=$(awk -F, 'NR % 2 == 1 { print $4 }' "$work/startup.csv" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  p=$(awk -F, 'NR % 2 == 0 { print $4 }' "$work/startup.csv" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  echo "$e $p"
}

# Runs "$@" once; prints "seconds peak_KB" and leaves stdout in $work/out.
# (Wall time from the clock in nanoseconds: /usr/bin/time counts 10 ms.)
measure() {
  local t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || {
    echo "peers.sh: failed: $*" >&2
    cat "$work/err" >&2
    return 1
  }
  t1=$(date +%s%N)
  echo "$(( (t1 - t0) / 1000 ))e-6 $(tail -1 "$work/time")"
}

median() { sort -g | sed -n 2p; }

# Both programs' files are read back into the page cache before a case
# (peers_warm), so that their runs map pages alike.
warm_files() { peers_warm "$gb" "$(command -v Singular)"; }

# One case: the engine on $2, Singular on its translation; three runs each,
# alternately.
run_case() {
  local name=$1 input=$2
  peers_selected "$name" || return 0
  to_singular "$input" >"$work/in.sing"
  warm_files
  local et=() em=() pt=() pm=() esize psize r
  for run in 1 2 3; do
    r=$(measure "$gb" --stats "$input")
    et+=("${r% *}"); em+=("${r#* }")
    esize=$(sed -n 's/^# basis size: //p' "$work/out")
    r=$(measure Singular -q --no-rc "$work/in.sing")
    pt+=("${r% *}"); pm+=("${r#* }")
    psize=$(sed -n 's/^# basis size: //p' "$work/out")
  done
  if [ "$esize" != "$psize" ]; then
    echo "peers.sh: $name: basis sizes differ (engine $esize, Singular $psize)" >&2
    return 1
  fi
  local e_t p_t e_m p_m
  e_t=$(printf '%s\n' "${et[@]}" | median)
  p_t=$(printf '%s\n' "${pt[@]}" | median)
  if [ "$name" = "start-up (trivial)" ]; then
    r=$(startup_times "$input" "$work/in.sing")
    if [ -n "$r" ]; then e_t=${r% *}; p_t=${r#* }; fi
  fi
  e_m=$(printf '%s\n' "${em[@]}" | median)
  p_m=$(printf '%s\n' "${pm[@]}" | median)
  peers_row "$name" "$e_t" "$p_t" "$(echo "$e_m / 1024" | bc -l)" "$(echo "$p_m / 1024" | bc -l)"
}

peers_header
printf '3\nx\ngrevlex\nx\n' >"$work/trivial.txt"
run_case "start-up (trivial)" "$work/trivial.txt"
for f in bench/data/gb-*.txt; do
  name=$(basename "$f" .txt)
  run_case "${name#gb-} std" "$f"
done

# Products and exact quotients (in-process times: bench_polyring for the
# engine, Singular's rtimer for Singular; memory is not compared).  The
# cases are named "<kind> <zp|qq> <mul|div>", all selected by "products".
bp="$build/bench/bench_polyring"
if [ -x "$bp" ] && peers_selected products; then
  "$bp" --benchmark_filter='BM_Engine/kind:[01]/' --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"BM_Engine/ { gsub(/"/, "", $8); print $8, $3 }' >"$work/engine_products"
  Singular -q --no-rc bench/data/products.sing 2>/dev/null |
    awk '/^(dense|sparse) (zp|qq) / { print $1, $2, $3, $4 }' >"$work/peer_products"
  # engine lines: "<kind> <ZZ/32003|QQ> <mul|div> ms"
  awk 'NR == FNR { key = $1 " " ($2 == "QQ" ? "qq" : "zp") " " $3; e[key] = $4; next }
       { for (op = 0; op < 2; op++) {
           key = $1 " " $2 " " (op ? "div" : "mul"); pt = (op ? $4 : $3) / 1000
           if (!(key in e)) continue
           print key "|" e[key] / 1000 "|" pt } }' "$work/engine_products" "$work/peer_products" |
    while IFS='|' read -r key et pt; do peers_row "$key (in process)" "$et" "$pt" - -; done
fi

failed=0
for ext in bench/peers.d/*.sh; do
  [ -x "$ext" ] || continue
  "$ext" "$build" || { echo "peers.sh: $ext failed" >&2; failed=1; }
done
exit $failed
