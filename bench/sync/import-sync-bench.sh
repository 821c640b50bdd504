#!/usr/bin/env bash
# Import and sync against the tools a user would reach for, in one run on generated sources:
#   - importing an mbox (kovra-device import) against reading it once (grep -c '^From ');
#   - importing a file of vCards against reading it once (grep -c BEGIN:VCARD);
#   - a first sync of a Maildir against copying it (cp -r), and a sync where nothing changed
#     against listing the changed files (find -newer), the least a script would do; these two
#     run several times in turns, and their medians are compared.
# Prints the wall time and peak memory of each, and the ratios.
#
# usage: bench/sync/import-sync-bench.sh [SCALE] [WORK_DIR]
#   SCALE     1 (default): a 10 MB mbox, 100 cards, 1,000 Maildir files; each step of SCALE
#             adds as much (100: a 1 GB mbox, 10,000 cards, 100,000 files)
#   WORK_DIR  where the sources and devices are made (default /tmp/kovra-sync-bench)
set -euo pipefail
cd "$(dirname "$0")/../.."

scale=${1:-1}
work=${2:-/tmp/kovra-sync-bench}
build=build-release

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target kovra-device >/dev/null
kd=$PWD/$build/tools/kovra-device/kovra-device

sources=$work/sources-$scale
if [[ ! -f $sources/.done ]]; then
  echo "Generating the sources in $sources (scale $scale)..."
  rm -rf "$sources"
  mkdir -p "$sources/Maildir/cur" "$sources/Maildir/new" "$sources/Maildir/tmp"
  # About 10 KB a message: 1,000 messages for each 10 MB.
  awk -v n=$((scale * 1000)) 'BEGIN {
    line = sprintf("%76s", ""); gsub(/ /, "x", line)
    for (i = 0; i < n; i++) {
      printf "From sender%d@example.com Mon Jan  1 09:00:00 2024\n", i % 97
      printf "From: Sender %d <sender%d@example.com>\nTo: you@example.org\n", i % 97, i % 97
      printf "Subject: message %d\nMessage-ID: <m%d@example.com>\n", i, i
      printf "Date: Mon, 1 Jan 2024 10:00:00 +0100\n\n"
      for (j = 0; j < 130; j++) print line
      print ""
    }
  }' > "$sources/Inbox.mbox"
  awk -v n=$((scale * 100)) 'BEGIN {
    for (i = 0; i < n; i++) {
      printf "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-%d\r\nFN:Person %d\r\nN:%d;Person;;;\r\n", i, i, i
      printf "TEL;TYPE=CELL:+1 555 %07d\r\nEMAIL:person%d@example.com\r\n", i, i
      printf "NOTE:met at the conference of %d\r\nEND:VCARD\r\n", i % 50
    }
  }' > "$sources/people.vcf"
  awk -v n=$((scale * 1000)) -v dir="$sources/Maildir/cur" 'BEGIN {
    for (i = 0; i < n; i++) {
      file = sprintf("%s/%d.M%dP1.host:2,S", dir, 1700000000 + i, i)
      printf "From: a%d@example.com\nSubject: maildir %d\nMessage-ID: <d%d@example.com>\n\nbody %d\n", i % 13, i, i, i > file
      close(file)
    }
  }'
  touch "$sources/.done"
fi

timing=$(mktemp)
trap 'rm -f "$timing"' EXIT
measure() {  # runs the command once; prints "wall-seconds peak-KiB"
  # Output into a file: grep stops at its first match when it writes to /dev/null.
  /usr/bin/time -o "$timing" -f "%e %M" "$@" >"$work/output" 2>&1 || true
  tail -1 "$timing"
}
row() {  # name, then the command
  local name=$1
  shift
  read -r seconds peak < <(measure "$@")
  printf '%-36s %9.2f s %9d KiB\n' "$name" "$seconds" "$peak"
  last_seconds=$seconds
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1fx\n", a / b; else print "n/a" }'; }

device=$work/device-$scale
rm -rf "$device"
"$kd" create "$device" >/dev/null
printf '[[source]]\npath = %s\n' "'$sources/Maildir'" >>"$device/device.toml"

printf '%-36s %11s %13s\n' "" "wall" "peak memory"
cat "$sources/Inbox.mbox" "$sources/people.vcf" >/dev/null  # the page cache, for both sides
row "grep -c '^From ' (the mbox)" grep -c '^From ' "$sources/Inbox.mbox"
reference=$last_seconds
row "kovra-device import (the mbox)" "$kd" import "$device" "$sources/Inbox.mbox"
echo "  import / grep: $(ratio "$last_seconds" "$reference")"
row "grep -c BEGIN:VCARD (the cards)" grep -c BEGIN:VCARD "$sources/people.vcf"
reference=$last_seconds
row "kovra-device import (the cards)" "$kd" import "$device" "$sources/people.vcf"
echo "  import / grep: $(ratio "$last_seconds" "$reference")"
row "cp -r (the Maildir)" cp -r "$sources/Maildir" "$work/maildir-copy"
rm -rf "$work/maildir-copy"
reference=$last_seconds
row "kovra-device sync (first)" "$kd" sync "$device"
echo "  first sync / cp -r: $(ratio "$last_seconds" "$reference")"
# Nothing changed: both sides several times, in turns, so that the load of the machine falls on
# both alike; the medians of wall and CPU time (user + system), and the highest peak.
runs=5
declare -a find_wall find_cpu sync_wall sync_cpu
find_peak=0
sync_peak=0
timed() {  # runs the command once; sets t_wall, t_cpu and t_peak
  /usr/bin/time -o "$timing" -f "%e %U %S %M" "$@" >"$work/output" 2>&1 || true
  read -r t_wall user sys t_peak < <(tail -1 "$timing")
  t_cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for ((i = 0; i < runs; i++)); do
  timed find "$sources/Maildir" -newer "$device/stores/sync.db"
  find_wall+=("$t_wall") find_cpu+=("$t_cpu")
  ((t_peak > find_peak)) && find_peak=$t_peak
  timed "$kd" sync "$device"
  sync_wall+=("$t_wall") sync_cpu+=("$t_cpu")
  ((t_peak > sync_peak)) && sync_peak=$t_peak
done
fw=$(median "${find_wall[@]}") fc=$(median "${find_cpu[@]}")
sw=$(median "${sync_wall[@]}") sc=$(median "${sync_cpu[@]}")
printf '%-36s %9.2f s %9d KiB  (%s s CPU, median of %d)\n' "find -newer (nothing changed)" "$fw" \
  "$find_peak" "$fc" "$runs"
printf '%-36s %9.2f s %9d KiB  (%s s CPU, median of %d)\n' "kovra-device sync (nothing changed)" \
  "$sw" "$sync_peak" "$sc" "$runs"
echo "  sync / find: $(ratio "$sw" "$fw") wall, $(ratio "$sc" "$fc") CPU"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
