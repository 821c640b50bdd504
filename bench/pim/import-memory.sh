#!/bin/bash
# Peak memory of importing cards, calendars and phone backups against the size of the file:
# an import holds one item at a time, so the peak should stay flat while the file grows. Each
# kind is generated at every SCALE (1 = 4,000 cards, 2,000 events, 2,000 text messages, 2,000
# calls) into a temporary folder, imported into a new device under GNU time, and timed against
# `grep -c` over the same file (one read of it, what a user would reach for to count items).
#
#   bench/pim/import-memory.sh [BUILD_DIR] [SCALE...]     (default: build 10 100)
set -euo pipefail
build=${1:-build}
shift || true
scales=("$@")
((${#scales[@]} > 0)) || scales=(10 100)
program="$build/tools/kovra-device/kovra-device"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

generate() {  # KIND COUNT FILE
  case $1 in
    vcard) awk -v n="$2" 'BEGIN { for (i = 0; i < n; i++)
        printf "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u%d\r\nN:Name%d;Given\r\nTEL:555%d\r\nEND:VCARD\r\n", i, i, i }' ;;
    icalendar) awk -v n="$2" 'BEGIN { printf "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
        for (i = 0; i < n; i++)
          printf "BEGIN:VEVENT\r\nUID:e%d\r\nDTSTART:20240101T090000Z\r\nSUMMARY:Event %d\r\nEND:VEVENT\r\n", i, i
        printf "END:VCALENDAR\r\n" }' ;;
    sms) awk -v n="$2" 'BEGIN { printf "<?xml version=\x27" "1.0\x27?>\n<smses count=\"%d\">\n", n
        for (i = 0; i < n; i++)
          printf "  <sms address=\"+4917155%05d\" date=\"%d000\" type=\"%d\" body=\"Message %d &amp; more\" read=\"1\" contact_name=\"Person %d\" />\n", i, 1704099600 + i, 1 + i % 2, i, i % 500
        printf "</smses>\n" }' ;;
    calls) awk -v n="$2" 'BEGIN { printf "<?xml version=\x27" "1.0\x27?>\n<calls count=\"%d\">\n", n
        for (i = 0; i < n; i++)
          printf "  <call number=\"+4917155%05d\" duration=\"%d\" date=\"%d000\" type=\"%d\" contact_name=\"Person %d\" />\n", i, i % 600, 1704099600 + i, 1 + i % 3, i % 500
        printf "</calls>\n" }' ;;
  esac >"$3"
}

printf '| file | items | size | import | peak memory | peak / size | `grep -c` | ratio |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for scale in "${scales[@]}"; do
  for spec in "vcard 4000 vcf BEGIN:VCARD" "icalendar 2000 ics BEGIN:VEVENT" \
              "sms 2000 xml <sms" "calls 2000 xml <call"; do
    read -r kind base ending pattern <<<"$spec"
    count=$((base * scale))
    file="$work/$kind-$scale.$ending"
    generate "$kind" "$count" "$file"
    "$program" create "$work/device" >/dev/null 2>&1
    /usr/bin/time -f '%e %M' -o "$work/time" "$program" import "$work/device" "$file" >/dev/null
    read -r seconds peak <"$work/time"
    /usr/bin/time -f '%e' -o "$work/grep" grep -c -- "$pattern" "$file" >/dev/null
    grep_seconds=$(cat "$work/grep")
    size=$(stat -c %s "$file")
    awk -v k="$kind" -v s="$scale" -v n="$count" -v b="$size" -v t="$seconds" -v p="$peak" \
        -v g="$grep_seconds" 'BEGIN {
      printf "| %s ×%s | %d | %.1f MB | %.2f s | %.1f MiB | %.2f× | %.2f s | %s |\n",
             k, s, n, b / 1e6, t, p / 1024, p * 1024 / b, g, (g > 0 ? sprintf("%.0f×", t / g) : "-") }'
    rm -rf "$work/device" "$file"
  done
done
