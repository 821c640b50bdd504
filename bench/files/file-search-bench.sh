#!/usr/bin/env bash
# The file-system searches against the tools a user would reach for, in one run on one large
# generated device:
#   - the File Name search with a query that matches nothing (the whole walk) against
#     find ROOT -iname '*QUERY*' and against bare-walk (readdir alone, the floor);
#   - the Help search with a query in no page (every .htm page read) against
#     grep -rlF --include='*.htm' QUERY ROOT.
# Prints the median wall time and peak memory of each, and the ratios.
#
# usage: bench/files/file-search-bench.sh [DEVICE_DIR] [RUNS]
#   DEVICE_DIR  the large device, made when missing (default /tmp/kovra-bench-device; about
#               1,000,000 files in 112,000 folders and 20,000 help pages, 1 GiB in all)
#   RUNS        runs of each command after one warm-up run (default 5)
set -euo pipefail
cd "$(dirname "$0")/../.."

device=${1:-/tmp/kovra-bench-device}
runs=${2:-5}
scale=1000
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
root=$device/fs

# name|command line (words quoted for eval); each command's output is discarded.
search=$(printf %q "$build/tools/kovra-search/kovra-search")
d=$(printf %q "$device")
r=$(printf %q "$root")
commands=(
  "kovra File Name|$search --device $d 'File Name' $query"
  "find -iname|find $r -iname '*$query*'"
  "bare walk|$(printf %q "$build/bench/files/bare-walk") $r"
  "kovra Help|$search --device $d Help $query"
  "grep -rlF|grep -rlF --include='*.htm' $query $r"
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
for pair in "File Name walk / find -iname|kovra File Name|find -iname" \
  "File Name walk / bare walk|kovra File Name|bare walk" "Help search / grep -rlF|kovra Help|grep -rlF"; do
  IFS='|' read -r label a b <<<"$pair"
  printf '%-30s %6s %6s\n' "$label" "$(ratio "${med[$a]}" "${med[$b]}")" "$(ratio "${cpu[$a]}" "${cpu[$b]}")"
done
