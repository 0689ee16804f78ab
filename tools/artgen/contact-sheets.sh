#!/usr/bin/env bash
# Contact sheets of the generated pictures, for looking at them all at once: docs/screenshots/*.png.
# Usage: tools/artgen/contact-sheets.sh [IMAGES_DIR] [OUT_DIR]   (needs ImageMagick's montage)
set -euo pipefail
img=${1:-assets/images}
out=${2:-docs/screenshots}
mkdir -p "$out"
felt='#1e6b3c'

faces=()
for s in C P K T; do for r in 1 2 3 4 5 6 7 8 9 10 V D R; do faces+=("$img/cards/$r$s.png"); done; done
montage "${faces[@]}" -tile 13x4 -geometry 150x200+5+5 -background "$felt" "$out/cards.png"

uno=()
for c in B G R Y; do for s in 0 1 2 3 4 5 6 7 8 9 R S T; do uno+=("$img/uno/$c$s.png"); done; done
montage "${uno[@]}" "$img/uno/WC.png" "$img/uno/WF.png" -tile 13x5 -geometry 150x200+5+5 \
  -background '#2a2a33' "$out/uno.png"

montage "$img"/backs/Back*.png "$img"/backs/UnoBack*.png "$img"/glows/Glow*.png -tile 11x1 \
  -geometry 150x200+6+6 -background "$felt" /tmp/kerno-sheet-backs.png
montage "$img"/trumps/{C,P,K,T}.png "$img"/emoji/Emoji*.png "$img"/particles/Particle*.png -tile 22x1 \
  -geometry 72x72+4+4 -background "$felt" /tmp/kerno-sheet-icons.png
montage "$img"/Robot/*.jpg "$img/Auto.png" -tile 11x3 -geometry 140x140+4+4 -background '#2a2a33' \
  /tmp/kerno-sheet-robots.png
montage /tmp/kerno-sheet-backs.png /tmp/kerno-sheet-icons.png /tmp/kerno-sheet-robots.png -tile 1x3 \
  -geometry +0+6 -background '#2a2a33' -quality 90 "$out/backs-robots.jpg"
rm -f /tmp/kerno-sheet-{backs,icons,robots}.png

montage "$img"/Flag/*.png "$img/Flag_AI.png" -tile 16x -geometry +3+3 -background '#2a2a33' "$out/flags.png"
montage "$img"/backgrounds/*.jpg -tile 2x -geometry 640x360+4+4 -background '#111111' -quality 88 "$out/backgrounds.jpg"
