#!/usr/bin/env bash
# Renders the desktop icons at the hicolor theme's sizes from the drawing kovra-find.svg, which
# is installed as the scalable icon too. Run it again when the drawing changes; needs
# rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" kovra-find.svg --output "kovra-find-$size.png"
done
