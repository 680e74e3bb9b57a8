#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh build -DZ9_GUI=ON
export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure --timeout 300 -j "$(nproc)")
# The image and parser code again under AddressSanitizer and UndefinedBehaviorSanitizer, with the
# fuzz smoke: every reader's fuzz target over its seed corpus plus seeded random mutations.
# Only what that run needs is built there.
asan_targets="test_geometry test_measure test_data test_shell test_video"
for f in fuzz/*_fuzz.cpp; do asan_targets+=" fuzz_$(basename "$f" _fuzz.cpp)"; done
Z9_TARGETS="$asan_targets" ./scripts/build.sh build-asan -DZ9_GUI=OFF -DZ9_BENCH=OFF -DZ9_SANITIZE=ON
(cd build-asan && ctest --output-on-failure --timeout 600 -j "$(nproc)" -L "geometry|measure|data|shell|video|fuzz")
