#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs
# every test, then gives the picture file readers a short libFuzzer run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPW_SANITIZE=ON >/dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j "$(nproc)"

# The fuzz targets, built with clang alone; both run at once on their seeds
# and what they found before. A crash fails the script and leaves its input
# in build-fuzz/crashes.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPW_FUZZ=ON >/dev/null
cmake --build build-fuzz
mkdir -p build-fuzz/crashes
formats=(spw pcx)
pids=()
for format in "${formats[@]}"; do
  mkdir -p "build-fuzz/corpus/$format"
  "build-fuzz/tests/fuzz/${format}_reader_fuzz" -max_total_time=20 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build-fuzz/crashes/$format-" "build-fuzz/corpus/$format" "build-fuzz/fuzz-seeds/$format" \
    >"build-fuzz/$format-fuzz.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!formats[@]}"; do
  format=${formats[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz $format: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "build-fuzz/$format-fuzz.log")"
  else
    failed=1
    echo "fuzz $format FAILED:"
    tail -n 60 "build-fuzz/$format-fuzz.log"
  fi
done
exit "$failed"
