#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang in build-fuzz/ and runs each for SECONDS
# (default 30) over its seed corpus, fuzz/corpus/TARGET/, and its findings kept as reproducers,
# fuzz/findings/TARGET/. New inputs that libFuzzer keeps go to build-fuzz/corpus/TARGET/,
# crashes and hangs to build-fuzz/findings/. Prints each target's executions and outcome; exits
# 1 when any target found something.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
bash scripts/install-deps.sh --fuzz

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DKOVRA_FUZZ=ON -DKOVRA_BUILD_TESTS=OFF "${launcher[@]}" \
  >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_targets

targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(fuzz_device_toml fuzz_option_dat fuzz_vcard fuzz_icalendar fuzz_mail
           fuzz_phone_backup fuzz_program_databases fuzz_resource_file fuzz_dialog_template)
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0}
# The targets that read files write each input to a scratch folder: in memory where there is
# room, so that option.dat's flushes to the disk do not set the pace.
if [[ -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi
mkdir -p build-fuzz/findings build-fuzz/logs
summary=()
found=0
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  log=build-fuzz/logs/$target.log
  mkdir -p "$corpus"
  echo "== $target: ${seconds}s" >&2
  status=0
  asan=$ASAN_OPTIONS
  if [[ $target == fuzz_vcard ]]; then
    # EDS has no frame pointers: only the slow unwinder sees the frames that the leak
    # suppressions name.
    asan+=:fast_unwind_on_malloc=0
  fi
  # The findings kept as reproducers (fuzz/findings/TARGET/) run first among the inputs, so a
  # fault that came back stops the run at once.
  inputs=("$corpus" "fuzz/corpus/$target")
  if [[ -d fuzz/findings/$target ]]; then
    inputs+=("fuzz/findings/$target")
  fi
  ASAN_OPTIONS=$asan "build-fuzz/fuzz/$target" "${inputs[@]}" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target-" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [[ -z "$runs" ]]; then  # a run that stopped at a finding prints no final stats
    runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  fi
  if ((status == 0)); then
    outcome="nothing found"
  else
    found=1
    outcome="FOUND (exit $status): $(grep -o 'build-fuzz/findings/[^ ]*' "$log" | tail -1)"
  fi
  summary+=("$(printf '%-22s %12s runs  %s' "$target" "${runs:-?}" "$outcome")")
done

printf '%s\n' "${summary[@]}"
exit "$found"
