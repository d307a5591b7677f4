#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev libgtest-dev libbenchmark-dev
  libmpfr-dev libgmp-dev libhwy-dev imagemagick pngcheck desktop-file-utils appstream mandoc netpbm xvfb xauth xdotool openbox clang libclang-rt-14-dev llvm
  hershey-fonts-data console-setup-linux clang-format libcairo2-dev poppler-utils)
# Printing on CUPS queues, and the tests' own CUPS server with its socket backend.
packages+=(libcups2-dev cups-daemon cups-client cups)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
