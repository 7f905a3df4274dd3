#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test headless:
#  1. unit tests (ctest label "unit") in build/;
#  2. integration tests (label "integration") against the real servers that
#     tests/peers/ starts on loopback;
#     then the end-to-end scenarios (tests/e2e: the program on Xvfb, driven by xdotool);
#  3. unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/;
#  4. each fuzz target for a bounded time under AddressSanitizer (build-fuzz/);
#  5. every benchmark at a small size (ONDREL_BENCH=0 skips them);
#  6. the Debian package (scripts/check-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

bash scripts/install-deps.sh
if [ -f tests/peers/install.sh ]; then
  bash tests/peers/install.sh
fi

status=0
passed=0
failed=0
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
step() { echo; echo "=== $*"; }
# Runs a ctest command, adds its counts to the totals.
count_ctest() {
  local log="$logs/ctest.$RANDOM.log" rc=0
  "$@" 2>&1 | tee "$log" || rc=1
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + total - bad)); failed=$((failed + bad))
  elif [ $rc -ne 0 ]; then
    failed=$((failed + 1))
  fi
  return $rc
}

step "build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

step "unit tests"
count_ctest ctest --test-dir build -L unit -j"$jobs" --output-on-failure --timeout 600 || status=1

if [ -f tests/peers/with-servers.sh ] && grep -rqs 'LABELS integration' tests; then
  step "integration tests against the real servers"
  count_ctest bash tests/peers/with-servers.sh ctest --test-dir "$root/build" -L integration --output-on-failure --timeout 900 || status=1
fi

if [ -x tests/e2e/run.sh ]; then
  step "end-to-end scenarios: the program on Xvfb against the real servers (screenshots in build/e2e-shots)"
  e2e_log="$logs/e2e.log"
  bash tests/e2e/run.sh "$root/build" 2>&1 | tee "$e2e_log" || status=1
  passed=$((passed + $(grep -c ': passed$' "$e2e_log" || true)))
  failed=$((failed + $(grep -c ': FAILED' "$e2e_log" || true)))
  grep -q ': passed$\|: FAILED' "$e2e_log" || { failed=$((failed + 1)); status=1; }
fi

step "sanitizer build (ASan + UBSan) and unit tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DONDREL_SANITIZE=ON -DONDREL_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  count_ctest ctest --test-dir build-asan -L unit -j"$jobs" --output-on-failure --timeout 900 || status=1

if ls fuzz/*/run.sh >/dev/null 2>&1; then
  step "fuzz targets (bounded time each)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDREL_BUILD_FUZZERS=ON \
    -DONDREL_BUILD_TESTS=OFF -DONDREL_BUILD_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzzers
  for r in fuzz/*/run.sh; do
    name=$(basename "$(dirname "$r")")
    # libFuzzer reports every new input; its output goes to a log, shown only on failure.
    if bash "$r" "$root/build-fuzz" "${ONDREL_FUZZ_SECONDS:-15}" > "$logs/fuzz-$name.log" 2>&1; then
      echo "fuzz $name: no crash, leak or time-out"
      passed=$((passed + 1))
    else
      echo "fuzz $name: FAILED"; tail -n 60 "$logs/fuzz-$name.log"
      failed=$((failed + 1)); status=1
    fi
  done
fi

if [ "${ONDREL_BENCH:-1}" != 0 ]; then
  step "benchmarks at small sizes (figures and ratios only; the full sizes: bench/*/run.sh)"
  run_bench() {
    local name=$1; shift
    if "$@" > "$logs/bench-$name.log" 2>&1; then
      tail -n 12 "$logs/bench-$name.log"; passed=$((passed + 1))
    else
      echo "benchmark $name: FAILED"; tail -n 40 "$logs/bench-$name.log"; failed=$((failed + 1)); status=1
    fi
  }
  run_bench coders bash bench/coders/run.sh "$root/build" 16 1
  run_bench hqx bash bench/hqx/run.sh "$root/build"
  run_bench mbox bash bench/mbox/run.sh "$root/build" 64 8000 1
  run_bench indexgrid bash bench/indexgrid/run.sh "$root/build" 8000 64 1
  run_bench mimeparts bash bench/mimeparts/run.sh "$root/build"
  run_bench reading bash bench/reading/run.sh "$root/build"
  run_bench imap bash tests/peers/with-servers.sh bash bench/imap/run.sh "$root/build" 300 30
  run_bench nntp bash tests/peers/with-servers.sh bash bench/nntp/run.sh "$root/build" 2000 300
  run_bench reply bash bench/reply/run.sh "$root/build" 2
  run_bench smtp bash tests/peers/with-servers.sh bash bench/smtp/run.sh "$root/build" 2
fi

step "Debian package: built by cpack, checked with dpkg-deb, the unpacked program started"
if bash scripts/check-package.sh "$root/build"; then
  passed=$((passed + 1))
else
  echo "package check: FAILED"; failed=$((failed + 1)); status=1
fi

step "start-up smoke run"
if ONDREL_EXIT_AFTER_START=1 timeout 60 build/bin/ondrel; then
  passed=$((passed + 1))
else
  echo "the program did not start and stop cleanly"; failed=$((failed + 1)); status=1
fi

echo
echo "$passed passed, $failed failed"
exit $status
