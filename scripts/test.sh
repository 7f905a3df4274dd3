#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test headless:
#  1. unit tests (ctest label "unit") in build/;
#  2. integration tests (label "integration") against the real servers that
#     tests/servers/ starts on loopback;
#  3. unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/;
#  4. each fuzz target for a bounded time under AddressSanitizer (build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

bash scripts/install-deps.sh
if [ -f tests/servers/install.sh ]; then
  bash tests/servers/install.sh
fi

status=0
step() { echo; echo "=== $*"; }

step "build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

step "unit tests"
(cd build && ctest -L unit -j"$jobs" --output-on-failure --timeout 600) || status=1

if [ -f tests/servers/with-servers.sh ] && grep -rqs 'LABELS integration' tests; then
  step "integration tests against the real servers"
  bash tests/servers/with-servers.sh bash -c "cd '$root/build' && ctest -L integration --output-on-failure --timeout 900" || status=1
fi

step "sanitizer build (ASan + UBSan) and unit tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DONDREL_SANITIZE=ON -DONDREL_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest -L unit -j"$jobs" --output-on-failure --timeout 900) || status=1

if ls fuzz/*/run.sh >/dev/null 2>&1; then
  step "fuzz targets (bounded time each)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDREL_BUILD_FUZZERS=ON \
    -DONDREL_BUILD_TESTS=OFF -DONDREL_BUILD_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzzers
  for r in fuzz/*/run.sh; do
    bash "$r" "$root/build-fuzz" "${ONDREL_FUZZ_SECONDS:-15}" || { echo "fuzz run failed: $r"; status=1; }
  done
fi

step "start-up smoke run"
ONDREL_EXIT_AFTER_START=1 timeout 60 build/bin/ondrel || { echo "the program did not start and stop cleanly"; status=1; }

echo
if [ $status -eq 0 ]; then echo "ALL TESTS PASSED"; else echo "SOME TESTS FAILED"; fi
exit $status
