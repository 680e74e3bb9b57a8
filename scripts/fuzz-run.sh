#!/usr/bin/env bash
# scripts/fuzz-run.sh [SECONDS] [TARGET...] — builds the fuzz targets for libFuzzer with clang
# (AddressSanitizer and UndefinedBehaviorSanitizer on) into build-fuzz and runs each for SECONDS
# (600 by default) on a copy of its seed corpus from tests/fixtures/fuzz/<target>. Prints the
# executions per second of every target; crashes are kept as build-fuzz/findings/<target>/crash-*
# and replay with the plain build:  build-asan/bin/fuzz_<target> FILE
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-600}
shift || true
dir=build-fuzz
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZ9_GUI=OFF -DZ9_BENCH=OFF \
    -DZ9_TESTS=OFF -DZ9_SANITIZE=ON -DZ9_LIBFUZZER=ON >/dev/null
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do n=$(basename "$f" _fuzz.cpp); targets+=("$n"); done
fi
cmake --build "$dir" -j "${Z9_JOBS:-2}" --target "${targets[@]/#/fuzz_}"
summary=()
for t in "${targets[@]}"; do
  corpus=$dir/corpus/$t findings=$dir/findings/$t
  mkdir -p "$corpus" "$findings"
  cp -n tests/fixtures/fuzz/"$t"/* "$corpus"/ 2>/dev/null || true
  log=$dir/findings/$t.log
  echo "== fuzz_$t for $secs s"
  set +e
  "$dir/bin/fuzz_$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo 0)
  found=$(ls "$findings" | grep -c . || true)
  summary+=("$(printf '%-20s exit %-3s runs %-10s exec/s %-7s cov %-6s findings %s' "$t" "$rc" "$runs" "$rate" "$cov" "$found")")
done
printf '%s\n' "${summary[@]}"
