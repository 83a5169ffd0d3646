#!/usr/bin/env bash
# Generates the game's sound effects and background music with sox and lame, and the small recordings the
# media tests decode. Re-runnable: the same tools give the same files (sox runs in repeatable mode).
#
#   tools/make-sounds.sh            writes assets/sound/*.mp3, assets/source/mp3/*.mp3, tests/media/data/*.mp3
#   tools/make-sounds.sh --check    only prints duration, peak and loudness of the committed files
#
# Effects are mono 44.1 kHz at 96 kbit/s, at most 0.4 s long and peak at -6 dBFS (the buzz at -9). The music
# is stereo at 80 kbit/s (lame stores it at 32 kHz; the game's mixer converts), quiet (peak -12 dBFS), and
# loops without a seam: each piece is rendered one pass plus the ringing of its last notes, and that ringing
# is laid over the piece's first seconds, exactly as if the piece had been playing before. lame records its
# encoder delay and padding in the file's LAME tag; a gapless decoder (libmpg123, as the game uses it) gives
# back exactly the rendered samples, so the end joins the start.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SOUND_DIR=$ROOT/assets/sound
MUSIC_DIR=$ROOT/assets/source/mp3
FIXTURE_DIR=$ROOT/tests/media/data
RATE=44100

for tool in sox lame awk; do
  command -v "$tool" >/dev/null || { echo "make-sounds: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done

report() {  # file: duration, peak and RMS level as sox decodes it (sox keeps the encoder's delay and padding,
            # so short effects show about 25 ms longer than they play)
  local f=$1
  sox "$f" -n stats 2>&1 | awk -v name="$(basename "$f")" -v dur="$(soxi -D "$f" 2>/dev/null)" '
    /^Pk lev dB/ {pk=$4} /^RMS lev dB/ {rms=$4} /^Peak count/ {}
    END {printf "%-28s %7.3f s  peak %6.1f dBFS  rms %6.1f dBFS\n", name, dur, pk, rms}'
}

if [ "${1:-}" = "--check" ]; then
  for f in "$SOUND_DIR"/*.mp3 "$MUSIC_DIR"/*.mp3; do report "$f"; done
  exit 0
fi

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
SOX="sox -R -V2"

# ---- helpers --------------------------------------------------------------------------------------

# Frequency in Hz of a note name such as C4, F#3 or Bb5 (A4 = 440 Hz).
hz() {
  awk -v n="$1" 'BEGIN {
    split("C C# D D# E F F# G G# A A# B", names, " ");
    letter = substr(n, 1, 1); rest = substr(n, 2); acc = "";
    if (substr(rest, 1, 1) == "#" || substr(rest, 1, 1) == "b") { acc = substr(rest, 1, 1); rest = substr(rest, 2) }
    base["C"]=0; base["D"]=2; base["E"]=4; base["F"]=5; base["G"]=7; base["A"]=9; base["B"]=11;
    semi = base[letter] + (acc == "#" ? 1 : 0) - (acc == "b" ? 1 : 0);
    midi = (rest + 1) * 12 + semi;
    printf "%.4f", 440 * 2 ^ ((midi - 69) / 12) }'
}
mul() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a * b }'; }
sub() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a - b }'; }

# Each instrument prints one sox input: a command that renders a note as a stereo stream, delayed by its
# start time. Arguments: start (s), length (s), note, gain (dB), left and right level (panning).
pluck() {  # a soft plucked string
  local f; f=$(hz "$3")
  echo "|$SOX -r $RATE -c 1 -n -p synth $2 pluck $f lowpass 2400 fade t 0.005 $2 0.3 gain $4 remix 1v$5 1v$6 pad $1"
}
bell() {  # a glassy bell: fundamental, octave and a faint inharmonic partial, ringing out
  local f; f=$(hz "$3")
  echo "|$SOX -r $RATE -c 3 -n -p synth $2 sine $f sine $(mul "$f" 2) sine $(mul "$f" 2.76) remix 1v0.70,2v0.20,3v0.06 fade l 0.006 $2 $(sub "$2" 0.006) gain $4 remix 1v$5 1v$6 pad $1"
}
pad() {  # a warm pad: two slightly detuned sines, slow attack and release, spread across the stereo field
  local f; f=$(hz "$3")
  echo "|$SOX -r $RATE -c 2 -n -p synth $2 sine $f sine $(mul "$f" 1.0035) lowpass 1800 fade h 1.2 $2 1.6 tremolo 0.23 12 gain $4 remix 1v$5,2v0.3 1v0.3,2v$6 pad $1"
}
bass() {  # a round bass note
  local f; f=$(hz "$3")
  echo "|$SOX -r $RATE -c 2 -n -p synth $2 sine $f sine $(mul "$f" 2) remix 1v0.8,2v0.2 1v0.8,2v0.2 fade h 0.03 $2 1.2 gain $4 pad $1"
}

# Mixes sox inputs (one per line on stdin) into a stereo file of at least the given length, without the
# automatic level reduction of sox's mixer.
mix_inputs() {
  local out=$1 length=$2 args=()
  args+=(-v 1 "|$SOX -r $RATE -c 2 -n -p trim 0 $length")
  while IFS= read -r line; do args+=(-v 1 "$line"); done
  $SOX -m "${args[@]}" -e floating-point -b 32 "$out"
}

# Finishes a piece: reverb, wraps the tail past `length` seconds onto the start, normalises and encodes.
finish_piece() {
  local raw=$1 length=$2 out=$3 title=$4
  local frames; frames=$(awk -v l="$length" -v r=$RATE 'BEGIN { printf "%d", l * r + 0.5 }')
  $SOX "$raw" -e floating-point -b 32 "$TMP/wet.wav" pad 0 6 reverb 45 55 85 100 12 -2
  $SOX "$TMP/wet.wav" -e floating-point -b 32 "$TMP/head.wav" trim 0 "${frames}s"
  $SOX "$TMP/wet.wav" -e floating-point -b 32 "$TMP/tail.wav" trim "${frames}s"
  $SOX -m -v 1 "$TMP/head.wav" -v 1 "$TMP/tail.wav" -e floating-point -b 32 "$TMP/loop.wav" trim 0 "${frames}s"
  $SOX "$TMP/loop.wav" -e signed-integer -b 16 "$TMP/final.wav" highpass 40 gain -n -12
  lame --quiet -m j -b 80 -q 2 --add-id3v2 --tt "$title" --ta "Badger Word Link" \
    --tc "generated by tools/make-sounds.sh" "$TMP/final.wav" "$out"
}

# Encodes a mono effect (float WAV) to MP3, normalised to a peak of -6 dBFS (or the level given).
encode_effect() {
  local wav=$1 out=$2 peak=${3:--6}
  $SOX "$wav" -e signed-integer -b 16 "$TMP/effect16.wav" gain -6 highpass 60 gain -n "$peak"
  lame --quiet -m m -b 96 -q 2 "$TMP/effect16.wav" "$out"
}

# ---- sound effects --------------------------------------------------------------------------------
mkdir -p "$SOUND_DIR" "$MUSIC_DIR" "$FIXTURE_DIR"

# select: a soft, short upward tick (a sine chirp with a quick decay and a touch of pluck for the attack).
$SOX -m -v 0.5 "|$SOX -r $RATE -c 1 -n -p synth 0.075 sine 1250-1650 fade l 0.002 0.075 0.07" \
        -v 0.18 "|$SOX -r $RATE -c 1 -n -p synth 0.075 pluck E6 lowpass 3000 fade t 0 0.075 0.05" \
        -e floating-point -b 32 "$TMP/select.wav"
encode_effect "$TMP/select.wav" "$SOUND_DIR/select.mp3"

# unselect: the same gesture downwards and lower, a little longer.
$SOX -m -v 0.5 "|$SOX -r $RATE -c 1 -n -p synth 0.11 sine 880-600 fade l 0.002 0.11 0.1" \
        -v 0.15 "|$SOX -r $RATE -c 1 -n -p synth 0.11 pluck A5 lowpass 2200 fade t 0 0.11 0.08" \
        -e floating-point -b 32 "$TMP/unselect.wav"
encode_effect "$TMP/unselect.wav" "$SOUND_DIR/unselect.mp3"

# errsel: a muted double buzz: two low square waves beating against each other, filtered dark, in two short
# pulses.
$SOX -m -v 0.2 "|$SOX -r $RATE -c 1 -n -p synth 0.11 square 98" -v 0.2 "|$SOX -r $RATE -c 1 -n -p synth 0.11 square 103.5" \
  -e floating-point -b 32 "$TMP/buzz.wav" lowpass 520 lowpass 900 fade h 0.01 0.11 0.035
$SOX -r $RATE -c 1 -n -e floating-point -b 32 "$TMP/gap.wav" trim 0 0.05
$SOX "$TMP/buzz.wav" "$TMP/gap.wav" "$TMP/buzz.wav" -e floating-point -b 32 "$TMP/errsel.wav"
encode_effect "$TMP/errsel.wav" "$SOUND_DIR/errsel.mp3" -9

# oksel: a bright two-note chime, E6 then B6, each a bell ringing out.
chime() {  # start, length, frequency
  echo "|$SOX -r $RATE -c 3 -n -p synth $2 sine $3 sine $(mul "$3" 2) sine $(mul "$3" 3.01) remix 1v0.62,2v0.26,3v0.08 fade l 0.003 $2 $(sub "$2" 0.003) pad $1"
}
$SOX -m -v 0.5 "$(chime 0 0.26 "$(hz E6)")" -v 0.5 "$(chime 0.095 0.295 "$(hz B6)")" \
  -e floating-point -b 32 "$TMP/oksel.wav"
encode_effect "$TMP/oksel.wav" "$SOUND_DIR/oksel.mp3"

# ---- background music -----------------------------------------------------------------------------

# 默认背景音乐: C major, 60 beats a minute in 4/4, sixteen bars of four seconds (64 s). A pad and a soft bass
# hold each chord, a plucked arpeggio moves in eighths, and a bell melody sings over the middle eight bars.
# The last chord (G) leads back into the first (C), so the loop closes like a phrase.
render_piece1() {
  local bar=4.0 bars=16
  local chords=("C4 E4 G4 B4" "A3 C4 E4 G4" "F3 A3 C4 E4" "G3 B3 D4 E4")
  local roots=(C3 A2 F2 G2)
  local melody=(
    "" "" "" ""
    "0:2:E5 2:2:G5" "0:3:A5 3:1:G5" "0:2:A5 2:1:G5 3:1:E5" "0:4:D5"
    "0:1:E5 1:1:G5 2:2:C6" "0:2:B5 2:2:A5" "0:2:A5 2:1:G5 3:1:F5" "0:2:G5 2:2:D5"
    "" "" "" "")
  local i
  : >"$TMP/bars.txt"
  for ((i = 0; i < bars; i++)); do
    local c=$((i % 4)) tones notes j start
    read -r -a tones <<<"${chords[$c]}"
    {
      for j in 0 1 2 3; do pad 0 4.8 "${tones[$j]}" -27 0.55 0.55; done
      bass 0 3.9 "${roots[$c]}" -17
      # arpeggio: up through the chord and its octave, and back down
      local order=(0 1 2 3 4 3 2 1)
      for j in 0 1 2 3 4 5 6 7; do
        local k=${order[$j]} note
        if [ "$k" -eq 4 ]; then note="${tones[0]%?}$(( ${tones[0]: -1} + 1 ))"; else note=${tones[$k]}; fi
        start=$(awk -v j="$j" 'BEGIN { printf "%.3f", j * 0.5 }')
        pluck "$start" 1.6 "$note" -21 0.75 0.45
      done
      for entry in ${melody[$i]}; do
        IFS=: read -r beat len note <<<"$entry"
        bell "$beat" "$(awk -v l="$len" 'BEGIN { print l + 1.2 }')" "$note" -16 0.45 0.75
      done
    } | mix_inputs "$TMP/bar$i.wav" 6
    echo "|$SOX $TMP/bar$i.wav -p pad $(awk -v i="$i" -v b="$bar" 'BEGIN { print i * b }')" >>"$TMP/bars.txt"
  done
  local args=()
  while IFS= read -r line; do args+=(-v 1 "$line"); done <"$TMP/bars.txt"
  $SOX -m "${args[@]}" -e floating-point -b 32 "$TMP/piece1.wav"
  finish_piece "$TMP/piece1.wav" $(awk -v b=$bar -v n=$bars 'BEGIN { print b * n }') \
    "$MUSIC_DIR/默认背景音乐.mp3" "Default background music"
}

# 晨光 (Morning Light): F major, a slow waltz of 3/4 bars of 2.4 s, thirty-two bars (76.8 s). Bass on the first
# beat, the chord plucked on the second and third, a music-box melody over bars 9-24 (the second time a
# plucked harp an octave lower), and the accompaniment alone, a little softer, carrying the last eight bars
# back to the start.
render_piece2() {
  local bar=2.4 beat=0.8 bars=32
  local chords=("F4 A4 C5" "D4 F4 A4" "Bb3 D4 F4" "C4 E4 G4" "F4 A4 C5" "A3 C4 E4" "Bb3 D4 F4" "C4 E4 G4")
  local roots=(F2 D2 Bb2 C3 F2 A2 Bb2 C3)
  local phrase=("0:2:A5 2:1:C6" "0:2:D6 2:1:A5" "0:1:D6 1:1:C6 2:1:Bb5" "0:3:G5"
                "0:1:A5 1:1:Bb5 2:1:C6" "0:2:C6 2:1:A5" "0:1:Bb5 1:1:A5 2:1:G5" "0:2:E5 2:1:G5")
  local i
  : >"$TMP/bars.txt"
  for ((i = 0; i < bars; i++)); do
    local c=$((i % 8)) tones j
    read -r -a tones <<<"${chords[$c]}"
    {
      for j in 0 1 2; do pad 0 3.2 "${tones[$j]}" -29 0.5 0.6; done
      local soft=0
      [ "$i" -ge 24 ] && soft=2  # the last eight bars a little softer, leading back to the start
      bass 0 2.3 "${roots[$c]}" $((-18 - soft))
      pluck $beat 1.5 "${tones[1]}" $((-23 - soft)) 0.4 0.7
      pluck $beat 1.5 "${tones[2]}" $((-23 - soft)) 0.4 0.7
      pluck $(mul $beat 2) 1.5 "${tones[0]}" $((-24 - soft)) 0.4 0.7
      pluck $(mul $beat 2) 1.5 "${tones[2]}" $((-24 - soft)) 0.4 0.7
      if [ "$i" -ge 8 ] && [ "$i" -lt 24 ]; then
        for entry in ${phrase[$c]}; do
          IFS=: read -r b len note <<<"$entry"
          local start; start=$(mul "$b" $beat)
          if [ "$i" -lt 16 ]; then
            bell "$start" "$(awk -v l="$len" -v bt=$beat 'BEGIN { print l * bt + 1.0 }')" "$note" -20 0.7 0.45
          else
            local low="${note%?}$(( ${note: -1} - 1 ))"
            pluck "$start" 2.0 "$low" -18 0.7 0.45
          fi
        done
      fi
    } | mix_inputs "$TMP/bar$i.wav" 4.5
    echo "|$SOX $TMP/bar$i.wav -p pad $(awk -v i="$i" -v b="$bar" 'BEGIN { print i * b }')" >>"$TMP/bars.txt"
  done
  local args=()
  while IFS= read -r line; do args+=(-v 1 "$line"); done <"$TMP/bars.txt"
  $SOX -m "${args[@]}" -e floating-point -b 32 "$TMP/piece2.wav"
  finish_piece "$TMP/piece2.wav" $(awk -v b=$bar -v n=$bars 'BEGIN { print b * n }') \
    "$MUSIC_DIR/晨光.mp3" "Morning Light"
}

render_piece1
render_piece2

# ---- recordings for the media tests ---------------------------------------------------------------
# A steady 441 Hz tone, mono at 22050 Hz (the mixer resamples it), one second: exactly 441 periods, so that
# it loops without a seam.
$SOX -r 22050 -c 1 -n -b 16 "$TMP/tone.wav" synth 1 sine 441 gain -6
lame --quiet -m m -b 64 "$TMP/tone.wav" "$FIXTURE_DIR/tone441-mono-22050.mp3"

for f in "$SOUND_DIR"/*.mp3 "$MUSIC_DIR"/*.mp3; do report "$f"; done
