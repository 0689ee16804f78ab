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
montage "$img"/trumps/{C,P,K,T}.png "$img"/emoji/Emoji*.png "$img"/particles/Particle*.png \
  "$img"/particles/{Win,Lose}.png "$img"/ui/Loading{1..8}.png -tile 16x2 \
  -geometry 72x72+4+4 -background "$felt" /tmp/kerno-sheet-icons.png
montage "$img"/Robot/*.jpg "$img/Auto.png" -tile 11x3 -geometry 140x140+4+4 -background '#2a2a33' \
  /tmp/kerno-sheet-robots.png
montage /tmp/kerno-sheet-backs.png /tmp/kerno-sheet-icons.png /tmp/kerno-sheet-robots.png -tile 1x3 \
  -geometry +0+6 -background '#2a2a33' -quality 90 "$out/backs-robots.jpg"
rm -f /tmp/kerno-sheet-{backs,icons,robots}.png

montage "$img"/Flag/*.png "$img/Flag_AI.png" -tile 16x -geometry +3+3 -background '#2a2a33' "$out/flags.png"
montage "$img"/backgrounds/*.jpg -tile 2x -geometry 640x360+4+4 -background '#111111' -quality 88 "$out/backgrounds.jpg"

# A table laid out with the pictures, to judge them together at the size a player sees them.
tmp=$(mktemp -d)
avatar() { # picture, badge, output
  convert "$1" -resize 132x132 \( +clone -alpha transparent -fill white -draw 'circle 66,66 66,2' \) \
    -compose copy_opacity -composite \( +clone -alpha extract -morphology edgeout disk:3 \
    -background white -alpha shape \) -compose over -composite \
    \( "$2" -resize 48x48 \) -gravity southeast -geometry +0+0 -compose over -composite "$3"
}
avatar "$img/Robot/MR003.jpg" "$img/Flag_AI.png" "$tmp/top.png"
avatar "$img/Robot/WR005.jpg" "$img/Flag_AI.png" "$tmp/left.png"
avatar "$img/Robot/WR012.jpg" "$img/Flag_AI.png" "$tmp/right.png"
avatar "$img/Robot/MR001.jpg" "$img/Flag/LB.png" "$tmp/me.png"
args=("$img/backgrounds/Background1.jpg")
place() { args+=(\( "$1" -background none -resize "$2" -rotate "$3" \) -gravity northwest -geometry "+$4+$5" -composite); }
for i in 0 1 2 3 4 5 6 7; do place "$img/backs/Back1.png" 45% "$((180 + (i - 4) * 4))" $((760 + i * 42)) 20; done
for i in 0 1 2 3 4 5 6 7; do place "$img/backs/Back1.png" 45% 90 40 $((300 + i * 38)); done
for i in 0 1 2 3 4 5 6 7; do place "$img/backs/Back1.png" 45% 270 1730 $((300 + i * 38)); done
place "$img/cards/10P.png" 70% -6 870 290
place "$img/cards/VP.png" 70% 84 690 400
place "$img/cards/1P.png" 70% 96 1000 400
hand=(1C RC 10C 7P DP 1K 9T VT)
for i in "${!hand[@]}"; do
  x=$((540 + i * 108)); y=$((800 + (i - 4) * (i - 4) * 3)); turn=$(((i - 4) * 4 + 2))
  [ "$i" -eq 4 ] && { y=$((y - 50)); place "$img/glows/Glow4.png" 70% "$turn" $((x - 17)) $((y - 17)); }
  [ "$i" -eq 5 ] && place "$img/glows/Glow0.png" 70% "$turn" $((x - 17)) $((y - 17))
  place "$img/cards/${hand[$i]}.png" 70% "$turn" "$x" "$y"
done
place "$tmp/top.png" 100% 0 640 40
place "$tmp/left.png" 100% 0 210 170
place "$tmp/right.png" 100% 0 1580 170
place "$tmp/me.png" 100% 0 300 860
place "$img/trumps/P.png" 100% 0 40 40
place "$img/emoji/Emoji1.png" 100% 0 820 170
for p in 0 1 2 3; do place "$img/particles/Particle1.png" $((50 + p * 10))% $((p * 20)) $((790 + p * 60)) $((140 + (p % 2) * 120)); done
place "$img/ui/Logo.png" 50% 0 1540 30
convert "${args[@]}" -quality 88 "$out/table.jpg"
rm -rf "$tmp"
