#!/usr/bin/env bash
# Builds everything in fresh folders and runs every test: first the unit
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, then the whole
# suite (unit and end-to-end) of the normal build, whose CTest summary ends
# the output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/setup.sh"

rm -rf "$root/build-asan" "$root/build-test"
"$root/scripts/build.sh" "$root/build-asan" -DSANITIZE=ON -DWERROR=ON -DORVEL_E2E=OFF -DORVEL_BENCH=OFF
ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" -L unit

"$root/scripts/build.sh" "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWERROR=ON
ctest --test-dir "$root/build-test" --output-on-failure -j "$jobs"
