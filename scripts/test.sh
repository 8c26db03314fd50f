#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite: the native
# build, the AddressSanitizer + UndefinedBehaviorSanitizer build, and the 32-bit
# Windows build (Korvalis.dll) under wine, in a fresh wine prefix that is removed
# afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh base windows

jobs=$(nproc)
for preset in default asan; do
  echo "== $preset"
  cmake --preset "$preset" -G Ninja >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== windows"
wine_root=$(mktemp -d)
export KORVALIS_WINEPREFIX="$wine_root/prefix"
finish_wine() {
  WINEPREFIX="$KORVALIS_WINEPREFIX" wineserver -k 2>/dev/null || true
  WINEPREFIX="$KORVALIS_WINEPREFIX" wineserver -w 2>/dev/null || true
  # The server's socket folder is named after the prefix's device and inode (hex).
  local server_dir=""
  if [ -d "$KORVALIS_WINEPREFIX" ]; then
    # shellcheck disable=SC2046
    server_dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$KORVALIS_WINEPREFIX"))
  fi
  rm -rf "$wine_root"
  if [ -n "$server_dir" ]; then
    for dir in /tmp/wine-*/"$server_dir"; do
      [ -e "$dir" ] && rm -rf "$dir" && rmdir "$(dirname "$dir")" 2>/dev/null || true
    done
  fi
}
trap finish_wine EXIT
cmake --preset windows -G Ninja >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"
