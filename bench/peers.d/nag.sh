#!/bin/bash
# Path tracking beside phcpack: the katsura-6, -7, -8 systems, solved by
# phc's blackbox solver (root counting, start system and tracking: more
# work than ours, which tracks the total-degree homotopy only) and by the
# engine's tracker (bench_nag, Runge-Kutta predictor).  One line per case
# in the columns of common.inc (no memory figures: the engine's time is
# bench_nag's, in process).  PEERS_ONLY=REGEX picks cases.
set -euo pipefail
build=${1:-build}
. "$(dirname "$0")/common.inc"
cases=()
for n in 6 7 8; do peers_selected "katsura-$n tracking" && cases+=("$n"); done
[ ${#cases[@]} -gt 0 ] || exit 0
command -v phc >/dev/null || { s=""; [ "$(id -u)" -eq 0 ] || s=sudo; $s apt-get install -y phcpack >/dev/null; }
[ -x "$build/bench/bench_nag" ] || { echo "nag.sh: $build/bench/bench_nag not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

katsura() {  # the system in phc's input format
  local n=$1 m i j s
  echo $((n + 1))
  s="x0"
  for ((i = 1; i <= n; i++)); do s="$s + 2*x$i"; done
  echo "$s - 1;"
  for ((m = 0; m < n; m++)); do
    s=""
    for ((i = -n; i <= n; i++)); do
      j=$((m - i))
      if [ ${j#-} -le $n ]; then s="$s${s:+ + }x${i#-}*x${j#-}"; fi
    done
    echo "$s - x$m;"
  done
}

peers_header
for n in "${cases[@]}"; do
  katsura $n > "$work/k$n"
  (cd "$work" && phc -b "k$n" "k$n.out" </dev/null >/dev/null 2>&1) || true
  # phc's own timing of its solve (root count, start system, tracking).
  peer=$(awk '/The elapsed time in seconds was/ { t = $7 } END { print t }' "$work/k$n.out")
  engine=$("$build/bench/bench_nag" --benchmark_filter="BM_Track/$n/1\$" --benchmark_format=csv \
             2>/dev/null | awk -F, '/BM_Track/ { print $3 / 1000 }')
  peers_row "katsura-$n tracking" "$engine" "$peer" - -
done
