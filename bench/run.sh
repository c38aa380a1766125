#!/usr/bin/env bash
# Runs every benchmark program of the build, then the whole-command comparison.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
for b in "$build"/bench/*; do
    [ -x "$b" ] && [ -f "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2
done
if [ -x "$here/command/compare.sh" ]; then
    echo "== whole-command comparison"
    "$here/command/compare.sh" "$build"
fi
