#!/usr/bin/env bash
# Installs the Debian packages that the named parts of the build need and that are
# missing. Parts: base (compiler, CMake, GoogleTest, Google Benchmark, libpng);
# windows (the mingw-w64 cross compiler for 32-bit Windows and 32-bit wine to run
# its tests; GoogleTest's sources come with base's googletest package).
set -euo pipefail

packages_for() {
  case "$1" in
    base) echo "build-essential cmake ninja-build googletest libgtest-dev libbenchmark-dev libpng-dev pkg-config binutils" ;;
    windows) echo "g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 wine64 googletest" ;;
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
  # 32-bit wine comes from the i386 architecture.
  if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo_cmd dpkg --add-architecture i386
  fi
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
