#!/usr/bin/env bash
# Makes the menu icon's PNG sizes (assets/icons/hicolor/<N>x<N>/apps/badgerlink.png) from the hand-drawn
# assets/icons/hicolor/scalable/apps/badgerlink.svg. The PNGs are committed: the build never needs this.
# Needs rsvg-convert (Debian package librsvg2-bin). Re-run it after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
svg=assets/icons/hicolor/scalable/apps/badgerlink.svg
for n in 16 24 32 48 64 128 256; do
  out="assets/icons/hicolor/${n}x${n}/apps/badgerlink.png"
  mkdir -p "$(dirname "$out")"
  rsvg-convert --width "$n" --height "$n" --keep-aspect-ratio "$svg" --output "$out"
done
echo "icons written to assets/icons/hicolor/"
