#!/usr/bin/env bash
# Installs what the build needs, builds Kovra Find, prepares the demo device in ./demo-device
# (once), puts the user manual beside the program in it, and opens Kovra Find on it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

device=demo-device
if [[ ! -d $device ]]; then
  build/tools/kovra-device/kovra-device demo "$device"
fi

# The program folder of the demo device: \Program Files\Kovra Find.
program_folder="$device/fs/Program Files/Kovra Find"
mkdir -p "$program_folder"
cp "docs/Kovra Find For PPC_user_manual.htm" "$program_folder/"

echo "Opening Kovra Find on $device (Ctrl+R turns the screen; headless: kovra-search)."
exec build/tools/kovra-find/kovra-find --device "$device"
