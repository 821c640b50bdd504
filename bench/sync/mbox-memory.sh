#!/usr/bin/env bash
# Peak memory of importing an mbox against the mbox's size, at 1×, 10× and 100× the messages,
# and with one large message among them: the import's memory follows the largest message, not
# the number of messages. `grep -c '^From '` over the same file is the reference.
#
# usage: bench/sync/mbox-memory.sh [BUILD_DIR] [WORK_DIR]
#   BUILD_DIR  a configured build whose kovra-device is used (default build)
#   WORK_DIR   where the mboxes and devices are made, and removed again (default
#              /tmp/kovra-mbox-memory)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build}
work=${2:-/tmp/kovra-mbox-memory}
cmake --build "$build" -j 2 --target kovra-device >/dev/null
kd=$PWD/$build/tools/kovra-device/kovra-device
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# About 1 KB a message, 2,000 messages at scale 1; with LARGE_MB, one message of that size in
# the middle.
generate() {
  awk -v n="$1" -v large_mb="$2" 'BEGIN {
    line = sprintf("%76s", ""); gsub(/ /, "x", line)
    for (i = 0; i < n; i++) {
      printf "From sender%d@example.com Mon Jan  1 09:00:00 2024\n", i % 97
      printf "From: Sender %d <sender%d@example.com>\nTo: you@example.org\n", i % 97, i % 97
      printf "Subject: message %d\nMessage-ID: <m%d@example.com>\n", i, i
      printf "Date: Mon, 1 Jan 2024 10:00:00 +0100\n\n"
      lines = (large_mb > 0 && i == int(n / 2)) ? large_mb * 13797 : 10
      for (j = 0; j < lines; j++) print line
      print ""
    }
  }'
}

peak_kib() {  # the peak resident set of a command, in KiB
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}

printf '| mbox | size | messages | kovra-device import: peak | peak / size | grep -c: peak |\n'
printf '|---|---|---|---|---|---|\n'
for row in "1 0" "10 0" "100 0" "10 100"; do
  read -r scale large <<<"$row"
  mbox=$work/Inbox-$scale-$large
  generate $((scale * 2000)) "$large" >"$mbox"
  size=$(stat -c %s "$mbox")
  "$kd" create "$work/device" >/dev/null
  ours=$(peak_kib "$kd" import "$work/device" "$mbox")
  grep_peak=$(peak_kib grep -c '^From ' "$mbox")
  label="scale $scale"
  [[ $large != 0 ]] && label="scale $scale, one $large MB message"
  awk -v label="$label" -v size="$size" -v n=$((scale * 2000)) -v ours="$ours" -v g="$grep_peak" \
    'BEGIN { printf "| %s | %.1f MB | %d | %.1f MiB | %.2f× | %.1f MiB |\n",
             label, size / 1e6, n, ours / 1024, ours * 1024 / size, g / 1024 }'
  rm -rf "$work/device" "$mbox"
done
