#!/usr/bin/env bash
# Installs what the build needs, builds Kovra Find and runs its main job on a device.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

echo "Kovra Find is built. The searches are not in yet: there is nothing to run on a device."
