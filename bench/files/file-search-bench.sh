#!/usr/bin/env bash
# The file-system searches against their floors and the tools a user would reach for, in one
# run on one large generated device, every search with a query that matches nothing (the whole
# walk, every name tested, every page read):
#   - File Name and Note against bare-walk ROOT (readdir alone, the floor of a walk), File Name
#     also against find ROOT -iname '*QUERY*';
#   - Help and All Items against bare-walk --read .htm ROOT (the same walk reading every .htm
#     page to its end, the floor of a walk that reads them), Help also against
#     grep -rlF --include='*.htm' QUERY ROOT. All Items runs on a second device that shares the
#     file system and has no stores, so that only its file-system step is timed.
# Prints the median wall and CPU time and the peak memory of each, and the ratios.
#
# usage: bench/files/file-search-bench.sh [DEVICE_DIR] [RUNS] [SCALE]
#   DEVICE_DIR  the large device, made when missing (default /tmp/kovra-bench-device); its
#               file-system-only twin is DEVICE_DIR-fs-only
#   RUNS        runs of each command after one warm-up run (default 5)
#   SCALE       kovra-device demo --scale (default 1000: about 1,000,000 files in 112,000
#               folders and 20,000 help pages, 1 GiB in all; 200 gives 204,000 files)
set -euo pipefail
cd "$(dirname "$0")/../.."

device=${1:-/tmp/kovra-bench-device}
runs=${2:-5}
scale=${3:-1000}
query=zqzq  # no generated name or page holds a "z" or a "q"
build=build-release

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target kovra-search kovra-device bare-walk >/dev/null

if [[ ! -f $device/.bench-scale-$scale ]]; then
  echo "Generating the device in $device (scale $scale)..."
  rm -rf "$device"
  /usr/bin/time -f "generated in %e s" "$build/tools/kovra-device/kovra-device" demo "$device" \
    --scale "$scale"
  touch "$device/.bench-scale-$scale"
fi
root=$(realpath "$device/fs")
if [[ $root == *"'"* ]]; then
  echo "The device's path must not hold a quote: $root" >&2
  exit 2
fi
fsOnly=$device-fs-only
mkdir -p "$fsOnly"
printf "root = '%s'\nline = []\n" "$root" >"$fsOnly/device.toml"

# name|command line (words quoted for eval); each command's output is discarded.
search=$(printf %q "$build/tools/kovra-search/kovra-search")
bareWalk=$(printf %q "$build/bench/files/bare-walk")
d=$(printf %q "$device")
f=$(printf %q "$fsOnly")
r=$(printf %q "$root")
commands=(
  "kovra File Name|$search --device $d 'File Name' $query"
  "kovra Note|$search --device $d Note $query"
  "find -iname|find $r -iname '*$query*'"
  "bare walk|$bareWalk $r"
  "kovra Help|$search --device $d Help $query"
  "kovra All Items|$search --device $f 'All Items' $query"
  "grep -rlF|grep -rlF --include='*.htm' $query $r"
  "bare walk+read|$bareWalk --read .htm $r"
)

timing=$(mktemp)
trap 'rm -f "$timing"' EXIT
measure() {  # prints "wall-seconds peak-KiB cpu-seconds" of one run
  local -a argv
  eval "argv=($1)"
  /usr/bin/time -o "$timing" -f "%e %M %U %S" "${argv[@]}" >/dev/null 2>&1 || true
  tail -1 "$timing" | awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }'
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

declare -A times cpus peaks
for entry in "${commands[@]}"; do
  measure "${entry#*|}" >/dev/null  # warm-up: the tree in the page cache
done
for ((run = 1; run <= runs; run++)); do
  for entry in "${commands[@]}"; do
    name=${entry%%|*}
    read -r seconds kib cpu <<<"$(measure "${entry#*|}")"
    times[$name]+="$seconds "
    cpus[$name]+="$cpu "
    if [[ -z ${peaks[$name]:-} || $kib -gt ${peaks[$name]} ]]; then peaks[$name]=$kib; fi
  done
done

# Wall time is what a user waits for, but on a busy machine it also counts the time spent
# waiting for a core; CPU time (user + system) does not.
declare -A med cpu
printf '\n%-16s %8s %8s %9s   %s\n' "command" "wall s" "CPU s" "peak MiB" "wall of each run (s)"
for entry in "${commands[@]}"; do
  name=${entry%%|*}
  med[$name]=$(tr ' ' '\n' <<<"${times[$name]}" | grep . | median)
  cpu[$name]=$(tr ' ' '\n' <<<"${cpus[$name]}" | grep . | median)
  printf '%-16s %8s %8s %9s   %s\n' "$name" "${med[$name]}" "${cpu[$name]}" \
    "$(awk -v k="${peaks[$name]}" 'BEGIN { printf "%.1f", k / 1024 }')" "${times[$name]}"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
echo
printf '%-30s %6s %6s\n' "ratio of medians" "wall" "CPU"
for pair in "File Name / bare walk|kovra File Name|bare walk" \
  "Note / bare walk|kovra Note|bare walk" \
  "Help / bare walk+read|kovra Help|bare walk+read" \
  "All Items / bare walk+read|kovra All Items|bare walk+read" \
  "File Name / find -iname|kovra File Name|find -iname" \
  "Help / grep -rlF|kovra Help|grep -rlF"; do
  IFS='|' read -r label a b <<<"$pair"
  printf '%-30s %6s %6s\n' "$label" "$(ratio "${med[$a]}" "${med[$b]}")" "$(ratio "${cpu[$a]}" "${cpu[$b]}")"
done
echo
uptime
