#!/usr/bin/env bash
# build.sh DIR [cmake options...]: configures DIR afresh when it has no cache,
# then builds everything in it with all cores.
set -euo pipefail
dir=$1
shift
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ ! -f $dir/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@"
fi
cmake --build "$dir" --parallel "$(nproc)"
