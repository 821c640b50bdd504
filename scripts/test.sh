#!/usr/bin/env bash
# Installs what the build needs, builds Kovra Find twice (warnings as errors; then with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test in both builds; then
# checks the installation and the Debian package made from the first build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVRA_WERROR=ON "$@" >/dev/null
}
run_tests() {
  ctest --test-dir "$1" -j "$jobs" --output-on-failure --timeout 300
}

echo "== build and test (warnings as errors)"
configure build
cmake --build build -j "$jobs"
run_tests build

echo "== build and test (AddressSanitizer + UndefinedBehaviorSanitizer)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
configure build-sanitize -DKOVRA_SANITIZE=ON
# The tests and the programs they run; the first build compiled everything else already.
cmake --build build-sanitize -j "$jobs" --target kovra_tests
run_tests build-sanitize
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== installation and package"
bash scripts/check-install.sh build
