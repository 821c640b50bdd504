#!/bin/bash
# Peak memory of a Contact search over contacts whose every text is large, beside the size
# of one such text: the search should hold a small multiple of the largest single text, not
# whole items. Uses sqlite3 to fill the store and GNU time for the peak resident set size.
#
#   bench/pim/large-text-memory.sh [BUILD_DIR] [CONTACTS] [UNITS_PER_TEXT]
set -euo pipefail
build=${1:-build}
contacts=${2:-10}
units=${3:-5000000}  # UTF-16 units: 5,000,000 is 10 MB a text

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
device="$work/device"
"$build/tools/kovra-device/kovra-device" create "$device" >/dev/null
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nEND:VCARD\r\n' >"$work/a.vcf"
"$build/tools/kovra-device/kovra-device" import "$device" "$work/a.vcf" >/dev/null
db="$device/stores/pim.db"

# Every text column of the one contact gets `units` characters, then the contact is copied.
texts=$(sqlite3 "$db" "SELECT group_concat(name, ', ') FROM pragma_table_info('contacts')
                       WHERE type = 'TEXT'")
sets=$(sqlite3 "$db" "SELECT group_concat(name || ' = replace(hex(zeroblob($units)), ''00'', ''x'')', ', ')
                      FROM pragma_table_info('contacts') WHERE type = 'TEXT'")
sqlite3 "$db" "UPDATE contacts SET $sets"
for ((i = 1; i < contacts; i++)); do
  sqlite3 "$db" "INSERT INTO contacts ($texts) SELECT $texts FROM contacts WHERE id = 1"
done
columns=$(echo "$texts" | tr ',' '\n' | wc -l)
echo "$contacts contacts, $columns texts each of $units characters ($((units * 2 / 1000000)) MB in the store)"

/usr/bin/time -v "$build/tools/kovra-search/kovra-search" --device "$device" Contact zqxj \
  2>"$work/time" >/dev/null || true
peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time")
echo "Contact search, no hit: peak resident $((peak / 1024)) MiB" \
  "($(awk -v p="$peak" -v u="$units" 'BEGIN {printf "%.1f", p * 1024 / (u * 2)}')x one text)"
