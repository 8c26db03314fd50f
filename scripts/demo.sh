#!/usr/bin/env bash
# Installs what is missing, builds the library and the example host program, and runs
# it: with no arguments on its own test picture, writing its pictures into
# build/demo-output; with arguments as korvalis-demo takes them (INPUT.png --size WxH
# [--method NAME] [--out FILE]), paths relative to the folder the script was called from.
set -euo pipefail
here=$(pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh base

cmake --preset default -G Ninja >/dev/null
cmake --build --preset default -j "$(nproc)" --target korvalis-demo

cd "$here"
if (($#)); then
  exec "$root/build/default/bin/korvalis-demo" "$@"
fi
exec "$root/build/default/bin/korvalis-demo" --out-dir "$root/build/demo-output"
