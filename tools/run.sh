#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts one of them:
# spirwerk (the default) or spirwk87.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPW_BUILD_TESTS=OFF -DSPW_BUILD_BENCH=OFF >/dev/null
cmake --build build --target spirwerk spirwk87 spwtool
exec "build/${1:-spirwerk}"
