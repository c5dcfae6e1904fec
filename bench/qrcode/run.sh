#!/usr/bin/env bash
# Decode time of a QR code in a 4000x3000 photo-like JPEG. Needs a build configured with
# -DQUORVANE_BENCH=ON (default build folder: build) and ImageMagick.
# Usage: bench/qrcode/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A code of the page's generator on a noisy, uneven background, turned a little.
convert -size 4000x3000 plasma:grey40-grey90 -seed 11 -attenuate 0.4 +noise Gaussian "$work/bg.png"
convert tests/fixtures/qrcode/ascii.png -background white -flatten -resize 1300x1300 -rotate 4 "$work/code.png"
convert "$work/bg.png" "$work/code.png" -geometry +1500+700 -composite -blur 0x0.8 -quality 82 "$work/photo.jpg"
echo "image: 4000x3000 JPEG, $(stat -c %s "$work/photo.jpg") bytes"
"$build/bench/qrcode/qrcode_bench" "$work/photo.jpg" "$runs"
