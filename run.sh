#!/usr/bin/env bash
# Installs what is missing, builds, and starts ZETA900 on the simulated machine.
# Extra arguments go to the program (e.g. ./run.sh --home /tmp/z9home).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh build -DZ9_GUI=ON
scene=share/scenes/demo.json
if [ -f "$scene" ]; then
  exec build/bin/zeta900 --simulate "$scene" "$@"
fi
exec build/bin/zeta900 --simulate "$@"
