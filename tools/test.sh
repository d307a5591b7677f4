#!/usr/bin/env bash
# Installs what is missing, checks that every tracked C++ file is as
# clang-format writes it, builds everything with the sanitizers and runs
# every test, then gives the picture file readers and the DOS path and name
# rules a short libFuzzer run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

# The formatting is checked first but fails the script only at the end, so
# a drifting file does not hide the tests' results.
# Outside a git checkout (an unpacked source archive) the same files are
# found by walking the tree, leaving out build folders.
cxx_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h'
  else
    find . \( -name 'build*' -o -name '.git' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -type f -print0
  fi
}
format_failed=0
if ! cxx_sources | xargs -0 clang-format --style=file --dry-run --Werror; then
  format_failed=1
fi

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPW_SANITIZE=ON >/dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j "$(nproc)"

# The fuzz targets, built with clang alone; all run at once on their seeds
# and what they found before. A crash fails the script and leaves its input
# in build-fuzz/crashes.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPW_FUZZ=ON >/dev/null
cmake --build build-fuzz
mkdir -p build-fuzz/crashes
# name, target, what it starts from besides its corpus
runs=("spw spw_reader_fuzz build-fuzz/fuzz-seeds/spw"
  "pcx pcx_reader_fuzz build-fuzz/fuzz-seeds/pcx"
  "names dos_names_fuzz -dict=tests/fuzz/dos_names.dict")
names=()
pids=()
for run in "${runs[@]}"; do
  read -r name target extra <<<"$run"
  mkdir -p "build-fuzz/corpus/$name"
  "build-fuzz/tests/fuzz/$target" -max_total_time=20 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build-fuzz/crashes/$name-" "build-fuzz/corpus/$name" $extra \
    >"build-fuzz/$name-fuzz.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done
failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz $name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "build-fuzz/$name-fuzz.log")"
  else
    failed=1
    echo "fuzz $name FAILED:"
    tail -n 60 "build-fuzz/$name-fuzz.log"
  fi
done
if [ "$format_failed" -ne 0 ]; then
  failed=1
  echo "clang-format FAILED: the files above differ from clang-format's output (clang-format -i FILE)"
fi
exit "$failed"
