#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo game in real time until its scripts quit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
example=examples/hello
# The content pipeline turns the example's source tree into its built-in resource directory.
build/tools/bundletool/bundletool build "$example/content" "$example/builtin" --version 1.0.0
exec build/apps/gameclient/gameclient --builtin "$example/builtin" --persistent build/demo-persistent "$@"
