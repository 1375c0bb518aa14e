#!/usr/bin/env bash
# Runs every command README.md shows as a code line that starts with
# "build/" (the build directory of the set-up commands), from the top of the
# source tree, and fails on the first one that exits non-zero, fails to start
# or runs past two minutes.  BUILD_DIR (default: build) replaces that first
# path component, so the same check runs in any build tree.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
status=0
count=0
while IFS= read -r line; do
  cmd=${line#    }
  cmd="$build/${cmd#build/}"
  # A tree configured without benchmarks (the sanitizer build) has no bench/.
  if [[ $cmd == "$build/bench/"* && ! -d $build/bench ]]; then continue; fi
  count=$((count + 1))
  if ! timeout 120 bash -c "$cmd" > /dev/null 2> /tmp/check-readme.$$; then
    echo "README command failed: ${line#    }" >&2
    sed 's/^/  /' /tmp/check-readme.$$ >&2
    status=1
  fi
done < <(grep -E '^    build/' README.md)
rm -f /tmp/check-readme.$$
echo "README commands run: $count"
[ "$count" -gt 0 ] || { echo "README shows no build/ command" >&2; exit 1; }
exit $status
