#!/usr/bin/env bash
# Builds the shell and starts it; arguments go to the shell.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$root/build/src/orvel-lerimont" "$@"
