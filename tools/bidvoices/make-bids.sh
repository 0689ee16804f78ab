#!/usr/bin/env bash
# Speaks the bids 2–13 in English, French and Arabic with espeak-ng and writes them, trimmed and
# levelled with sox, as assets/sounds/bids/<en|fr|ar>/<bid>.wav (mono, 16-bit, 22050 Hz).
# Needs espeak-ng and sox (apt-get install espeak-ng sox); the game itself needs neither.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/assets/sounds/bids}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

en=(two three four five six seven eight nine ten eleven twelve thirteen)
fr=(deux trois quatre cinq six sept huit neuf dix onze douze treize)
# vowelled, the lone numbers ending in "ه" so that they are said as in a pause (sabʿah, not sabʿat)
ar=(اِثْنَان ثَلَاثَه أَرْبَعَه خَمْسَه سِتَّه سَبْعَه ثَمَانِيَه تِسْعَه عَشَرَه "أَحَدَ عَشَر" "اِثْنَا عَشَر" "ثَلَاثَةَ عَشَر")

# speak LANG VOICE WORDS...: one file per bid, the first word being bid 2.
speak() {
  local lang=$1 voice=$2
  shift 2
  mkdir -p "$out/$lang"
  local bid=2
  for word in "$@"; do
    espeak-ng -v "$voice" -s 145 -p 45 -a 180 -w "$tmp/raw.wav" "$word"
    # trim the silence at both ends, warm the voice a little, level to -1 dBFS, soften the ends
    sox "$tmp/raw.wav" "$tmp/trimmed.wav" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
    sox -D "$tmp/trimmed.wav" -r 22050 -b 16 -c 1 "$out/$lang/$bid.wav" \
      gain -6 bass +3 treble -2 gain -n -1 fade t 0.005 -0 0.03
    bid=$((bid + 1))
  done
}

speak en en-us "${en[@]}"
speak fr fr-fr "${fr[@]}"
speak ar ar "${ar[@]}"
echo "spoken bids written to $out"
