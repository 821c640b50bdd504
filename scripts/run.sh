#!/usr/bin/env bash
# Installs what the build needs, builds the two programs it runs, prepares the demo device in
# ./demo-device (once; kovra-device puts the user manual in it) and opens Kovra Find on it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target kovra-find kovra-device

device=demo-device
if [[ ! -d $device ]]; then
  build/tools/kovra-device/kovra-device demo "$device"
fi

echo "Opening Kovra Find on $device (Ctrl+R turns the screen; headless: kovra-search)."
exec build/tools/kovra-find/kovra-find --device "$device"
