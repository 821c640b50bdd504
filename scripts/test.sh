#!/usr/bin/env bash
# Installs what the build needs, builds Kovra Find twice (warnings as errors; then with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test in both builds; then
# checks the installation and the Debian package made from the first build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
# Each step says what it cost: wall time, and the CPU time of all that it ran.
TIMEFORMAT='   took %0Rs wall, %0Us user + %0Ss sys'
configure() {
  local dir=$1 flags=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVRA_WERROR=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$flags" "$@" >/dev/null
}
# Twice as many tests as cores: some wait on purpose (a held store, a killed sync), and each test
# is a process of its own whose start waits on the disk.
run_tests() {
  ctest --test-dir "$1" -j "$((jobs * 2))" --output-on-failure --timeout 300
}

# The warnings come from the optimizer's analysis, so this build keeps -O2; it needs no debug
# information (the package made from it is stripped), which saves a tenth of each compile and
# half of each link.
echo "== build (warnings as errors)"
configure build "-O2 -DNDEBUG"
time cmake --build build -j "$jobs"
echo "== test (warnings as errors)"
time run_tests build

# Instrumented code compiles in half the time at -Og than at -O1 (and a quarter of -O2's), and
# the tests run no slower for it: their time goes to SQLite, Qt and the file system, which are not
# instrumented. The sanitizers check every access the code makes, as many as at -O1 or more, since
# fewer are optimized away; -g1 keeps the file and line of each frame of their reports.
echo "== build (AddressSanitizer + UndefinedBehaviorSanitizer)"
configure build-sanitize "-Og -g1 -DNDEBUG" -DKOVRA_SANITIZE=ON
# The tests and the programs they run; the first build compiled everything else already.
time cmake --build build-sanitize -j "$jobs" --target kovra_tests
echo "== test (AddressSanitizer + UndefinedBehaviorSanitizer)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
time run_tests build-sanitize
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== installation and package"
time bash scripts/check-install.sh build
