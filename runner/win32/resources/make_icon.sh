#!/usr/bin/env bash
# Draws the program icon (a violet rounded square with a white 澄 over a
# light horizon line) and writes brenmoor.ico with seven 32-bit images of
# 16, 24, 32, 48, 64, 128 and 256 pixels. Needs ImageMagick 6 and
# fonts-noto-cjk. The .ico is committed; run this only to change it.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One master at 1024 px, drawn once, shrunk for every size.
convert -size 1024x1024 xc:none \
  -fill '#7C5CFC' -draw 'roundrectangle 32,32 991,991 200,200' \
  -fill '#9B84FD' -draw 'roundrectangle 32,32 991,560 200,200' \
  -fill '#7C5CFC' -draw 'rectangle 32,420 991,600' \
  -fill 'rgba(255,255,255,0.55)' -draw 'roundrectangle 180,842 844,874 16,16' \
  -font Noto-Sans-CJK-SC-Bold -pointsize 640 -fill white -gravity center \
  -annotate +0-40 '澄' \
  "$work/master.png"

images=()
for size in 16 24 32 48 64 128 256; do
  convert "$work/master.png" -filter Lanczos -resize ${size}x${size} \
    -define png:color-type=6 PNG32:"$work/icon-$size.png"
  images+=("$work/icon-$size.png")
done
convert "${images[@]}" brenmoor.ico
