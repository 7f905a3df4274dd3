#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DONDREL_BUILD_TESTS=OFF >/dev/null
cmake --build build --target ondrel
exec build/bin/ondrel "$@"
