#!/usr/bin/env bash
# Draws every stage's map with the game (brigfort --stage-picture) and lays the 85 pictures out
# as docs/stages/contact-sheet.png, ten to a row, each labelled with its number and title.
#
#     bash docs/stages/make-sheet.sh [BINARY]
set -euo pipefail
cd "$(dirname "$0")/../.."
bin="${1:-build/brigfort}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for n in $(seq 1 85); do
  f="data/stages/$(printf 'stage-%02d.txt' "$n")"
  title="$(sed -n 's/^title *= *//p' "$f" | head -n 1)"
  "$bin" --stage-picture "$n" "$tmp/$(printf '%02d' "$n").png"
  convert "$tmp/$(printf '%02d' "$n").png" -set label "$n $title" "$tmp/$(printf '%02d' "$n").png"
done
montage "$tmp"/*.png -pointsize 12 -geometry 208x208+4+4 -tile 10x -background '#202028' -fill white docs/stages/contact-sheet.png
echo "docs/stages/contact-sheet.png"
