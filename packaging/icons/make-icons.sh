#!/usr/bin/env bash
# Makes the desktop icons, at the hicolor theme's sizes, from the program's own icon
# (resources/kovra.ico, 32 by 32 pixels). Run it again when that icon changes; needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
source=../../resources/kovra.ico
for size in 16 32 48 64 128 256; do
  # Whole multiples keep the pixels sharp; 16 and 48 are averaged from a sharp double size.
  if ((size % 32 == 0)); then
    convert "$source" -filter point -resize "${size}x${size}" -strip "kovra-find-$size.png"
  else
    convert "$source" -filter point -resize "$((size * 2))x$((size * 2))" \
      -filter box -resize "${size}x${size}" -strip "kovra-find-$size.png"
  fi
done
