#!/usr/bin/env bash
# Installs what the build needs, builds Kovra Find, prepares the demo device in ./demo-device
# (once) and runs a few searches on it with kovra-search.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

device=demo-device
if [[ ! -d $device ]]; then
  build/tools/kovra-device/kovra-device demo "$device"
fi

examples=("File Name|report" "Help|Inbox" "Note|meet" "Email|budget" "All Items|garden")
for example in "${examples[@]}"; do
  type=${example%%|*}
  query=${example#*|}
  echo
  echo "\$ kovra-search --device $device \"$type\" \"$query\""
  # Exit status 1 only says that nothing was found.
  build/tools/kovra-search/kovra-search --device "$device" "$type" "$query" || [[ $? -eq 1 ]]
done
