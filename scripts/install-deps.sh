#!/usr/bin/env bash
# Installs the Debian packages that the named parts of the build need and that are
# missing. Parts: base (compiler, CMake, GoogleTest, Google Benchmark, libpng).
set -euo pipefail

packages_for() {
  case "$1" in
    base) echo "build-essential cmake ninja-build googletest libgtest-dev libbenchmark-dev libpng-dev pkg-config binutils" ;;
    *) echo "unknown part: $1" >&2; exit 2 ;;
  esac
}

missing=()
for part in "${@:-base}"; do
  for package in $(packages_for "$part"); do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
