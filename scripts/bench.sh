#!/usr/bin/env bash
# Installs what the benchmarks need (the base packages and the peer libraries the
# comparison runs against), builds the default preset and runs the comparison on one
# thread. Extra arguments go to the comparison program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh base

peers=(libyuv-dev libpixman-1-dev libopencv-imgproc-dev)
missing=()
for package in "${peers[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset default -G Ninja >/dev/null
cmake --build --preset default -j "$(nproc)" --target korvalis_bench_compare
build/default/bin/korvalis_bench_compare "$@"
